/*
 * Runs the main window: buttons for other windows, status lines, a clock or traffic pane, and the
 * timers that serve the three serial links. The links are served on the GUI thread in timer steps,
 * each guarded by Reentry against a nested run. AktualizujStav refreshes the indicators and starts
 * or stops the DDS and GSM timers; it runs at the first activation and after many of the windows
 * opened here. Closing passes Form_QueryUnload, which may refuse, then Form_Unload, which releases
 * ports and database and ends the program. Global QPointers give other code access to this window
 * and the black backdrop.
 */
#include "shell/frmMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

#include "apps/ModuleHlasovanie.h"
#include "common/CVexIni.h"
#include "common/DatabaseProperty.h"
#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "common/ProgramSettings.h"
#include "devices/StavZariadeni.h"
#include "devices/ui/DeviceWindows.h"
#include "devices/ui/frmPrevereniePotrebyAktualizacie.h"
#include "intercom/IntercomServices.h"
#include "intercom/ui/IntercomWindows.h"
#include "keys/ui/KeyWindows.h"
#include "link/Alarmy.h"
#include "link/KomunikacnyPort.h"
#include "link/OznamyLinky.h"
#include "link/PoruchaUkladania.h"
#include "link/StavKomunikacie.h"
#include "link/VotingState.h"
#include "link/Vypytovanie.h"
#include "link/Zurnal.h"
#include "link/claComm.h"
#include "link/ui/LadiaceOkno.h"
#include "link/ui/LinkWindows.h"
#include "link/ui/frmSynchronizaciaCasu.h"
#include "monitor/ui/MonitorWindows.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Process.h"
#include "shell/Maintenance.h"
#include "shell/ShellWindows.h"
#include "shell/frmFunkcie.h"
#include "shell/frmSplash.h"
#include "ui/HlavneOkno.h"
#include "ui/IkonaAplikacie.h"
#include "ui/KlavesaFormulara.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"
#include "ui/WrapButton.h"

namespace {

const QString kMain = QStringLiteral("MAIN");

// Marks a handler as running for as long as the object lives.
class Reentry {
 public:
  // entered_ takes the old value of the flag before the body sets it. A nested object therefore
  // sees true, reports entered() as false and leaves the flag to the outer one, whose destructor
  // clears it on each way out of the handler.
  explicit Reentry(bool& flag) : flag_(flag), entered_(!flag) { flag_ = true; }
  ~Reentry() {
    if (entered_) flag_ = false;
  }
  bool entered() const { return entered_; }

 private:
  bool& flag_;
  bool entered_;
};

// A QPointer turns null when its window is destroyed, so callers get null instead of a dangling
// pointer and have to test for it. The function-local static exists from the first call on,
// independent of the initialisation order of other source files.
QPointer<frmMain>& mainInstance() {
  static QPointer<frmMain> w;
  return w;
}
QPointer<frmHatter>& hatterInstance() {
  static QPointer<frmHatter> w;
  return w;
}

constexpr int kButtonWidth = 1215;
constexpr int kButtonHeight = 975;
constexpr int kStatusTop = 7680;  // status labels, one under another
constexpr int kStatusHeight = 285;

}  // namespace

frmMain* HlavneOkno() { return mainInstance(); }
// With null only the two window pointers are cleared and the services set earlier stay registered.
// That works because each service looks the window up again at every call instead of capturing it.
void NastavHlavneOkno(frmMain* okno) {
  mainInstance() = okno;
  NastavHlavneOknoAplikacie(okno);
  if (!okno) return;
  // The monitoring window reaches the main window through these.
  NastavSluzbyHlavnehoOkna({
      [] {
        if (frmMain* w = HlavneOkno()) w->cmdOAplikacii_Click();
      },
      [](int unloadMode) {
        frmMain* w = HlavneOkno();
        // False means no objection to closing, so a missing window does not hold up the shutdown.
        return w && w->Form_QueryUnload(unloadMode);
      },
      [] {
        if (frmMain* w = HlavneOkno()) w->Form_Unload();
      },
      [](bool zobrazit) {
        frmMain* w = HlavneOkno();
        frmHatter* pozadie = PozadieOkno();
        if (!zobrazit) {
          if (w) w->hide();
          if (pozadie) pozadie->hide();
          return;
        }
        // The backdrop comes first and the main window is raised after it; in the other order the
        // black window could cover the buttons.
        if (pozadie) pozadie->setVisible(gIniSubor.IniBool(kMain, QStringLiteral("BACKGROUND_VISIBLE")));
        if (w) {
          w->show();
          w->raise();
          w->activateWindow();
        }
      },
  });
}
frmHatter* PozadieOkno() { return hatterInstance(); }
void NastavPozadieOkno(frmHatter* okno) { hatterInstance() = okno; }

