/*
 * Shows and edits the properties of one device in a modal window laid out by hand. The constructor
 * builds the controls, wires them and picks a starting type; then one of the Priprav methods fills
 * them through Zobraz, which must happen before the window is shown. Udaje is the way back: it
 * gathers the controls into one UdajeZariadenia, which cmdOk_Click hands to the save and the
 * defaults button modifies and shows again. bNoveZariadenie_ tells a new device from an existing
 * one in the defaults, the save and the restart of communication in done.
 */
#include "devices/ui/frmVlastnostiZariadenia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "common/Preloz.h"
#include "devices/DovodyOdchodov.h"
#include "devices/TypZariadenia.h"
#include "devices/ui/PrepojeneOknaZariadeni.h"
#include "devices/ui/ctlCasoveZony.h"
#include "link/PosliPrikaz.h"
#include "link/Vypytovanie.h"
#include "platform/Dialogs.h"
#include "platform/Numeric.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"

namespace {

// Layout in twips: the common block at the top, its buttons at the right, the
// type panels in one rectangle below it and the zone list at the bottom.
constexpr int kSirkaOkna = 9300, kVyskaOkna = 9060;
constexpr int kXVstupu = 2100, kSirkaVstupu = 4800;
constexpr int kXTlacidiel = 7380, kSirkaTlacidiel = 1695;
// The blocks do not overlap: the panels end at 2520 + 3960 = 6480, the zone list starts at 6600
// and ends at 8940, which is 120 above the bottom of the window. A taller panel therefore means
// moving kYZon and kVyskaOkna too.
constexpr int kXPanela = 120, kYPanela = 2520, kSirkaPanela = 9060, kVyskaPanela = 3960;
constexpr int kYZon = 6600;
// Inside a panel.
constexpr int kXPopisuP = 120, kSirkaPopisuP = 3300, kXVstupuP = 3480, kSirkaVstupuP = 3000;
// The entry fields of a panel end at 3480 + 3000 = 6480, so the buttons starting at 6600 stay
// clear of them; they end at 8940, inside the panel width of 9060.
constexpr int kXTlacidielP = 6600, kSirkaTlacidielP = 2340;

// The label sits 30 twips lower than the given y, so a caller passes the same y for a label and
// for its field. The parent widget owns the label.
QLabel* Popis(QWidget* rodic, const QString& text, int x, int y, int sirka) {
  auto* l = new QLabel(text, rodic);
  UmiestniVTwipoch(l, x, y + 30, sirka, 255);
  return l;
}

// Creates a control owned by its parent and gives it the object name by which Kopia, the mirroring
// and the focusing in cmdOk_Click find it. Without an index the property stays unset; Kopia reads
// an unset property as 0, so a control without a number also answers as copy 0.
template <typename T>
T* Prvok(QWidget* rodic, const char* nazov, int index = -1) {
  auto* w = new T(rodic);
  w->setObjectName(QLatin1String(nazov));
  if (index >= 0) w->setProperty("index", index);
  return w;
}

}  // namespace

