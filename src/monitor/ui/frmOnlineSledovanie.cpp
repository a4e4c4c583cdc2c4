/*
 * Shows the monitoring zones as frames on a canvas and puts the text and photo of an incoming
 * event into the zones it belongs to. NacitajZony builds zony_ from the database; ZobrazUdalost
 * fills the zones as events arrive, and a one-second timer hides photos whose time is up. In edit
 * mode the mouse goes through eventFilter to the handles, which change the frames and set
 * zmenaZon_; UlozZony then writes the zones and renumbers them. bZAplikacie_ separates the modal
 * window from the standalone station, which closes only with consent and then ends the program.
 */
#include "monitor/ui/frmOnlineSledovanie.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "common/ChybaDatabazy.h"
#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "doors/ui/DoorWindows.h"
#include "link/Alarmy.h"
#include "link/OznamyLinky.h"
#include "link/Vypytovanie.h"
#include "monitor/AdministrativnyMod.h"
#include "monitor/ZobrazenieUdalosti.h"
#include "monitor/ui/MonitorWindows.h"
#include "monitor/ui/frmOnlineSledovanieModifikaciaParametrovZony.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/LoadedWindows.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"
#include "ui/WrapButton.h"
#include "ui/ctlFotkaUzivatela.h"
#include "ui/frmHeslo.h"

// The zone canvas: says so when no zone exists.
class PlochaZon : public QFrame {
 public:
  using QFrame::QFrame;
  // Changing it does not repaint by itself; obnovPlochu sets it and asks for the repaint.
  bool bezZon = true;

 protected:
  void paintEvent(QPaintEvent* e) override {
    QFrame::paintEvent(e);
    if (!bezZon) return;
    QPainter p(this);
    p.setFont(font());
    p.drawText(QRect(2, 2, width() - 4, height() - 4), Qt::AlignLeft | Qt::AlignTop,
               QString::fromUtf8("Nie sú definované zóny"));
  }
};

namespace {

// A static inside the function is built on first use, so the services can be set before a
// monitoring window exists.
SluzbyHlavnehoOkna& sluzby() {
  static SluzbyHlavnehoOkna s;
  return s;
}

// The pixel sizes below are twips divided by 15, for example 120 / 15 = 8 and 2175 / 15 = 145.
constexpr int kOkraj = 8;           // the canvas's left and top: the window's margins (120 twips)
constexpr int kSirkaUdalosti = 90;  // the event label's fixed width (1350 twips)
const QSize kNovaZona(145, 137);    // a new zone's size (2175 x 2055 twips)

QFont Arial(double body, bool tucne = false) {
  QFont f(QStringLiteral("Arial"));
  f.setPointSizeF(body);
  f.setBold(tucne);
  return f;
}

}  // namespace

// The old set is moved out before the new one takes its place, so the caller can keep it and put
// it back later.
SluzbyHlavnehoOkna NastavSluzbyHlavnehoOkna(SluzbyHlavnehoOkna nove) {
  SluzbyHlavnehoOkna stare = std::move(sluzby());
  sluzby() = std::move(nove);
  return stare;
}

const SluzbyHlavnehoOkna& SluzbyHlavnehoOknaPreSledovanie() { return sluzby(); }

