/*
 * Lets the user pick a day from a month shown on 42 buttons. The window is drawn from datum_: the
 * arrows, the month list and the year box change it and call PrekresliKalendar, which writes the
 * month, the year and the days back into the controls. Since writing to them fires their change
 * signals, prekreslovanie_ is set meanwhile and stops the handlers from answering. A click on a
 * day sets zvolene_ and closes the window, and Ukaz then decides by that flag which date to
 * return.
 */
#include "ui/frmCalendar.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <cmath>

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "ui/HlavneOkno.h"
#include "ui/KalendarMesiaca.h"
#include "ui/Twips.h"

namespace {

// Edges of a cell in a row of seven, worked out on the exact width so that
// the seven cells fill it.
int Okraj(double sirkaStlpca, int i) { return int(std::lround(sirkaStlpca * i)); }

const QColor kCervena(255, 0, 0);
const QColor kZelena(0, 255, 0);

}  // namespace

frmCalendar::frmCalendar(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmCalendar"));

  picMenu_ = new QFrame(this);
  picMenu_->setObjectName(QStringLiteral("picMenu"));
  cmdPrev_ = new QPushButton(QStringLiteral("<"), picMenu_);
  cmdPrev_->setObjectName(QStringLiteral("cmdPrev"));
  cboMesiac_ = new QComboBox(picMenu_);
  cboMesiac_->setObjectName(QStringLiteral("cboMesiac"));
  cboMesiac_->setToolTip(QStringLiteral("Mesiac"));
  txtRok_ = new QLineEdit(picMenu_);
  txtRok_->setObjectName(QStringLiteral("txtRok"));
  txtRok_->setToolTip(QStringLiteral("Rok"));
  txtRok_->setMaxLength(4);
  txtRok_->installEventFilter(this);
  vscRok_ = new QScrollBar(Qt::Vertical, picMenu_);
  vscRok_->setObjectName(QStringLiteral("vscRok"));
  // The bar serves as a pair of arrows: it rests at 0, and a press moves it to -1 or 1 until
  // vscRok_Change puts it back.
  vscRok_->setRange(-1, 1);
  vscRok_->setValue(0);
  cmdNext_ = new QPushButton(QStringLiteral(">"), picMenu_);
  cmdNext_->setObjectName(QStringLiteral("cmdNext"));
  // Push buttons in a dialog are auto-default; without this, Enter in the year box would click one
  // of them.
  for (QPushButton* b : {cmdPrev_, cmdNext_}) b->setAutoDefault(false);

  for (int i = 0; i < 7; ++i) {
    auto* bunka = new QFrame(this);
    bunka->setObjectName(QStringLiteral("picDenVTyzdni(%1)").arg(i + 1));
    bunka->setFrameShape(QFrame::Panel);
    bunka->setFrameShadow(QFrame::Sunken);
    auto* nazov = new QLabel(bunka);
    nazov->setObjectName(QStringLiteral("lblDenVTyzdni(%1)").arg(i + 1));
    nazov->setAlignment(Qt::AlignCenter);
    picDenVTyzdni_[size_t(i)] = bunka;
    lblDenVTyzdni_[size_t(i)] = nazov;
  }
  for (int i = 0; i < 42; ++i) {
    auto* b = new QPushButton(this);
    b->setObjectName(QStringLiteral("cmdDni(%1)").arg(i + 1));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, i] { cmdDni_Click(i); });
    cmdDni_[size_t(i)] = b;
  }

  connect(cmdNext_, &QPushButton::clicked, this, &frmCalendar::cmdNext_Click);
  connect(cmdPrev_, &QPushButton::clicked, this, &frmCalendar::cmdPrev_Click);
  connect(cboMesiac_, &QComboBox::currentIndexChanged, this, &frmCalendar::cboMesiac_Click);
  connect(txtRok_, &QLineEdit::textChanged, this, &frmCalendar::txtRok_Change);
  connect(vscRok_, &QScrollBar::valueChanged, this, &frmCalendar::vscRok_Change);

  // The date must be set before Form_Load, which ends by drawing its month.
  datum_ = platform::Today();
  Form_Load();
}

