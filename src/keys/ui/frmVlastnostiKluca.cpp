/*
 * Builds and runs the dialog for one key, either a new one or one already stored. The read-only
 * state of the identifier box is the mode: unlocked means a new key, and it decides whether the
 * reader is polled, whether closing releases the pause and whether OK saves a new record. The
 * constructor creates and connects the controls and fills the lists; PripravNovyKluc or NaplnKluc
 * must then set the mode before exec(). Groups are matched by row text, and devices by the address
 * parsed from theirs, which also finds their zone control.
 */
#include "keys/ui/frmVlastnostiKluca.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <limits>

#include "common/Preloz.h"
#include "devices/ui/ctlCasoveZony.h"
#include "keys/IdentifikatorKluca.h"
#include "keys/UlozenieKluca.h"
#include "keys/VlastnostiKluca.h"
#include "keys/ui/KeyWindows.h"
#include "link/KomunikacnyPort.h"
#include "link/PosliPrikaz.h"
#include "link/ui/LinkWindows.h"
#include "platform/Dialogs.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/OblastFotky.h"
#include "ui/OknoZoznamu.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"
#include "ui/WrapButton.h"
#include "ui/frmVolba.h"

namespace {

// Layout constants are in twips. A row step of 420 with boxes 315 high leaves 105 between the
// fields.
constexpr int kSirkaOkna = 11400, kVyskaOkna = 8340;
constexpr int kXPopisu = 120, kSirkaPopisu = 1860, kXVstupu = 2040;
constexpr int kVyskaVstupu = 315, kRiadok = 420;

// The parent widget owns the control. A negative index means a control that is not part of an
// array, so it gets no index property.
template <typename T>
T* Prvok(QWidget* rodic, const char* nazov, int index = -1) {
  auto* w = new T(rodic);
  w->setObjectName(QLatin1String(nazov));
  if (index >= 0) w->setProperty("index", index);
  return w;
}

QLabel* Popis(QWidget* rodic, int index, const QString& text, int x, int y, int sirka = kSirkaPopisu) {
  auto* l = Prvok<QLabel>(rodic, "lblPopis", index);
  l->setText(text);
  // The label sits 30 twips lower than the box it belongs to, as it is 255 high against 315, which
  // centres it on the box.
  UmiestniVTwipoch(l, x, y + 30, sirka, 255);
  return l;
}

QCheckBox* Zaskrtavacie(QWidget* rodic, const char* nazov, const QString& text, const QString& tip, int y) {
  auto* c = Prvok<QCheckBox>(rodic, nazov);
  c->setText(text);
  c->setToolTip(tip);
  // The width of 6000 ends at 6120, short of the photo, which starts at 6720.
  UmiestniVTwipoch(c, kXPopisu, y, 6000, 285);
  return c;
}

}  // namespace