frmOnlineSledovanie::frmOnlineSledovanie(bool bZAplikacie, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          (bZAplikacie ? Qt::WindowFlags() : Qt::WindowMinimizeButtonHint)),
      bZAplikacie_(bZAplikacie) {
  setObjectName(QStringLiteral("frmOnlineSledovanie"));
  // JeOnlineSledovanieSamostatne reads this property from outside, so it must change together with
  // bZAplikacie_, as cmdAdministrativnyMod_Click does.
  setProperty("bZAplikacie", bZAplikacie_);
  setFont(Arial(8.25));

  picZony_ = new PlochaZon(this);
  picZony_->setObjectName(QStringLiteral("picZony"));
  picZony_->setFrameShape(QFrame::NoFrame);
  picZony_->setAutoFillBackground(true);
  QPalette p = picZony_->palette();
  p.setColor(QPalette::Window, QColor(0xF4, 0xF4, 0xF0));
  picZony_->setPalette(p);
  picZony_->move(kOkraj, kOkraj);
  // The canvas has no mouse handler of its own; a press on its empty part is handled in
  // eventFilter.
  picZony_->installEventFilter(this);

  cmdOAplikacii_ =
      tlacidlo("cmdOAplikacii", QString::fromUtf8("&O aplikácii"),
               QString::fromUtf8("Stlačte toto tlačítko, ak by ste chceli dozvedieť viac o aplikácii"), 120, 735);
  cmdAdministrativnyMod_ =
      tlacidlo("cmdAdministrativnyMod", QString::fromUtf8("Administratívny mód"),
               QString::fromUtf8("Stlačte toto tlačítko, ak si želáte vyvolať 'Administratívny mód'"), 840, 615);
  // A check box drawn as a button, as tall and narrow as the others.
  chkModifikaciaZon_ = tlacidlo("chkModifikaciaZon", QString::fromUtf8("Modifikácia zón"),
                                QString::fromUtf8("Stlačte toto tlačítko, ak si želáte zmodifikovať zóny"), 1440, 495);
  chkModifikaciaZon_->setCheckable(true);
  cmdNovaZona_ = tlacidlo("cmdNovaZona", QString::fromUtf8("Nová zóna"),
                          QString::fromUtf8("Stlačte toto tlačítko, ak si želáte vytvoriť novú zónu"), 1920, 495);
  cmdPritomnost_ = tlacidlo("cmdPritomnost", QString::fromUtf8("Prítomnosť"),
                            QString::fromUtf8("Po stlačení tlačítka sa zobrazí tabuľka prítomnosti"), 2520, 1095);
  cmdDialkoveOtvaranieDveri_ =
      tlacidlo("cmdDialkoveOtvaranieDveri", QString::fromUtf8("Diaľkové otváranie dverí"),
               QString::fromUtf8("Stlačte toto tlačítko, ak si želáte diaľkovo otvárať dvere"), 3600, 1095);
  cmdAlarmy_ = tlacidlo("cmdAlarmy", QString::fromUtf8("&Varovania"),
                        QString::fromUtf8("Po stlačení tlačítka, sa objaví zoznam aktuálnych varovaní"), 4680, 855);
  cmdNaspat_ = tlacidlo("cmdNaspat", QString::fromUtf8("&Naspäť"), QString(), 5640, 495);
  // The top of 0 is only a placeholder: Form_Resize puts this button in the bottom right corner
  // and lines the others up with it.
  cmdUkoncitAplikaciu_ = tlacidlo("cmdUkoncitAplikaciu", QString::fromUtf8("&Ukončiť aplikáciu"),
                                  QString::fromUtf8("Stlačte toto tlačítko, ak si želáte ukončiť aplikáciu"), 0, 975);
  lblPrebiehaNacitanieStarychZaznamov_ = new WrapButton(QString::fromUtf8("Prebieha načítanie starých záznamov"), this);
  lblPrebiehaNacitanieStarychZaznamov_->setObjectName(QStringLiteral("lblPrebiehaNacitanieStarychZaznamov"));
  lblPrebiehaNacitanieStarychZaznamov_->setFocusPolicy(Qt::NoFocus);
  lblPrebiehaNacitanieStarychZaznamov_->resize(TwipsNaPixely(2295), TwipsNaPixely(1095));
  lblPrebiehaNacitanieStarychZaznamov_->hide();

  // The handles are children of the window, not of the canvas or a zone. They therefore lie over
  // the zones without being clipped by them, and their positions have to include the canvas's
  // offset.
  const auto uchytka = [this](const char* meno, const QString& text, int sirka) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(meno));
    b->setFont(Arial(7));
    b->setFocusPolicy(Qt::NoFocus);
    b->resize(TwipsNaPixely(sirka), TwipsNaPixely(255));
    b->hide();
    return b;
  };
  cmdPosuvanieZony_ = uchytka("cmdPosuvanieZony", QString::fromUtf8("Posúvanie"), 975);
  cmdMenu_ = uchytka("cmdMenu", QStringLiteral("Menu"), 735);
  cmdZvacsenieZony_ = uchytka("cmdZvacsenieZony", QString::fromUtf8("Zväčšenie"), 975);
  cmdPosuvanieZony_->installEventFilter(this);
  cmdZvacsenieZony_->installEventFilter(this);

  mnuPrikazy_ = new QMenu(this);
  mnuPrikazy_->setObjectName(QStringLiteral("mnuPrikazy"));
  QAction* vlastnosti = mnuPrikazy_->addAction(QString::fromUtf8("Vlastnosti zóny"));
  vlastnosti->setObjectName(QStringLiteral("mnuVlastnostiZony"));
  mnuPrikazy_->addSeparator()->setObjectName(QStringLiteral("mnuLine"));
  QAction* vymazat = mnuPrikazy_->addAction(QString::fromUtf8("Vymazať zónu"));
  vymazat->setObjectName(QStringLiteral("mnuVymazatZonu"));

  timSkrytieObrazku_ = new QTimer(this);
  timSkrytieObrazku_->setObjectName(QStringLiteral("timSkrytieObrazku"));
  timSkrytieObrazku_->setInterval(1000);

  connect(cmdOAplikacii_, &QPushButton::clicked, this, [] {
    if (sluzby().oAplikacii) sluzby().oAplikacii();
  });
  connect(cmdAdministrativnyMod_, &QPushButton::clicked, this, &frmOnlineSledovanie::cmdAdministrativnyMod_Click);
  connect(chkModifikaciaZon_, &QPushButton::clicked, this, &frmOnlineSledovanie::chkModifikaciaZon_Click);
  connect(cmdNovaZona_, &QPushButton::clicked, this, &frmOnlineSledovanie::cmdNovaZona_Click);
  connect(cmdPritomnost_, &QPushButton::clicked, this, [] { UkazPritomnost(false); });
  connect(cmdDialkoveOtvaranieDveri_, &QPushButton::clicked, this,
          [this] { UkazDialkoveOtvaranieDveri(bZAplikacie_); });
  connect(cmdAlarmy_, &QPushButton::clicked, this, [] { gZobrazitAlarmy = true; });
  // Marks the close as asked for by the program. closeEvent reads the mark and clears it, so a
  // later click on the close box counts as 0 again.
  const auto zavri = [this] {
    unloadMode_ = 1;
    close();
  };
  connect(cmdNaspat_, &QPushButton::clicked, this, zavri);
  connect(cmdUkoncitAplikaciu_, &QPushButton::clicked, this, zavri);
  connect(cmdMenu_, &QPushButton::clicked, this, &frmOnlineSledovanie::cmdMenu_Click);
  connect(vlastnosti, &QAction::triggered, this, &frmOnlineSledovanie::mnuVlastnostiZony_Click);
  connect(vymazat, &QAction::triggered, this, &frmOnlineSledovanie::mnuVymazatZonu_Click);
  connect(timSkrytieObrazku_, &QTimer::timeout, this, &frmOnlineSledovanie::timSkrytieObrazku_Timer);
  connect(&Oznamy(), &OznamyLinky::udalostPreOnlineSledovanie, this, &frmOnlineSledovanie::ZobrazUdalost);

  // Load.
  PrelozFormular(this);
  if (QWidget* hlavne = HlavneOknoAplikacie()) {
    setWindowIcon(hlavne->windowIcon());
    setWindowTitle(hlavne->windowTitle());
  }
  // Covers the primary screen. This must come before Form_Resize and NacitajZony, which work from
  // the resulting size.
  if (QScreen* obrazovka = QGuiApplication::primaryScreen()) setGeometry(obrazovka->geometry());
  cmdNaspat_->setVisible(bZAplikacie_);
  chkModifikaciaZon_->setVisible(bZAplikacie_);
  for (QWidget* w : {static_cast<QWidget*>(cmdUkoncitAplikaciu_), static_cast<QWidget*>(cmdOAplikacii_),
                     static_cast<QWidget*>(cmdAdministrativnyMod_), static_cast<QWidget*>(cmdAlarmy_)})
    w->setVisible(!bZAplikacie_);
  // Called by hand to bring the handles and the new-zone button into line with the unchecked
  // state.
  chkModifikaciaZon_Click();
  // Qt delays the resize event of a window not yet shown, so the canvas gets its size here.
  // NacitajZony fits the zones to that size.
  Form_Resize();
  NacitajZony();
  // Loading is not an edit; without this, closing an untouched window would write the zones.
  zmenaZon_ = false;
  timSkrytieObrazku_->start();
  PripojKlavesuFormulara(this);
}

