/*
 * Shows who is present in a chosen zone, with counts of those present and absent. Controls don't
 * compute the list themselves: they set a request flag, and a fast timer, or a direct call of its
 * handler, carries the request out and clears it. Form_Load fills the controls with the
 * initialized flag down, which mutes their handlers; the first activation afterwards raises the
 * flag and computes the list at once. The chosen zone and option are kept in the INI file, written
 * on the user's change and read back on each load.
 */
#include "monitor/ui/frmPritomnost.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "monitor/Pritomnost.h"
#include "monitor/ui/MonitorWindows.h"
#include "monitor/ui/frmDefiniciaZonPritomnosti.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"

namespace {

const QString kMain = QStringLiteral("MAIN");
const QString kZona = QStringLiteral("NAZOV_POSLEDNEJ_PRISTUPOVEJ_ZONY");
const QString kKto = QStringLiteral("POSLEDNY_PRITOMNOST_KTO_INDEX");

// Fixed-pitch font shared by the list and the counts; the style hint asks for another typewriter
// face where the named one is not installed.
QFont Courier() {
  QFont f(QStringLiteral("Courier New"));
  f.setStyleHint(QFont::TypeWriter);
  f.setPointSize(9);
  return f;
}

}  // namespace

frmPritomnost::frmPritomnost(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmPritomnost"));
  setWindowTitle(QString::fromUtf8("Prítomnosť"));
  setFixedSize(TwipsNaPixely(9240), TwipsNaPixely(6600));

  auto* lblZony = new QLabel(QString::fromUtf8("Zóny"), this);
  UmiestniVTwipoch(lblZony, 120, 120, 3000, 240);
  cboZony_ = new QComboBox(this);
  cboZony_->setObjectName(QStringLiteral("cboZony"));
  cboZony_->setToolTip(QString::fromUtf8("Zvoľte si zónu, v ktorej si želáte prezrať prítomnosť"));
  UmiestniVTwipoch(cboZony_, 120, 360, 3000, 330);

  fraKohoZobrazit_ = new QGroupBox(QString::fromUtf8("Koho zobraziť?"), this);
  fraKohoZobrazit_->setObjectName(QStringLiteral("fraKohoZobrazit"));
  UmiestniVTwipoch(fraKohoZobrazit_, 3300, 0, 3840, 735);
  const char* texty[] = {"Všetci", "Prítomný", "Neprítomný"};
  const char* tipy[] = {"Zvoľte si túto možnosť, ak si želáte zobraziť prítomnosť/neprítomnosť všetkých",
                        "Zvoľte si túto možnosť, ak si želáte preveriť, kto je prítomný",
                        "Zvoľte si túto možnosť, ak si želáte preveriť, kto je neprítomný"};
  for (int i = 0; i < 3; ++i) {
    optKohoZobrazit_[i] = new QRadioButton(QString::fromUtf8(texty[i]), fraKohoZobrazit_);
    optKohoZobrazit_[i]->setObjectName(QStringLiteral("optKohoZobrazit"));
    // The three options share one object name, so this property is what tells them apart.
    optKohoZobrazit_[i]->setProperty("index", i);
    optKohoZobrazit_[i]->setToolTip(QString::fromUtf8(tipy[i]));
    const int lefts[] = {120, 1080, 2280}, widths[] = {960, 1200, 1440};
    UmiestniVTwipoch(optKohoZobrazit_[i], lefts[i], 300, widths[i], 330);
    connect(optKohoZobrazit_[i], &QRadioButton::clicked, this, [this, i] { optKohoZobrazit_Click(i); });
  }

  lstPritomnost_ = new QListWidget(this);
  lstPritomnost_->setObjectName(QStringLiteral("lstPritomnost"));
  lstPritomnost_->setFont(Courier());
  // The list orders its rows by their text, whatever order they are added in.
  lstPritomnost_->setSortingEnabled(true);
  UmiestniVTwipoch(lstPritomnost_, 120, 840, 7020, 4800);
  txtStatus_ = new QPlainTextEdit(this);
  txtStatus_->setObjectName(QStringLiteral("txtStatus"));
  txtStatus_->setFont(Courier());
  txtStatus_->setReadOnly(true);
  txtStatus_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  UmiestniVTwipoch(txtStatus_, 120, 5760, 7020, 720);

  const auto tlacidlo = [this](const char* meno, const QString& text, const QString& tip, int top) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(meno));
    b->setToolTip(tip);
    // Keeps a focused button from taking over as the default; the refresh button is made the
    // default explicitly below, so Enter refreshes.
    b->setAutoDefault(false);
    UmiestniVTwipoch(b, 7380, top, 1695, 495);
    return b;
  };
  cmdAktualizovat_ = tlacidlo("cmdAktualizovat", QString::fromUtf8("Aktualizovať"),
                              QString::fromUtf8("Stlačte toto tlačítko, ak si želáte aktualizovať zoznam"), 840);
  cmdAktualizovat_->setDefault(true);
  cmdDefiniciaZon_ = tlacidlo("cmdDefiniciaZon", QString::fromUtf8("Definícia zón"),
                              QString::fromUtf8("Po stlačení tlačítka môžete definovať zóny"), 1440);
  cmdNaspat_ = tlacidlo("cmdNaspat", QString::fromUtf8("&Naspäť"), QString(), 5985);

  timAktualizacia_ = new QTimer(this);
  timAktualizacia_->setObjectName(QStringLiteral("timAktualizacia"));
  // One millisecond makes a request run almost as soon as the event loop is free. A tick with no
  // request costs just a test of the flag.
  timAktualizacia_->setInterval(1);

  connect(cboZony_, &QComboBox::currentIndexChanged, this, &frmPritomnost::cboZony_Click);
  connect(cmdAktualizovat_, &QPushButton::clicked, this, &frmPritomnost::AktualizujAkMasCas);
  connect(cmdDefiniciaZon_, &QPushButton::clicked, this, &frmPritomnost::cmdDefiniciaZon_Click);
  connect(cmdNaspat_, &QPushButton::clicked, this, &QDialog::reject);
  connect(timAktualizacia_, &QTimer::timeout, this, &frmPritomnost::timAktualizacia_Timer);

  PripojKlavesuFormulara(this);
  Form_Load();
  // Ticks arrive only once an event loop runs, and they do nothing until a request is made, so
  // starting before the window is shown is harmless.
  timAktualizacia_->start();
}

