/*
 * Builds one fixed row of controls per zone, fills the rows from the stored zones and on OK hands
 * all of them to UlozCasoveZony in one call. Rows are numbered from 1 everywhere except in the
 * arrays, which start at 0. Visibility and bold text hang on the toggled signals, so loading the
 * zones arranges a row just as the operator's clicks do. The dialog is accepted only after a
 * successful save; otherwise it stays open with the entries intact.
 */
#include "devices/ui/frmCasoveZonySystemu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/FormatHelpers.h"
#include "common/Preloz.h"
#include "platform/Dialogs.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"

namespace {

// Columns of a row, in twips.
constexpr int kVyskaRiadku = 375;
constexpr int kPrvyRiadok = 420;
constexpr int kXCislo = 120, kSirkaCisla = 600;
constexpr int kXDni = 780, kSirkaDni = 2220;
constexpr int kXOd = 3060, kXDo = 3960, kSirkaCasu = 840;
// The heading is wider than its check box but shares its centre: 4920 + 2040 / 2 and 5790 + 300 /
// 2 both give 5940.
constexpr int kXNadpisuDveri = 4920, kSirkaNadpisuDveri = 2040;
constexpr int kXDvere = 5790, kSirkaDveri = 300;
constexpr int kXLenVstup = 7080, kSirkaLenVstup = 1380;
constexpr int kXLenVystup = 8520, kSirkaLenVystup = 1620;
constexpr int kXTlacidla = 10320, kSirkaTlacidla = 1215;

// Creates a control owned by the parent widget. The same object name is used in every row, so the
// "index" property is what tells the rows apart.
template <typename T>
T* Prvok(QWidget* rodic, const char* nazov, int n) {
  auto* w = new T(rodic);
  w->setObjectName(QLatin1String(nazov));
  w->setProperty("index", n);
  return w;
}

}  // namespace