// The identifier is stored before Form_Load runs, because Form_Load reads the devices and their
// zone codes for it. The other data of the key are not loaded here.
frmVlastnostiKluca::frmVlastnostiKluca(const QString& identifikator, QWidget* parent)
    : QDialog(parent), ulozenyIdentifikator_(identifikator) {
  setObjectName(QStringLiteral("frmVlastnostiKluca"));
  setWindowTitle(QStringLiteral("Vlastnosti kľúča"));
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  setFixedSize(TwipsNaPixely(kSirkaOkna), TwipsNaPixely(kVyskaOkna));

  // Identifier and owner.
  int y = 120;
  Popis(this, 0, QStringLiteral("Identifikátor kľúča"), kXPopisu, y);
  txtIdentifikatorKluca_ = Prvok<QLineEdit>(this, "txtIdentifikatorKluca");
  txtIdentifikatorKluca_->setToolTip(
      QStringLiteral("Zadajte identifikátor kľúča, prípadne priložte k dotykovej ploche"));
  UmiestniVTwipoch(txtIdentifikatorKluca_, kXVstupu, y, 2520, kVyskaVstupu);
  cmdGenerovanieKoduPreKlavesnicu_ =
      TlacidloStlpca(this, "cmdGenerovanieKoduPreKlavesnicu", QStringLiteral("..."),
                     QStringLiteral("Stlačte toto tlačítko, ak si želáte generovať kód pre klávesnicu"));
  UmiestniVTwipoch(cmdGenerovanieKoduPreKlavesnicu_, kXVstupu + 2580, y, 375, kVyskaVstupu);
  y += kRiadok;
  Popis(this, 1, QStringLiteral("Meno majiteľa"), kXPopisu, y);
  txtMenoMajitela_ = Prvok<QLineEdit>(this, "txtMenoMajitela");
  txtMenoMajitela_->setToolTip(QStringLiteral("Zadajte meno majiteľa kľúča"));
  UmiestniVTwipoch(txtMenoMajitela_, kXVstupu, y, 4020, kVyskaVstupu);
  cmdVolbaMena_ = TlacidloStlpca(this, "cmdVolbaMena", QStringLiteral("..."),
                                 QStringLiteral("Stlačte toto tlačítko, ak si želáte zvoliť meno zo zoznamu"));
  UmiestniVTwipoch(cmdVolbaMena_, kXVstupu + 4080, y, 375, kVyskaVstupu);
  y += kRiadok;
  Popis(this, 5, QStringLiteral("Poradové číslo"), kXPopisu, y);
  txtPoradoveCislo_ = Prvok<QLineEdit>(this, "txtPoradoveCislo");
  txtPoradoveCislo_->setToolTip(
      QStringLiteral("Ak s jedným menom existuje viac kľúčov, tak tu môžete zadať poradové číslo"));
  UmiestniVTwipoch(txtPoradoveCislo_, kXVstupu, y, 900, kVyskaVstupu);
  cmdGenerujPoradoveCislo_ = TlacidloStlpca(this, "cmdGenerujPoradoveCislo", QStringLiteral("..."),
                                            QStringLiteral("Generovanie poradového čísla pre príslušné meno"));
  UmiestniVTwipoch(cmdGenerujPoradoveCislo_, kXVstupu + 960, y, 375, kVyskaVstupu);
  y += kRiadok;
  Popis(this, 2, QStringLiteral("Poznámka"), kXPopisu, y);
  txtPoznamka_ = Prvok<QLineEdit>(this, "txtPoznamka");
  txtPoznamka_->setToolTip(QStringLiteral("Sem môžete napísať poznámku súvisiacu s majiteľom kľúča"));
  UmiestniVTwipoch(txtPoznamka_, kXVstupu, y, 4455, kVyskaVstupu);
  y += kRiadok;
  Popis(this, 3, QStringLiteral("Poschodie"), kXPopisu, y);
  txtPoschodie_ = Prvok<QLineEdit>(this, "txtPoschodie");
  txtPoschodie_->setToolTip(QStringLiteral("Sem môžete zadať poschodie"));
  UmiestniVTwipoch(txtPoschodie_, kXVstupu, y, 900, kVyskaVstupu);
  Popis(this, 4, QStringLiteral("Číslo bytu"), kXVstupu + 1200, y, 1200);
  txtCisloBytu_ = Prvok<QLineEdit>(this, "txtCisloBytu");
  txtCisloBytu_->setToolTip(QStringLiteral("Sem môžete zadať číslo bytu"));
  UmiestniVTwipoch(txtCisloBytu_, kXVstupu + 2400, y, 900, kVyskaVstupu);

  // Flags.
  y += kRiadok + 60;
  chkVyvolatAlarmPriPouzitiKluca_ = Zaskrtavacie(
      this, "chkVyvolatAlarmPriPouzitiKluca", QStringLiteral("Vyvolať alarm pri použití kľúča"),
      QStringLiteral("Označte toto políčko, ak si želáte aby pri použití kľúča bolo vyvolané varovanie"), y);
  // Here and in the calls below, y is advanced inside the last argument, so each box lies 315
  // under the previous one. The first is at 2280 and the sixth at 3855.
  chkNezahrnutDoDochadzky_ = Zaskrtavacie(
      this, "chkNezahrnutDoDochadzky", QStringLiteral("Nezahrnúť kľúč do dochádzky"),
      QStringLiteral("Označte toto políčko, ak si želáte aby tento kľúč nebol zahrnutý do dochádzkového súboru"),
      y += 315);
  chkNezaznamenatUdalostiSKlucom_ = Zaskrtavacie(
      this, "chkNezaznamenatUdalostiSKlucom", QStringLiteral("Nezaznamenat udalosti s kľúčom"),
      QStringLiteral("Označte toto políčko, ak si želáte aby udalosti s týmto kľúčom neboli zaznamenané"), y += 315);
  chkNavsteva_ = Zaskrtavacie(
      this, "chkNavsteva", QStringLiteral("Návšteva"),
      QStringLiteral("Označte toto políčko, ak si želáte aby tento kľúč bol zvlášť vyznačený v inventúre kľúčov"),
      y += 315);
  chkPravoNaHlasovanie_ =
      Zaskrtavacie(this, "chkPravoNaHlasovanie", QStringLiteral("Právo na hlasovanie"),
                   QStringLiteral("Označte toto políčko, ak majiteľ kľúča má právo na hlasovanie"), y += 315);
  chkRozhodovaciModul_ =
      Zaskrtavacie(this, "chkRozhodovaciModul", QStringLiteral("Kľúč je časťou rozhodovacieho modulu"),
                   QStringLiteral("Označte toto políčko, ak tento kľúč je kľúčom rozhodovacieho modulu"), y += 315);
  // Narrowed from 6000 so that the box ends at 120 + 4200 = 4320 and leaves room for the frame
  // that starts at 4440 beside it.
  chkRozhodovaciModul_->setFixedWidth(TwipsNaPixely(4200));

  fraRozhodovaciModul_ = Prvok<QGroupBox>(this, "fraRozhodovaciModul");
  fraRozhodovaciModul_->setTitle(QStringLiteral("Rozhodovací modul"));
  fraRozhodovaciModul_->setToolTip(
      QStringLiteral("Rozhodovací modul sa používa napr. pri funkcii \"Osobná kontrola\""));
  // With y at 3855 the frame spans 3555 to 4215, which keeps it above the assignment part at 4500.
  UmiestniVTwipoch(fraRozhodovaciModul_, 4440, y - 300, 2160, 660);
  skupinaRozhodovaciModul_ = new QButtonGroup(this);
  for (int i = 0; i < 2; ++i) {
    optRozhodovaciModulAnoNie_[i] = Prvok<QRadioButton>(fraRozhodovaciModul_, "optRozhodovaciModulAnoNie", i);
    optRozhodovaciModulAnoNie_[i]->setText(i == 0 ? QStringLiteral("Áno") : QStringLiteral("Nie"));
    UmiestniVTwipoch(optRozhodovaciModulAnoNie_[i], 120 + i * 1020, 300, 900, 255);
    // The button ids are 0 for yes and 1 for no; cmdOk_Click reads the choice back through them.
    skupinaRozhodovaciModul_->addButton(optRozhodovaciModulAnoNie_[i], i);
  }
  fraRozhodovaciModul_->hide();

  // Photo and voice prompt, right of the fields.
  picFotka_ = new OblastFotky(this);
  UmiestniVTwipoch(picFotka_, 6720, 120, 2460, 3000);
  lblHlasovaVyzva_ = Prvok<QLabel>(this, "lblHlasovaVyzva");
  lblHlasovaVyzva_->setWordWrap(true);
  lblHlasovaVyzva_->setAlignment(Qt::AlignCenter);
  UmiestniVTwipoch(lblHlasovaVyzva_, 9300, 120, 1980, 720);
  cmdZmenitHlasovuVyzvu_ = TlacidloStlpca(
      this, "cmdZmenitHlasovuVyzvu", QStringLiteral("Hlasové výzvy"),
      QStringLiteral("Stlačte toto tlačítko, ak si želáte zmodifikovať vlastnosti hlasovej výzvy pre tento kľúč"));
  UmiestniVTwipoch(cmdZmenitHlasovuVyzvu_, 9300, 900, 1980, 420);
  cmdUdalostiSKlucom_ = Prvok<QPushButton>(this, "cmdUdalostiSKlucom");
  cmdUdalostiSKlucom_->setText(QStringLiteral("Udalosti s kľúčom"));
  cmdUdalostiSKlucom_->setToolTip(QStringLiteral("Stlačte toto tlačítko, ak si želáte prezerať udalosti s kľúčom"));
  // Qt makes push buttons in a dialog auto-default. Switching it off keeps Enter on this button
  // from taking over from OK.
  cmdUdalostiSKlucom_->setAutoDefault(false);
  cmdUdalostiSKlucom_->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  UmiestniVTwipoch(cmdUdalostiSKlucom_, 9300, 1380, 1980, 600);

  // Assignment: groups or devices with their zones.
  const int yPriradenia = 4500;
  fraPriradenie_ = Prvok<QGroupBox>(this, "fraPriradenie");
  fraPriradenie_->setTitle(QStringLiteral("Priradenie kľúča"));
  UmiestniVTwipoch(fraPriradenie_, kXPopisu, yPriradenia, 2400, 1020);
  optPriradenie_[0] = Prvok<QRadioButton>(fraPriradenie_, "optPriradenie", 0);
  optPriradenie_[0]->setText(QStringLiteral("Do skupiny"));
  optPriradenie_[0]->setToolTip(QStringLiteral("Zvoľte si túto možnosť, ak si želáte zaradiť kľúč do skupiny"));
  optPriradenie_[1] = Prvok<QRadioButton>(fraPriradenie_, "optPriradenie", 1);
  optPriradenie_[1]->setText(QStringLiteral("Priamo na zariadenie"));
  optPriradenie_[1]->setToolTip(
      QStringLiteral("Zvoľte si túto možnosť, ak si želáte priradiť kľúč priamo na zariadenie"));
  UmiestniVTwipoch(optPriradenie_[0], 120, 300, 2200, 285);
  UmiestniVTwipoch(optPriradenie_[1], 120, 630, 2200, 285);

  fraPriradenieDoSkupiny_ = Prvok<QGroupBox>(this, "fraPriradenieDoSkupiny");
  fraPriradenieDoSkupiny_->setTitle(QStringLiteral("Zaradenie kľúča do skupiny"));
  UmiestniVTwipoch(fraPriradenieDoSkupiny_, 2640, yPriradenia, 6540, 3180);
  lstSkupiny_ = Prvok<QListWidget>(fraPriradenieDoSkupiny_, "lstSkupiny");
  UmiestniVTwipoch(lstSkupiny_, 120, 300, 6300, 2760);
  fraPriradenieNaZariadenie_ = Prvok<QGroupBox>(this, "fraPriradenieNaZariadenie");
  fraPriradenieNaZariadenie_->setTitle(QStringLiteral("Priradenie priamo na zariadenie"));
  // This frame has the same rectangle as the group frame, so just one of the two may be shown at a
  // time. cmdOk_Click also takes the kind of assignment from which one is hidden.
  UmiestniVTwipoch(fraPriradenieNaZariadenie_, 2640, yPriradenia, 6540, 3180);
  lstZariadenia_ = Prvok<QListWidget>(fraPriradenieNaZariadenie_, "lstZariadenia");
  UmiestniVTwipoch(lstZariadenia_, 120, 300, 3240, 2760);
  fraPriradenieDoSkupiny_->hide();
  fraPriradenieNaZariadenie_->hide();
  // The zone control of address 0 exists from the start; the others come with their devices.
  ctlCasoveZony_[0] = Prvok<ctlCasoveZony>(fraPriradenieNaZariadenie_, "ctlCasoveZony", 0);
  // Controls created later in Form_Load copy this geometry, so this one must be placed before
  // then.
  UmiestniVTwipoch(ctlCasoveZony_[0], 3480, 300, 2940, 2760);
  ctlCasoveZony_[0]->hide();

  chkAutomatickyGenerovatNoveMenoAPoradoveCislo_ = Zaskrtavacie(
      this, "chkAutomatickyGenerovatNoveMenoAPoradoveCislo",
      QStringLiteral("Automaticky generovať nové meno a poradové číslo"),
      QStringLiteral("Označte toto políčko, ak si želáte aby systém automaticky ponechal pôvodné meno majiteľa a "
                     "vygeneroval ďalšie poradové číslo"),
      yPriradenia + 3300);
  // Stays hidden, and so unticked, until the identifier is open for entry.
  chkAutomatickyGenerovatNoveMenoAPoradoveCislo_->hide();

  cmdPodobnyKluc_ =
      TlacidloStlpca(this, "cmdPodobnyKluc", QStringLiteral("&Vytvoriť kľúč s podobnými vlastnosťami"),
                     QStringLiteral("Stlačte toto tlačítko, ak si želáte vytvoriť kľúč s podobnými vlastnosťami"));
  UmiestniVTwipoch(cmdPodobnyKluc_, 9300, yPriradenia + 60, 1980, 780);
  // Offered once NaplnKluc has filled in a stored key; making the copy hides it again.
  cmdPodobnyKluc_->hide();
  cmdOk_ = TlacidloStlpca(this, "cmdOk", QStringLiteral("OK"),
                          QStringLiteral("Stlačte toto tlačítko, ak si želáte potvrdiť údaje"));
  cmdOk_->setDefault(true);
  cmdOk_->setAutoDefault(true);
  UmiestniVTwipoch(cmdOk_, 9300, yPriradenia + 2160, 1980, 450);
  cmdNaspat_ = TlacidloStlpca(this, "cmdNaspat", QStringLiteral("&Naspäť"), QString());
  UmiestniVTwipoch(cmdNaspat_, 9300, yPriradenia + 2700, 1980, 450);

  timZadanieIdentifikatora_ = new QTimer(this);
  timZadanieIdentifikatora_->setObjectName(QStringLiteral("timZadanieIdentifikatora"));
  // The tick is one millisecond, but the timer does not run yet. It is started when the identifier
  // is opened for entry and stopped in done().
  timZadanieIdentifikatora_->setInterval(1);

  connect(cmdOk_, &QPushButton::clicked, this, &frmVlastnostiKluca::cmdOk_Click);
  connect(cmdNaspat_, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdPodobnyKluc_, &QPushButton::clicked, this, &frmVlastnostiKluca::cmdPodobnyKluc_Click);
  connect(cmdGenerovanieKoduPreKlavesnicu_, &QPushButton::clicked, this,
          &frmVlastnostiKluca::cmdGenerovanieKoduPreKlavesnicu_Click);
  connect(cmdGenerujPoradoveCislo_, &QPushButton::clicked, this, &frmVlastnostiKluca::cmdGenerujPoradoveCislo_Click);
  connect(cmdVolbaMena_, &QPushButton::clicked, this, &frmVlastnostiKluca::cmdVolbaMena_Click);
  connect(cmdZmenitHlasovuVyzvu_, &QPushButton::clicked, this, &frmVlastnostiKluca::cmdZmenitHlasovuVyzvu_Click);
  connect(cmdUdalostiSKlucom_, &QPushButton::clicked, this, &frmVlastnostiKluca::cmdUdalostiSKlucom_Click);
  connect(chkRozhodovaciModul_, &QCheckBox::toggled, this, &frmVlastnostiKluca::chkRozhodovaciModul_Click);
  // A change of choice makes both radio buttons emit toggled. Reacting just to the one switched on
  // matters, because the one switched off would otherwise bring up its own frame.
  for (int i = 0; i < 2; ++i)
    connect(optPriradenie_[i], &QRadioButton::toggled, this, [this, i](bool zapnute) {
      if (zapnute) optPriradenie_Click(i);
    });
  // Two signals lead to the same handler: the first covers a move to another row, the second a
  // tick set or removed on a row. Both change which zone control has to be seen.
  connect(lstZariadenia_, &QListWidget::currentRowChanged, this, &frmVlastnostiKluca::lstZariadenia_Click);
  connect(lstZariadenia_, &QListWidget::itemChanged, this, &frmVlastnostiKluca::lstZariadenia_Click);
  // textChanged also fires for setText and clear, so the label follows identifiers that come from
  // the reader, the generator or a loaded key, not just typed ones.
  connect(txtIdentifikatorKluca_, &QLineEdit::textChanged, this, &frmVlastnostiKluca::ZobrazStavHlasovejVyzvy);
  connect(timZadanieIdentifikatora_, &QTimer::timeout, this, &frmVlastnostiKluca::timZadanieIdentifikatora_Timer);

  PripojKlavesuFormulara(this);
  // Must follow the connections: ticking the group option in Form_Load shows the group frame
  // through the toggled handler.
  Form_Load();
}