// Returns when the window is closed, since exec() runs its own event loop.
void frmPritomnost::Ukaz(bool bDefiniciaZon) {
  cmdDefiniciaZon_->setVisible(bDefiniciaZon);
  exec();
}

void frmPritomnost::Form_Load() {
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  PrelozFormular(this);
  // Must come before the zones are refilled. Adding names to an empty combo box selects the first
  // one and fires cboZony_Click, which would otherwise store that name over the remembered zone
  // before it is read below.
  inicializovane_ = false;
  txtStatus_->clear();
  cboZony_->clear();
  if (gGlobalnaDatabaza) cboZony_->addItems(NazvyZonPritomnosti(*gGlobalnaDatabaza));
  // A remembered zone that no longer exists gives index -1, so no zone is chosen and the list says
  // so.
  cboZony_->setCurrentIndex(
      cboZony_->findText(gIniSubor.IniString(kMain, kZona), Qt::MatchExactly | Qt::MatchCaseSensitive));
  // The fallback choice: "2" in the INI file then picks the third option, while an empty text,
  // "abc" or "3" leaves this first one. setChecked() doesn't emit clicked, so nothing is written
  // back.
  optKohoZobrazit_[0]->setChecked(true);
  const QString kto = gIniSubor.IniString(kMain, kKto).trimmed();
  bool ok = false;
  const int index = kto.toInt(&ok);
  if (ok && index >= 0 && index <= 2) optKohoZobrazit_[index]->setChecked(true);
}

bool frmPritomnost::event(QEvent* e) {
  // The dialog handles the event first; showing and activating both lead to Form_Activate, where
  // the flag lets only the first one through.
  const bool vysledok = QDialog::event(e);
  if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) Form_Activate();
  return vysledok;
}

void frmPritomnost::Form_Activate() {
  if (inicializovane_) return;
  inicializovane_ = true;
  // Draws the window right away, so that it isn't blank while the list is being computed.
  repaint();
  AktualizujAkMasCas();
  // Called directly to serve the request now rather than at the next tick.
  timAktualizacia_Timer();
}

void frmPritomnost::AktualizujAkMasCas() { poziadavka_ = true; }

void frmPritomnost::timAktualizacia_Timer() {
  if (poziadavka_) AktualizujPritomnost();
}