frmOnlineSledovanie::~frmOnlineSledovanie() = default;

// Places the button at the left edge for now; Form_Resize moves it to the right-hand column and
// keeps the top given here.
QPushButton* frmOnlineSledovanie::tlacidlo(const char* meno, const QString& text, const QString& tip, int top,
                                           int height) {
  auto* b = new WrapButton(text, this);
  b->setObjectName(QLatin1String(meno));
  b->setToolTip(tip);
  b->setAutoDefault(false);
  UmiestniVTwipoch(b, 0, top, 1215, height);
  return b;
}

QFrame* frmOnlineSledovanie::picZona(int index) const {
  for (const Zona& z : zony_)
    if (z.index == index) return z.pic;
  return nullptr;
}

// Returns null for an unknown index. The pointer leads into zony_, so it must not be used after
// that zone is erased.
frmOnlineSledovanie::Zona* frmOnlineSledovanie::zona(int index) {
  for (Zona& z : zony_)
    if (z.index == index) return &z;
  return nullptr;
}

// Builds a zone's frame with its name, event text and photo and appends it to zony_. The frame
// belongs to the canvas and the other three to the frame, so Zona holds plain pointers that it
// does not own. The caller must pass an index not yet in use, because zona returns the first
// match.
frmOnlineSledovanie::Zona& frmOnlineSledovanie::vytvorZonu(int index, const QRect& rect, const QString& nazov,
                                                           const QString& definicia) {
  Zona z;
  z.index = index;
  z.definicia = definicia;
  z.pic = new QFrame(picZony_);
  z.pic->setObjectName(QStringLiteral("picZona"));
  z.pic->setFrameShape(QFrame::Box);
  z.pic->setAutoFillBackground(true);
  QPalette p = z.pic->palette();
  p.setColor(QPalette::Window, Qt::white);
  z.pic->setPalette(p);
  z.pic->setGeometry(rect);
  z.nazov = new QLabel(nazov, z.pic);
  z.nazov->setObjectName(QStringLiteral("lblNazovZony"));
  z.nazov->setFont(Arial(12, true));
  z.nazov->move(0, 0);
  z.nazov->adjustSize();
  z.udalost = new QLabel(z.pic);
  z.udalost->setObjectName(QStringLiteral("lblPoslednaUdalost"));
  z.udalost->setFont(Arial(8.25));
  z.udalost->setWordWrap(true);
  z.udalost->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  z.udalost->setGeometry(0, z.nazov->geometry().bottom() + 1, kSirkaUdalosti, 0);
  z.fotka = new ctlFotkaUzivatela(z.pic);
  z.fotka->setObjectName(QStringLiteral("FotkaUzivatela"));
  z.fotka->identifikator_kluca(QString(), -1);
  z.fotka->hide();
  // The labels and the photo cover parts of the frame. They carry the index and the filter too, so
  // that a press on them is also recognised as a press on this zone.
  for (QWidget* w : {static_cast<QWidget*>(z.pic), static_cast<QWidget*>(z.nazov), static_cast<QWidget*>(z.udalost),
                     static_cast<QWidget*>(z.fotka)}) {
    w->setProperty("index", index);
    w->installEventFilter(this);
  }
  // Qt does not show a child added to an already visible parent, which is the case for a zone
  // created while the window is open.
  z.pic->show();
  zony_.push_back(z);
  picZona_Resize(zony_.back());
  obnovPlochu();
  return zony_.back();
}