// The order matters: the controls come first, because findChildren connects just the copies that
// already exist, then the signals, and last the type choice, which relies on the connection to
// cboTypZariadenia_Click to bring up a panel.
frmVlastnostiZariadenia::frmVlastnostiZariadenia(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmVlastnostiZariadenia"));
  setWindowTitle(QStringLiteral("Vlastnosti zariadenia"));
  if (HlavneOknoAplikacie()) setWindowIcon(HlavneOknoAplikacie()->windowIcon());
  setFixedSize(TwipsNaPixely(kSirkaOkna), TwipsNaPixely(kVyskaOkna));

  // Common block.
  Popis(this, QStringLiteral("Typ zariadenia"), 120, 120, 1900);
  cboTypZariadenia_ = Prvok<QComboBox>(this, "cboTypZariadenia");
  cboTypZariadenia_->setToolTip(QString::fromUtf8("Zvoľte si typ zariadenia"));
  UmiestniVTwipoch(cboTypZariadenia_, kXVstupu, 120, 4200, 315);
  Popis(this, QString::fromUtf8("Sieťová adresa"), 120, 540, 1900);
  txtSietovaAdresa_ = Prvok<QLineEdit>(this, "txtSietovaAdresa");
  txtSietovaAdresa_->setReadOnly(true);
  txtSietovaAdresa_->setStyleSheet(QStringLiteral("QLineEdit { background: #e0e0e0; }"));
  txtSietovaAdresa_->setToolTip(QString::fromUtf8("Sieťová adresa zariadenia"));
  UmiestniVTwipoch(txtSietovaAdresa_, kXVstupu, 540, 900, 315);
  Popis(this, QStringLiteral("Umiestnenie"), 120, 960, 1900);
  txtUmiestnenie_ = Prvok<QLineEdit>(this, "txtUmiestnenie");
  txtUmiestnenie_->setToolTip(QString::fromUtf8("Zadajte umiestnenie zariadenia(napr. Hlavný vchod)"));
  UmiestniVTwipoch(txtUmiestnenie_, kXVstupu, 960, kSirkaVstupu, 315);
  Popis(this, QStringLiteral("Kontaktná osoba"), 120, 1380, 1900);
  txtKontaktnaOsoba_ = Prvok<QLineEdit>(this, "txtKontaktnaOsoba");
  txtKontaktnaOsoba_->setToolTip(QStringLiteral("Zadajte meno kontaktnej osoby"));
  UmiestniVTwipoch(txtKontaktnaOsoba_, kXVstupu, 1380, kSirkaVstupu, 315);
  chkDocasneVypnutPolling_ = Prvok<QCheckBox>(this, "chkDocasneVypnutPolling");
  chkDocasneVypnutPolling_->setText(QString::fromUtf8("Dočasne vypnúť komunikáciu"));
  chkDocasneVypnutPolling_->setToolTip(
      QString::fromUtf8("Zaškritnite políčko v prípade ak si želáte aby zariadenie nebolo vypytované(napr. z dôvodu "
                        "rekonštrukcie budovy)"));
  UmiestniVTwipoch(chkDocasneVypnutPolling_, 120, 1800, 3600, 285);
  chkKomunikaciaOK_ = Prvok<QCheckBox>(this, "chkKomunikaciaOK");
  chkKomunikaciaOK_->setText(QString::fromUtf8("Komunikácia"));
  chkKomunikaciaOK_->setToolTip(QString::fromUtf8("Tu vidíte stav komunikácie"));
  chkKomunikaciaOK_->setEnabled(false);
  UmiestniVTwipoch(chkKomunikaciaOK_, 3900, 1800, 2400, 285);
  chkIgnorovatAlarmySuvisiaceSoZariadenim_ = Prvok<QCheckBox>(this, "chkIgnorovatAlarmySuvisiaceSoZariadenim");
  chkIgnorovatAlarmySuvisiaceSoZariadenim_->setText(QString::fromUtf8("Ignorovať alarmy súvisiace so zariadením"));
  chkIgnorovatAlarmySuvisiaceSoZariadenim_->setToolTip(
      QString::fromUtf8("Označte toto políčko, ak si želáte aby systém ignoroval alarmy súvisiace so zariadením"));
  UmiestniVTwipoch(chkIgnorovatAlarmySuvisiaceSoZariadenim_, 120, 2100, 5400, 285);

  // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a text field would
  // then click one of them; setAutoDefault(false) prevents that. The index is passed on for
  // buttons that exist once per panel.
  auto tlacidlo = [this](const char* nazov, const QString& text, const QString& tip, QWidget* rodic, int x, int y,
                         int sirka, int index = -1) {
    auto* b = Prvok<QPushButton>(rodic, nazov, index);
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoDefault(false);
    UmiestniVTwipoch(b, x, y, sirka, 405);
    return b;
  };
  const QString tipOk = QString::fromUtf8("Stlačte toto tlačítko, ak si želáte potvrdiť údaje");
  const QString tipZurnal = QString::fromUtf8("Stlačte toto tlačítko, ak si želáte prezerať systémové udalosti");
  auto* cmdOK = tlacidlo("cmdOK", QStringLiteral("OK"), tipOk, this, kXTlacidiel, 120, kSirkaTlacidiel);
  auto* cmdNaspat =
      tlacidlo("cmdNaspat", QString::fromUtf8("&Naspäť"), QString(), this, kXTlacidiel, 600, kSirkaTlacidiel);
  auto* cmdZurnal =
      tlacidlo("cmdZurnal", QString::fromUtf8("Žurnál"), tipZurnal, this, kXTlacidiel, 1080, kSirkaTlacidiel);
  connect(cmdOK, &QPushButton::clicked, this, &frmVlastnostiZariadenia::cmdOk_Click);
  connect(cmdNaspat, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdZurnal, &QPushButton::clicked, this, [this] { UkazZurnalPreZariadenie(txtSietovaAdresa_->text()); });

  // The type panels, all in one place.
  QGroupBox* panely[4];
  // The order of the names in PaneleTypov must match the four aliases below: lock, lunch orders,
  // attendance, battery. The panels share one rectangle and all start hidden;
  // cboTypZariadenia_Click shows the one that belongs to the chosen type.
  for (int i = 0; i < 4; ++i) {
    panely[i] = new QGroupBox(this);
    panely[i]->setObjectName(PaneleTypov()[size_t(i)]);
    UmiestniVTwipoch(panely[i], kXPanela, kYPanela, kSirkaPanela, kVyskaPanela);
    panely[i]->hide();
  }
  QGroupBox* zamok = panely[0];
  QGroupBox* obedy = panely[1];
  QGroupBox* dochadzka = panely[2];
  QGroupBox* bateria = panely[3];

  // Adds one row to a panel, the label on the left and the field on the right at the same y, and
  // returns the field. Callers drop the pointer for fields that are looked up by name and copy
  // number later.
  auto text = [this](QWidget* panel, const char* nazov, int index, const QString& popis, const QString& tip, int y,
                     int sirka = kSirkaVstupuP) {
    Popis(panel, popis, kXPopisuP, y, kSirkaPopisuP);
    auto* t = Prvok<QLineEdit>(panel, nazov, index);
    t->setToolTip(tip);
    UmiestniVTwipoch(t, kXVstupuP, y, sirka, 315);
    return t;
  };
  auto box = [](QWidget* panel, const char* nazov, int index, const QString& popis, const QString& tip, int y) {
    auto* c = Prvok<QCheckBox>(panel, nazov, index);
    c->setText(popis);
    c->setToolTip(tip);
    UmiestniVTwipoch(c, kXPopisuP, y, 6480, 285);
    return c;
  };
  const QString popisZatvaraci = QString::fromUtf8("Zatvárací čas v sekundách");
  const QString tipZatvaraci = QString::fromUtf8(
      "Zadajte zatvárací čas v sekundách - je to čas, čo zariadenie vyhlási alarm po nezatvoreníí dverí (napr. 60 "
      "sec)");
  const QString popisOpakovany = QString::fromUtf8("Opakovaný alarm");
  const QString tipOpakovany =
      QString::fromUtf8("Označte toto políčko, ak si želáte aby siréna bola zapnutá opakovane");
  const QString popisVystupove = QString::fromUtf8("Zariadenie sa používa len na výstupy");
  const QString tipVystupove = QString::fromUtf8(
      "Označte toto políčko, ak zariadenie má len jednu dotykovú plochu a používa sa len na výstupy.");
  const QString popisNezaznamenat = QString::fromUtf8("Nezaznamenať udalosti s kľúčmi");
  const QString tipNezaznamenat = QString::fromUtf8(
      "Označte toto políčko, ak si želáte aby udalosti s kľúčami na tomto zariadení neboli zaznamenané(napríklad ak "
      "zariadenie je inštalované na otváranie dverí záchodov)");
  const QString popisOznacit = QString::fromUtf8("Označiť zariadenie pri generovaní dochádzky");
  const QString tipOznacit = QString::fromUtf8(
      "Označte toto políčko, ak si želáte aby pri generovaní dochádzky toto zariadenie bolo automaticky ponúknuté");
  const QString popisDP = QString::fromUtf8("Pomenovanie dotykovej plochy #%1");
  const QString tipDP1 = QString::fromUtf8(
      "Zadajte pomenovanie dotykovej plochy #1(napr. Vstup, Otvorenie brány, atď.) Objaví sa to v zozname udalostí.");
  const QString tipDP2 = QString::fromUtf8(
      "Zadajte pomenovanie dotykovej plochy #2(napr. Výstup, Zatvorenie brány, atď.) Objaví sa to v zozname "
      "udalostí.");

  // Network lock.
  text(zamok, "txtZatvaraciCasVSec", 0, popisZatvaraci, tipZatvaraci, 240, 900);
  // Index 0 makes these the copies that Zobraz writes and Udaje reads; copies of the same name in
  // other panels follow them through the mirroring.
  box(zamok, "chkOpakovanyAlarm", 0, popisOpakovany, tipOpakovany, 660);
  box(zamok, "chkZariadenieJeVystupove", 0, popisVystupove, tipVystupove, 960);
  box(zamok, "chkNezaznamenatUdalostiSKlucami", 0, popisNezaznamenat, tipNezaznamenat, 1260);
  box(zamok, "chkOznacitPriGenerovaniDochadzky", 0, popisOznacit, tipOznacit, 1560);
  text(zamok, "txtPomenovanieDP1Zamku", 0, popisDP.arg(1), tipDP1, 1980);
  text(zamok, "txtPomenovanieDP2Zamku", 0, popisDP.arg(2), tipDP2, 2400);
  // Lunch-order terminal: four independent menus.
  const QString tipMenu = QString::fromUtf8(
      "Zadajte pomenovanie dotykovej plochy #1(napr.Bezmäsité jedlo, Menu #x, atď.) Objaví sa to v zozname udalostí.");
  // The four fields share a name but not a value: they are left out of the mirroring, and each is
  // read and written by its own index. The rows are 420 twips apart, at 240, 660, 1080 and 1500.
  for (int i = 0; i < 4; ++i)
    text(obedy, "txtPomenovanieDPObjednavacaObedov", i, popisDP.arg(i + 1), tipMenu, 240 + i * 420);
  // Attendance module.
  text(dochadzka, "txtZatvaraciCasVSec", 1, popisZatvaraci, tipZatvaraci, 240, 900);
  box(dochadzka, "chkOpakovanyAlarm", 1, popisOpakovany, tipOpakovany, 660);
  // This field exists once, so it gets no copy number and is reached through a member pointer
  // instead of Kopia.
  txtDochadzkaVstup_ = text(dochadzka, "txtDochadzkaVstup", -1, QString::fromUtf8("Vstupná dotyková plocha"),
                            QString::fromUtf8("Zadajte pomenovanie vstupnej dotykovej plochy(napr. Vstup, Otvorenie "
                                              "brány, atď.) Objaví sa to v zozname udalostí."),
                            1020);
  txtDochadzkaVystup_ = text(dochadzka, "txtDochadzkaVystup", -1, QString::fromUtf8("Výstupná dotyková plocha"),
                             QString::fromUtf8("Zadajte pomenovanie výstupnej dotykovej plochy(napr. Výstup, Odchod, "
                                               "atď.) Objaví sa to v zozname udalostí."),
                             1440);
  txtCasAktualizovanehoTlacitka_ =
      text(dochadzka, "txtCasAktualizovanehoTlacitka", -1, QString::fromUtf8("Čas aktualizovaného tlačidla[sec]"),
           QString::fromUtf8("Zadajte čas aktualizovaného tlačidla v [sec] (ak zadáte 0, tak tlačidlo bude aktívne až "
                             "do nasledujúceho tlačenia 0)"),
           1860, 900);
  Popis(dochadzka, QString::fromUtf8("Dôvody odchodov:"), kXPopisuP, 2280, kSirkaPopisuP);
  lstDovodyOdchodov_ = Prvok<QListWidget>(dochadzka, "lstDovodyOdchodov");
  lstDovodyOdchodov_->setSelectionMode(QAbstractItemView::SingleSelection);
  UmiestniVTwipoch(lstDovodyOdchodov_, kXVstupuP, 2280, kSirkaVstupuP, 1560);
  cmdZmenitDovodOdchodu_ = tlacidlo("cmdZmenitDovodOdchodu", QString::fromUtf8("Zmeniť"),
                                    QString::fromUtf8("Stlačte toto tlačítko, ak si želáte zmeniť dôvod odchodu"),
                                    dochadzka, kXTlacidielP, 2280, kSirkaTlacidielP);
  // Battery module.
  text(bateria, "txtZatvaraciCasVSec", 2, popisZatvaraci, tipZatvaraci, 240, 900);
  box(bateria, "chkOpakovanyAlarm", 2, popisOpakovany, tipOpakovany, 660);
  // Copies are numbered per name, not per panel: the battery panel holds copy 2 of the closing
  // time but copy 1 of this box, because the attendance panel has no such box. Each name needs a
  // copy 0, as Kopia returns null for a number that does not exist and its callers use the pointer
  // unchecked.
  box(bateria, "chkZariadenieJeVystupove", 1, popisVystupove, tipVystupove, 960);
  box(bateria, "chkNezaznamenatUdalostiSKlucami", 1, popisNezaznamenat, tipNezaznamenat, 1260);
  box(bateria, "chkOznacitPriGenerovaniDochadzky", 1, popisOznacit, tipOznacit, 1560);
  box(bateria, "chkNulovatZaznamnikPriNajblizsejKomunikacii", 0,
      QString::fromUtf8("Nulovať záznamník pri najbližšej komunikácii"),
      QString::fromUtf8("Označte toto políčko, ak si želáte vymazať záznamník zariadenia pri najbližšej "
                        "komunikácii(používa sa to pri vytvorení nového zariadenia)"),
      1860);
  text(bateria, "txtPomenovanieDP1Zamku", 1, popisDP.arg(1), tipDP1, 2280);
  text(bateria, "txtPomenovanieDP2Zamku", 1, popisDP.arg(2), tipDP2, 2700);

  // The buttons every panel has, and the lock's phone list.
  const QString tipStandard =
      QString::fromUtf8("Stlačte toto tlačítko, ak si želáte naplniť položky štandardnými nastaveniami");
  const QString tipUdalosti = QString::fromUtf8("Stlačte toto tlačítko, ak si želáte prezerať udalosti");
  const QString tipUdalostiSKlucmi =
      QString::fromUtf8("Stlačte toto tlačítko, ak si želáte prezerať udalosti s kľúčmi");
  // Each panel gets its own pair of buttons, since only one panel is visible at a time. All copies
  // do the same work whatever the panel; just the tip of the events button differs, for the lunch
  // and attendance panels (i is 1 or 2).
  for (int i = 0; i < 4; ++i) {
    auto* s = tlacidlo("cmdStandardneNastavenia", QString::fromUtf8("Štandardné nastavenia"), tipStandard, panely[i],
                       kXTlacidielP, 240, kSirkaTlacidielP, i);
    auto* u =
        tlacidlo("cmdUdalostiSKlucami", QStringLiteral("Udalosti"), i == 1 || i == 2 ? tipUdalostiSKlucmi : tipUdalosti,
                 panely[i], kXTlacidielP, 720, kSirkaTlacidielP, i);
    connect(s, &QPushButton::clicked, this, &frmVlastnostiZariadenia::cmdStandardneNastavenia_Click);
    // The address is read at the click and not captured here, because the field is still empty
    // while the constructor runs.
    connect(u, &QPushButton::clicked, this, [this] { UkazUdalostiPreZariadenie(txtSietovaAdresa_->text()); });
  }
  auto* cmdZoznamTelefonov = tlacidlo(
      "cmdZoznamTelefonov", QString::fromUtf8("Zoznam telefónov"),
      QString::fromUtf8("Stlačte toto tlačítko, ak si želáte prezerat/zmodifikovať zoznam telefónov na diaľkové "
                        "otváranie"),
      zamok, kXTlacidielP, 1200, kSirkaTlacidielP);
  connect(cmdZoznamTelefonov, &QPushButton::clicked, this, [this] {
    const QString adresa = txtSietovaAdresa_->text();
    // An address that is not a number, an empty one included, opens nothing, so the conversion
    // only ever sees numeric text.
    if (platform::IsNumeric(adresa)) UkazTelefonyZariadenia(platform::ToLong(platform::ToNumber(adresa)));
  });

  // The height is what remains below kYZon less a margin of 120: 9060 - 6600 - 120 = 2340 twips.
  ctlCasoveZony_ = new ctlCasoveZony(this);
  UmiestniVTwipoch(ctlCasoveZony_, kXPanela, kYZon, kSirkaPanela, kVyskaOkna - kYZon - 120);

  // Copies of one field stay equal, whoever changes one of them.
  for (const char* nazov : {"txtZatvaraciCasVSec", "txtPomenovanieDP1Zamku", "txtPomenovanieDP2Zamku"})
    for (QLineEdit* t : findChildren<QLineEdit*>(QLatin1String(nazov)))
      connect(t, &QLineEdit::textChanged, this,
              [this, n = QString::fromLatin1(nazov)](const QString& s) { ZrkadliText(n, s); });
  // A new box that appears in several panels has to be added to this list, otherwise its copies
  // drift apart and Udaje, which reads copy 0, misses a change made in another panel. The name is
  // captured as a QString of its own, so the handler does not depend on the loop variable.
  for (const char* nazov : {"chkNezaznamenatUdalostiSKlucami", "chkNulovatZaznamnikPriNajblizsejKomunikacii",
                            "chkOpakovanyAlarm", "chkOznacitPriGenerovaniDochadzky", "chkZariadenieJeVystupove"})
    for (QCheckBox* c : findChildren<QCheckBox*>(QLatin1String(nazov)))
      connect(c, &QCheckBox::toggled, this,
              [this, n = QString::fromLatin1(nazov)](bool b) { ZrkadliZaskrtnutie(n, b); });
  // A device not polled, or whose alarms are ignored, stands out in red.
  for (QCheckBox* c : {chkDocasneVypnutPolling_, chkIgnorovatAlarmySuvisiaceSoZariadenim_})
    connect(c, &QCheckBox::toggled, this, [c](bool b) {
      // The colour is set on a copy of the box's palette, so its other colours stay. The signal
      // comes with a change of state only, which covers a click by the operator as well as the
      // setChecked calls in Zobraz.
      QPalette p = c->palette();
      p.setColor(QPalette::WindowText, b ? QColor(255, 0, 0) : QColor(0, 0, 0));
      c->setPalette(p);
    });
  connect(lstDovodyOdchodov_, &QListWidget::itemSelectionChanged, this,
          &frmVlastnostiZariadenia::lstDovodyOdchodov_Click);
  connect(lstDovodyOdchodov_, &QListWidget::itemDoubleClicked, this,
          &frmVlastnostiZariadenia::cmdZmenitDovodOdchodu_Click);
  connect(cmdZmenitDovodOdchodu_, &QPushButton::clicked, this, &frmVlastnostiZariadenia::cmdZmenitDovodOdchodu_Click);
  // Connected before the list is filled and the lock is chosen below. All panels are hidden at
  // this point, and it is this handler that shows the first one.
  connect(cboTypZariadenia_, &QComboBox::currentIndexChanged, this, &frmVlastnostiZariadenia::cboTypZariadenia_Click);

  PrelozFormular(this);
  PripojKlavesuFormulara(this);

  // The type list; the network lock is chosen first. The list shows the
  // descriptions; each entry keeps its whole text, code included, as its data
  // (a wide list of the desktop would show the blanks and the code).
  for (const QString& polozka : PolozkyTypovZariadeni())
    cboTypZariadenia_->addItem(polozka.left(polozka.lastIndexOf(u'-')).trimmed(), polozka);
  // Filling an empty combo box makes its first entry current. Clearing the choice makes picking
  // the lock a real change even when the lock is entry 0, so the signal is sent and the panel
  // follows. The cleared state itself has no data and cboTypZariadenia_Click returns at once.
  cboTypZariadenia_->setCurrentIndex(-1);
  for (int i = 0; i < cboTypZariadenia_->count(); ++i) {
    if (KodTypuZTextu(cboTypZariadenia_->itemData(i).toString()) == kTypSietovyZamok) {
      cboTypZariadenia_->setCurrentIndex(i);
      break;
    }
  }
}

