/*
 * Shows the title with the version, the network name, the maker's text and, from distributor.ini,
 * a distributor's logo, text and web address. Nacitaj fills the window once, from the constructor,
 * and leaves the back button hidden. That button's visibility is the state that tells the two
 * modes apart: while it is hidden, clicks open no address and Escape does not close the window.
 * UkazOAplikacii shows the button before it runs the window modally. SplashOkno keeps one instance
 * and builds another after the former one is deleted.
 */
#include "shell/frmSplash.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include "common/CVexIni.h"
#include "common/DatabaseProperty.h"
#include "common/Preloz.h"
#include "common/ProgramSettings.h"
#include "common/WebAddress.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "ui/IkonaAplikacie.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"

namespace {

// Takes the position in twips. The parent owns the label and deletes it.
QLabel* label(QWidget* parent, const char* name, int left, int top, bool bold = false) {
  auto* l = new QLabel(parent);
  l->setObjectName(QLatin1String(name));
  l->move(TwipsNaPixely(left), TwipsNaPixely(top));
  if (bold) l->setFont(QFont(QStringLiteral("Arial"), 12, QFont::Bold));
  return l;
}

// The QPointer turns null when the window is destroyed, by whatever road, so SplashOkno then
// builds a new one and does not return a dangling pointer.
QPointer<frmSplash>& instance() {
  static QPointer<frmSplash> w;
  return w;
}

}  // namespace

frmSplash::frmSplash(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSplash"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
  setFixedSize(TwipsNaPixely(7875), TwipsNaPixely(4335));

  imgIcon_ = label(this, "imgIcon", 120, 240);
  imgIcon_->resize(TwipsNaPixely(495), TwipsNaPixely(495));
  imgIcon_->setScaledContents(true);
  lblTitle_ = label(this, "lblTitle", 840, 240, true);
  lblNazovSiete_ = label(this, "lblNazovSiete", 840, 600, true);
  lblLog_ = label(this, "lblLog", 120, 960);
  imgTerbelLogo_ = label(this, "imgTerbelLogo", 120, 1560);
  imgTerbelLogo_->resize(TwipsNaPixely(1710), TwipsNaPixely(1200));
  lblVyrobca_ = label(this, "lblVyrobca", 2040, 1560);
  imgDistributor_ = label(this, "imgDistributor", 5160, 120);
  imgDistributor_->setScaledContents(true);
  lblDistributor_ = label(this, "lblDistributor", 5160, 840);
  lblDistributor_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  cmdNaspat_ = new QPushButton(QString::fromUtf8("Naspäť"), this);
  cmdNaspat_->setObjectName(QStringLiteral("cmdNaspat"));
  cmdNaspat_->setGeometry(0, TwipsNaPixely(3840), TwipsNaPixely(1215), TwipsNaPixely(375));
  connect(cmdNaspat_, &QPushButton::clicked, this, &QDialog::accept);

  // The filter tells eventFilter which label was pressed. Presses on the bare window go to
  // mousePressEvent.
  for (QLabel* l :
       {imgIcon_, lblTitle_, lblNazovSiete_, lblLog_, imgTerbelLogo_, lblVyrobca_, imgDistributor_, lblDistributor_})
    l->installEventFilter(this);

  Nacitaj();
}