frmVlastnostiKluca::~frmVlastnostiKluca() {
  // A window that goes without closing (a test, the program's end) gives its pause back too
  // (the member's own end).
}

// Sets the length limits from the database fields, fills both lists with unticked rows and makes
// sure that each device has a zone control. Ticks for an existing key are added later by
// NaplnKluc.
void frmVlastnostiKluca::Form_Load() {
  PrelozFormular(this);
  txtIdentifikatorKluca_->setMaxLength(DlzkaPolaKluca(QStringLiteral("identifikator_kluca")));
  const std::pair<QLineEdit*, const char*> dlzky[] = {{txtCisloBytu_, "cislo_bytu"},
                                                      {txtPoschodie_, "poschodie"},
                                                      {txtMenoMajitela_, "meno_majitela"},
                                                      {txtPoznamka_, "poznamka"}};
  for (const auto& [box, pole] : dlzky) {
    const int dlzka = DlzkaPolaKluca(QString::fromLatin1(pole));
    // A memo field (size 0) has no limit; a line box has one unless told.
    box->setMaxLength(dlzka > 0 ? dlzka : std::numeric_limits<int>::max());
  }
  // A limit of 0 would let nothing be typed into the identifier, so it is replaced by 32767, the
  // usual limit of a QLineEdit.
  if (txtIdentifikatorKluca_->maxLength() <= 0) txtIdentifikatorKluca_->setMaxLength(32767);

  lstZariadenia_->clear();
  // The device list is asked for with the stored identifier, so each row can come with the zone
  // code that belongs to this key.
  for (const ZariadenieKluca& z : ZariadeniaPreKluc(ulozenyIdentifikator_)) {
    // Constructing the item with the list as its parent also appends it, so no separate add is
    // needed.
    auto* riadok = new QListWidgetItem(z.text, lstZariadenia_);
    riadok->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    riadok->setCheckState(Qt::Unchecked);
    // A control is created once per address. A device at address 0 reuses the one from the
    // constructor; one at address 5, say, gets a new hidden control with index 5, kept in the map
    // under 5.
    ctlCasoveZony* zony = ZonyZariadenia(z.adresa);
    if (!zony) {
      zony = Prvok<ctlCasoveZony>(fraPriradenieNaZariadenie_, "ctlCasoveZony", z.adresa);
      zony->setGeometry(ctlCasoveZony_[0]->geometry());
      zony->hide();
      ctlCasoveZony_[z.adresa] = zony;
    }
    zony->ZobrazZonyZariadenia(z.adresa, static_cast<quint8>(z.kodZon), false, false);
  }
  lstSkupiny_->clear();
  for (const QString& skupina : SkupinyMajitelov()) {
    auto* riadok = new QListWidgetItem(skupina, lstSkupiny_);
    riadok->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    riadok->setCheckState(Qt::Unchecked);
  }
  // The default assignment is to a group. It stays for a key that has neither groups nor devices.
  optPriradenie_[0]->setChecked(true);
  picFotka_->NastavFotku(std::nullopt);
  ZobrazStavHlasovejVyzvy();
}