// Runs for a change in any copy and sets the others, whose own signals come back here. The
// comparison ends that round trip and also spares the field being typed into, where setText would
// move the cursor to the end.
void frmVlastnostiZariadenia::ZrkadliText(const QString& nazov, const QString& text) {
  for (QLineEdit* t : findChildren<QLineEdit*>(nazov))
    if (t->text() != text) t->setText(text);
}

// The same for check boxes: the copies already in the wanted state are skipped, so the signals
// they send in turn find nothing left to do.
void frmVlastnostiZariadenia::ZrkadliZaskrtnutie(const QString& nazov, bool zaskrtnute) {
  for (QCheckBox* c : findChildren<QCheckBox*>(nazov))
    if (c->isChecked() != zaskrtnute) c->setChecked(zaskrtnute);
}

// Hides all type panels before showing one, so two never overlap in the shared rectangle. An empty
// choice changes nothing. It works on the entry's data, not on the shown text, because the type
// code is cut off from the latter.
void frmVlastnostiZariadenia::cboTypZariadenia_Click() {
  if (cboTypZariadenia_->currentData().toString().isEmpty()) return;
  for (const QString& panel : PaneleTypov())
    if (auto* f = findChild<QGroupBox*>(panel)) f->hide();
  // An entry from which no code can be read counts as type 0, so the visibility is still decided
  // in one place, by ViditelnostPreTyp.
  const ViditelnostTypu v = ViditelnostPreTyp(KodTypuZTextu(cboTypZariadenia_->currentData().toString()).value_or(0));
  if (!v.panel.isEmpty())
    if (auto* f = findChild<QGroupBox*>(v.panel)) f->show();
  // Some types have no say about the zone list; for them it keeps the visibility the previously
  // chosen type gave it.
  if (v.menitCasoveZony) ctlCasoveZony_->setVisible(v.casoveZony);
  chkDocasneVypnutPolling_->setVisible(v.boxyKomunikacie);
  chkIgnorovatAlarmySuvisiaceSoZariadenim_->setVisible(v.boxyKomunikacie);
  chkKomunikaciaOK_->setVisible(v.boxyKomunikacie);
}