int frmPritomnost::zvolenaMoznost() const {
  for (int i = 0; i < 3; ++i)
    if (optKohoZobrazit_[i]->isChecked()) return i;
  return 0;
}

void frmPritomnost::AktualizujPritomnost() {
  // Cleared before the early returns, so a request that ends in a message isn't repeated at each
  // tick.
  poziadavka_ = false;
  int pritomnych = 0, nepritomnych = 0;
  const QString nazov = cboZony_->currentText();
  if (nazov.isEmpty()) {
    lstPritomnost_->clear();
    lstPritomnost_->addItem(Preloz(QString::fromUtf8("Nie je zvolená zóna")));
    return;
  }
  const int moznost = zvolenaMoznost();
  const bool ukazPritomnych = moznost == 0 || moznost == 1, ukazNepritomnych = moznost == 0 || moznost == 2;
  const std::optional<ZonaPritomnosti> zona =
      gGlobalnaDatabaza ? NacitajZonuPritomnosti(*gGlobalnaDatabaza, nazov) : std::nullopt;
  // Presence needs both entry and exit locks. A missing database also ends here, because it leaves
  // the zone empty; the code below may therefore dereference both.
  if (!zona || RozlozZoznamZamkov(zona->vstupy).isEmpty() || RozlozZoznamZamkov(zona->vystupy).isEmpty()) {
    lstPritomnost_->clear();
    lstPritomnost_->addItem(Preloz(QString::fromUtf8("Nie sú definované vstupné aj výstupné zámky pre túto zónu")));
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  lstPritomnost_->clear();
  QStringList riadky;
  // The counts cover the whole zone whatever option is chosen; the option only filters rows. With
  // 5 present, 3 absent and 2 without an event, option 1 lists 5 rows, option 0 lists 10, and the
  // counts read 5 and 3 both times.
  for (const KlucPritomnosti& k : PravidloPritomnosti(*gGlobalnaDatabaza, *zona)) {
    bool ukaz = false;
    switch (k.stav) {
      case StavPritomnosti::Pritomny:
        ++pritomnych;
        ukaz = ukazPritomnych;
        break;
      case StavPritomnosti::Nepritomny:
        ++nepritomnych;
        ukaz = ukazNepritomnych;
        break;
      // A key without an event is in neither count and appears only when everybody is shown.
      case StavPritomnosti::BezUdalosti:
        ukaz = moznost == 0;
        break;
    }
    if (ukaz) riadky << RiadokPritomnosti(k);
  }
  lstPritomnost_->addItems(riadky);
  txtStatus_->setPlainText(Preloz(QString::fromUtf8("Počet prítomných")) + QStringLiteral(": ") +
                           QString::number(pritomnych) + QStringLiteral("\r\n") +
                           Preloz(QString::fromUtf8("Počet neprítomných")) + QStringLiteral(": ") +
                           QString::number(nepritomnych) + QStringLiteral("\r\n"));
  QApplication::restoreOverrideCursor();
}

void frmPritomnost::cboZony_Click() {
  if (!inicializovane_) return;
  const QString nazov = cboZony_->currentText().trimmed();
  // An empty choice is not stored, so the last real zone stays remembered.
  if (!nazov.isEmpty()) gIniSubor.setIniString(kMain, kZona, nazov);
  AktualizujAkMasCas();
}

void frmPritomnost::optKohoZobrazit_Click(int index) {
  if (!inicializovane_) return;
  if (!cboZony_->currentText().isEmpty()) gIniSubor.setIniString(kMain, kKto, QString::number(index));
  AktualizujAkMasCas();
  // An option click refreshes at once, while a zone change waits for the timer.
  timAktualizacia_Timer();
}

void frmPritomnost::cmdDefiniciaZon_Click() {
  {
    // The inner block destroys the definition window before the reload.
    frmDefiniciaZonPritomnosti definicia(cboZony_->currentText(), this);
    definicia.exec();
  }
  // The zones may have been edited, so the choice is filled again; this also lowers the
  // initialized flag, leaving the refresh to the next activation.
  Form_Load();
}

void UkazPritomnost(bool bDefiniciaZon) {
  // Prefers the active window as parent, so the dialog opens above the window it was called from.
  frmPritomnost okno(QApplication::activeWindow() ? QApplication::activeWindow() : HlavneOknoAplikacie());
  okno.Ukaz(bDefiniciaZon);
}
