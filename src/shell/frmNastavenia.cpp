/*
 * Builds the settings dialog and ties its controls to the ini file, the open database and the
 * ports of the bus, DDS and GSM. The constructor places the widgets, connects the signals and then
 * calls Form_Load, so filling a control already runs the same handler as a change by the user.
 * Handlers store a setting as soon as it changes; there is no save step, and closing the window
 * undoes nothing. Form_Load runs again after another database is chosen. Form_Unload sets the
 * polling globals once, whether the dialog ends through done() or is only destroyed.
 */
#include "shell/frmNastavenia.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/CVexIni.h"
#include "common/DatabaseProperty.h"
#include "common/GlobalnaDatabaza.h"
#include "common/HesloSpravcu.h"
#include "common/Preloz.h"
#include "common/ProgramovyAdresar.h"
#include "db/Kompaktnenie.h"
#include "db/Schema.h"
#include "doors/ui/DoorWindows.h"
#include "intercom/IntercomServices.h"
#include "intercom/ui/IntercomWindows.h"
#include "keys/ui/KeyWindows.h"
#include "link/KomunikacnyPort.h"
#include "link/PosliPrikaz.h"
#include "link/Vypytovanie.h"
#include "link/Zurnal.h"
#include "link/claComm.h"
#include "monitor/ui/MonitorWindows.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Numeric.h"
#include "platform/Process.h"
#include "shell/Nastavenia.h"
#include "shell/ShellWindows.h"
#include "shell/ZmenaPortu.h"
#include "shell/frmMain.h"
#include "ui/HlavneOkno.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"
#include "ui/WrapButton.h"

namespace {

const QString kMain = QStringLiteral("MAIN");
const QString kCrLf = QStringLiteral("\r\n");

// Shown in place of a port name while the DDS or GSM port object is null.
QString Neinicializovany() { return QStringLiteral("!!! ") + Preloz("neinicializovaný") + QStringLiteral(" !!!"); }

// Shows the hourglass for as long as the object lives.
class PresypacieHodiny {
 public:
  // Qt keeps override cursors on a stack, so each set needs exactly one restore. Tying the pair to
  // a scope restores the cursor on every way out of the block. Callers close the block before they
  // show a message box, so the box never appears under the hourglass.
  PresypacieHodiny() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~PresypacieHodiny() { QApplication::restoreOverrideCursor(); }
  // A copy would call restoreOverrideCursor a second time for a single set, hence no copying.
  PresypacieHodiny(const PresypacieHodiny&) = delete;
  PresypacieHodiny& operator=(const PresypacieHodiny&) = delete;
};

// Expects a real error: callers test the jet::Error first. The number goes on the first line and
// the description on the second.
void ZobrazChybu(const jet::Error& chyba) {
  platform::MsgBox(QString::number(chyba.number) + kCrLf + chyba.description, platform::MsgButtons::OK,
                   platform::MsgIcon::Critical);
}

}  // namespace

