/*
 * Lets one owner group be edited: its name, its ticked devices and the zones on them go out as a
 * single UdajeSkupiny record on OK. The constructor builds and connects the controls and ends with
 * Form_Load, which adds the device rows unticked and gives their addresses hidden zone controls;
 * NaplnSkupinu then ticks rows, so it has to come later. A row and its zone control are tied by
 * the device address parsed back out of the row text, so that text works as a key as well as a
 * label. The static entries learn of a save from ulozenaSkupina_, which stays empty until
 * UlozSkupinu succeeds.
 */
#include "keys/ui/frmVlastnostiSkupinyMajitelov.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "devices/ui/ctlCasoveZony.h"
#include "keys/VlastnostiSkupiny.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/OknoZoznamu.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"
#include "ui/WrapButton.h"

namespace {

// Twips, like the other layout numbers here; TwipsNaPixely converts them where the window size is
// set.
constexpr int kSirkaOkna = 7200;
// The member panel along the bottom edge: the window ends at its top edge
// while it is closed and at its bottom edge while it is open.
constexpr int kHoreClenov = 5400, kVyskaClenov = 2520;

// Creates a child owned by `rodic`. The default -1 leaves the "index" property unset, so address 0
// is still a valid index.
template <typename T>
T* Prvok(QWidget* rodic, const char* nazov, int index = -1) {
  auto* w = new T(rodic);
  w->setObjectName(QLatin1String(nazov));
  if (index >= 0) w->setProperty("index", index);
  return w;
}

}  // namespace

frmVlastnostiSkupinyMajitelov::frmVlastnostiSkupinyMajitelov(const QString& nazovSkupiny, QWidget* parent)
    : QDialog(parent), nazovSkupiny_(nazovSkupiny) {
  setObjectName(QStringLiteral("frmVlastnostiSkupinyMajitelov"));
  setWindowTitle(QStringLiteral("Vlastnosti skupiny majiteľov kľúčov"));
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());

  lblNazovSkupiny_ = Prvok<QLabel>(this, "lblNazovSkupiny");
  lblNazovSkupiny_->setText(QStringLiteral("Názov skupiny"));
  UmiestniVTwipoch(lblNazovSkupiny_, 120, 150, 1500, 255);
  txtNazovSkupiny_ = Prvok<QLineEdit>(this, "txtNazovSkupiny");
  txtNazovSkupiny_->setToolTip(QStringLiteral("Zadajte názov skupiny"));
  UmiestniVTwipoch(txtNazovSkupiny_, 1680, 120, 5400, 315);

  fraPriradenieNaZariadenie_ = Prvok<QGroupBox>(this, "fraPriradenieNaZariadenie");
  fraPriradenieNaZariadenie_->setTitle(QStringLiteral("Zoznam zariadení, ku ktorým má skupina prístup"));
  UmiestniVTwipoch(fraPriradenieNaZariadenie_, 120, 570, 6960, 2520);
  lstZariadenia_ = Prvok<QListWidget>(fraPriradenieNaZariadenie_, "lstZariadenia");
  UmiestniVTwipoch(lstZariadenia_, 120, 300, 6720, 2100);

  // The zone control of address 0 exists from the start; the others come with their devices.
  ctlCasoveZony_[0] = Prvok<ctlCasoveZony>(this, "ctlCasoveZony", 0);
  // This place serves the zone controls of the other devices too: Form_Load copies its geometry,
  // so they lie on top of one another and at most one may be visible.
  UmiestniVTwipoch(ctlCasoveZony_[0], 120, 3210, 4560, 2040);
  ctlCasoveZony_[0]->hide();

  cmdOk_ = TlacidloStlpca(this, "cmdOk", QStringLiteral("OK"),
                          QStringLiteral("Stlačte toto tlačítko, ak si želáte potvrdiť údaje"));
  cmdOk_->setDefault(true);
  cmdOk_->setAutoDefault(true);
  UmiestniVTwipoch(cmdOk_, 4920, 3270, 2160, 450);
  cmdNaspat_ = TlacidloStlpca(this, "cmdNaspat", QStringLiteral("&Naspäť"), QString());
  UmiestniVTwipoch(cmdNaspat_, 4920, 3810, 2160, 450);
  chkClenoviaSkupiny_ = Prvok<QCheckBox>(this, "chkClenoviaSkupiny");
  chkClenoviaSkupiny_->setText(QStringLiteral("Členovia skupiny"));
  chkClenoviaSkupiny_->setToolTip(
      QStringLiteral("Stlačte toto tlačítko, ak si želáte preveriť, kto patrí do tejto skupiny"));
  UmiestniVTwipoch(chkClenoviaSkupiny_, 4920, 4560, 2160, 285);

  fraZoznamClenovSkupiny_ = Prvok<QGroupBox>(this, "fraZoznamClenovSkupiny");
  fraZoznamClenovSkupiny_->setTitle(QStringLiteral("Zoznam členov skupiny"));
  // The panel starts where the closed window ends (5400) and is 2400 high, so it is cut off rather
  // than hidden until the window grows to 7800.
  UmiestniVTwipoch(fraZoznamClenovSkupiny_, 120, kHoreClenov, 6960, kVyskaClenov - 120);
  lstZoznamClenovSkupiny_ = Prvok<QListWidget>(fraZoznamClenovSkupiny_, "lstZoznamClenovSkupiny");
  QFont pevne = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  pevne.setFamilies({QStringLiteral("Courier New"), pevne.family()});
  lstZoznamClenovSkupiny_->setFont(pevne);
  lstZoznamClenovSkupiny_->setSelectionMode(QAbstractItemView::NoSelection);
  UmiestniVTwipoch(lstZoznamClenovSkupiny_, 120, 300, 6720, kVyskaClenov - 540);

  setFixedSize(TwipsNaPixely(kSirkaOkna), TwipsNaPixely(kHoreClenov));

  connect(cmdOk_, &QPushButton::clicked, this, &frmVlastnostiSkupinyMajitelov::cmdOk_Click);
  connect(cmdNaspat_, &QPushButton::clicked, this, &QDialog::reject);
  connect(lstZariadenia_, &QListWidget::currentRowChanged, this, &frmVlastnostiSkupinyMajitelov::lstZariadenia_Click);
  // Besides the user's ticks, this fires while Form_Load and NaplnSkupinu set up the rows, so the
  // handler has to cope with having no current row or no zone control yet.
  connect(lstZariadenia_, &QListWidget::itemChanged, this, &frmVlastnostiSkupinyMajitelov::lstZariadenia_Click);
  connect(chkClenoviaSkupiny_, &QCheckBox::toggled, this, &frmVlastnostiSkupinyMajitelov::chkClenoviaSkupiny_Click);

  PripojKlavesuFormulara(this);
  NastavZamok(false);
  Form_Load();
}