// Writes the record into the controls, except the type and the zones: those two stay with the
// caller, which sets the combo box and ctlCasoveZony_ itself. Setting a control sends its change
// signal, so the mirroring and the red marking follow without further calls.
void frmVlastnostiZariadenia::Zobraz(const UdajeZariadenia& u) {
  txtSietovaAdresa_->setText(u.sietovaAdresa);
  txtUmiestnenie_->setText(u.umiestnenie);
  txtKontaktnaOsoba_->setText(u.kontaktnaOsoba);
  chkDocasneVypnutPolling_->setChecked(u.nevypytovat);
  chkKomunikaciaOK_->setChecked(u.kommOk);
  chkIgnorovatAlarmySuvisiaceSoZariadenim_->setChecked(u.ignorovatAlarmy);
  // Only copy 0 is written; ZrkadliText and ZrkadliZaskrtnutie carry the value to the copies in
  // the other panels.
  Kopia<QLineEdit>("txtZatvaraciCasVSec")->setText(u.zatvaraciCas);
  Kopia<QCheckBox>("chkOpakovanyAlarm")->setChecked(u.opakovanyAlarm);
  Kopia<QCheckBox>("chkZariadenieJeVystupove")->setChecked(u.zariadenieJeVystupove);
  Kopia<QCheckBox>("chkNezaznamenatUdalostiSKlucami")->setChecked(u.nezaznamenatUdalosti);
  Kopia<QCheckBox>("chkOznacitPriGenerovaniDochadzky")->setChecked(u.oznacitPriDochadzke);
  Kopia<QCheckBox>("chkNulovatZaznamnikPriNajblizsejKomunikacii")->setChecked(u.nulovatZaznamnik);
  Kopia<QLineEdit>("txtPomenovanieDP1Zamku")->setText(u.pomenovanieDP1);
  Kopia<QLineEdit>("txtPomenovanieDP2Zamku")->setText(u.pomenovanieDP2);
  for (int i = 0; i < 4; ++i) Kopia<QLineEdit>("txtPomenovanieDPObjednavacaObedov", i)->setText(u.menu[size_t(i)]);
  txtDochadzkaVstup_->setText(u.dochadzkaVstup);
  txtDochadzkaVystup_->setText(u.dochadzkaVystup);
  txtCasAktualizovanehoTlacitka_->setText(u.casTlacidla);
  // Entries are replaced in place (the selection stays) or appended.
  for (int k = 0; k < u.dovodyOdchodov.size(); ++k) {
    // With three entries in the list and five in the record, entries 0 to 2 get new text and 3 and
    // 4 are appended. Clearing and refilling would drop the selection, and with it the change
    // button.
    if (k < lstDovodyOdchodov_->count())
      lstDovodyOdchodov_->item(k)->setText(u.dovodyOdchodov[k]);
    else if (k == lstDovodyOdchodov_->count())
      lstDovodyOdchodov_->addItem(u.dovodyOdchodov[k]);
  }
}