void frmCalendar::Form_Load() {
  setWindowTitle(platform::ApplicationTitle());
  // The signals are connected already, and filling the month list changes its current index; the
  // flag keeps cboMesiac_Click from working with a year box that is still empty.
  prekreslovanie_ = true;

  const QLocale locale;
  cboMesiac_->clear();
  for (int m = 1; m <= 12; ++m) cboMesiac_->addItem(locale.standaloneMonthName(m, QLocale::LongFormat));

  // The strip: as wide as its controls reach, as high as the month list.
  const int vyska = cboMesiac_->sizeHint().height();
  const auto vPase = [&](QWidget* w, int left, int width) {
    w->setGeometry(TwipsNaPixely(left), 0, TwipsNaPixely(width), vyska);
  };
  vPase(cmdPrev_, 0, 255);
  vPase(cboMesiac_, 240, 1695);
  vPase(txtRok_, 1920, 495);
  vPase(vscRok_, 2400, 255);
  vPase(cmdNext_, 2640, 255);
  picMenu_->setGeometry(0, 0, cmdNext_->geometry().right() + 1, vyska);

  // Weekday titles, Monday first, then six rows of day buttons.
  const double stlpec = picMenu_->width() / 7.0;
  const int hlavickaTop = picMenu_->height();
  const int hlavickaVyska = TwipsNaPixely(255);
  for (int i = 0; i < 7; ++i) {
    // The strip is 193 pixels wide, so a column is 27.57 and the edges fall at 0, 28, 55, 83, 110,
    // 138, 165 and 193. The widths alternate between 28 and 27 and leave no gap at the right.
    const int x = Okraj(stlpec, i), sirka = Okraj(stlpec, i + 1) - x;
    picDenVTyzdni_[size_t(i)]->setGeometry(x, hlavickaTop, sirka, hlavickaVyska);
    lblDenVTyzdni_[size_t(i)]->setGeometry(picDenVTyzdni_[size_t(i)]->contentsRect());
    lblDenVTyzdni_[size_t(i)]->setText(locale.standaloneDayName(i + 1, QLocale::ShortFormat));
  }
  const int dniTop = hlavickaTop + hlavickaVyska;
  const int riadok = TwipsNaPixely(495);
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 7; ++c) {
      QPushButton* b = cmdDni_[size_t(r * 7 + c)];
      b->setGeometry(Okraj(stlpec, c), dniTop + r * riadok, Okraj(stlpec, c + 1) - Okraj(stlpec, c), riadok);
      b->raise();
    }
  const QRect posledne = cmdDni_[41]->geometry();
  setFixedSize(posledne.right() + 1, posledne.bottom() + 1);

  prekreslovanie_ = false;
  PrekresliKalendar();
}

void frmCalendar::NastavDatum(const QDate& datum) {
  // An invalid date is replaced by today, since the drawing needs a month and a year.
  datum_ = datum.isValid() ? datum : platform::Today();
  PrekresliKalendar();
}

void frmCalendar::PrekresliKalendar() {
  if (prekreslovanie_) return;
  prekreslovanie_ = true;
  cboMesiac_->setCurrentIndex(datum_.month() - 1);
  txtRok_->setText(TextRoka(datum_));
  const std::array<DenKalendara, 42> dni = DniKalendara(datum_, platform::Today());
  for (size_t i = 0; i < dni.size(); ++i) {
    QPushButton* b = cmdDni_[i];
    // cmdDni_Click finds the day here by the button's index, so hidden buttons keep their place in
    // the array too.
    dniTlacidiel_[i] = dni[i].datum;
    if (!dni[i].viditelny) {
      b->setVisible(false);
      continue;
    }
    b->setText(QString::number(dni[i].datum.day()));
    // Starting from the window's palette on each pass takes the colour off a button that was red
    // or green for another month.
    QPalette p = palette();
    if (dni[i].oznacenie == OznacenieDna::Zvoleny)
      p.setColor(QPalette::Button, kCervena);
    else if (dni[i].oznacenie == OznacenieDna::Dnes)
      p.setColor(QPalette::Button, kZelena);
    else
      p.setColor(QPalette::Button, palette().color(QPalette::Window));
    b->setPalette(p);
    b->setVisible(true);
  }
  prekreslovanie_ = false;
}

void frmCalendar::cmdDni_Click(int index) {
  datum_ = dniTlacidiel_[size_t(index)];
  zvolene_ = true;
  accept();
}

void frmCalendar::cmdNext_Click() {
  datum_ = NasledujuciMesiac(datum_);
  PrekresliKalendar();
}

void frmCalendar::cmdPrev_Click() {
  datum_ = PredchadzajuciMesiac(datum_);
  PrekresliKalendar();
}

void frmCalendar::cboMesiac_Click() {
  if (prekreslovanie_) return;
  // While a year is being typed the date may be invalid; datum_ and the days shown then stay as
  // they were.
  const QDate d = PrvyDenMesiaca(txtRok_->text(), cboMesiac_->currentIndex() + 1);
  if (!d.isValid()) return;
  datum_ = d;
  PrekresliKalendar();
}

void frmCalendar::txtRok_Change() { cboMesiac_Click(); }

void frmCalendar::vscRok_Change(int value) {
  if (value == 0) return;
  // The upper arrow (-1) goes a year on, the lower one a year back; the year
  // box then moves the calendar.
  txtRok_->setText(QString::number(datum_.year() - value));
  // Back to the middle, so that the same arrow can be pressed again; the nested call arrives with
  // 0 and returns at once.
  vscRok_->setValue(0);
}

bool frmCalendar::eventFilter(QObject* watched, QEvent* e) {
  // Selecting waits for the next turn of the event loop, because the mouse press that brings the
  // focus would otherwise clear the selection again.
  if (watched == txtRok_ && e->type() == QEvent::FocusIn) QTimer::singleShot(0, txtRok_, &QLineEdit::selectAll);
  return QDialog::eventFilter(watched, e);
}

QDate frmCalendar::Ukaz(const QDateTime& datum) {
  frmCalendar okno(QApplication::activeWindow() ? QApplication::activeWindow() : HlavneOknoAplikacie());
  okno.zvolene_ = false;
  okno.NastavDatum(datum.date());
  if (const QScreen* s = QGuiApplication::primaryScreen()) {
    const QRect r = s->geometry();
    okno.move(r.x() + (r.width() - okno.frameGeometry().width()) / 2,
              r.y() + (r.height() - okno.frameGeometry().height()) / 2);
  }
  okno.exec();
  // Browsing changes datum_ too, so without a click the given date is returned and not the month
  // last looked at. An invalid date shows today's month but comes back invalid when nothing is
  // picked.
  return okno.zvolene_ ? okno.datum_ : datum.date();
}