// Needs the canvas at its final size, since UmiestniZonuNaPlochu gets that size along with the
// stored rectangle.
void frmOnlineSledovanie::NacitajZony() {
  if (!gGlobalnaDatabaza) return;
  for (const ZonaSledovania& z : NacitajZonySledovania(*gGlobalnaDatabaza))
    vytvorZonu(z.id, UmiestniZonuNaPlochu(z.rect, picZony_->size()), z.oznacenie, z.definicia);
  zmenaZon_ = false;
}

// Stacks the name, the event text and the photo. With a name 20 high and a text 26 high, the text
// starts at 20 and the photo at 46; a zone 137 high leaves 91 for the photo. In a zone 40 high the
// remainder would be -6, so the photo gets 0. Call it after a change of the zone's name, text or
// size.
void frmOnlineSledovanie::picZona_Resize(Zona& z) {
  const int vyska = z.udalost->text().isEmpty() ? 0 : z.udalost->heightForWidth(kSirkaUdalosti);
  z.udalost->setGeometry(0, z.nazov->geometry().bottom() + 1, kSirkaUdalosti, vyska);
  const int y = z.udalost->geometry().top() + vyska;
  z.fotka->setGeometry(0, y, z.pic->width(), std::max(0, z.pic->height() - y));
}

// Has to follow each zone added or removed, so that the canvas's message about missing zones comes
// and goes.
void frmOnlineSledovanie::obnovPlochu() {
  picZony_->bezZon = zony_.empty();
  picZony_->update();
}

void frmOnlineSledovanie::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  Form_Resize();
}

