/*
 * Lists the rules in a grid and lets the user add one or delete the current one. Prekresli fills
 * the grid: the constructor calls it once, and both button handlers call it after a successful
 * change, with the new rule's number or with 0. The hidden first column carries the rule's number,
 * which AktualnePravidlo reads back for the deletion and for enabling the delete button.
 */
#include "doors/ui/frmDialkoveOtvaranieNaPrilozenyKluc.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>

#include "common/ChybaDatabazy.h"
#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "doors/PravidlaOtvarania.h"
#include "doors/ui/PrvkyDveri.h"
#include "keys/IdentifikatorKluca.h"
#include "keys/ui/frmZoznamKlucov.h"
#include "link/ui/ModelSTitulkami.h"
#include "platform/Dialogs.h"
#include "ui/HlavneOkno.h"
#include "ui/OknoZoznamu.h"
#include "ui/PrelozFormular.h"
#include "ui/PrisposobSirkyStlpcov.h"
#include "ui/Twips.h"

namespace {

constexpr int kSirkaOkna = 10200, kVyskaGridu = 4500;

// The header texts padded to their columns' widths in characters.
QStringList Titulky() {
  return {QStringLiteral("ID").leftJustified(5), Preloz(QStringLiteral("Identifikátor")).leftJustified(16),
          Preloz(QStringLiteral("S.A.")).leftJustified(5), Preloz(QStringLiteral("Poznámky")).leftJustified(50)};
}

}  // namespace

frmDialkoveOtvaranieNaPrilozenyKluc::frmDialkoveOtvaranieNaPrilozenyKluc(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmDialkoveOtvaranieNaPrilozenyKluc"));
  setWindowTitle(QStringLiteral("Diaľkové otvorenie vyvolané priloženým kľúčom"));
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  setFixedSize(TwipsNaPixely(kSirkaOkna), TwipsNaPixely(kVyskaGridu + 840));

  datData_ = new ModelSTitulkami(this);
  grdFlexgrid_ = new QTableView(this);
  grdFlexgrid_->setObjectName(QStringLiteral("grdFlexgrid"));
  NastavMriezkuZoznamu(grdFlexgrid_, datData_);
  // The column widths are counted in characters, which works only when all characters are equally
  // wide. The system's fixed font stands in where Courier New is missing.
  QFont pevne = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  pevne.setFamilies({QStringLiteral("Courier New"), pevne.family()});
  grdFlexgrid_->setFont(pevne);
  grdFlexgrid_->horizontalHeader()->setFont(pevne);
  UmiestniVTwipoch(grdFlexgrid_, 120, 120, kSirkaOkna - 240, kVyskaGridu - 120);

  cmdNovyKluc_ = TlacidloDialogu(this, "cmdNovyKluc", "Nový kľúč", 120, kVyskaGridu + 240);
  cmdVymazatKluc_ = TlacidloDialogu(this, "cmdVymazatKluc", "Vymazať kľúč", 1680, kVyskaGridu + 240);
  cmdCancel_ = TlacidloDialogu(this, "cmdCancel", "Naspäť", kSirkaOkna - 1560, kVyskaGridu + 240);
  connect(cmdNovyKluc_, &QPushButton::clicked, this, &frmDialkoveOtvaranieNaPrilozenyKluc::cmdNovyKluc_Click);
  connect(cmdVymazatKluc_, &QPushButton::clicked, this, &frmDialkoveOtvaranieNaPrilozenyKluc::cmdVymazatKluc_Click);
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

  PrelozFormular(this);
  Prekresli(0);
}

void frmDialkoveOtvaranieNaPrilozenyKluc::Prekresli(int idPravidla) {
  // Without an open database the model is given a null recordset.
  datData_->NastavZaznamy(gGlobalnaDatabaza ? gGlobalnaDatabaza->OpenRecordset(DotazPravidielOtvarania(), {},
                                                                               jet::RecordsetType::ForwardOnly)
                                            : nullptr);
  const QStringList titulky = Titulky();
  datData_->NastavTitulky(titulky);
  const QFontMetrics fm(grdFlexgrid_->font());
  // The padded title sets the width: "S.A." is filled up to 5 characters and one blank is added,
  // so its column is 6 characters wide. A longer translation is not cut and widens its column.
  for (int i = 0; i < titulky.size(); ++i)
    grdFlexgrid_->setColumnWidth(i, i == 0 ? 0 : fm.horizontalAdvance(titulky[i] + QLatin1Char(' ')));
  grdFlexgrid_->setColumnHidden(0, true);
  // The selection model is the view's own; a new one comes with every model reset.
  connect(grdFlexgrid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &frmDialkoveOtvaranieNaPrilozenyKluc::NastavTlacidlaPodlaVyberu, Qt::UniqueConnection);
  // Clearing the selection leaves the current index in place, and AktualnePravidlo reads the
  // current index, so both are reset.
  grdFlexgrid_->clearSelection();
  grdFlexgrid_->setCurrentIndex({});
  const int r = idPravidla >= 1
                    ? NajdiRiadok(*datData_, [&](int r) { return datData_->hodnota(r, 0).toInt() == idPravidla; })
                    : -1;
  if (r >= 0) {
    // Column 1 is used because column 0, which holds the number, is hidden.
    const QModelIndex i = datData_->index(r, 1);
    grdFlexgrid_->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grdFlexgrid_->scrollTo(i);
  }
  // currentChanged is not emitted when the current index stays the same, for example with no row
  // before and after, so the button is set here directly.
  NastavTlacidlaPodlaVyberu();
}