// The counterpart of Zobraz, which also collects the type and the zone code. It takes the fields
// of all panels, hidden ones included, so the record is complete whichever type is chosen; any
// choice by type is left to the code that receives it.
UdajeZariadenia frmVlastnostiZariadenia::Udaje() const {
  UdajeZariadenia u;
  u.sietovaAdresa = txtSietovaAdresa_->text();
  // The whole entry with its code, as stored in the item data; with nothing chosen this is an
  // empty string.
  u.typ = cboTypZariadenia_->currentData().toString();
  u.umiestnenie = txtUmiestnenie_->text();
  u.kontaktnaOsoba = txtKontaktnaOsoba_->text();
  u.nevypytovat = chkDocasneVypnutPolling_->isChecked();
  u.kommOk = chkKomunikaciaOK_->isChecked();
  u.ignorovatAlarmy = chkIgnorovatAlarmySuvisiaceSoZariadenim_->isChecked();
  u.zatvaraciCas = Kopia<QLineEdit>("txtZatvaraciCasVSec")->text();
  u.opakovanyAlarm = Kopia<QCheckBox>("chkOpakovanyAlarm")->isChecked();
  u.zariadenieJeVystupove = Kopia<QCheckBox>("chkZariadenieJeVystupove")->isChecked();
  u.nezaznamenatUdalosti = Kopia<QCheckBox>("chkNezaznamenatUdalostiSKlucami")->isChecked();
  u.oznacitPriDochadzke = Kopia<QCheckBox>("chkOznacitPriGenerovaniDochadzky")->isChecked();
  u.nulovatZaznamnik = Kopia<QCheckBox>("chkNulovatZaznamnikPriNajblizsejKomunikacii")->isChecked();
  u.pomenovanieDP1 = Kopia<QLineEdit>("txtPomenovanieDP1Zamku")->text();
  u.pomenovanieDP2 = Kopia<QLineEdit>("txtPomenovanieDP2Zamku")->text();
  for (int i = 0; i < 4; ++i) u.menu[size_t(i)] = Kopia<QLineEdit>("txtPomenovanieDPObjednavacaObedov", i)->text();
  u.dochadzkaVstup = txtDochadzkaVstup_->text();
  u.dochadzkaVystup = txtDochadzkaVystup_->text();
  u.casTlacidla = txtCasAktualizovanehoTlacitka_->text();
  for (int k = 0; k < lstDovodyOdchodov_->count(); ++k) u.dovodyOdchodov << lstDovodyOdchodov_->item(k)->text();
  u.kodCasovychZon = ctlCasoveZony_->ZistiKodOznacenychCasovychZon();
  return u;
}