void frmOnlineSledovanie::Form_Resize() {
  // The size of a minimized window says nothing useful for the layout.
  if (isMinimized()) return;
  const int W = width(), H = height();
  cmdUkoncitAplikaciu_->move(W - cmdUkoncitAplikaciu_->width() - kOkraj, H - cmdUkoncitAplikaciu_->height() - kOkraj);
  const int stlpec = cmdUkoncitAplikaciu_->x();
  // In a window of 1280 x 1024 with a button 81 wide, the column starts at 1280 - 81 - 8 = 1191
  // and the canvas becomes 1175 x 1008. The zones themselves are not moved. The limit of 0 covers
  // a window smaller than the column and margins.
  picZony_->resize(std::max(0, stlpec - 2 * kOkraj), std::max(0, H - 2 * kOkraj));
  for (QWidget* w : {static_cast<QWidget*>(cmdNaspat_), static_cast<QWidget*>(cmdOAplikacii_),
                     static_cast<QWidget*>(cmdAdministrativnyMod_), static_cast<QWidget*>(cmdNovaZona_),
                     static_cast<QWidget*>(chkModifikaciaZon_), static_cast<QWidget*>(cmdDialkoveOtvaranieDveri_),
                     static_cast<QWidget*>(cmdAlarmy_), static_cast<QWidget*>(cmdPritomnost_)})
    w->move(stlpec, w->y());
  lblPrebiehaNacitanieStarychZaznamov_->move((W - lblPrebiehaNacitanieStarychZaznamov_->width()) / 2,
                                             (H - lblPrebiehaNacitanieStarychZaznamov_->height()) / 2);
}

// The click arrives after the button has toggled, so isChecked already gives the new state.
void frmOnlineSledovanie::chkModifikaciaZon_Click() {
  const bool zapnute = chkModifikaciaZon_->isChecked();
  // Yellow while editing; the button face otherwise.
  chkModifikaciaZon_->setStyleSheet(zapnute ? QStringLiteral("background-color: rgb(255, 255, 0)") : QString());
  if (!zapnute) skryUchytky();
  // New zones can be made only in the window opened from the program; the station does not show
  // the edit button either.
  cmdNovaZona_->setVisible(zapnute && bZAplikacie_);
}

void frmOnlineSledovanie::skryUchytky() {
  cmdPosuvanieZony_->hide();
  cmdMenu_->hide();
  cmdZvacsenieZony_->hide();
}

// Puts the handles on the zone and makes it the one the menu commands act on. Outside edit mode,
// or for an unknown index, it hides them and leaves vybranaZona_ as it was.
void frmOnlineSledovanie::picZona_GotFocus(int index) {
  Zona* z = zona(index);
  if (!chkModifikaciaZon_->isChecked() || !z) {
    skryUchytky();
    return;
  }
  // The zone's position is relative to the canvas, the handles' to the window. A zone at (32, 48)
  // on a canvas at (8, 8) gives (40, 56); if it is 145 wide, a resize handle 65 wide starts at 40
  // + 145 - 65 = 120.
  const QPoint roh = picZony_->pos() + z->pic->pos();
  cmdPosuvanieZony_->move(roh);
  cmdPosuvanieZony_->show();
  cmdPosuvanieZony_->raise();
  cmdMenu_->move(cmdPosuvanieZony_->x() + cmdPosuvanieZony_->width(), cmdPosuvanieZony_->y());
  cmdMenu_->show();
  cmdZvacsenieZony_->move(roh.x() + z->pic->width() - cmdZvacsenieZony_->width(),
                          roh.y() + z->pic->height() - cmdZvacsenieZony_->height());
  cmdZvacsenieZony_->show();
  cmdZvacsenieZony_->raise();
  vybranaZona_ = index;
}

void frmOnlineSledovanie::picZona_Click(int index) {
  if (!chkModifikaciaZon_->isChecked()) return;
  if (Zona* z = zona(index)) {
    // The handles drag the frame in uchopenaZona_, while the menu goes by the index in
    // vybranaZona_.
    uchopenaZona_ = z->pic;
    z->pic->raise();
  }
}

void frmOnlineSledovanie::picZony_Click() { skryUchytky(); }

bool frmOnlineSledovanie::eventFilter(QObject* o, QEvent* e) {
  // The handles are buttons used only for dragging. Their presses, moves and releases are taken
  // here and never reach QPushButton, so no click comes of them.
  if (o == cmdPosuvanieZony_ || o == cmdZvacsenieZony_) {
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseMove ||
        e->type() == QEvent::MouseButtonRelease) {
      o == cmdPosuvanieZony_ ? posuvanie(e) : zvacsenie(e);
      return true;
    }
    return false;
  }
  // From the zones and the canvas only presses matter; other events, painting and resizing among
  // them, must go on to the widgets.
  if (e->type() != QEvent::MouseButtonPress) return false;
  if (o == picZony_) {
    picZony_Click();
    return true;
  }
  // The index property, set by vytvorZonu and kept up to date by UlozZony, tells which zone the
  // pressed widget belongs to.
  const QVariant index = o->property("index");
  if (!index.isValid()) return false;
  picZona_GotFocus(index.toInt());
  if (o->objectName() == QLatin1String("picZona")) picZona_Click(index.toInt());
  // The press must stop here. Unhandled, Qt would pass it on to the parent, and once it reached
  // the canvas picZony_Click would hide the handles just shown.
  return true;
}