std::optional<int> frmDialkoveOtvaranieNaPrilozenyKluc::AktualnePravidlo() const {
  const QModelIndex i = grdFlexgrid_->currentIndex();
  if (!i.isValid() || i.row() >= datData_->rowCount()) return std::nullopt;
  return datData_->hodnota(i.row(), 0).toInt();
}

void frmDialkoveOtvaranieNaPrilozenyKluc::NastavTlacidlaPodlaVyberu() {
  cmdVymazatKluc_->setEnabled(AktualnePravidlo().has_value());
}

// Nothing is written until all questions are answered. An empty key or address ends the dialogue,
// while empty notes are accepted and the rule is still added.
void frmDialkoveOtvaranieNaPrilozenyKluc::cmdNovyKluc_Click() {
  QString kluc, poznamky;
  switch (platform::MsgBox(Preloz(QStringLiteral("Želáte si zvoliť identifikátor zo zoznamu?")),
                           platform::MsgButtons::YesNoCancel, platform::MsgIcon::Question)) {
    case platform::MsgResult::Yes:
      kluc = frmZoznamKlucov::VolbaKlucaZoZoznamu();
      if (kluc.isEmpty()) return;
      // The picked key's own notes become the suggested text of the last question; a typed key
      // starts with none.
      poznamky = PoznamkyKluca(kluc);
      break;
    case platform::MsgResult::No:
      for (;;) {
        kluc = platform::InputBox(Preloz(QStringLiteral("Zadajte identifikátor kľúča")), {}, poslednyKluc_).trimmed();
        if (kluc.isEmpty()) return;
        // Remembered before the check, so a rejected key is offered again for correction.
        poslednyKluc_ = kluc;
        if (JeKorektnyIdentifikatorKluca(kluc, true)) break;
      }
      break;
    default:
      return;
  }
  int adresa = 0;
  for (;;) {
    const QString text =
        platform::InputBox(Preloz(QStringLiteral("Zadajte sieťovú adresu zariadenia na diaľkové otvorenie")), {},
                           poslednaAdresa_)
            .trimmed();
    if (text.isEmpty()) return;
    // Kept before the check for the same reason: a mistyped address can be corrected instead of
    // typed anew.
    poslednaAdresa_ = text;
    if (const auto a = AdresaPravidla(text)) {
      adresa = *a;
      break;
    }
    platform::MsgBox(QStringLiteral("Nekorektná sieťová adresa"), platform::MsgButtons::OK,
                     platform::MsgIcon::Exclamation);
  }
  poznamky = platform::InputBox(Preloz(QStringLiteral("Zadajte poznámky súvisiace s kľúčom")), {}, poznamky).trimmed();
  if (!gGlobalnaDatabaza) return;
  const VysledokPravidla v = PridajPravidloOtvarania(*gGlobalnaDatabaza, kluc, adresa, poznamky);
  // After an error the grid is left as it was, with the same row current.
  if (v.chyba) return UkazChybuDatabazy(*v.chyba);
  Prekresli(v.id);
}

void frmDialkoveOtvaranieNaPrilozenyKluc::cmdVymazatKluc_Click() {
  const auto id = AktualnePravidlo();
  if (!id || !gGlobalnaDatabaza) return;
  if (platform::MsgBox(Preloz(QStringLiteral("Želáte si vymazať označený riadok?")), platform::MsgButtons::YesNoCancel,
                       platform::MsgIcon::Question, {}, 1) != platform::MsgResult::Yes)
    return;
  if (const auto chyba = VymazPravidloOtvarania(*gGlobalnaDatabaza, *id)) return UkazChybuDatabazy(*chyba);
  // The deleted number can no longer be found, so no row is made current and the delete button
  // stays disabled until the next choice.
  Prekresli(0);
}