frmNastavenia::frmNastavenia(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmNastavenia"));
  setWindowTitle(QStringLiteral("Nastavenia"));
  // The size is fixed because all children sit at absolute positions in twips and no layout would
  // move them.
  setFixedSize(TwipsNaPixely(9720), TwipsNaPixely(7080));

  // Captions and tips hold Slovak letters and are decoded as UTF-8; object names are plain ASCII,
  // so Latin-1 is enough for them.
  auto u = [](const char* s) { return QString::fromUtf8(s); };
  auto label = [](QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    UmiestniVTwipoch(l, left, top, width, height);
    return l;
  };
  // The position is relative to the given parent, which is either the dialog or one of its frames.
  auto button = [&](QWidget* parent, const char* name, const char* caption, const char* tip, int left, int top,
                    int width, int height) {
    auto* b = new WrapButton(u(caption), parent);
    b->setObjectName(QLatin1String(name));
    if (*tip) b->setToolTip(u(tip));
    // Push buttons in a QDialog are auto-default, so Enter in a text box would click one of them.
    // With this off, Enter in the network name or the date box cannot start a command.
    b->setAutoDefault(false);
    UmiestniVTwipoch(b, left, top, width, height);
    return static_cast<QPushButton*>(b);
  };
  auto check = [&](const char* name, const char* caption, const char* tip, int left, int top, int width) {
    auto* c = new QCheckBox(u(caption), this);
    c->setObjectName(QLatin1String(name));
    c->setToolTip(u(tip));
    UmiestniVTwipoch(c, left, top, width, 285);
    return c;
  };
  // Controls created with the frame as parent are hidden together with it. The DDS and GSM
  // handlers rely on this to hide a whole group with one call.
  auto frame = [&](const char* name, const char* caption, int left, int top, int width, int height) {
    auto* f = new QGroupBox(u(caption), this);
    f->setObjectName(QLatin1String(name));
    UmiestniVTwipoch(f, left, top, width, height);
    return f;
  };
  auto text = [&](QWidget* parent, const char* name, const char* tip, int left, int top, int width) {
    auto* t = new QLineEdit(parent);
    t->setObjectName(QLatin1String(name));
    t->setToolTip(u(tip));
    UmiestniVTwipoch(t, left, top, width, 315);
    return t;
  };
  // Numbers the separator lines, which all share the object name Line1. The five calls below give
  // them Index 0 to 4 in the order of creation, so a line inserted between them shifts the later
  // ones.
  int index = 0;
  auto line = [&](int left, int top, int width) {
    auto* l = new QFrame(this);
    l->setObjectName(QStringLiteral("Line1"));
    l->setProperty("Index", index++);
    l->setFrameShape(QFrame::HLine);
    l->setFrameShadow(QFrame::Sunken);
    UmiestniVTwipoch(l, left, top, width, 30);
  };

  // Left column: ports and start options.
  constexpr int kL = 120, kLW = 4560;
  // Positions in this column are absolute: the DDS frame ends at 1410 + 1035 = 2445 and the GSM
  // check box starts at 2550. A hidden frame leaves its place empty, and a taller control means
  // moving everything below it by hand.
  lblCommPort_ = label(this, "lblCommPort", kL, 120, kLW, 285);
  cmdZmenaKomunikacnehoPortu_ =
      button(this, "cmdZmenaKomunikacnehoPortu", "Zmena komunikačného portu",
             "Stlačte toto tlačítko, ak si želáte zmodifikovať názov komunikačného portu", kL, 420, kLW, 435);
  line(kL, 990, kLW);
  chkPovolitDDS_ = check("chkPovolitDDS", "Povoliť DDS",
                         "Označte toto políčko, ak si želáte aby aplikácia podporovala Dvojvodičový dorozumievací "
                         "systém(DDS)",
                         kL, 1110, kLW);
  fraDDS_ = frame("fraDDS", "DDS", kL, 1410, kLW, 1035);
  lblDDSKomunkacnyPort_ = label(fraDDS_, "lblDDSKomunkacnyPort", 120, 270, 4320, 285);
  cmdDDSCommPort_ =
      button(fraDDS_, "cmdDDSCommPort", "Zmena DDS komunikačného portu",
             "Stlačte toto tlačítko, ak si želáte zmodifikovať názov komunikačného portu pre DDS", 120, 570, 3480, 375);
  cmdTypDDS_ = button(fraDDS_, "cmdTypDDS", "Typ DDS",
                      "Stlačte toto tlačítko, ak si želáte zmodifikovať typ DDS modulu, pr9padne inicializovať DDS "
                      "modul",
                      3720, 570, 720, 375);
  chkPovolitGSM_ = check("chkPovolitGSM", "Povoliť GSM",
                         "Označte toto políčko, ak si želáte aby aplikácia podporovala prídavný GSM telefón na "
                         "diaľkové otváranie dverí",
                         kL, 2550, kLW);
  fraGSM_ = frame("fraGSM", "GSM", kL, 2850, kLW, 1035);
  lblGSMKomunkacnyPort_ = label(fraGSM_, "lblGSMKomunkacnyPort", 120, 270, 4320, 285);
  cmdGSMCommPort_ = button(fraGSM_, "cmdGSMCommPort", "Zmena GSM komunikačného portu", "", 120, 570, 3480, 375);
  line(kL, 3990, kLW);
  chkPozadieAPlikacieJeViditelne_ =
      check("chkPozadieAPlikacieJeViditelne", "Pozadie aplikácie",
            "Označte toto políčko, ak si želáte, aby pozadie aplikácie bola viditeľná", kL, 4110, kLW);
  chkStartovatAplikaciuSOnlineSledovanim_ = check(
      "chkStartovatAplikaciuSOnlineSledovanim", "Štartovať aplikáciu s online sledovaním",
      "Označte toto políčko, ak si želáte aby po odštartovaní aplikácie sa zobrazilo online sledovanie", kL, 4440, kLW);
  fraHesloPreAdministrativnyMod_ = frame("fraHesloPreAdministrativnyMod", "Heslo", kL, 4770, kLW, 705);
  txtHesloPreAdministrativnyMod_ =
      text(fraHesloPreAdministrativnyMod_, "txtHesloPreAdministrativnyMod",
           "Zadajte heslo pre administratívny mód. (V prípade nezadania aplikácia nebude vyžadovať)", 120, 300, 4320);
  // The password is typed blind: it is never shown, neither stored nor new.
  txtHesloPreAdministrativnyMod_->setEchoMode(QLineEdit::Password);
  cmdPrepnutDoSledovaciehoModu_ =
      button(this, "cmdPrepnutDoSledovaciehoModu", "Prepnúť do sledovacieho módu",
             "Po stlačení tlačítka aplikácia sa prepne do sledovacieho módu, ako pri štartovaní aplikácie", kL, 5580,
             kLW, 435);
  fraCasZobrazeniaFotkyPriSledovaniVSec_ =
      frame("fraCasZobrazeniaFotkyPriSledovaniVSec", "Čas zobrazenia fotky v [sec]", kL, 6120, kLW, 705);
  txtCasZobrazeniaFotkyPriSledovaniVSec_ =
      text(fraCasZobrazeniaFotkyPriSledovaniVSec_, "txtCasZobrazeniaFotkyPriSledovaniVSec",
           "Zadajte, koľko sekúnd treba zobrazovať fotku v udalostiach(v prípade nezadania, fotka bude zobrazená "
           "stále)",
           120, 300, 600);
  // Two characters limit a typed time to 99 seconds.
  txtCasZobrazeniaFotkyPriSledovaniVSec_->setMaxLength(2);

  // Right column: the database and the maintenance commands.
  constexpr int kR = 4920, kRW = 4680;
  fraNazovSiete_ = frame("fraNazovSiete", "Názov siete", kR, 120, kRW, 705);
  txtNazovSiete_ = text(fraNazovSiete_, "txtNazovSiete", "Zadajte názov siete", 120, 300, 4440);
  chkStartovatAplikaciuSVolbouDB_ =
      check("chkStartovatAplikaciuSVolbouDB", "Štartovať aplikáciu s voľbou databázy",
            "Označte toto políčko, ak si želáte aby aplikácia bola štartovaná voľbou databázy", kR, 930, kRW);
  lblNazovDatabazy_ = label(this, "lblNazovDatabazy", kR, 1260, kRW, 285);
  cmdVolbaDatabazy_ = button(this, "cmdVolbaDatabazy", "Voľba databázy",
                             "Stlačte toto tlačítko, ak si želáte zvoliť inú databázu", kR, 1620, kRW, 435);
  cmdSkompaktnenieDB_ =
      button(this, "cmdSkompaktnenieDB", "Skompaktnenie databázy",
             "Stlačte tot tlačítko, ak si želáte bez reštartovania aplikácie zhustiť databázu", kR, 2160, kRW, 435);
  line(kR, 2730, kRW);
  cmdVymazanieAlarmov_ =
      button(this, "cmdVymazanieAlarmov", "Vymazanie alarmov",
             "Stlačte toto tlačidlo, ak si želáte vymazať zoznam exitujúcich alarmov", kR, 2850, kRW, 435);
  fraVymazanieStarychUdalosti_ = frame("fraVymazanieStarychUdalosti", "Vymazanie starých udalostí", kR, 3390, kRW, 705);
  txtDatumCasVymazania_ = text(fraVymazanieStarychUdalosti_, "txtDatumCasVymazania",
                               "Zadajte dátum/čas, do kedy majú byť vymazané staré udalosti", 120, 300, 1920);
  cmdVymazatStareUdalosti_ = button(fraVymazanieStarychUdalosti_, "cmdVymazatStareUdalosti", "Vymazať staré udalosti",
                                    "", 2160, 270, 2400, 375);
  line(kR, 4230, kRW);
  cmdPomenovanieSpecialnychKlucov_ =
      button(this, "cmdPomenovanieSpecialnychKlucov", "Pomenovanie špeciálnych kľúčov",
             "Stlačte toto tlačítko, ak si želáte zmeniť pomenovanie špeciálnych kľúčov", kR, 4350, kRW, 435);
  cmdKonfiguraciaOtvoreniaNaZakladePrilozeniaKlucaNaInomZariadeni_ =
      button(this, "cmdKonfiguraciaOtvoreniaNaZakladePrilozeniaKlucaNaInomZariadeni",
             "Konfigurácia otvorenia na základe priloženia kľúča na inom zariadení",
             "Stlačte toto tlačidlo, ak si želáte nadefinovať kľúč, na priloženie ktorého sa diaľkovo zapne "
             "relé(otvorí dvere) iného zariadenia",
             kR, 4890, kRW, 615);
  line(kR, 5640, kRW);
  // Right-aligned by hand: 4920 + 4680 - 1320 = 8280, so the button ends at 9600 and leaves the
  // same 120 twips to the edge of the 9720 wide window as the left column has.
  cmdCancel_ = button(this, "cmdCancel", "Naspäť", "", kR + kRW - 1320, 6480, 1320, 435);

  // Connected before Form_Load on purpose or not, the order matters: every value loaded there that
  // differs from the control's current one reaches its handler and is written back to where it
  // came from.
  connect(cmdZmenaKomunikacnehoPortu_, &QPushButton::clicked, this, &frmNastavenia::cmdZmenaKomunikacnehoPortu_Click);
  connect(cmdDDSCommPort_, &QPushButton::clicked, this, &frmNastavenia::cmdDDSCommPort_Click);
  connect(cmdGSMCommPort_, &QPushButton::clicked, this, &frmNastavenia::cmdGSMCommPort_Click);
  connect(cmdTypDDS_, &QPushButton::clicked, this, &frmNastavenia::cmdTypDDS_Click);
  // toggled is emitted only when the state really changes, not when setChecked repeats it.
  // Form_Load therefore calls some of these handlers itself.
  connect(chkPovolitDDS_, &QCheckBox::toggled, this, &frmNastavenia::chkPovolitDDS_Click);
  connect(chkPovolitGSM_, &QCheckBox::toggled, this, &frmNastavenia::chkPovolitGSM_Click);
  connect(chkPozadieAPlikacieJeViditelne_, &QCheckBox::toggled, this,
          &frmNastavenia::chkPozadieAPlikacieJeViditelne_Click);
  connect(chkStartovatAplikaciuSVolbouDB_, &QCheckBox::toggled, this,
          &frmNastavenia::chkStartovatAplikaciuSVolbouDB_Click);
  connect(chkStartovatAplikaciuSOnlineSledovanim_, &QCheckBox::toggled, this,
          &frmNastavenia::chkStartovatAplikaciuSOnlineSledovanim_Click);
  connect(txtCasZobrazeniaFotkyPriSledovaniVSec_, &QLineEdit::textChanged, this,
          &frmNastavenia::txtCasZobrazeniaFotkyPriSledovaniVSec_Change);
  connect(txtHesloPreAdministrativnyMod_, &QLineEdit::textChanged, this,
          &frmNastavenia::txtHesloPreAdministrativnyMod_Change);
  connect(txtNazovSiete_, &QLineEdit::textChanged, this, &frmNastavenia::txtNazovSiete_Change);
  connect(cmdPrepnutDoSledovaciehoModu_, &QPushButton::clicked, this,
          &frmNastavenia::cmdPrepnutDoSledovaciehoModu_Click);
  connect(cmdSkompaktnenieDB_, &QPushButton::clicked, this, &frmNastavenia::cmdSkompaktnenieDB_Click);
  connect(cmdVolbaDatabazy_, &QPushButton::clicked, this, &frmNastavenia::cmdVolbaDatabazy_Click);
  connect(cmdVymazanieAlarmov_, &QPushButton::clicked, this, &frmNastavenia::cmdVymazanieAlarmov_Click);
  connect(cmdVymazatStareUdalosti_, &QPushButton::clicked, this, &frmNastavenia::cmdVymazatStareUdalosti_Click);
  connect(cmdPomenovanieSpecialnychKlucov_, &QPushButton::clicked, this, [] { UkazPomenovanieSpecialnychKlucov(); });
  connect(cmdKonfiguraciaOtvoreniaNaZakladePrilozeniaKlucaNaInomZariadeni_, &QPushButton::clicked, this,
          [] { UkazDialkoveOtvaranieNaPrilozenyKluc(); });
  // reject() ends in done(), so this button runs Form_Unload as well.
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  // Runs once all widgets exist and before Form_Load puts in port names, the database name and
  // texts that have already gone through Preloz.
  PrelozFormular(this);
  Form_Load();
}