// The flag and the address must be set first: the defaults are computed from Udaje, which reads
// the address field, and depend on the flag. The type is still the one the constructor chose. The
// zones come last and separately, because Zobraz does not touch them.
void frmVlastnostiZariadenia::PripravNoveZariadenie(int sietovaAdresa) {
  bNoveZariadenie_ = true;
  txtSietovaAdresa_->setText(QString::number(sietovaAdresa));
  cmdStandardneNastavenia_Click();
  ctlCasoveZony_->ZobrazZonyZariadenia(sietovaAdresa, KodCasovychZonZariadenia(sietovaAdresa), true, true);
}

// Loads the record of an existing device and fills the window from it. The type arrives through
// the second argument as a number, apart from the record, and has to be matched to an entry of the
// combo box.
void frmVlastnostiZariadenia::PripravZariadenie(int sietovaAdresa) {
  bNoveZariadenie_ = false;
  int typ = 0;
  const UdajeZariadenia u = NacitajZariadenie(sietovaAdresa, &typ);
  Zobraz(u);
  // Filling the list selects nothing and so sends no selection signal; the call brings the change
  // button into line with the empty selection.
  lstDovodyOdchodov_Click();
  // Choosing the entry runs cboTypZariadenia_Click, which swaps the panel. If the device is a
  // network lock, the entry is current already, no signal is sent, and the panel shown by the
  // constructor is the right one.
  for (int i = 0; i < cboTypZariadenia_->count(); ++i) {
    if (KodTypuZTextu(cboTypZariadenia_->itemData(i).toString()) == typ) {
      cboTypZariadenia_->setCurrentIndex(i);
      break;
    }
  }
  ctlCasoveZony_->ZobrazZonyZariadenia(sietovaAdresa, u.kodCasovychZon, true, true);
}