// Looks up without inserting, so an unknown address gives nullptr and leaves no empty entry in the
// map, whose values lstZariadenia_Click uses unchecked.
ctlCasoveZony* frmVlastnostiKluca::ZonyZariadenia(int adresa) const {
  const auto it = ctlCasoveZony_.find(adresa);
  return it == ctlCasoveZony_.end() ? nullptr : it->second;
}

// The lock has no flag of its own; changing the read-only state anywhere else would also change
// what OK and done() do.
bool frmVlastnostiKluca::JeOdomknuty() const { return !txtIdentifikatorKluca_->isReadOnly(); }

// The locked box takes the dialog's button colour as its background to show that it cannot be
// edited. Unlocking puts the normal base colour back.
void frmVlastnostiKluca::NastavZamok(bool zamknuty) {
  txtIdentifikatorKluca_->setReadOnly(zamknuty);
  QPalette p = txtIdentifikatorKluca_->palette();
  p.setColor(QPalette::Base, zamknuty ? palette().color(QPalette::Button) : palette().color(QPalette::Base));
  txtIdentifikatorKluca_->setPalette(p);
}

// Opens the window for a key not stored yet. The reader state is emptied before the timer starts,
// so that polling begins afresh.
void frmVlastnostiKluca::PripravNovyKluc() {
  ulozenyIdentifikator_.clear();
  // The pause is taken just once; emplace on one already held would destroy it and take another.
  if (!prestavka_) prestavka_.emplace();
  NastavZamok(false);
  cmdGenerovanieKoduPreKlavesnicu_->show();
  citacka_.Vyprazdni();
  timZadanieIdentifikatora_->start();
  chkAutomatickyGenerovatNoveMenoAPoradoveCislo_->show();
}