frmNastavenia::~frmNastavenia() { Form_Unload(); }

// Fills the controls from the stored state. It must stand being run twice on the same dialog,
// because cmdVolbaDatabazy_Click calls it again.
void frmNastavenia::Form_Load() {
  // On a second load emplace destroys the object held so far and creates a new one, so there is
  // one at a time. Form_Unload ends it.
  prestavka_.emplace();

  bool precitany = false;
  const QString nazovSiete = VlastnostGlobalnejDatabazy(db::kNazovSiete, &precitany);
  // A failed read leaves the box alone. Setting an empty text over a name would fire
  // txtNazovSiete_Change and write that empty name to the open database.
  if (precitany) txtNazovSiete_->setText(nazovSiete);

  if (gIniSubor.IniBool(kMain, QStringLiteral("STARTOVAT_S_ONLINE_SLEDOVANIM")))
    chkStartovatAplikaciuSOnlineSledovanim_->setChecked(true);

  // The box stays empty: a stored password is never shown. Reading it turns a
  // password an older version kept as text into the hash form.
  CitajHesloSpravcu(gIniSubor);

  const int casFotky = nastavenia::CasFotkyZUlozenejHodnoty(
      gIniSubor.IniString(kMain, QStringLiteral("CAS_ZOBRAZENIA_OBRAZKU_V_ONLINE_SLEDOVANI")));
  // Zero or a negative value leaves the box as it is. A positive one passes through the change
  // handler, which stores it again as a plain number.
  if (casFotky > 0) txtCasZobrazeniaFotkyPriSledovaniVSec_->setText(QString::number(casFotky));

  if (gIniSubor.IniBool(kMain, QStringLiteral("BACKGROUND_VISIBLE"))) chkPozadieAPlikacieJeViditelne_->setChecked(true);

  // A second load puts the default back and drops a date the user has typed.
  txtDatumCasVymazania_->setText(
      nastavenia::TextDatumuVymazania(nastavenia::PredvolenyDatumVymazania(platform::Now())));

  // Needed when the box stays unchecked: no toggled signal comes then, and the password frame and
  // the mode button would stay visible.
  chkStartovatAplikaciuSOnlineSledovanim_Click();

  lblCommPort_->setText(gKomunikacnyPort ? gKomunikacnyPort->PortName() : QStringLiteral("NOCOM"));

  // No direct handler call is needed here, as that handler only stores the value and no other
  // control depends on it.
  chkStartovatAplikaciuSVolbouDB_->setChecked(gIniSubor.IniBool(kMain, QStringLiteral("STARTOVAT_S_VOLBOU_DB")));

  QString subor = gGlobalnaDatabaza ? gGlobalnaDatabaza->Name() : gCestaGlobalnejDatabazy;
  // Shortens a path inside the program folder: with the folder /opt/app/ the file
  // /opt/app/data/a.mdb is shown as data/a.mdb. The comparison is case-sensitive, and a path
  // elsewhere is shown whole.
  if (subor.startsWith(gAdresarAplikacie)) subor = subor.mid(gAdresarAplikacie.size());
  lblNazovDatabazy_->setText(Preloz("Názov databázy") + QStringLiteral(": ") + subor);

  chkPovolitDDS_->setChecked(gIniSubor.IniBool(kMain, QStringLiteral("POVOLIT_DDS")));
  // Brings the label, the type caption and the frame up to date even when setChecked changed
  // nothing. If it did change the state, the handler runs twice with the same result. With the
  // setting off, merely opening this window calls ZrusPortDDS.
  chkPovolitDDS_Click();
  chkPovolitGSM_->setChecked(gIniSubor.IniBool(kMain, QStringLiteral("POVOLIT_GSM")));
  chkPovolitGSM_Click();
}