void frmVlastnostiSkupinyMajitelov::Form_Load() {
  PrelozFormular(this);

  lstZariadenia_->clear();
  for (const ZariadenieKluca& z : ZariadeniaPreSkupinu(nazovSkupiny_)) {
    auto* riadok = new QListWidgetItem(z.text, lstZariadenia_);
    riadok->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    // Qt draws a check box only once a check state is set, so setting even the unticked state
    // matters.
    riadok->setCheckState(Qt::Unchecked);
    ctlCasoveZony* zony = ZonyZariadenia(z.adresa);
    // Address 0 finds the control made in the constructor, and a reload finds those of the
    // previous load, so no address gets a second control.
    if (!zony) {
      zony = Prvok<ctlCasoveZony>(this, "ctlCasoveZony", z.adresa);
      zony->setGeometry(ctlCasoveZony_[0]->geometry());
      zony->hide();
      ctlCasoveZony_[z.adresa] = zony;
    }
    // The cast keeps the low eight bits of the zone code: 300 would arrive as 44.
    zony->ZobrazZonyZariadenia(z.adresa, static_cast<quint8>(z.kodZon), false, false);
  }

  lstZoznamClenovSkupiny_->clear();
  lstZoznamClenovSkupiny_->addItems(ClenoviaSkupiny(nazovSkupiny_));
  chkClenoviaSkupiny_->setChecked(lstZoznamClenovSkupiny_->count() > 0);
  // setChecked signals only a change, so with no members the box stays unticked and nothing would
  // run; the direct call sets the height in both cases.
  chkClenoviaSkupiny_Click();
}

ctlCasoveZony* frmVlastnostiSkupinyMajitelov::ZonyZariadenia(int adresa) const {
  const auto it = ctlCasoveZony_.find(adresa);
  return it == ctlCasoveZony_.end() ? nullptr : it->second;
}