QPushButton* frmMain::button(const char* name, const QString& caption, const QString& tip, int left, int top) {
  auto* b = new WrapButton(caption, this);
  b->setObjectName(QLatin1String(name));
  b->setToolTip(tip);
  UmiestniVTwipoch(b, left, top, kButtonWidth, kButtonHeight);
  return b;
}

// Each status line starts hidden. Signals, the polling step or AktualizujStav show it when its
// condition holds.
QLabel* frmMain::statusLabel(const char* name, const QString& text, const QString& tip, const QColor& color, int top) {
  auto* l = new QLabel(text, this);
  l->setObjectName(QLatin1String(name));
  l->setToolTip(tip);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, color);
  l->setPalette(p);
  UmiestniVTwipoch(l, 120, top, 7335, kStatusHeight);
  l->setVisible(false);
  return l;
}

frmMain::frmMain(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmMain"));
  // Nine status lines fill the bottom: the last starts at 7680 + 8 * 285 = 9960 and ends at 10245,
  // and a margin of 120 makes the height 10365. A tenth line needs the factor 9 raised as well.
  setFixedSize(TwipsNaPixely(7575), TwipsNaPixely(kStatusTop + 9 * kStatusHeight + 120));

  auto u = [](const char* s) { return QString::fromUtf8(s); };
  const QString zoznamTip = u("Stlačte toto tlačítko, ak si želáte prezerat/zmodifikovať zoznam ");
  auto* cmdZariadenia = button("cmdZariadenia", u("Zariadenia"), zoznamTip + u("zariadení"), 120, 120);
  auto* cmdSkupiny =
      button("cmdSkupinyMajitelovKlucov", u("Skupiny majiteľov"), zoznamTip + u("skupín majiteľov kľúčov"), 120, 1200);
  auto* cmdZoznamKlucov = button("cmdZoznamKlucov", u("Zoznam kľúčov"), zoznamTip + u("kľúčov"), 120, 2280);
  cmdZoznamDDS_ = button("cmdZoznamDDS", u("Zoznam DDS"), zoznamTip + u("DDS telefónov"), 120, 3360);
  cmdOtvaranieDveriCezGSM_ = button("cmdOtvaranieDveriCezGSM", u("Otváranie cez GSM"),
                                    zoznamTip + u("GSM telefónich čísel, ktoré majú právo otvárať dvere "
                                                  "zazvonením na modem"),
                                    120, 4440);
  auto* cmdFunkcie = button("cmdFunkcie", u("&Funkcie"),
                            u("Stlačte toto tlačítko, ak si želáte vybrať z podporných funkcií systému (Toto okno "
                              "môžete vyvolať aj stlačením klávesy <F2>)"),
                            120, 5520);
  auto* cmdUdalosti = button("cmdUdalostiSKlucami", u("Udalosti"),
                             u("Stlačte toto tlačítko, ak si želáte prezerať udalosti"), 6240, 120);
  auto* cmdZurnal = button("cmdZurnal", u("Žurnál"),
                           u("Stlačte toto tlačítko, ak si želáte prezerať systémové udalosti"), 6240, 1200);
  cmdAktualizovatZariadenia_ = button(
      "cmdAktualizovatZariadenia", u("&Aktualizovať zariadenia"),
      u("Stlačte toto tlačítko, ak si želáte aktualizovať databázu zámkov na niektorých zariadeniach"), 6240, 2280);
  cmdAlarmy_ =
      button("cmdAlarmy", u("&Varovania"), u("Po stlačení tlačítka, sa objaví zoznam aktuálnych varovaní"), 6240, 3360);
  auto* cmdNastavenia =
      button("cmdNastavenia", u("Nastavenia"),
             u("Stlačte toto tlačítko, ak si želáte nastaviť rôzne vlastnosti aplikácie"), 6240, 4320);
  auto* cmdOAplikacii = button("cmdOAplikacii", u("&O aplikácii"),
                               u("Stlačte toto tlačítko, ak by ste chceli dozvedieť viac o aplikácii"), 6240, 5520);
  auto* cmdUkoncit = button("cmdUkoncitAplikaciu", u("&Ukončiť aplikáciu"),
                            u("Stlačte toto tlačítko, ak si želáte ukončiť aplikáciu"), 6240, 6600);
  for (QPushButton* b :
       {cmdZariadenia, cmdSkupiny, cmdZoznamKlucov, cmdZoznamDDS_, cmdOtvaranieDveriCezGSM_, cmdFunkcie, cmdUdalosti,
        cmdZurnal, cmdAktualizovatZariadenia_, cmdAlarmy_, cmdNastavenia, cmdOAplikacii, cmdUkoncit})
    b->setAutoDefault(false);
  // Hidden until there is something behind them: AktualizujStav shows the first two with their
  // port, and the warnings button follows the alarm count or a signal from the link.
  for (QPushButton* b : {cmdZoznamDDS_, cmdOtvaranieDveriCezGSM_, cmdAlarmy_}) b->setVisible(false);

  txtCommDebug_ = new QPlainTextEdit(this);
  txtCommDebug_->setObjectName(QStringLiteral("txtCommDebug"));
  txtCommDebug_->setReadOnly(true);
  // It ends above the clock/traffic toggle, which stands below its right end.
  UmiestniVTwipoch(txtCommDebug_, 1440, 120, 4695, 5820);
  // Takes the same rectangle as the traffic pane; chkLogHodiny_Click shows one and hides the
  // other.
  picHodiny_ = new QFrame(this);
  picHodiny_->setObjectName(QStringLiteral("picHodiny"));
  picHodiny_->setGeometry(txtCommDebug_->geometry());
  // The labels are children of the frame, so they hide with it and their coordinates count from
  // its corner.
  auto clockLabel = [&](const char* name, int top) {
    auto* l = new QLabel(picHodiny_);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignCenter);
    l->setFont(QFont(QStringLiteral("Arial"), 14, QFont::Bold));
    UmiestniVTwipoch(l, 0, top, 4455, 420);
    return l;
  };
  lblHodinyCas_ = clockLabel("lblHodinyCas", 720);
  lblHodinyDatum_ = clockLabel("lblHodinyDatum", 1680);
  lblHodinyDen_ = clockLabel("lblHodinyDen", 2160);

  // Overlaps the clock and traffic panes. It is created after them, which puts it above them in
  // the stacking order, and it stays hidden unless the VERMO value read at the end of the
  // constructor matches the maintenance word.
  cmdVermo_ = new WrapButton(u("Vymazať záznamník"), this);
  cmdVermo_->setObjectName(QStringLiteral("cmdVermo"));
  cmdVermo_->setAutoDefault(false);
  cmdVermo_->setStyleSheet(QStringLiteral("background-color: green"));
  UmiestniVTwipoch(cmdVermo_, 2280, 3720, 3135, 1935);
  cmdVermo_->setVisible(false);

  chkLogHodiny_ = new QPushButton(this);
  chkLogHodiny_->setObjectName(QStringLiteral("chkLogHodiny"));
  chkLogHodiny_->setCheckable(true);
  chkLogHodiny_->setAutoDefault(false);
  chkLogHodiny_->setToolTip(u("Stlačte toto tlačítko, ak si želáte prepnúť medzi hodinami a komunikačným oknom"));
  UmiestniVTwipoch(chkLogHodiny_, 4920, 6000, 1215, 255);

  // Shown where the update button stands while the bus is off.
  lblKomunikaciaVypnuta_ = new QLabel(u("Komunikácia je vypnutá"), this);
  lblKomunikaciaVypnuta_->setObjectName(QStringLiteral("lblKomunikaciaVypnuta"));
  lblKomunikaciaVypnuta_->setToolTip(
      u("Znamená, že aplikácia nevypytuje zariadenia dookola, lebo nie je definovaný komunikačný port"));
  lblKomunikaciaVypnuta_->setWordWrap(true);
  lblKomunikaciaVypnuta_->setAlignment(Qt::AlignCenter);
  lblKomunikaciaVypnuta_->setStyleSheet(QStringLiteral("color: blue"));
  UmiestniVTwipoch(lblKomunikaciaVypnuta_, 6240, 2280, kButtonWidth, kButtonHeight);
  lblKomunikaciaVypnuta_->setVisible(false);

  const QColor red(Qt::red), blue(Qt::blue);
  int top = kStatusTop;
  // Hands out the current top and moves on: 7680 for the first label, 7965 for the second. The
  // order of the calls is therefore the order on the screen.
  auto next = [&] { return (top += kStatusHeight) - kStatusHeight; };
  lblPrebiehaNacitanieStarychZaznamov_ = statusLabel(
      "lblPrebiehaNacitanieStarychZaznamov", u("Prebieha načítanie starých záznamov"),
      u("Znamená, že zariadenia majú neodoslané záznamy, ktoré sa teraz načítávajú. (v tomto prípade nie sú "
        "aktualizované online udalosti okrem alarmov zariadení)"),
      red, next());
  lblTrebaAktualizovatKluceNaNiektoreZariadenia_ = statusLabel(
      "lblTrebaAktualizovatKluceNaNiektoreZariadenia", u("Treba aktualizovať kľúče na niektorých zariadeniach!!!"),
      u("Znamená, že exituje aspoň jedno zariadenie, kde je v databáze iný zoznam požadovaných kľúčov, ako na "
        "zariadení. Stlačte tlačítko 'Aktualizovať zariadenia'"),
      blue, next());
  lblExistujuZariadeniaSVypnutouKomunikaciou_ =
      statusLabel("lblExistujuZariadeniaSVypnutouKomunikaciou", u("Existujú zariadenia s vypnutou komunikáciou!!!"),
                  u("Znamená, že exituje aspoň jedno zariadenie, ktoré má vypnutú komunikáciu"), blue, next());
  lblExistujuZariadeniaKtoreNekomunikuju_ =
      statusLabel("lblExistujuZariadeniaKtoreNekomunikuju", u("Existujú zariadenia, ktoré nekomunikujú!!!"),
                  u("Znamená, že exituje aspoň jedno zariadenie, s ktorým sa nedá komunikovať"), red, next());
  lblHlasovaciSystemJeAktivny_ =
      statusLabel("lblHlasovaciSystemJeAktivny", u("Hlasovací systém je aktívny"), QString(), blue, next());
  lblDDSPortNeotvoreny_ = statusLabel("lblDDSPortNeotvoreny", u("DDS port neotvorený"),
                                      u("Znamená, že nebolo možné otvoriť komunikačný port na DDS"), red, next());
  lblGSMPortNeotvoreny_ = statusLabel("lblGSMPortNeotvoreny", u("GSM port neotvorený"),
                                      u("Znamená, že nebolo možné otvoriť komunikačný port na GSM"), red, next());
  lblGSMLog_ = statusLabel("lblGSMLog", QString(), u("Krok preverenie GSM modemu"),
                           palette().color(QPalette::WindowText), next());
  lblGSMLog_->setVisible(true);
  // Polled records cannot be stored (a full disk, an INI file that refuses
  // writes); the tool-tip names the cause.
  lblUdalostiSaNeukladaju_ =
      statusLabel("lblUdalostiSaNeukladaju", u("Udalosti zo zariadení sa neukladajú!!!"), QString(), red, next());

  // Every timer made here is a child of the window, so it is deleted with it and ZastavCasovace
  // can find it through findChildren.
  auto timer = [&](const char* name, int ms, bool running, void (frmMain::*handler)()) {
    auto* t = new QTimer(this);
    t->setObjectName(QLatin1String(name));
    t->setInterval(ms);
    // Short intervals ask for the precise timer, which keeps millisecond accuracy; at 100 ms the
    // few percent by which a coarse timer may be off do not matter.
    t->setTimerType(ms < 10 ? Qt::PreciseTimer : Qt::CoarseTimer);
    connect(t, &QTimer::timeout, this, handler);
    if (running) t->start();
    return t;
  };
  // The 1 ms covers only the first step; after each step NastavCasovacVypytovania is given the
  // timer to set up the next.
  timKomunikacia_ = timer("timKomunikacia", 1, true, &frmMain::timKomunikacia_Timer);
  connect(&Oznamy(), &OznamyLinky::odpovedVypytovaniaPrisla, this, [this] {
    // A reply that arrives runs the step at once. If the timer has been stopped, polling is halted
    // and a late reply must not set it going again.
    if (timKomunikacia_->isActive()) timKomunikacia_Timer();
  });
  timHodiny_ = timer("timHodiny", 100, true, &frmMain::timHodiny_Timer);
  timAlarm_ = timer("timAlarm", 100, true, &frmMain::timAlarm_Timer);
  // These two start stopped, because there may be no port to serve; AktualizujStav decides when
  // they run.
  timDDS_ = timer("timDDS", 1, false, &frmMain::timDDS_Timer);
  timGSM_ = timer("timGSM", 1, false, &frmMain::timGSM_Timer);

  // What the device link's rules tell this window.
  connect(&Oznamy(), &OznamyLinky::tlacidloAlarmovViditelne, cmdAlarmy_, &QWidget::setVisible);
  connect(&Oznamy(), &OznamyLinky::nekomunikujuceZariadenia, lblExistujuZariadeniaKtoreNekomunikuju_,
          &QWidget::setVisible);
  connect(&Oznamy(), &OznamyLinky::synchronizaciaCasuNaRade, this, &UkazSynchronizaciuCasu);
  connect(&Oznamy(), &OznamyLinky::spojenieStratene, this, &frmMain::ZastavCasovace);
  // The voting indicator follows every change of the voting state at once.
  connect(&OznamyHlasovaniaSystemu(), &OznamyHlasovania::stavNastaveny, lblHlasovaciSystemJeAktivny_,
          [this](int stav) { lblHlasovaciSystemJeAktivny_->setVisible(stav != 0); });

  connect(cmdZariadenia, &QPushButton::clicked, this, [this] { otvor(&UkazZoznamZariadeni); });
  connect(cmdSkupiny, &QPushButton::clicked, this, [this] { otvor(&UkazZoznamSkupinMajitelov); });
  connect(cmdZoznamKlucov, &QPushButton::clicked, this, [this] { otvor(&UkazZoznamKlucov); });
  connect(cmdZoznamDDS_, &QPushButton::clicked, this, [] { UkazZoznamTelefonov(255); });
  connect(cmdOtvaranieDveriCezGSM_, &QPushButton::clicked, this, [] { UkazGSMOtvaranieDveri(); });
  connect(cmdFunkcie, &QPushButton::clicked, this, [this] { otvor(&UkazFunkcie); });
  connect(cmdUdalosti, &QPushButton::clicked, this, [this] { otvor(&UkazUdalostiSKlucami); });
  connect(cmdZurnal, &QPushButton::clicked, this, [this] { otvor(&UkazZurnal); });
  connect(cmdAktualizovatZariadenia_, &QPushButton::clicked, this,
          [this] { otvor(&UkazAktualizaciuDBKlucovZariadeni); });
  // Only sets the flag. timAlarm_Timer picks it up at its next tick, about 100 ms later at most,
  // and opens or refreshes the list there.
  connect(cmdAlarmy_, &QPushButton::clicked, this, [] { gZobrazitAlarmy = true; });
  connect(cmdNastavenia, &QPushButton::clicked, this, &frmMain::cmdNastavenia_Click);
  connect(cmdOAplikacii, &QPushButton::clicked, this, &frmMain::cmdOAplikacii_Click);
  // A close event does not carry its reason, so the button passes it through unloadMode_:
  // closeEvent sees 1 during this call, and 0 is put back for closings that come from elsewhere.
  connect(cmdUkoncit, &QPushButton::clicked, this, [this] {
    unloadMode_ = 1;
    close();
    unloadMode_ = 0;
  });
  connect(cmdVermo_, &QPushButton::clicked, this, &frmMain::cmdVermo_Click);
  connect(chkLogHodiny_, &QPushButton::clicked, this, &frmMain::chkLogHodiny_Click);

  // Every key press of the window, whatever control has the focus, goes to the
  // shared key handler first (F2 opens the functions window).
  PripojKlavesuFormulara(this);

  // Load.
  setWindowIcon(IkonaAplikacie());
  PrelozFormular(this);
  AktualizujCaption();
  lblHodinyCas_->clear();
  lblHodinyDatum_->clear();
  lblHodinyDen_->clear();
  // Run once by hand, so that the caption, the visible pane and the clock timer agree with the
  // unchecked button before the window first appears.
  chkLogHodiny_Click();
  if (gIniSubor.IniString(kMain, QStringLiteral("VERMO")).toUpper() == MaintenanceWord().toUpper())
    cmdVermo_->setVisible(true);
  lblGSMLog_->clear();
  bAktivovany_ = false;
}