void frmNastavenia::Form_Unload() {
  // Reached from done() and again from the destructor. Without the guard the second pass would set
  // the polling globals once more, over whatever the program had put there since the dialog
  // closed.
  if (uvolnene_) return;
  uvolnene_ = true;
  gPrvyCyklusVypytovania = false;
  gNacitavanieStarychZaznamov = true;
  if (prestavka_) prestavka_->UkonciVsetky();
}

// Accepting, rejecting and the close box of a visible dialog all come through here, so the
// clean-up runs before the dialog is hidden and exec() returns.
void frmNastavenia::done(int result) {
  Form_Unload();
  QDialog::done(result);
}

void frmNastavenia::cmdZmenaKomunikacnehoPortu_Click() {
  // When ZmenPort returns false the label is left as it was.
  if (!ZmenPort(Linka::Zbernica)) return;
  // With no port object the name stored in the ini file is shown, unlike in Form_Load, which shows
  // NOCOM.
  lblCommPort_->setText(gKomunikacnyPort ? gKomunikacnyPort->PortName()
                                         : gIniSubor.IniString(kMain, QStringLiteral("PORT")));
}

void frmNastavenia::cmdDDSCommPort_Click() {
  if (!ZmenPort(Linka::DDS)) return;
  // The new port name is put on the label first, and only then is the DDS initialised on it.
  chkPovolitDDS_Click();
  InicializujDDS();
}