// Starts from what the window holds now, so anything NastavStandardneNastavenia leaves alone keeps
// the operator's unsaved input. Nothing is stored here; the new values reach the save through
// cmdOk_Click.
void frmVlastnostiZariadenia::cmdStandardneNastavenia_Click() {
  UdajeZariadenia u = Udaje();
  NastavStandardneNastavenia(u, bNoveZariadenie_);
  Zobraz(u);
}

// The button is offered only while one reason is selected, which is the same condition
// cmdZmenitDovodOdchodu_Click checks before it asks for a new text.
void frmVlastnostiZariadenia::lstDovodyOdchodov_Click() {
  cmdZmenitDovodOdchodu_->setVisible(lstDovodyOdchodov_->selectedItems().size() == 1);
}

// Reached from the button and from a double click on an entry. It changes the list only; the new
// reason is stored with the rest when Udaje collects the entries for the save.
void frmVlastnostiZariadenia::cmdZmenitDovodOdchodu_Click() {
  const QList<QListWidgetItem*> vybrane = lstDovodyOdchodov_->selectedItems();
  if (vybrane.size() != 1) {
    cmdZmenitDovodOdchodu_->hide();
    return;
  }
  const int k = lstDovodyOdchodov_->row(vybrane.first());
  // The box is prefilled with the reason text taken out of the entry, and the answer is turned
  // back into a full entry with the help of the row k, so the operator edits the bare text.
  const QString odpoved = platform::InputBox(VyzvaDovoduOdchodu(), platform::ApplicationTitle(),
                                             TextDovoduOdchodu(vybrane.first()->text()));
  // An answer for which NovyDovodOdchodu returns no value leaves the entry as it was.
  if (const auto text = NovyDovodOdchodu(odpoved)) vybrane.first()->setText(PolozkaDovoduOdchodu(k, *text));
}