// Drags a zone by its handle. The handle stays still until the release, so the mouse position
// relative to it gives the whole distance since the press. Pressed at (10, 5) with the zone at
// (32, 48), a mouse now at (40, 25) gives 40 - 10 + 32 = 62 and 25 - 5 + 48 = 68.
void frmOnlineSledovanie::posuvanie(QEvent* e) {
  auto* m = static_cast<QMouseEvent*>(e);
  const QPoint mys = m->position().toPoint();
  QFrame* ciel = uchopenaZona_;
  // Tested before the buttons, because on a release buttons() no longer contains the button let
  // go. The handles now jump to the zone's new place.
  if (e->type() == QEvent::MouseButtonRelease) {
    if (ciel) picZona_GotFocus(ciel->property("index").toInt());
    return;
  }
  if (!ciel || m->buttons() != Qt::LeftButton) return;
  if (e->type() == QEvent::MouseButtonPress) {
    stlacenie_ = mys;
    stlacenieZona_ = ciel->pos();
    return;
  }
  int left = mys.x() - stlacenie_.x() + stlacenieZona_.x();
  int top = mys.y() - stlacenie_.y() + stlacenieZona_.y();
  left = std::max(left, 0);
  top = std::max(top, 0);
  // Keeps the right edge on the canvas: at a canvas width of 1175, a zone 145 wide can start at
  // 1030 at most before it is aligned to the grid.
  if (left + ciel->width() > picZony_->width()) left = picZony_->width() - ciel->width();
  if (top + ciel->height() > picZony_->height()) top = picZony_->height() - ciel->height();
  ciel->move(ZarovnajNaMriezku(left), ZarovnajNaMriezku(top));
  zmenaZon_ = true;
}

// Works like posuvanie, but stlacenieZona_ holds the frame's size at the press instead of its
// position, so the same sum gives the new width and height.
void frmOnlineSledovanie::zvacsenie(QEvent* e) {
  auto* m = static_cast<QMouseEvent*>(e);
  const QPoint mys = m->position().toPoint();
  QFrame* ciel = uchopenaZona_;
  if (e->type() == QEvent::MouseButtonRelease) {
    if (ciel) picZona_GotFocus(ciel->property("index").toInt());
    return;
  }
  if (m->buttons() != Qt::LeftButton || !ciel) return;
  if (e->type() == QEvent::MouseButtonPress) {
    stlacenie_ = mys;
    stlacenieZona_ = QPoint(ciel->width(), ciel->height());
    return;
  }
  int w = mys.x() - stlacenie_.x() + stlacenieZona_.x();
  int h = mys.y() - stlacenie_.y() + stlacenieZona_.y();
  // The zone cannot get smaller than the resize handle that sits in its corner, nor reach past the
  // canvas: at x 1100 on a canvas 1175 wide, 75 is left.
  w = std::max(w, cmdZvacsenieZony_->width());
  h = std::max(h, cmdZvacsenieZony_->height());
  if (w + ciel->x() > picZony_->width()) w = picZony_->width() - ciel->x();
  if (h + ciel->y() > picZony_->height()) h = picZony_->height() - ciel->y();
  ciel->resize(ZarovnajNaMriezku(w), ZarovnajNaMriezku(h));
  zmenaZon_ = true;
  // The event text and the photo do not follow the frame by themselves.
  if (Zona* z = zona(ciel->property("index").toInt())) picZona_Resize(*z);
}

void frmOnlineSledovanie::cmdMenu_Click() { mnuPrikazy_->popup(QCursor::pos()); }

void frmOnlineSledovanie::cmdNovaZona_Click() {
  int i = 1;
  // Takes one more than the highest index, so gaps are not filled: 1, 2 and 5 give 6, and an empty
  // window gives 1. UlozZony closes the gaps later, but the proposed name keeps its number.
  for (const Zona& z : zony_) i = std::max(i, z.index + 1);
  Zona& z = vytvorZonu(i, QRect(QPoint(0, 0), kNovaZona), QString::fromUtf8("Nová zóna ") + QString::number(i), {});
  zmenaZon_ = true;
  vybranaZona_ = i;
  z.pic->raise();
  // Offers the new zone's properties at once. The zone is saved there even when the dialog is left
  // without accepting.
  mnuVlastnostiZony_Click();
}