void frmNastavenia::cmdGSMCommPort_Click() {
  if (ZmenPort(Linka::GSM)) chkPovolitGSM_Click();
}

// Serves as both the click handler and the refresh of the DDS group; the port change, the type
// window and Form_Load call it too. It stores the setting on each call.
void frmNastavenia::chkPovolitDDS_Click() {
  const bool zapnute = chkPovolitDDS_->isChecked();
  // Comes before the label is set, so that the label shows the state after the port was dropped.
  if (!zapnute) nastavenia::ZrusPortDDS();
  lblDDSKomunkacnyPort_->setText(gDDSPort ? gDDSPort->PortName() : Neinicializovany());
  gIniSubor.setIniBool(kMain, QStringLiteral("POVOLIT_DDS"), zapnute);
  const int typ = platform::ToLong(gIniSubor.IniNumeric(kMain, QStringLiteral("TYP_DDS")));
  // The type is padded to two digits: 3 gives 03 and 12 stays 12, directly after the translated
  // word.
  cmdTypDDS_->setText(Preloz("Typ") + QStringLiteral("%1").arg(typ, 2, 10, QLatin1Char('0')));
  fraDDS_->setVisible(zapnute);
}

// The GSM counterpart of chkPovolitDDS_Click, used the same way as handler and refresh.
void frmNastavenia::chkPovolitGSM_Click() {
  const bool zapnute = chkPovolitGSM_->isChecked();
  if (!zapnute) nastavenia::ZrusPortGSM();
  lblGSMKomunkacnyPort_->setText(gGSMPort ? gGSMPort->PortName() : Neinicializovany());
  gIniSubor.setIniBool(kMain, QStringLiteral("POVOLIT_GSM"), zapnute);
  fraGSM_->setVisible(zapnute);
  // Called last and in both states, once it is settled whether a port remains, so the modem is
  // matched to the final gGSMPort.
  nastavenia::ZosuladModemSPortom();
}