// Builds the title from the splash window's label and the NAZOV_SIETE property. A network name of
// "ABC" appends " [ABC]"; an empty or blank one appends nothing, not even the brackets.
void frmMain::AktualizujCaption() {
  bool ok = false;
  QString nazov = VlastnostGlobalnejDatabazy(QStringLiteral("NAZOV_SIETE"), &ok).trimmed();
  if (!nazov.isEmpty()) nazov = QStringLiteral(" [") + nazov + ']';
  setWindowTitle(SplashOkno()->lblTitle()->text() + nazov);
}

// For windows whose use can change what the status lines report: the indicators are refreshed as
// soon as the opening function returns.
void frmMain::otvor(void (*ukaz)()) {
  ukaz();
  AktualizujStav();
}

void frmMain::AktualizujStav() {
  // repaint() paints immediately instead of waiting for the event loop, so the window is redrawn
  // before the checks below run.
  repaint();
  bool needsUpdate = false;
  if (gKomunikacnyPort && gZmenaPriradeniaKlucov) {
    needsUpdate = ZistiCiTrebaAktualizovatKluceNaNiektorychZariadeniach(false);
    cmdAktualizovatZariadenia_->setStyleSheet(needsUpdate ? QStringLiteral("background-color: rgb(255, 255, 0)")
                                                          : QString());
    gZmenaPriradeniaKlucov = false;
  }
  lblTrebaAktualizovatKluceNaNiektoreZariadenia_->setVisible(needsUpdate);
  lblExistujuZariadeniaSVypnutouKomunikaciou_->setVisible(ExistujuZariadeniaSVypnutouKomunikaciou());
  lblExistujuZariadeniaKtoreNekomunikuju_->setVisible(ExistujuZariadeniaKtoreNekomunikuju());
  lblHlasovaciSystemJeAktivny_->setVisible(ZistiStatusHlasovaciehoSystemu() != 0);
  // When no count comes back, the button stays as it was rather than being hidden.
  if (const std::optional<int> pocet = PocetAlarmov()) cmdAlarmy_->setVisible(*pocet > 0);
  // One rule for both links. Without a port, the button and the warning are hidden and the timer
  // is stopped. With an open port, the button shows and the timer runs. With a port that is not
  // open, the button and the warning both show, and the timer runs only if LinkaOdpojena() is
  // true.
  const auto porty = [](claComm* port, QPushButton* cmd, QLabel* lbl, QTimer* tim) {
    cmd->setVisible(port != nullptr);
    const bool open = port && port->Opened();
    lbl->setVisible(port && !open);
    // A port whose device went away is opened again by the reads its timer
    // makes; only a port that never opened has nothing to read.
    if (open || (port && port->LinkaOdpojena()))
      tim->start();
    else
      tim->stop();
  };
  porty(gDDSPort.get(), cmdZoznamDDS_, lblDDSPortNeotvoreny_, timDDS_);
  porty(gGSMPort.get(), cmdOtvaranieDveriCezGSM_, lblGSMPortNeotvoreny_, timGSM_);
  ZobrazPoruchuUkladania();
}