void frmOnlineSledovanie::mnuVlastnostiZony_Click() {
  if (Zona* z = zona(vybranaZona_)) {
    // The dialog works on copies, so the zone stays as it was unless ModifikaciaParametrov returns
    // true.
    QString nazov = z->nazov->text(), definicia = z->definicia;
    if (frmOnlineSledovanieModifikaciaParametrovZony::ModifikaciaParametrov(this, nazov, definicia)) {
      z->nazov->setText(nazov);
      z->nazov->adjustSize();
      z->definicia = definicia;
      picZona_Resize(*z);
    }
  }
  // Saves whatever the dialog's answer was, which also stores earlier moves, size changes and
  // deletions still waiting.
  zmenaZon_ = true;
  UlozZony();
}

// Removes the zone from the window only. The database follows with the next UlozZony, on editing
// properties or on closing.
void frmOnlineSledovanie::mnuVymazatZonu_Click() {
  const auto it = std::find_if(zony_.begin(), zony_.end(), [&](const Zona& z) { return z.index == vybranaZona_; });
  if (it == zony_.end()) return;
  if (platform::MsgBox(QString::fromUtf8("Želáte si odstrániť zónu: ") + it->nazov->text(),
                       platform::MsgButtons::YesNoCancel, platform::MsgIcon::Question, {},
                       1) != platform::MsgResult::Yes)
    return;
  // A deleted zone must not stay the handles' drag target.
  if (uchopenaZona_ == it->pic) uchopenaZona_ = nullptr;
  // Deleting the frame deletes its labels and photo too, as they are its children. The iterator is
  // still needed, so the entry is erased afterwards.
  delete it->pic;
  zony_.erase(it);
  skryUchytky();
  zmenaZon_ = true;
  obnovPlochu();
}

// Writes the zones if something changed, with the frames' current geometry in canvas pixels. After
// a failure zmenaZon_ stays true, so the next call tries again.
bool frmOnlineSledovanie::UlozZony() {
  if (!zmenaZon_) return true;
  if (!gGlobalnaDatabaza) return false;
  std::vector<ZonaSledovania> zony;
  for (const Zona& z : zony_) zony.push_back({z.index, z.nazov->text(), z.pic->geometry(), z.definicia});
  jet::Error chyba;
  if (!UlozZonySledovania(*gGlobalnaDatabaza, zony, &chyba)) {
    UkazChybuDatabazy(chyba);
    return false;
  }
  zmenaZon_ = false;
  // The stored ids are 1..n in window order; the live display finds a zone
  // by its stored id, so the open zones take the same numbers.
  int n = 0;
  // Stays 0 when the selected zone no longer exists; the new numbers start at 1, so 0 then matches
  // none.
  int vybrana = 0;
  for (Zona& z : zony_) {
    ++n;
    // Compared before the index is overwritten. Zones 1, 3 and 4 become 1, 2 and 3, and a selected
    // 3 becomes 2.
    if (z.index == vybranaZona_) vybrana = n;
    z.index = n;
    for (QWidget* w : {static_cast<QWidget*>(z.pic), static_cast<QWidget*>(z.nazov), static_cast<QWidget*>(z.udalost),
                       static_cast<QWidget*>(z.fotka)})
      w->setProperty("index", n);
  }
  vybranaZona_ = vybrana;
  return true;
}

// Shows one event in the zones ZonyPreUdalost names for its direction and address; the text is
// made once and shared by them. A zone known to the database but not open here is skipped.
void frmOnlineSledovanie::ZobrazUdalost(int adresa, const QDateTime& datumcas, const QString& identifikatorKluca,
                                        int smer) {
  if (!gGlobalnaDatabaza) return;
  jet::Database& db = *gGlobalnaDatabaza;
  const QString text = TextUdalosti(db, adresa, datumcas, identifikatorKluca, smer);
  for (int id : ZonyPreUdalost(db, smer, adresa)) {
    Zona* z = zona(id);
    if (!z) continue;
    z->udalost->setText(text);
    picZona_Resize(*z);
    // The result decides whether the photo is shown, so a photo left from the previous event
    // disappears when this one has none.
    const bool fotka = z->fotka->identifikator_kluca(identifikatorKluca, adresa);
    z->fotka->setVisible(fotka);
    if (fotka) {
      // A time of 5 sets the deadline 5000 ms from now, and 0 means the photo stays until another
      // event changes it. With no time given, the earlier deadline is left as it is.
      if (const std::optional<int> t = CasZobrazeniaObrazku()) {
        if (*t == 0)
          z->termin.reset();
        else
          z->termin = platform::ElapsedMs() + qint64(*t) * 1000;
      }
    }
    picZona_Resize(*z);
    // An event in one of the open zones brings a minimized window back to the front.
    if (isMinimized()) {
      showNormal();
      raise();
      activateWindow();
    }
  }
}