void frmNastavenia::cmdTypDDS_Click() {
  UkazTypDDS();
  // The type window may have changed TYP_DDS; the handler reads it from the ini file again and
  // renews the caption.
  chkPovolitDDS_Click();
}

void frmNastavenia::chkPozadieAPlikacieJeViditelne_Click() {
  gIniSubor.setIniBool(kMain, QStringLiteral("BACKGROUND_VISIBLE"), chkPozadieAPlikacieJeViditelne_->isChecked());
}

void frmNastavenia::chkStartovatAplikaciuSVolbouDB_Click() {
  gIniSubor.setIniBool(kMain, QStringLiteral("STARTOVAT_S_VOLBOU_DB"), chkStartovatAplikaciuSVolbouDB_->isChecked());
}

void frmNastavenia::chkStartovatAplikaciuSOnlineSledovanim_Click() {
  const bool zapnute = chkStartovatAplikaciuSOnlineSledovanim_->isChecked();
  // The password and the switch to monitoring are offered only while starting with online
  // monitoring is on. Hiding the frame does not touch the stored password.
  fraHesloPreAdministrativnyMod_->setVisible(zapnute);
  cmdPrepnutDoSledovaciehoModu_->setVisible(zapnute);
  gIniSubor.setIniBool(kMain, QStringLiteral("STARTOVAT_S_ONLINE_SLEDOVANIM"), zapnute);
}