// Called after each polling step and from AktualizujStav. The tool-tip is set again each time
// while storing fails, because the cause can change before the fault ends.
void frmMain::ZobrazPoruchuUkladania() {
  const bool porucha = UkladanieUdalostiZlyhava();
  if (porucha) lblUdalostiSaNeukladaju_->setToolTip(PopisPoruchyUkladania());
  lblUdalostiSaNeukladaju_->setVisible(porucha);
}

// Connected to spojenieStratene. topLevelWidgets() includes hidden windows and findChildren()
// searches all levels, so timers inside nested controls stop too. A timer that is not a descendant
// of a window is not found and keeps running.
void frmMain::ZastavCasovace() {
  // Every window's timers, this one's among them.
  for (QWidget* okno : QApplication::topLevelWidgets())
    for (QTimer* t : okno->findChildren<QTimer*>()) t->stop();
}

// One polling step, started by the timer or by an arriving reply. If events are processed during a
// step, a second call finds the flag set and returns without touching the link.
void frmMain::timKomunikacia_Timer() {
  Reentry guard(vKomunikacii_);
  if (!guard.entered()) return;
  // The update button and the "communication off" label share one place on the window, so both are
  // set from this single reading and exactly one of them is shown.
  const bool port = gKomunikacnyPort != nullptr;
  lblPrebiehaNacitanieStarychZaznamov_->setVisible(port && gNacitavanieStarychZaznamov);
  cmdAktualizovatZariadenia_->setVisible(port);
  lblKomunikaciaVypnuta_->setVisible(!port);
  KrokVypytovania();
  ZobrazPoruchuUkladania();
  // The next step when the polling has something due (a reply's arrival
  // runs it earlier): the program sleeps while the line carries the bytes.
  if (timKomunikacia_->isActive()) NastavCasovacVypytovania(*timKomunikacia_);
}