void frmVlastnostiSkupinyMajitelov::NastavZamok(bool zamknuty) {
  txtNazovSkupiny_->setReadOnly(zamknuty);
  QPalette p = txtNazovSkupiny_->palette();
  // The colours come from the dialog's palette, not from the box, whose own palette is overwritten
  // here; that is how unlocking gets the normal background back.
  p.setColor(QPalette::Base, zamknuty ? palette().color(QPalette::Button) : palette().color(QPalette::Base));
  txtNazovSkupiny_->setPalette(p);
}

void frmVlastnostiSkupinyMajitelov::NaplnSkupinu(const QString& nazov) {
  txtNazovSkupiny_->setText(nazov);
  NastavZamok(true);
  // An address without a row in the list is passed over. Rows that match no address keep the
  // unticked state from Form_Load.
  for (int adresa : AdresyZariadeniSkupiny(nazov))
    for (int i = 0; i < lstZariadenia_->count(); ++i)
      if (AdresaZRiadkuZariadenia(lstZariadenia_->item(i)->text()) == adresa)
        lstZariadenia_->item(i)->setCheckState(Qt::Checked);
  lstZariadenia_Click();
}

std::optional<QString> frmVlastnostiSkupinyMajitelov::NovaSkupina(QWidget* parent) {
  frmVlastnostiSkupinyMajitelov okno(QString(), parent ? parent : HlavneOknoAplikacie());
  okno.exec();
  if (okno.UlozenaSkupina().isEmpty()) return std::nullopt;
  return okno.UlozenaSkupina();
}

std::optional<QString> frmVlastnostiSkupinyMajitelov::VlastnostiSkupiny(const QString& nazov, QWidget* parent) {
  // The name is needed twice: the constructor loads zones and members by it, then NaplnSkupinu
  // locks it in the box and ticks the devices.
  frmVlastnostiSkupinyMajitelov okno(nazov, parent ? parent : HlavneOknoAplikacie());
  okno.NaplnSkupinu(nazov);
  okno.exec();
  if (okno.UlozenaSkupina().isEmpty()) return std::nullopt;
  return okno.UlozenaSkupina();
}

void frmVlastnostiSkupinyMajitelov::lstZariadenia_Click() {
  // Hiding everything first means that a move to an unticked row, or to no row, leaves no zones of
  // the previous device on screen.
  for (auto& [adresa, zony] : ctlCasoveZony_) zony->hide();
  const QListWidgetItem* riadok = lstZariadenia_->currentItem();
  if (!riadok) return;
  if (ctlCasoveZony* zony = ZonyZariadenia(AdresaZRiadkuZariadenia(riadok->text())))
    zony->setVisible(riadok->checkState() == Qt::Checked);
}

void frmVlastnostiSkupinyMajitelov::chkClenoviaSkupiny_Click() {
  // Open: 5400 + 2520 - 120 = 7800 twips; closed: 5400. The window has a fixed size, so the change
  // goes through setFixedSize.
  const int vyska = chkClenoviaSkupiny_->isChecked() ? kHoreClenov + kVyskaClenov - 120 : kHoreClenov;
  setFixedSize(width(), TwipsNaPixely(vyska));
}

void frmVlastnostiSkupinyMajitelov::cmdOk_Click() {
  UdajeSkupiny u;
  // The lock on the name box is the one record of whether the group is new, so NastavZamok also
  // decides how the save treats it.
  u.nova = !txtNazovSkupiny_->isReadOnly();
  u.nazov = txtNazovSkupiny_->text();
  for (int i = 0; i < lstZariadenia_->count(); ++i) {
    const QListWidgetItem* riadok = lstZariadenia_->item(i);
    if (riadok->checkState() != Qt::Checked) continue;
    const ctlCasoveZony* zony = ZonyZariadenia(AdresaZRiadkuZariadenia(riadok->text()));
    // A ticked device without a zone control is still saved, with zone code 0.
    u.zariadenia.push_back({riadok->text(), zony ? zony->ZistiKodOznacenychCasovychZon() : 0});
  }
  // A refused save leaves the dialog open with its input intact. The callback gives UlozSkupinu a
  // way to put the cursor in the name box without knowing the window.
  if (!UlozSkupinu(u, [this] { txtNazovSkupiny_->setFocus(); })) return;
  ulozenaSkupina_ = u.nazov;
  accept();
}