void frmNastavenia::txtCasZobrazeniaFotkyPriSledovaniVSec_Change() {
  QLineEdit* box = txtCasZobrazeniaFotkyPriSledovaniVSec_;
  const auto n = nastavenia::CasFotkyZTextu(box->text());
  QPalette farby = box->palette();
  // Text that does not parse turns the box yellow and is not stored, so the ini file keeps the
  // last valid time. The next valid text stores its number and takes the normal background from
  // the application palette.
  if (!n) {
    farby.setColor(QPalette::Base, QColor(255, 255, 0));
    box->setPalette(farby);
    return;
  }
  gIniSubor.setIniString(kMain, QStringLiteral("CAS_ZOBRAZENIA_OBRAZKU_V_ONLINE_SLEDOVANI"), QString::number(*n));
  farby.setColor(QPalette::Base, QApplication::palette(box).color(QPalette::Base));
  box->setPalette(farby);
}

void frmNastavenia::txtHesloPreAdministrativnyMod_Change() {
  // Runs at each keystroke: typing abc stores a, then ab, then abc. Form_Load never fills the box,
  // so just opening the window does not change the password.
  ZapisHesloSpravcu(gIniSubor, txtHesloPreAdministrativnyMod_->text());
}

void frmNastavenia::txtNazovSiete_Change() {
  // The name belongs to the database, not to the ini file, so without an open database the typed
  // text is not kept.
  if (gGlobalnaDatabaza && gGlobalnaDatabaza->IsOpen())
    gGlobalnaDatabaza->SetProperty(db::kNazovSiete, nastavenia::NazovSiete(txtNazovSiete_->text()));
  // Follows the write because the caption contains the network name. The main window may not exist
  // yet, hence the test.
  if (frmMain* hlavne = HlavneOkno()) hlavne->AktualizujCaption();
}

void frmNastavenia::cmdPrepnutDoSledovaciehoModu_Click() {
  // Closes the settings first, so Form_Unload has run before monitoring opens. The dialog object
  // itself lives on: exec() in UkazNastavenia cannot return until this handler does.
  reject();
  UkazOnlineSledovanie(false);
  ZapisDoZurnalu(Preloz("Štartovanie sledovacieho módu"), 255);
}