void frmMain::timHodiny_Timer() {
  // isHidden() tells whether the frame itself was hidden, not whether it is on the screen. The
  // call made from the constructor therefore fills the labels although the window is not shown
  // yet.
  if (picHodiny_->isHidden()) return;
  const QDateTime t = platform::Now();
  const QLocale locale;
  // The long time format without the time zone that Qt's adds.
  lblHodinyCas_->setText(locale.toString(t.time(), locale.timeFormat(QLocale::LongFormat).remove(QLatin1String(" t"))));
  // The long date without the weekday, which has a label of its own.
  static const QRegularExpression weekday(QStringLiteral("d{4}[,.]?\\s*"));
  // From a format such as "dddd, d MMMM yyyy" the expression removes "dddd, " and leaves "d MMMM
  // yyyy". Where the weekday stands last, trimmed() takes off the space left before it.
  lblHodinyDatum_->setText(locale.toString(t.date(), locale.dateFormat(QLocale::LongFormat).remove(weekday).trimmed()));
  lblHodinyDen_->setText(locale.toString(t.date(), QStringLiteral("dddd")));
}

void frmMain::timAlarm_Timer() {
  if (!gZobrazitAlarmy) return;
  // Cleared before the list is opened or refreshed, so a request that comes in meanwhile sets it
  // again and is served by a later tick instead of being lost.
  gZobrazitAlarmy = false;
  if (Oznamy().JeOknoAlarmovNacitane()) {
    emit Oznamy().alarmyZmenene();
    return;
  }
  // Covers ticks that arrive while UkazAlarmy is still running, so that a second list is not
  // opened from inside the first call.
  Reentry guard(vAlarme_);
  if (!guard.entered()) return;
  UkazAlarmy();
  AktualizujStav();
}