// The outcome is examined in a fixed order: a failed validation first, then a storage error, then
// success. The first two return without closing, so the operator's input stays in the window and
// can be corrected or saved again.
void frmVlastnostiZariadenia::cmdOk_Click() {
  const VysledokUlozeniaZariadenia v = UlozVlastnostiZariadenia(Udaje(), bNoveZariadenie_);
  if (v.overenie) {
    // The validation names the control at fault by its object name. Focus is moved before the
    // message box opens, so the operator is back in that control once the box is closed. Either
    // part may be empty and is then skipped.
    if (!v.overenie->ovladac.isEmpty())
      if (auto* w = findChild<QWidget*>(v.overenie->ovladac)) w->setFocus();
    if (!v.overenie->sprava.isEmpty())
      platform::MsgBox(v.overenie->sprava, platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
    return;
  }
  if (v.chyba) {
    platform::MsgBox(v.SpravaChyby(), platform::MsgButtons::OK, platform::MsgIcon::Critical);
    return;
  }
  // Set only after the save went through and before the window closes; NoveZariadenie and
  // VlastnostiZariadenia read it once exec has returned.
  ulozene_ = true;
  accept();
}

// accept, reject and the closing of the window by its frame all end in done, so the restart below
// cannot be bypassed by the way the operator leaves. QDialog::done comes last, because it ends
// exec and lets the caller go on.
void frmVlastnostiZariadenia::done(int r) {
  // Whether saved or not, the polling starts over with the device set as the
  // window leaves it, reading the devices' stored records anew.
  gPrvyCyklusVypytovania = false;
  gNacitavanieStarychZaznamov = true;
  // The device at this address may be another one than before (a lock
  // replaced, a new device).
  bool cislo = false;
  // The initialiser runs before cislo is tested. The text "12" restarts device 12 alone, while a
  // text that is not a whole number, such as an empty one, restarts the communication without
  // naming a device.
  if (const int adresa = txtSietovaAdresa_->text().toInt(&cislo); cislo)
    ResetujKomunikaciuZariadenia(adresa, bNoveZariadenie_);
  else
    ResetujKomunikaciu();
  QDialog::done(r);
}

// The window must be prepared before exec, which blocks until it closes. The answer comes from
// Ulozene, so a caller learns whether anything was stored and its list needs reading again.
bool NoveZariadenie(int sietovaAdresa) {
  frmVlastnostiZariadenia okno(HlavneOknoAplikacie());
  okno.PripravNoveZariadenie(sietovaAdresa);
  okno.exec();
  return okno.Ulozene();
}

// Differs from NoveZariadenie only in the preparation: the stored record is loaded, and the save
// then treats the device as an existing one.
bool VlastnostiZariadenia(int sietovaAdresa) {
  frmVlastnostiZariadenia okno(HlavneOknoAplikacie());
  okno.PripravZariadenie(sietovaAdresa);
  okno.exec();
  return okno.Ulozene();
}