frmCasoveZonySystemu::frmCasoveZonySystemu(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmCasoveZonySystemu"));
  setWindowTitle(QString::fromUtf8("Časové zóny systému"));
  if (HlavneOknoAplikacie()) setWindowIcon(HlavneOknoAplikacie()->windowIcon());
  // The size follows from the layout constants: the width is 10320 + 1215 + 150 = 11685 twips, and
  // with eight zones the height is 420 + 8 * 375 + 240 = 3660.
  setFixedSize(TwipsNaPixely(kXTlacidla + kSirkaTlacidla + 150),
               TwipsNaPixely(kPrvyRiadok + kPocetCasovychZon * kVyskaRiadku + 240));

  auto nadpis = [&](const char* nazov, const QString& text, int x, int sirka) {
    auto* l = new QLabel(text, this);
    l->setObjectName(QLatin1String(nazov));
    UmiestniVTwipoch(l, x, 120, sirka, 255);
  };
  nadpis("lblDniVTyzdni", QString::fromUtf8("Dni v týždni"), kXDni, kSirkaDni);
  nadpis("lblOd", QStringLiteral("Od:"), kXOd, kSirkaCasu);
  nadpis("lblDo", QStringLiteral("Do:"), kXDo, kSirkaCasu);
  nadpis("lblDvereStaleOtvorene", QString::fromUtf8("Dvere stále otvorené"), kXNadpisuDveri, kSirkaNadpisuDveri);

  for (int n = 1; n <= kPocetCasovychZon; ++n) {
    Riadok& r = riadok(n);
    // Row 1 starts at 420 and row 3 at 420 + 2 * 375 = 1170.
    const int y = kPrvyRiadok + (n - 1) * kVyskaRiadku;
    r.chkPovolitCasovuZonu = Prvok<QCheckBox>(this, "chkPovolitCasovuZonu", n);
    r.chkPovolitCasovuZonu->setText(QString::number(n));
    UmiestniVTwipoch(r.chkPovolitCasovuZonu, kXCislo, y, kSirkaCisla, 315);
    r.lblNedefinovanaCasovaZona = Prvok<QLabel>(this, "lblNedefinovanaCasovaZona", n);
    r.lblNedefinovanaCasovaZona->setText(QString::fromUtf8("Nedefinovaná časová zóna"));
    // Lies over the place of the day set and the times; chkPovolitCasovuZonu_Click shows either
    // this label or those fields.
    UmiestniVTwipoch(r.lblNedefinovanaCasovaZona, kXDni, y, 4000, 315);
    r.cboDniVTyzdni = Prvok<QComboBox>(this, "cboDniVTyzdni", n);
    r.cboDniVTyzdni->addItems(NazvyDniVTyzdni());
    r.cboDniVTyzdni->setCurrentIndex(0);
    UmiestniVTwipoch(r.cboDniVTyzdni, kXDni, y, kSirkaDni, 315);
    r.txtOd = Prvok<QLineEdit>(this, "txtOd", n);
    r.txtOd->setToolTip(QString::fromUtf8("Zadajte \"Od\" čas v tvare hh:mm"));
    UmiestniVTwipoch(r.txtOd, kXOd, y, kSirkaCasu, 315);
    r.txtDo = Prvok<QLineEdit>(this, "txtDo", n);
    r.txtDo->setToolTip(QString::fromUtf8("Zadajte \"Do\" čas v tvare hh:mm"));
    UmiestniVTwipoch(r.txtDo, kXDo, y, kSirkaCasu, 315);
    r.chkDvereStaleOtvorene = Prvok<QCheckBox>(this, "chkDvereStaleOtvorene", n);
    r.chkDvereStaleOtvorene->setToolTip(
        QString::fromUtf8("Označte toto políčko, ak si želáte aby v danom čase dvere boli stále otvorené"));
    UmiestniVTwipoch(r.chkDvereStaleOtvorene, kXDvere, y, kSirkaDveri, 315);
    r.chkLenVstup = Prvok<QCheckBox>(this, "chkLenVstup", n);
    r.chkLenVstup->setText(QStringLiteral("Len vstup"));
    r.chkLenVstup->setToolTip(
        QString::fromUtf8("Označte toto políčko, ak si želáte aby majiteľ kľúča mohol len vstúpiť do budovy"));
    UmiestniVTwipoch(r.chkLenVstup, kXLenVstup, y, kSirkaLenVstup, 315);
    r.chkLenVystup = Prvok<QCheckBox>(this, "chkLenVystup", n);
    r.chkLenVystup->setText(QString::fromUtf8("Len výstup"));
    r.chkLenVystup->setToolTip(
        QString::fromUtf8("Označte toto políčko, ak si želáte aby majiteľ kľúča mohol len odísť z budovy cez dvere"));
    UmiestniVTwipoch(r.chkLenVystup, kXLenVystup, y, kSirkaLenVystup, 315);

    // The toggled signal also fires when code changes a tick, which Nacitaj and Obmedzenie rely
    // on; clicked would report only the operator's action.
    connect(r.chkPovolitCasovuZonu, &QCheckBox::toggled, this, [this, n] { chkPovolitCasovuZonu_Click(n); });
    connect(r.chkDvereStaleOtvorene, &QCheckBox::toggled, this, [this, n] { chkDvereStaleOtvorene_Click(n); });
    connect(r.chkLenVstup, &QCheckBox::toggled, this, [this, n] { chkLenVstup_Click(n); });
    connect(r.chkLenVystup, &QCheckBox::toggled, this, [this, n] { chkLenVystup_Click(n); });
    // Called by hand because a new box is already unticked and emits no signal. All controls of
    // the row must exist by now, as the handler touches most of them.
    chkPovolitCasovuZonu_Click(n);  // every row starts undefined
  }

  auto* cmdOk = new QPushButton(QStringLiteral("OK"), this);
  cmdOk->setObjectName(QStringLiteral("cmdOk"));
  cmdOk->setToolTip(QString::fromUtf8("Stlačte toto tlačítko, ak si želáte potvrdiť údaje"));
  UmiestniVTwipoch(cmdOk, kXTlacidla, kPrvyRiadok, kSirkaTlacidla, 375);
  auto* cmdNaspat = new QPushButton(QString::fromUtf8("&Naspäť"), this);
  cmdNaspat->setObjectName(QStringLiteral("cmdNaspat"));
  UmiestniVTwipoch(cmdNaspat, kXTlacidla, kPrvyRiadok + 480, kSirkaTlacidla, 375);
  // Push buttons in a dialog are auto-default in Qt, so without this Enter in a time field could
  // press one of them.
  cmdOk->setAutoDefault(false);
  cmdNaspat->setAutoDefault(false);
  connect(cmdOk, &QPushButton::clicked, this, &frmCasoveZonySystemu::cmdOk_Click);
  connect(cmdNaspat, &QPushButton::clicked, this, &QDialog::reject);

  PrelozFormular(this);
  PripojKlavesuFormulara(this);
  // Comes after the connections so that the ticks it sets run through the handlers.
  Nacitaj();
}

