/*
 * Loads the door buttons from the database, lets the user press or rearrange them, and writes the
 * whole set back on closing. The configuration checkbox selects the mode: unchecked, a click
 * reaches the button and opens its door; checked, the event filter keeps mouse events from the
 * button and turns them into a drag or the context menu. The pressed button is held in zvolene_
 * for the drag and the menu handlers, and edits set zmenene_. Closing passes through done(), which
 * saves only when that flag is set.
 */
#include "doors/ui/frmDialkoveOtvaranieDveri.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>

#include "common/ChybaDatabazy.h"
#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "doors/TlacidlaDveri.h"
#include "doors/ui/DoorWindows.h"
#include "doors/ui/frmDialkoveOtvaranieZmenaParametrov.h"
#include "doors/ui/frmDialkoveOtvorenieNaDlhsiCas.h"
#include "platform/Dialogs.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"

namespace {

// The template of the door buttons, in twips.
constexpr int kSirkaTlacidla = 1335, kVyskaTlacidla = 855;

QPushButton* Tlacidlo(QWidget* okno, const char* nazov, const char* text, const char* tip) {
  auto* b = new QPushButton(QString::fromUtf8(text), okno);
  b->setObjectName(QLatin1String(nazov));
  b->setToolTip(QString::fromUtf8(tip));
  b->setAutoDefault(false);
  return b;
}

}  // namespace