// Loads a stored key and locks its identifier. It only adds ticks to the lists and never removes
// them, so it relies on the unticked rows that Form_Load has just made.
void frmVlastnostiKluca::NaplnKluc(const QString& id) {
  const KlucVOkne k = NacitajKluc(id);
  txtIdentifikatorKluca_->setText(id);
  NastavZamok(true);
  cmdGenerovanieKoduPreKlavesnicu_->hide();
  txtPoradoveCislo_->setText(k.poradoveCislo);
  txtMenoMajitela_->setText(k.meno);
  txtCisloBytu_->setText(k.cisloBytu);
  txtPoschodie_->setText(k.poschodie);
  txtPoznamka_->setText(k.poznamka);
  chkVyvolatAlarmPriPouzitiKluca_->setChecked(k.alarm);
  chkNezahrnutDoDochadzky_->setChecked(k.nezahrnutDoDochadzky);
  chkNavsteva_->setChecked(k.navsteva);
  chkNezaznamenatUdalostiSKlucom_->setChecked(k.nezaznamenatUdalosti);
  chkPravoNaHlasovanie_->setChecked(k.pravoNaHlasovanie);
  // The stored value is one higher than the button index: 1 ticks button 0 (yes) and 2 ticks
  // button 1 (no). Any other value means that the key is not part of the module.
  if (k.rozhodovaciModul == 1 || k.rozhodovaciModul == 2) {
    optRozhodovaciModulAnoNie_[k.rozhodovaciModul - 1]->setChecked(true);
    chkRozhodovaciModul_->setChecked(true);
  } else {
    chkRozhodovaciModul_->setChecked(false);
  }
  // Called directly because toggled is not emitted when the box already had the wanted state.
  chkRozhodovaciModul_Click();
  picFotka_->NastavFotku(RozlozZaznamFotky(k.fotka));

  // A group of the key without a row of the same text in the list gets no tick.
  for (const QString& skupina : k.skupiny)
    for (int i = 0; i < lstSkupiny_->count(); ++i)
      if (lstSkupiny_->item(i)->text() == skupina) lstSkupiny_->item(i)->setCheckState(Qt::Checked);
  if (!k.skupiny.isEmpty()) optPriradenie_[0]->setChecked(true);
  for (int adresa : k.adresy)
    for (int i = 0; i < lstZariadenia_->count(); ++i)
      if (AdresaZRiadkuZariadenia(lstZariadenia_->item(i)->text()) == adresa)
        lstZariadenia_->item(i)->setCheckState(Qt::Checked);
  // Comes after the test for groups, so a key that has both opens with the device list in front.
  if (!k.adresy.empty()) optPriradenie_[1]->setChecked(true);
  // Refreshes the zone control for the current row now that the ticks are final.
  lstZariadenia_Click();
  cmdPodobnyKluc_->show();
}