// A tick that arrives while the previous service call is still running is dropped, not queued; the
// next tick after it carries on.
void frmMain::timDDS_Timer() {
  Reentry guard(vDDS_);
  if (guard.entered()) ObsluzKomunikaciuDDS();
}

void frmMain::timGSM_Timer() {
  Reentry guard(vGSM_);
  // The caption shows at once: the door command of a call waits meanwhile.
  if (guard.entered())
    ObsluzGSM([this](const QString& krok) {
      lblGSMLog_->setText(krok);
      lblGSMLog_->repaint();
    });
}

bool frmMain::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) Form_Activate();
  return QWidget::event(e);
}

// The title is read again at every activation, so a changed network name appears on return to the
// window. The full status check runs here only the first time; later ones come from the places
// that open other windows.
void frmMain::Form_Activate() {
  AktualizujCaption();
  if (!bAktivovany_) {
    bAktivovany_ = true;
    AktualizujStav();
  }
}

void frmMain::changeEvent(QEvent* e) {
  if (e->type() == QEvent::WindowStateChange) Form_Resize();
  QWidget::changeEvent(e);
}

// Called on changes of window state, since the size itself is fixed. Minimising also hides the
// backdrop, which would otherwise stay on the screen alone. Restoring shows it again if the INI
// file allows it, and this window is then raised above it.
void frmMain::Form_Resize() {
  frmHatter* pozadie = PozadieOkno();
  if (isMinimized()) {
    if (pozadie) pozadie->hide();
    return;
  }
  if (pozadie) pozadie->setVisible(gIniSubor.IniBool(kMain, QStringLiteral("BACKGROUND_VISIBLE")));
  picHodiny_->setGeometry(txtCommDebug_->geometry());
  picHodiny_Resize();
  raise();
  show();
}