// Runs once a second, so a photo may stay up to about a second past its deadline. The notice about
// loading old records is refreshed here too, by polling gNacitavanieStarychZaznamov.
void frmOnlineSledovanie::timSkrytieObrazku_Timer() {
  lblPrebiehaNacitanieStarychZaznamov_->setVisible(gNacitavanieStarychZaznamov);
  if (gNacitavanieStarychZaznamov) lblPrebiehaNacitanieStarychZaznamov_->raise();
  const qint64 teraz = platform::ElapsedMs();
  for (Zona& z : zony_) {
    // isVisibleTo asks whether the photo itself is hidden, whatever the state of the window, so
    // deadlines also run out while the window is minimized.
    if (!z.fotka->isVisibleTo(z.pic) || !z.termin) continue;
    if (teraz >= *z.termin) {
      z.fotka->hide();
      z.termin.reset();
    }
  }
}

void frmOnlineSledovanie::cmdAdministrativnyMod_Click() {
  if (!PrihlasenieDoAdministrativnehoModu(&frmHeslo::ZadajteHeslo)) return;
  // Set before close so that closeEvent takes this for a window opened from the program: it
  // neither asks about leaving nor calls ukoncit, and the program goes on in administration mode.
  bZAplikacie_ = true;
  setProperty("bZAplikacie", true);
  // The main window is brought up before this one closes.
  if (sluzby().administracia) sluzby().administracia(true);
  close();
}

// True means the window stays. The main window's own question comes first, and if it lets the
// close go on, the password is asked for.
bool frmOnlineSledovanie::ZostatOtvorene(int unloadMode) {
  if (sluzby().zostat && sluzby().zostat(unloadMode)) return true;
  // The station is left only by whoever knows the administration's password.
  return !OverHesloSpravcu(&frmHeslo::ZadajteHeslo);
}

void frmOnlineSledovanie::closeEvent(QCloseEvent* e) {
  const int mode = unloadMode_;
  // Cleared at once, so a refused close does not leave its mode behind for the next one.
  unloadMode_ = 0;
  if (!bZAplikacie_ && !zavriet_) {
    if (ZostatOtvorene(mode)) {
      e->ignore();
      return;
    }
    // Once leaving has been granted, a further close event does not ask again.
    zavriet_ = true;
  }
  timSkrytieObrazku_->stop();
  // Must come before ukoncit, which closes the database and does not return in the program.
  UlozZony();
  e->accept();
  if (!bZAplikacie_ && sluzby().ukoncit) sluzby().ukoncit();
}

// QDialog::reject would hide the window without closeEvent, and so without the question, the
// saving and the shutdown.
void frmOnlineSledovanie::reject() { close(); }

void frmOnlineSledovanie::keyPressEvent(QKeyEvent* e) {
  // Esc is no way out of the monitoring: only its buttons and close box are.
  if (e->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(e);
}

// Allows one monitoring window at a time: while one is loaded, a further call only brings it
// forward, whichever mode was asked for.
void UkazOnlineSledovanie(bool bZAplikacie) {
  if (QWidget* otvorene = NacitaneOkno(QLatin1String("frmOnlineSledovanie"))) {
    otvorene->raise();
    otvorene->activateWindow();
    return;
  }
  if (bZAplikacie) {
    // exec returns when the window is closed, so it can live on the stack; the station below is
    // shown without waiting and deletes itself on closing.
    frmOnlineSledovanie okno(true, QApplication::activeWindow() ? QApplication::activeWindow() : HlavneOknoAplikacie());
    okno.exec();
    return;
  }
  // The station stands alone: no parent, since the main window is hidden.
  auto* okno = new frmOnlineSledovanie(false, nullptr);
  okno->setAttribute(Qt::WA_DeleteOnClose);
  okno->show();
  okno->raise();
  okno->activateWindow();
  // The other windows are hidden only once the station is on the screen.
  if (SluzbyHlavnehoOknaPreSledovanie().administracia) SluzbyHlavnehoOknaPreSledovanie().administracia(false);
}

bool JeOnlineSledovanieNacitane() { return NacitaneOkno(QLatin1String("frmOnlineSledovanie")) != nullptr; }

// Also turns false as soon as cmdAdministrativnyMod_Click sets the property, even while the window
// is still loaded.
bool JeOnlineSledovanieSamostatne() {
  QWidget* w = NacitaneOkno(QLatin1String("frmOnlineSledovanie"));
  if (!w) return false;
  const QVariant zAplikacie = w->property("bZAplikacie");
  return !(zAplikacie.isValid() && zAplikacie.toBool());
}