void frmSplash::Nacitaj() {
  setWindowTitle(QString());
  setWindowIcon(IkonaAplikacie());
  imgIcon_->setPixmap(IkonaAplikacie().pixmap(imgIcon_->size()));
  lblLog_->clear();
  PrelozFormular(this);
  lblVyrobca_->setText(MakerText());
  lblVyrobca_->adjustSize();

  CVexIni distributor;
  distributor.setFileName(platform::ProgramFile(QStringLiteral("distributor.ini")));
  const QString main = QStringLiteral("MAIN");

  // X_PIXEL and Y_PIXEL are used as pixels, unlike the twips of the other positions, and the logo
  // is scaled to that size. It must be set before the text below is placed by the logo's height.
  imgDistributor_->resize(int(distributor.IniNumeric(main, QStringLiteral("X_PIXEL"))),
                          int(distributor.IniNumeric(main, QStringLiteral("Y_PIXEL"))));
  const QString logo = distributor.IniString(main, QStringLiteral("LOGO"));
  const bool maLogo = !logo.isEmpty();
  if (maLogo) {
    const QString path = platform::ProgramFile(logo);
    // A logo file that is missing or no picture leaves the area empty.
    if (QFile::exists(path)) imgDistributor_->setPixmap(QPixmap(path));
  }
  const QFontMetrics fm(font());
  // Leaves one line of space under the logo: a top of 8, a height of 60 and a line height of 16
  // put the text at 84.
  lblDistributor_->move(lblDistributor_->x(), imgDistributor_->y() + imgDistributor_->height() + fm.height());

  QString text = distributor.IniString(main, QStringLiteral("TEXT"));
  // A backtick in TEXT stands for a line break, so "A`B" shows as two lines.
  text.replace('`', '\n');
  lblDistributor_->setText(text);
  lblDistributor_->adjustSize();
  www_ = distributor.IniString(main, QStringLiteral("WWW"));

  bool ok = false;
  const QString nazov = VlastnostGlobalnejDatabazy(QStringLiteral("NAZOV_SIETE"), &ok);
  lblNazovSiete_->setText(ok ? nazov : QString());
  lblNazovSiete_->adjustSize();

  if (!maLogo && text.isEmpty()) {
    // No distributor: the window ends where the distributor's column begins.
    setFixedWidth(qMin(imgDistributor_->x(), lblDistributor_->x()));
  }
  // Uses the final width, so it must follow the narrowing above. The text ends one "W" short of
  // the right edge: a width of 525, a text of 120 and a "W" of 11 give 394.
  lblDistributor_->move(width() - lblDistributor_->width() - fm.horizontalAdvance('W'), lblDistributor_->y());
  cmdNaspat_->move((width() - cmdNaspat_->width()) / 2, cmdNaspat_->y());
  cmdNaspat_->setVisible(false);

  const QString title = distributor.IniString(main, QStringLiteral("TITLE"));
  // Must come before the title line is composed, which reads the title back. An empty TITLE leaves
  // the title as it was.
  if (!title.isEmpty()) platform::SetApplicationTitle(title);
  const ProgramVersion v = Version();
  lblTitle_->setText(
      QStringLiteral("%1 - %2.%3.%4").arg(platform::ApplicationTitle()).arg(v.major).arg(v.minor).arg(v.revision));
  lblTitle_->adjustSize();

  if (const QScreen* s = screen()) {
    const QRect r = s->availableGeometry();
    // A fifth of the spare height goes above the window: 1040 available and a window of 290 give
    // 150 pixels. The screen's own origin is added because it need not be 0.
    move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 5);
  }
}

// isHidden reads the button's own flag. isVisible would also be false while the window itself is
// not shown.
bool frmSplash::JeVModeOAplikacii() const { return !cmdNaspat_->isHidden(); }

void frmSplash::UkazOAplikacii() {
  // Turns on About mode before exec, so Escape and clicks already work when the window appears.
  cmdNaspat_->setVisible(true);
  if (const QScreen* s = screen()) {
    const QRect r = s->availableGeometry();
    move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
  }
  exec();
}

void frmSplash::reject() {
  // Escape closes the About window only; the splash window ignores it.
  if (JeVModeOAplikacii()) QDialog::reject();
}

void frmSplash::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) KlikNaVyrobcu();
  QDialog::mousePressEvent(e);
}

bool frmSplash::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress) {
    // The installation's name and the distributor's logo react to nothing
    // (nor does the click reach the window behind them).
    if (watched == lblNazovSiete_ || watched == imgDistributor_) return true;
    if (watched == lblDistributor_)
      KlikNaDistributora();
    else
      KlikNaVyrobcu();
    // Returning true ends the press here. A label would let it through to the window, whose
    // mousePressEvent would open the maker's address as well.
    return true;
  }
  return QDialog::eventFilter(watched, e);
}

void frmSplash::KlikNaVyrobcu() {
  if (JeVModeOAplikacii()) OtvorWebovuAdresu(MakerUrl());
}

void frmSplash::KlikNaDistributora() {
  if (!JeVModeOAplikacii()) return;
  // A distributor without a web address leads to the maker's.
  if (www_.isEmpty())
    KlikNaVyrobcu();
  else
    OtvorWebovuAdresu(www_);
}

frmSplash* SplashOkno() {
  if (!instance()) instance() = new frmSplash();
  return instance();
}

// Deleting the window clears the QPointer, but a pointer kept from an earlier SplashOkno call, or
// to one of its labels, is dangling afterwards.
void ZrusSplashOkno() {
  if (instance()) delete instance().data();
}