// The window lives on the stack and exec() blocks, so this returns after the user has closed it,
// possibly with several keys saved in between.
void frmVlastnostiKluca::NovyKluc() {
  frmVlastnostiKluca okno(QString(), HlavneOknoAplikacie());
  okno.PripravNovyKluc();
  okno.exec();
}

// The identifier is used twice: the constructor needs it for the devices' zone codes, NaplnKluc
// for everything else.
void frmVlastnostiKluca::VlastnostiKluca(const QString& id) {
  frmVlastnostiKluca okno(id, HlavneOknoAplikacie());
  okno.NaplnKluc(id);
  okno.exec();
}

// accept(), reject(), Escape and the close button all end here, which makes it the one place to
// stop polling and release the pause. In the locked state no pause was taken, so there is none to
// release.
void frmVlastnostiKluca::done(int r) {
  timZadanieIdentifikatora_->stop();
  if (JeOdomknuty()) prestavka_.reset();
  QDialog::done(r);
}

// Turns the window into the entry of another key. The note, floor, flat, flags, ticks and zones
// stay as they are, while the identifier and photo are emptied. Used by its button and by
// cmdOk_Click after a new key is saved.
void frmVlastnostiKluca::cmdPodobnyKluc_Click() {
  // The lock must be tested before NastavZamok(false) opens it. In a window that is already
  // unlocked, the pause is held from before.
  if (!JeOdomknuty() && !prestavka_) prestavka_.emplace();
  NastavZamok(false);
  txtIdentifikatorKluca_->clear();
  // When ticked, the owner's name is kept and the number for it is generated anew; otherwise the
  // name is cleared. In a window opened on a stored key the box has not been shown yet, so the
  // first copy starts without a name.
  if (chkAutomatickyGenerovatNoveMenoAPoradoveCislo_->isChecked())
    cmdGenerujPoradoveCislo_Click();
  else
    txtMenoMajitela_->clear();
  chkAutomatickyGenerovatNoveMenoAPoradoveCislo_->show();
  cmdPodobnyKluc_->hide();
  timZadanieIdentifikatora_->start();
  picFotka_->NastavFotku(std::nullopt);
}