frmDialkoveOtvaranieDveri::frmDialkoveOtvaranieDveri(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmDialkoveOtvaranieDveri"));
  setWindowTitle(QStringLiteral("Diaľkové otváranie dverí"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(TwipsNaPixely(7110), TwipsNaPixely(4770));
  setAutoFillBackground(true);

  cmdOtvorenieNaDlhsiCas_ = Tlacidlo(this, "cmdOtvorenieNaDlhsiCas", "Otvorenie na dlhší čas",
                                     "Po sltačení tlačítka bude možné skonfigurovať otvorenie zámku na dlhší čas");
  UmiestniVTwipoch(cmdOtvorenieNaDlhsiCas_, 120, 4245, 2400, 405);
  cmdNoveTlacitko_ = Tlacidlo(this, "cmdNoveTlacitko", "Nové tlačítko",
                              "Stlačte toto tlačítko, ak si želáte vytvoriť nové otváracie tlačítko");
  UmiestniVTwipoch(cmdNoveTlacitko_, 5190, 3435, 1800, 405);
  chkKonfiguracia_ = new QCheckBox(QStringLiteral("Konfigurácia"), this);
  chkKonfiguracia_->setObjectName(QStringLiteral("chkKonfiguracia"));
  chkKonfiguracia_->setToolTip(
      QStringLiteral("Stlačte toto tlačítko, ak si želáte zmodifikovať vlastností otváracích tlačítok"));
  UmiestniVTwipoch(chkKonfiguracia_, 5190, 3870, 1800, 330);
  cmdCancel_ = Tlacidlo(this, "cmdCancel", "Naspäť", "");
  UmiestniVTwipoch(cmdCancel_, 5190, 4245, 1800, 405);
  lblPosuvanie_ = new QLabel(this);
  lblPosuvanie_->setObjectName(QStringLiteral("lblPosuvanie"));
  lblPosuvanie_->setAlignment(Qt::AlignCenter);
  lblPosuvanie_->setFrameShape(QFrame::Box);
  lblPosuvanie_->setWordWrap(true);
  lblPosuvanie_->hide();

  mnuMenu_ = new QMenu(this);
  mnuMenu_->setObjectName(QStringLiteral("mnuMenu"));
  mnuZmenaParametrov_ = mnuMenu_->addAction(QStringLiteral("Zmena parametrov"));
  mnuZmenaParametrov_->setObjectName(QStringLiteral("mnuZmenaParametrov"));
  mnuMenu_->addSeparator()->setObjectName(QStringLiteral("mnuLine1"));
  mnuVymazanieTlacitka_ = mnuMenu_->addAction(QStringLiteral("Vymazanie tlačítka"));
  mnuVymazanieTlacitka_->setObjectName(QStringLiteral("mnuVymazanieTlacitka"));

  connect(cmdOtvorenieNaDlhsiCas_, &QPushButton::clicked, this,
          &frmDialkoveOtvaranieDveri::cmdOtvorenieNaDlhsiCas_Click);
  connect(cmdNoveTlacitko_, &QPushButton::clicked, this, &frmDialkoveOtvaranieDveri::cmdNoveTlacitko_Click);
  connect(chkKonfiguracia_, &QCheckBox::clicked, this, &frmDialkoveOtvaranieDveri::chkKonfiguracia_Click);
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(mnuZmenaParametrov_, &QAction::triggered, this, &frmDialkoveOtvaranieDveri::mnuZmenaParametrov_Click);
  connect(mnuVymazanieTlacitka_, &QAction::triggered, this, &frmDialkoveOtvaranieDveri::mnuVymazanieTlacitka_Click);

  PripojKlavesuFormulara(this);
  // Must come after the widgets are created, because it raises the fixed controls and reads the
  // checkbox.
  Form_Load();
}

void frmDialkoveOtvaranieDveri::Ukaz(bool konfiguracia) {
  frmDialkoveOtvaranieDveri doska(HlavneOknoAplikacie());
  doska.NastavKonfiguraciuPovolenu(konfiguracia);
  doska.exec();
}

// The checkbox starts unchecked, so while it is hidden it cannot be clicked and the board stays in
// opening mode.
void frmDialkoveOtvaranieDveri::NastavKonfiguraciuPovolenu(bool povolena) { chkKonfiguracia_->setVisible(povolena); }

bool frmDialkoveOtvaranieDveri::Konfiguracia() const { return chkKonfiguracia_->isChecked(); }

// The list is collected from the dialog's direct children on each call, so a deleted button drops
// out without any bookkeeping.
std::vector<TlacidloDveriNaDoske*> frmDialkoveOtvaranieDveri::Tlacidla() const {
  std::vector<TlacidloDveriNaDoske*> out;
  for (QObject* o : children())
    if (auto* t = qobject_cast<TlacidloDveriNaDoske*>(o)) out.push_back(t);
  // Bringing a button to the front reorders the children: the order of
  // creation is kept by the element's index.
  std::sort(out.begin(), out.end(), [](const QWidget* a, const QWidget* b) {
    return a->property("index").toInt() < b->property("index").toInt();
  });
  return out;
}

TlacidloDveriNaDoske* frmDialkoveOtvaranieDveri::NoveTlacidlo() {
  auto* t = new TlacidloDveriNaDoske(this);
  t->setObjectName(QStringLiteral("cmdOtvaranieDveri"));
  // The counter is not reset by a reload, so a later button always sorts after the earlier ones.
  t->setProperty("index", dalsiIndex_++);
  t->setAutoDefault(false);
  t->resize(TwipsNaPixely(kSirkaTlacidla), TwipsNaPixely(kVyskaTlacidla));
  t->installEventFilter(this);
  // The mode is tested here as well, because the event filter stops only mouse events: the space
  // bar can still click a focused button in configuration mode. The -1 asks for a momentary
  // opening.
  connect(t, &QPushButton::clicked, this, [this, t] {
    if (!Konfiguracia()) OtvoritDvere(static_cast<quint8>(t->sietovaAdresa), -1, false);
  });
  return t;
}

void frmDialkoveOtvaranieDveri::Form_Load() {
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  PrelozFormular(this);
  // Tlacidla() returns a separate vector, so deleting the children does not disturb the loop.
  // zvolene_ is cleared too, since it may point at one of the deleted buttons.
  for (TlacidloDveriNaDoske* t : Tlacidla()) delete t;
  zvolene_ = nullptr;
  if (gGlobalnaDatabaza) {
    for (const TlacidloDveri& r : NacitajTlacidlaDveri(*gGlobalnaDatabaza)) {
      TlacidloDveriNaDoske* t = NoveTlacidlo();
      t->setText(r.popis);
      t->sietovaAdresa = r.sietovaAdresa;
      t->skratka = r.skratka;
      // The rectangle uses the size already set by NoveTlacidlo, so the resize has to precede this
      // line. A position adjusted here does not set zmenene_, so by itself it is not written back.
      t->move(PosunDoOkna(QRect(QPoint(r.x, r.y), t->size()), size()));
      NastavToolTipTextTlacitkaNaDialkoveOtvaranie(t);
      t->show();
    }
  }
  // Widgets created later lie above earlier ones, so the loaded door buttons would otherwise cover
  // these controls where they overlap.
  cmdNoveTlacitko_->raise();
  chkKonfiguracia_->raise();
  cmdCancel_->raise();
  chkKonfiguracia_Click();
}

void frmDialkoveOtvaranieDveri::NastavToolTipTextTlacitkaNaDialkoveOtvaranie(TlacidloDveriNaDoske* t) {
  t->setToolTip(Konfiguracia()
                    ? Preloz(QStringLiteral(
                          "Stlačte ľavé tlačítko myši pre posúvanie, prípadne pravé tlačítko na vyvolanie menu"))
                    : Preloz(QStringLiteral("Stlačte toto tlačítko, ak si želáte diaľkovo otvoriť '~!1'"), t->text()));
}

// Applies the mode to the whole board. The clicked signal comes only from the user, so loading and
// adding a button call this directly.
void frmDialkoveOtvaranieDveri::chkKonfiguracia_Click() {
  QPalette p = palette();
  p.setColor(QPalette::Window, Konfiguracia() ? QColor(255, 255, 0) : QApplication::palette().color(QPalette::Button));
  setPalette(p);
  cmdNoveTlacitko_->setVisible(Konfiguracia());
  for (TlacidloDveriNaDoske* t : Tlacidla()) NastavToolTipTextTlacitkaNaDialkoveOtvaranie(t);
  update();
}

void frmDialkoveOtvaranieDveri::cmdNoveTlacitko_Click() {
  TlacidloDveriNaDoske* t = NoveTlacidlo();
  t->move(0, 0);
  t->setText(Preloz(QStringLiteral("Nové tlačítko")));
  t->sietovaAdresa = 0;
  t->show();
  // Set before the parameters are asked for, because the new button stays on the board even when
  // that dialog is cancelled.
  zmenene_ = true;
  t->raise();
  chkKonfiguracia_Click();
  // The parameter handler works on zvolene_, so the new button has to be chosen before the call.
  zvolene_ = t;
  mnuZmenaParametrov_Click();
}

void frmDialkoveOtvaranieDveri::cmdOtvorenieNaDlhsiCas_Click() {
  frmDialkoveOtvorenieNaDlhsiCas okno(this);
  okno.exec();
}

void frmDialkoveOtvaranieDveri::mnuZmenaParametrov_Click() {
  if (zvolene_ && frmDialkoveOtvaranieZmenaParametrov::ZmodifikujParametre(zvolene_, this)) zmenene_ = true;
  zvolene_ = nullptr;
}

void frmDialkoveOtvaranieDveri::mnuVymazanieTlacitka_Click() {
  if (!zvolene_) return;
  if (platform::MsgBox(Preloz(QStringLiteral("Želáte si vymazať tlačítko '~!1'"), zvolene_->text()),
                       platform::MsgButtons::YesNoCancel, platform::MsgIcon::Question, {},
                       1) != platform::MsgResult::Yes)
    return;
  // A direct delete removes the button from children() at once, so the later save no longer
  // includes it. The pointer must be cleared with it, as the menu handlers test it for null.
  delete zvolene_;
  zvolene_ = nullptr;
  zmenene_ = true;
}

// A left drag moves only the label; the button itself takes the label's place on release.
// Returning true keeps the event from the button, which therefore never goes down and emits no
// click.
bool frmDialkoveOtvaranieDveri::eventFilter(QObject* o, QEvent* e) {
  auto* t = qobject_cast<TlacidloDveriNaDoske*>(o);
  if (!t || !Konfiguracia()) return QDialog::eventFilter(o, e);
  switch (e->type()) {
    case QEvent::MouseButtonPress: {
      auto* m = static_cast<QMouseEvent*>(e);
      zvolene_ = t;
      if (m->button() == Qt::RightButton) {
        // popup() returns at once, so zvolene_ must keep the button until a menu action is
        // triggered.
        mnuMenu_->popup(m->globalPosition().toPoint());
      } else if (m->button() == Qt::LeftButton) {
        // The shift is measured in global coordinates from the press point, so it does not matter
        // where on the button the mouse grabbed it.
        bodStlacenia_ = m->globalPosition();
        poziciaPriStlaceni_ = t->pos();
        lblPosuvanie_->setGeometry(t->geometry());
        lblPosuvanie_->setText(t->text());
        lblPosuvanie_->show();
        lblPosuvanie_->raise();
      }
      return true;  // in configuration mode a click opens nothing
    }
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(e);
      // The visible label marks a drag in progress; a right press also sets zvolene_ but shows no
      // label.
      if ((m->buttons() & Qt::LeftButton) && zvolene_ == t && lblPosuvanie_->isVisible()) {
        // The shift is counted from the start of the drag, so rounding does not build up between
        // moves. A shift of (7.8, -3.5) is passed on as (7, -3), since the int conversion cuts
        // towards zero.
        const QPointF posun = m->globalPosition() - bodStlacenia_;
        lblPosuvanie_->move(PrichytenaPozicia(poziciaPriStlaceni_, QPoint(int(posun.x()), int(posun.y()))));
      }
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* m = static_cast<QMouseEvent*>(e);
      if (m->button() == Qt::LeftButton && zvolene_ == t && lblPosuvanie_->isVisible()) {
        zvolene_ = nullptr;
        t->setGeometry(lblPosuvanie_->geometry());
        // A press and release without a move leaves the label at the starting position, so the
        // board does not count as changed.
        if (lblPosuvanie_->pos() != poziciaPriStlaceni_) zmenene_ = true;
        lblPosuvanie_->hide();
        t->raise();
      }
      return true;
    }
    // Qt sends this in place of the second press, and a button treats it as a press by default, so
    // it is withheld as well.
    case QEvent::MouseButtonDblClick:
      return true;
    default:
      return QDialog::eventFilter(o, e);
  }
}

// The Back button, Esc and the title bar's close all end here through reject(). The save runs
// first, while the buttons still exist.
void frmDialkoveOtvaranieDveri::done(int r) {
  Form_Unload();
  QDialog::done(r);
}

void frmDialkoveOtvaranieDveri::Form_Unload() {
  // An unchanged board leaves the table alone, and ulozene_ limits the save to one attempt even if
  // done() is called again. An error is shown, but the board closes all the same.
  if (!zmenene_ || ulozene_ || !gGlobalnaDatabaza) return;
  ulozene_ = true;
  std::vector<TlacidloDveri> riadky;
  for (TlacidloDveriNaDoske* t : Tlacidla())
    riadky.push_back({t->sietovaAdresa, t->text(), t->x(), t->y(), t->skratka});
  if (const auto chyba = UlozTlacidlaDveri(*gGlobalnaDatabaza, riadky)) UkazChybuDatabazy(*chyba);
}