// Centres each label horizontally and keeps its vertical place: in a frame 300 pixels wide, a
// label of 280 gets x = 10.
void frmMain::picHodiny_Resize() {
  for (QLabel* l : {lblHodinyCas_, lblHodinyDatum_, lblHodinyDen_})
    l->move((picHodiny_->width() - l->width()) / 2, l->y());
}

void frmMain::showEvent(QShowEvent* e) {
  // The window opens in the middle of the screen the first time.
  if (!uzZobrazene_) {
    uzZobrazene_ = true;
    // availableGeometry() leaves out the taskbar and may start away from zero, hence the added
    // r.x() and r.y(). On an area 1920 wide starting at 0, a frame of 520 goes to x = 700. Later
    // showings keep the place the operator chose.
    if (const QScreen* s = screen()) {
      const QRect r = s->availableGeometry();
      move(r.x() + (r.width() - frameGeometry().width()) / 2, r.y() + (r.height() - frameGeometry().height()) / 2);
    }
  }
  QWidget::showEvent(e);
}

// Checked shows the traffic, unchecked the clock. The caption names the pane that the next click
// will bring, not the one on view.
void frmMain::chkLogHodiny_Click() {
  if (chkLogHodiny_->isChecked()) {
    chkLogHodiny_->setText(Preloz(QStringLiteral("Hodiny")));
    txtCommDebug_->setVisible(true);
    picHodiny_->setVisible(false);
    timHodiny_->stop();
    txtCommDebug_->clear();
    // The port is given the text box only while the traffic pane is up; the other branch passes an
    // empty target, so nothing is written to a hidden pane.
    if (gKomunikacnyPort) gKomunikacnyPort->setDebugTextbox(ZobrazenieVOkne(txtCommDebug_));
  } else {
    chkLogHodiny_->setText(Preloz(QString::fromUtf8("Komunikácia")));
    // The frame has to be shown before the direct call of timHodiny_Timer, which returns at once
    // while it is hidden. The call brings the labels up to date without waiting for the first
    // tick.
    picHodiny_->setVisible(true);
    timHodiny_Timer();
    txtCommDebug_->setVisible(false);
    timHodiny_->start();
    if (gKomunikacnyPort) gKomunikacnyPort->setDebugTextbox({});
  }
}