void frmVlastnostiKluca::cmdGenerovanieKoduPreKlavesnicu_Click() {
  // Without a generated code the box keeps its text.
  if (const auto id = GenerujKodPreKlavesnicu()) txtIdentifikatorKluca_->setText(*id);
}

// The number depends on the name now in the box, so the name has to be set first, as
// cmdVolbaMena_Click does.
void frmVlastnostiKluca::cmdGenerujPoradoveCislo_Click() {
  txtPoradoveCislo_->setText(DalsiePoradoveCislo(txtMenoMajitela_->text()));
}

void frmVlastnostiKluca::cmdVolbaMena_Click() {
  const QString meno = frmVolba::Volba(Preloz(QStringLiteral("Meno majiteľa")), DotazMienMajitelov());
  // An empty result counts as no choice and leaves both the name and the number untouched.
  if (meno.isEmpty()) return;
  txtMenoMajitela_->setText(meno);
  cmdGenerujPoradoveCislo_Click();
}

// Both frames are hidden before one is shown, as they cover the same place.
void frmVlastnostiKluca::optPriradenie_Click(int index) {
  fraPriradenieDoSkupiny_->hide();
  fraPriradenieNaZariadenie_->hide();
  (index == 0 ? fraPriradenieDoSkupiny_ : fraPriradenieNaZariadenie_)->show();
}

// Shows the zones of the current device, and just when that device is ticked. All controls are
// hidden first because they lie on top of each other; with no current row none is shown.
void frmVlastnostiKluca::lstZariadenia_Click() {
  for (auto& [adresa, zony] : ctlCasoveZony_) zony->hide();
  const QListWidgetItem* riadok = lstZariadenia_->currentItem();
  if (!riadok) return;
  if (ctlCasoveZony* zony = ZonyZariadenia(AdresaZRiadkuZariadenia(riadok->text())))
    zony->setVisible(riadok->checkState() == Qt::Checked);
}

void frmVlastnostiKluca::chkRozhodovaciModul_Click() {
  // Hiding the frame does not clear the radio choice inside it, which is why cmdOk_Click passes on
  // the tick and the choice separately.
  fraRozhodovaciModul_->setVisible(chkRozhodovaciModul_->isChecked());
}

// Runs on each change of the identifier text. Both branches set the text, size, weight and colour,
// since the label still carries the look of the previous result.
void frmVlastnostiKluca::ZobrazStavHlasovejVyzvy() {
  QFont pismo = lblHlasovaVyzva_->font();
  QPalette farby = lblHlasovaVyzva_->palette();
  if (PocetHlasovychVyziev(txtIdentifikatorKluca_->text()) > 0) {
    lblHlasovaVyzva_->setText(Preloz(QStringLiteral("Existuje hlasová výzva")));
    pismo.setPointSize(12);
    pismo.setBold(true);
    farby.setColor(QPalette::WindowText, QColor(0, 0, 255));
  } else {
    lblHlasovaVyzva_->setText(Preloz(QStringLiteral("hlasová výzva nie je definovaná")));
    pismo.setPointSize(8);
    pismo.setBold(false);
    farby.setColor(QPalette::WindowText, QColor(0, 0, 0));
  }
  lblHlasovaVyzva_->setFont(pismo);
  lblHlasovaVyzva_->setPalette(farby);
}

// Voice prompts belong to an identifier, so it is checked before their window opens: a blank one
// brings a message, and one that fails the check sends the focus back to the box.
void frmVlastnostiKluca::cmdZmenitHlasovuVyzvu_Click() {
  if (txtIdentifikatorKluca_->text().trimmed().isEmpty()) {
    txtIdentifikatorKluca_->setFocus();
    platform::MsgBox(Preloz(QStringLiteral("Treba zadať identifikátor kľúča")), platform::MsgButtons::OK,
                     platform::MsgIcon::Exclamation);
    return;
  }
  if (!JeKorektnyIdentifikatorKluca(txtIdentifikatorKluca_->text(), true)) {
    txtIdentifikatorKluca_->setFocus();
    return;
  }
  UkazHlasoveVyzvyKluca(txtIdentifikatorKluca_->text());
  // The identifier has not changed, so textChanged will not refresh the label after prompts were
  // added or removed.
  ZobrazStavHlasovejVyzvy();
}