void frmCasoveZonySystemu::Nacitaj() {
  for (const CasovaZona& z : NacitajCasoveZony()) {
    // The zone number must lie between 1 and kPocetCasovychZon, because it picks the row directly.
    // Rows without a stored zone keep their undefined look.
    Riadok& r = riadok(z.cislo);
    r.chkPovolitCasovuZonu->setChecked(true);
    r.txtOd->setText(SekundyNaHodinyMinuty(z.odSekundy));
    r.txtDo->setText(SekundyNaHodinyMinuty(z.doSekundy));
    if (z.dvereOtvorene) r.chkDvereStaleOtvorene->setChecked(true);
    // A day set outside 0 to 2 is shown as the first entry, and OK would then pass on 0.
    r.cboDniVTyzdni->setCurrentIndex(z.dniVTyzdni >= 0 && z.dniVTyzdni <= 2 ? z.dniVTyzdni : 0);
    // The stored flags forbid a direction while the boxes name the one that remains, hence the
    // crossing: entry forbidden ticks leaving only. If both are forbidden, the second tick clears
    // the first and the row ends as entering only.
    if (z.zakazanyVstup) r.chkLenVystup->setChecked(true);
    if (z.zakazanyVystup) r.chkLenVstup->setChecked(true);
  }
}

void frmCasoveZonySystemu::chkPovolitCasovuZonu_Click(int n) {
  Riadok& r = riadok(n);
  const bool d = r.chkPovolitCasovuZonu->isChecked();
  r.cboDniVTyzdni->setVisible(d);
  r.txtOd->setVisible(d);
  r.txtDo->setVisible(d);
  r.chkDvereStaleOtvorene->setVisible(d);
  r.lblNedefinovanaCasovaZona->setVisible(!d);
  // The restriction boxes depend on this tick too, so their visibility is worked out again. Hiding
  // a field keeps its content, and ticking the zone again brings the old entries back.
  chkDvereStaleOtvorene_Click(n);
}

void frmCasoveZonySystemu::chkDvereStaleOtvorene_Click(int n) {
  Riadok& r = riadok(n);
  // Restrictions are offered only for a defined zone whose door is not held open. Hidden boxes
  // keep their ticks, and cmdOk_Click reads them regardless of visibility.
  const bool obmedzenia = r.chkPovolitCasovuZonu->isChecked() && !r.chkDvereStaleOtvorene->isChecked();
  r.chkLenVstup->setVisible(obmedzenia);
  r.chkLenVystup->setVisible(obmedzenia);
}

namespace {
// A restriction box is bold while ticked; ticking it unticks the other one.
void Obmedzenie(QCheckBox* box, QCheckBox* druhy) {
  QFont f = box->font();
  f.setBold(box->isChecked());
  box->setFont(f);
  // Unticking the other box fires its own handler, which removes its bold and stops there because
  // it is no longer ticked, so the two handlers cannot call each other endlessly.
  if (box->isChecked()) druhy->setChecked(false);
}
}  // namespace

void frmCasoveZonySystemu::chkLenVstup_Click(int n) { Obmedzenie(riadok(n).chkLenVstup, riadok(n).chkLenVystup); }
void frmCasoveZonySystemu::chkLenVystup_Click(int n) { Obmedzenie(riadok(n).chkLenVystup, riadok(n).chkLenVstup); }

void frmCasoveZonySystemu::cmdOk_Click() {
  // Takes every row, undefined ones included; definovana tells them apart, and row n goes to
  // element n - 1.
  std::array<RiadokCasovejZony, kPocetCasovychZon> udaje;
  for (int n = 1; n <= kPocetCasovychZon; ++n) {
    const Riadok& r = riadok(n);
    RiadokCasovejZony& u = udaje[size_t(n - 1)];
    u.definovana = r.chkPovolitCasovuZonu->isChecked();
    u.od = r.txtOd->text();
    u.do_ = r.txtDo->text();
    // A combo box with nothing chosen reports -1, which becomes 0 here.
    u.dniVTyzdni = std::max(0, r.cboDniVTyzdni->currentIndex());
    u.dvereOtvorene = r.chkDvereStaleOtvorene->isChecked();
    u.lenVstup = r.chkLenVstup->isChecked();
    u.lenVystup = r.chkLenVystup->isChecked();
  }
  using Druh = VysledokUlozeniaZon::Druh;
  const VysledokUlozeniaZon v = UlozCasoveZony(udaje);
  switch (v.druh) {
    case Druh::Ulozene:
      accept();
      return;
    case Druh::ChybaDatabazy:
      platform::MsgBox(QString::number(v.chyba.number) + QStringLiteral("\r\n") + v.chyba.description,
                       platform::MsgButtons::OK, platform::MsgIcon::Critical);
      return;
    // Every other result is treated as a wrong time: ChybaOd leads to the start field, anything
    // else to the end field. The reported row counts from 1, and a new kind of result would also
    // land here unless it gets its own case.
    default:
      (v.druh == Druh::ChybaOd ? riadok(v.riadok).txtOd : riadok(v.riadok).txtDo)->setFocus();
      // The focus was moved before this message, so the operator is back in the field in question
      // once it is closed.
      platform::MsgBox(v.Sprava(), platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
      return;
  }
}

void UkazCasoveZonySystemu() {
  frmCasoveZonySystemu okno(HlavneOknoAplikacie());
  okno.exec();
}