void frmMain::cmdNastavenia_Click() {
  UkazNastavenia();
  AktualizujStav();
  // While the online monitoring window is loaded, the backdrop is left as it is and this window is
  // not raised over the monitoring.
  if (JeOnlineSledovanieNacitane()) return;
  frmHatter* pozadie = PozadieOkno();
  const bool visible = gIniSubor.IniBool(kMain, QStringLiteral("BACKGROUND_VISIBLE"));
  if (pozadie && pozadie->isVisible() != visible) pozadie->setVisible(visible);
  raise();
}

void frmMain::cmdOAplikacii_Click() {
  SplashOkno()->UkazOAplikacii();
  // Closed, the window is unloaded: the next About reads the network name
  // and the distributor's file afresh.
  ZrusSplashOkno();
}

void frmMain::cmdVermo_Click() {
  // Only Yes goes on to the deletion; No and Cancel both leave the records as they are.
  if (platform::MsgBox(QString::fromUtf8("Vymazať záznamník?"), platform::MsgButtons::YesNoCancel,
                       platform::MsgIcon::Question) != platform::MsgResult::Yes)
    return;
  if (gGlobalnaDatabaza) VymazZaznamnik(*gGlobalnaDatabaza);
}

// Returns true to refuse the closing. The question is asked only for modes 0 and 1 and only while
// BEZ_UKONCOVACIEHO_DIALOGU is off; then everything but Yes refuses. Any other mode passes without
// a question.
bool frmMain::Form_QueryUnload(int unloadMode) {
  const QString key = QStringLiteral("BEZ_UKONCOVACIEHO_DIALOGU");
  if (gIniSubor.IniString(kMain, key).isEmpty()) gIniSubor.setIniBool(kMain, key, false);
  if (!gIniSubor.IniBool(kMain, key) && (unloadMode == 0 || unloadMode == 1))
    return platform::MsgBox(Preloz(QString::fromUtf8("Ukončiť aplikáciu?")), platform::MsgButtons::YesNoCancel,
                            platform::MsgIcon::Question) != platform::MsgResult::Yes;
  return false;
}

void frmMain::closeEvent(QCloseEvent* e) {
  if (Form_QueryUnload(unloadMode_)) {
    e->ignore();
    return;
  }
  e->accept();
  Form_Unload();
}

// The common end of the program, used by closeEvent, the monitoring window's service and
// UkonciNaZiadostSystemu. It asks nothing, so a caller that wants the operator's consent has to
// call Form_QueryUnload first. OdpojDDSPriUkonceni runs while gDDSPort still exists.
void frmMain::Form_Unload() {
  gIniSubor.setIniBool(kMain, QStringLiteral("MINIMIZED"), isMinimized());
  OdpojDDSPriUkonceni();
  gKomunikacnyPort.reset();
  gDDSPort.reset();
  gGSMPort.reset();
  gGSMModem.reset();
  ZapisDoZurnalu(Preloz(QString::fromUtf8("ukončenie aplikácie")), 255);
  if (gGlobalnaDatabaza) gGlobalnaDatabaza->Close();
  gGlobalnaDatabaza.reset();
  platform::EndProgram(0);
}

void UkonciNaZiadostSystemu(int unloadMode) {
  // A second request while the first one's shutdown waits for a port is
  // served by the first.
  static bool prebieha = false;
  if (!prebieha) {
    prebieha = true;
    // Its destructor clears the flag on every way out of the block, an exception included.
    struct Koniec {
      ~Koniec() { prebieha = false; }
    } koniec;
    if (frmMain* w = HlavneOkno()) {
      w->Form_QueryUnload(unloadMode);
      w->Form_Unload();
    }
  }
  // Also ends the program when no main window is registered and there is nothing to unload.
  platform::EndProgram(0);
}

// A frameless black window whose only content is one label. Scaled contents stretch a picture to
// the label's full size without keeping its proportions.
frmHatter::frmHatter(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmHatter"));
  setWindowTitle(QString());
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::black);
  setPalette(p);
  setAutoFillBackground(true);
  Image1_ = new QLabel(this);
  Image1_->setObjectName(QStringLiteral("Image1"));
  Image1_->setScaledContents(true);
}

void frmHatter::resizeEvent(QResizeEvent* e) {
  // No layout manages the label, so it has to be fitted to the window by hand at each resize.
  Image1_->setGeometry(0, 0, width(), height());
  QWidget::resizeEvent(e);
}