void frmNastavenia::cmdSkompaktnenieDB_Click() {
  QString vynechanie;
  // Declared outside the block because the result is needed after the hourglass has gone.
  bool skompaktnena = false;
  {
    PresypacieHodiny hodiny;
    skompaktnena = SkompaktniDatabazu(nullptr, &vynechanie);
  }
  // Skipped for want of room on the disk: the operator learns why instead
  // of reading of a success, and the journal keeps it.
  if (!skompaktnena) {
    ZapisDoZurnalu(vynechanie, 255);
    platform::MsgBox(vynechanie, platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
    return;
  }
  platform::MsgBox(Preloz("Databáza bola úspešne skompaktnená"), platform::MsgButtons::OK,
                   platform::MsgIcon::Information);
}

void frmNastavenia::cmdVolbaDatabazy_Click() {
  UkazVolbuDatabazy();
  // Tested before Form_Load, which would otherwise fill the window without a database behind it.
  if (!gGlobalnaDatabaza) platform::EndProgram(1);  // no database left to run on
  // Reads the network name and the file name of the newly chosen database. The change handler then
  // writes the name back to that same database, since gGlobalnaDatabaza already points to it.
  Form_Load();
}

void frmNastavenia::cmdVymazanieAlarmov_Click() {
  // Only Yes goes on; No, Cancel and closing the question all leave the alarms in place.
  if (platform::MsgBox(Preloz("Želáte si vymazať alarmy z databázy?"), platform::MsgButtons::YesNoCancel,
                       platform::MsgIcon::Question, {}, 1) != platform::MsgResult::Yes)
    return;
  jet::Error chyba;
  {
    PresypacieHodiny hodiny;
    chyba = nastavenia::VymazAlarmy(Preloz("Vymazanie alarmov"));
  }
  // jet::Error converts to true when it holds an error, so a default one means success.
  if (chyba) {
    ZobrazChybu(chyba);
    return;
  }
  platform::MsgBox(Preloz("Alarmy boli úspešne vymazané"), platform::MsgButtons::OK, platform::MsgIcon::Information);
}

void frmNastavenia::cmdVymazatStareUdalosti_Click() {
  const auto kedy = nastavenia::CitajDatumVymazania(txtDatumCasVymazania_->text());
  // Unreadable text deletes nothing: the focus returns to the box, so the user can correct the
  // date after the message.
  if (!kedy) {
    txtDatumCasVymazania_->setFocus();
    platform::MsgBox(Preloz("Zadali ste dátum/čas v nekorektnom formáte"), platform::MsgButtons::OK,
                     platform::MsgIcon::Exclamation);
    return;
  }
  // The parsed date is turned back into text, so the question shows the moment as the program
  // understood it, not as it was typed. The deletion uses the same parsed value.
  const QString text = nastavenia::TextDatumuVymazania(*kedy);
  if (platform::MsgBox(Preloz("Želáte si vymazať udalosti do ~!1?", text), platform::MsgButtons::YesNoCancel,
                       platform::MsgIcon::Question, {}, 1) != platform::MsgResult::Yes)
    return;
  jet::Error chyba;
  {
    PresypacieHodiny hodiny;
    // The text replaces the ~!1 mark in the translated sentence, as in the question above.
    chyba = nastavenia::VymazStareUdalosti(*kedy, Preloz("Vymazanie udalostí do ~!1", text));
  }
  if (chyba) {
    ZobrazChybu(chyba);
    return;
  }
  platform::MsgBox(Preloz("Staré udalosti boli úspešne vymazané"), platform::MsgButtons::OK,
                   platform::MsgIcon::Information);
}

void UkazNastavenia() {
  // The dialog lives on the stack, so it is built afresh from the stored settings each time.
  // exec() blocks until done(); the destructor then calls Form_Unload again, which returns at
  // once.
  frmNastavenia okno(HlavneOknoAplikacie());
  okno.exec();
}