void frmVlastnostiKluca::cmdUdalostiSKlucom_Click() {
  // Takes the identifier from the box, not the one the window was opened with, so it follows an
  // entry in progress.
  UkazUdalostiSKlucamiSFiltrom(QString(), txtIdentifikatorKluca_->text());
}

// Each tick gives the reader one step and returns at once without a port or in the locked state. A
// step that yields an identifier overwrites what is in the box; one that yields nothing leaves the
// text alone.
void frmVlastnostiKluca::timZadanieIdentifikatora_Timer() {
  if (!gKomunikacnyPort || !JeOdomknuty()) return;
  if (const auto id = citacka_.Krok(gKomunikacnyPort.get())) txtIdentifikatorKluca_->setText(*id);
}

// Gathers the whole form into one record and leaves the saving to UlozKluc. A stored key closes
// the window on success, while a new one leaves it open for the next key.
void frmVlastnostiKluca::cmdOk_Click() {
  UdajeKluca u;
  // Taken from the lock and not from ulozenyIdentifikator_, which still holds the old identifier
  // after a copy is made from a stored key.
  u.novy = JeOdomknuty();
  u.identifikator = txtIdentifikatorKluca_->text();
  u.meno = txtMenoMajitela_->text();
  u.poradoveCislo = txtPoradoveCislo_->text();
  u.cisloBytu = txtCisloBytu_->text();
  u.poschodie = txtPoschodie_->text();
  u.poznamka = txtPoznamka_->text();
  u.alarm = chkVyvolatAlarmPriPouzitiKluca_->isChecked();
  u.nezahrnutDoDochadzky = chkNezahrnutDoDochadzky_->isChecked();
  u.navsteva = chkNavsteva_->isChecked();
  u.nezaznamenatUdalosti = chkNezaznamenatUdalostiSKlucom_->isChecked();
  u.pravoNaHlasovanie = chkPravoNaHlasovanie_->isChecked();
  u.rozhodovaciModul = chkRozhodovaciModul_->isChecked();
  // checkedId() gives 0 for yes, 1 for no and -1 when neither is chosen. These are button ids, one
  // lower than the values NaplnKluc reads from a stored key.
  u.volbaRozhodovaciehoModulu = skupinaRozhodovaciModul_->checkedId();
  u.fotka = picFotka_->ZaznamFotky();
  // isHidden() reflects the explicit hide() and show() calls in optPriradenie_Click, so the answer
  // does not depend on the dialog itself being on screen.
  u.priradenie = !fraPriradenieNaZariadenie_->isHidden() ? UdajeKluca::Priradenie::NaZariadenie
                                                         : UdajeKluca::Priradenie::DoSkupiny;
  // Ticks are collected from both lists whichever frame is shown; priradenie tells which kind was
  // chosen.
  for (int i = 0; i < lstSkupiny_->count(); ++i)
    if (lstSkupiny_->item(i)->checkState() == Qt::Checked) u.skupiny << lstSkupiny_->item(i)->text();
  for (int i = 0; i < lstZariadenia_->count(); ++i) {
    const QListWidgetItem* riadok = lstZariadenia_->item(i);
    if (riadok->checkState() != Qt::Checked) continue;
    const ctlCasoveZony* zony = ZonyZariadenia(AdresaZRiadkuZariadenia(riadok->text()));
    // The device goes in as its full row text, with the zones ticked in its own control, or 0 if
    // the address has no control.
    u.zariadenia.push_back({riadok->text(), zony ? zony->ZistiKodOznacenychCasovychZon() : 0});
  }

  // Lets UlozKluc send the user to a field by its enum value without knowing the widgets.
  const auto fokus = [this](PoleKluca pole) {
    switch (pole) {
      case PoleKluca::Identifikator:
        txtIdentifikatorKluca_->setFocus();
        break;
      case PoleKluca::PoradoveCislo:
        txtPoradoveCislo_->setFocus();
        break;
      case PoleKluca::RozhodovaciModul:
        chkRozhodovaciModul_->setFocus();
        break;
    }
  };
  // On failure the window stays open and keeps all that was entered.
  if (!UlozKluc(u, fokus)) return;
  if (!u.novy) {
    accept();
    return;
  }
  platform::MsgBox(Preloz(QStringLiteral("Nový kľúč bol vložený do databázy")), platform::MsgButtons::OK,
                   platform::MsgIcon::Information);
  // The window is still unlocked here, so this only prepares the next entry and the pause goes on.
  // A new-key window is thus left through the back button or by closing it.
  cmdPodobnyKluc_Click();
}
