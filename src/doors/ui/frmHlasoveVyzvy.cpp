/*
 * Lists the voice prompts in a grid and leads to their creation, editing and deletion. Prekresli
 * is the one place that reads the database: it runs the query, puts the records into the model and
 * can make one prompt current again. The button handlers find their prompts by the id in column 7
 * and call Prekresli after a change. The properties dialog returns the saved id, or 0 when nothing
 * was saved, and a 0 leaves the list as it is.
 */
#include "doors/ui/frmHlasoveVyzvy.h"

#include <QCheckBox>
#include <QColor>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <set>

#include "common/ChybaDatabazy.h"
#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "doors/VlastnostiHlasovejVyzvy.h"
#include "doors/ui/frmVlastnostiHlasovejVyzvy.h"
#include "link/ui/ModelSTitulkami.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "ui/HlavneOkno.h"
#include "ui/OknoZoznamu.h"
#include "ui/PrelozFormular.h"
#include "ui/PrisposobSirkyStlpcov.h"
#include "ui/Twips.h"

// The prompts' rows, yellow where a prompt can no longer play.
class ModelHlasovychVyziev : public ModelSTitulkami {
 public:
  using ModelSTitulkami::ModelSTitulkami;
  // Judged from columns 0, 1 and 3 against the clock at the moment of the call. Nothing is cached,
  // so a prompt whose end passes while the window is open turns yellow at its next repaint.
  bool Oznaceny(int riadok) const {
    return VyzvaJeNeplatna(hodnota(riadok, 0), hodnota(riadok, 1), hodnota(riadok, 3), platform::Now());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::BackgroundRole && index.isValid() && Oznaceny(index.row())) return QColor(255, 255, 0);
    return ModelSTitulkami::data(index, role);
  }
};

namespace {

// Sizes in twips. The buttons stand at 6000 - 405 - 120 = 5475; the grid starts at 480 and is 6000
// - 480 - 405 - 240 = 4875 high, so it ends at 5355, 120 above them.
constexpr int kSirkaOkna = 13500, kVyskaOkna = 6000, kVyskaTlacidla = 405;

QPushButton* Tlacidlo(QWidget* okno, const char* nazov, const char* text, const char* tip, int x, int sirka) {
  auto* b = new QPushButton(QString::fromUtf8(text), okno);
  b->setObjectName(QLatin1String(nazov));
  b->setToolTip(QString::fromUtf8(tip));
  // In a QDialog a push button is auto-default and would take over Enter when focused; switched
  // off, Enter stays with the one button set as default.
  b->setAutoDefault(false);
  UmiestniVTwipoch(b, x, kVyskaOkna - kVyskaTlacidla - 120, sirka, kVyskaTlacidla);
  return b;
}

}  // namespace

// The key is trimmed, so a key of blanks counts as none and the list is not filtered.
frmHlasoveVyzvy::frmHlasoveVyzvy(const QString& identifikatorKluca, QWidget* parent)
    : QDialog(parent), filterKluca_(identifikatorKluca.trimmed()) {
  setObjectName(QStringLiteral("frmHlasoveVyzvy"));
  setWindowTitle(QStringLiteral("Hlasové výzvy"));
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  setFixedSize(TwipsNaPixely(kSirkaOkna), TwipsNaPixely(kVyskaOkna));

  chkLenVyzvySKlucom_ = new QCheckBox(QStringLiteral("Len výzvy s kľúčom"), this);
  chkLenVyzvySKlucom_->setObjectName(QStringLiteral("chkLenVyzvySKlucom"));
  UmiestniVTwipoch(chkLenVyzvySKlucom_, 120, 120, 4000, 300);
  datData_ = new ModelHlasovychVyziev(this);
  grdFlexgrid_ = new QTableView(this);
  grdFlexgrid_->setObjectName(QStringLiteral("grdFlexgrid"));
  NastavMriezkuZoznamu(grdFlexgrid_, datData_, QAbstractItemView::ExtendedSelection);
  UmiestniVTwipoch(grdFlexgrid_, 120, 480, kSirkaOkna - 240, kVyskaOkna - 480 - kVyskaTlacidla - 240);

  cmdNovaVyzva_ = Tlacidlo(this, "cmdNovaVyzva", "&Nová výzva",
                           "Stlačte toto tlačítko, ak si želáte nadefinovať novú hlasovú výzvu", 120, 1800);
  cmdVlastnostiHlasovejVyzvy_ =
      Tlacidlo(this, "cmdVlastnostiHlasovejVyzvy", "Vlastnosti &hlasovej výzvy", "", 2040, 2700);
  // Enter opens the properties of the current prompt, as a double click does.
  cmdVlastnostiHlasovejVyzvy_->setDefault(true);
  cmdVymazatVyzvu_ = Tlacidlo(this, "cmdVymazatVyzvu", "&Vymazať hlasovú výzvu",
                              "Stlačte toto tlačítko, ak si želáte vymazať hlasovú výzvu", 4860, 2700);
  cmdCancel_ = Tlacidlo(this, "cmdCancel", "Naspäť", "", kSirkaOkna - 1560, 1440);

  // Bound to clicked, which setChecked does not emit: ticking the box below does not fill the
  // list, and the constructor reads it once, by its last call.
  connect(chkLenVyzvySKlucom_, &QCheckBox::clicked, this, &frmHlasoveVyzvy::chkLenVyzvySKlucom_Click);
  connect(cmdNovaVyzva_, &QPushButton::clicked, this, &frmHlasoveVyzvy::cmdNovaVyzva_Click);
  connect(cmdVlastnostiHlasovejVyzvy_, &QPushButton::clicked, this, &frmHlasoveVyzvy::cmdVlastnostiHlasovejVyzvy_Click);
  connect(grdFlexgrid_, &QTableView::doubleClicked, this, &frmHlasoveVyzvy::cmdVlastnostiHlasovejVyzvy_Click);
  connect(cmdVymazatVyzvu_, &QPushButton::clicked, this, &frmHlasoveVyzvy::cmdVymazatVyzvu_Click);
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

  // Without a key there is nothing to filter by, so the box is hidden and unticked.
  chkLenVyzvySKlucom_->setVisible(!filterKluca_.isEmpty());
  chkLenVyzvySKlucom_->setChecked(!filterKluca_.isEmpty());
  PrelozFormular(this);
  Prekresli(0);
}

void frmHlasoveVyzvy::Ukaz(const QString& identifikatorKluca) {
  frmHlasoveVyzvy okno(identifikatorKluca, HlavneOknoAplikacie());
  okno.exec();
}

void frmHlasoveVyzvy::Prekresli(int idVyzvy) {
  // The query and its parameters must agree: the filtered form gets the key as its one value, the
  // other form gets none. Both therefore hang on this one flag.
  const bool lenKluc = chkLenVyzvySKlucom_->isChecked() && !filterKluca_.isEmpty();
  datData_->NastavZaznamy(gGlobalnaDatabaza
                              ? gGlobalnaDatabaza->OpenRecordset(DotazHlasovychVyziev(lenKluc),
                                                                 lenKluc ? QVariantList{filterKluca_} : QVariantList{},
                                                                 jet::RecordsetType::ForwardOnly)
                              : nullptr);
  const QString tri(3, QLatin1Char(' '));
  // The order of the captions is the order of the query's columns. The code relies on it by
  // number: 0, 1 and 3 decide the yellow colour and 7 is the prompt's id.
  datData_->NastavTitulky({Preloz(QStringLiteral("P")), Preloz(QStringLiteral("M")),
                           tri + Preloz(QStringLiteral("od")) + tri, tri + Preloz(QStringLiteral("do")),
                           Preloz(QStringLiteral("súbor")), Preloz(QStringLiteral("identifikátor")),
                           Preloz(QStringLiteral("meno majiteľa kľúča")), QStringLiteral("ID")});
  PrisposobSirkyStlpcov(grdFlexgrid_);
  if (idVyzvy == 0) return;
  const int r = NajdiRiadok(*datData_, [&](int r) { return datData_->hodnota(r, 7).toInt() == idVyzvy; });
  // The prompt may be missing from the list, for example when it was saved with another key while
  // the filter is on.
  if (r < 0) return;
  const QModelIndex i = datData_->index(r, 0);
  // Makes the row both current and selected, so AktualnaVyzva and OznaceneVyzvy name the same
  // prompt.
  grdFlexgrid_->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  grdFlexgrid_->scrollTo(i, QAbstractItemView::PositionAtTop);
}

bool frmHlasoveVyzvy::RiadokJeOznaceny(int riadok) const { return datData_->Oznaceny(riadok); }

// Returns 0 when no valid row is current; the handlers take 0 as nothing to work on.
int frmHlasoveVyzvy::AktualnaVyzva() const {
  const QModelIndex i = grdFlexgrid_->currentIndex();
  if (!i.isValid() || i.row() >= datData_->rowCount()) return 0;
  return datData_->hodnota(i.row(), 7).toInt();
}

std::vector<int> frmHlasoveVyzvy::OznaceneVyzvy() const {
  // The set drops repeated rows and sorts them, so the ids come out in the order of the list, not
  // of the marking.
  std::set<int> riadky;
  for (const QModelIndex& i : grdFlexgrid_->selectionModel()->selectedRows()) riadky.insert(i.row());
  std::vector<int> out;
  for (const int r : riadky) out.push_back(datData_->hodnota(r, 7).toInt());
  return out;
}

// The constructor sets the window's size before the grid exists. Qt holds the resize event of a
// hidden widget back until it is about to be shown, so the grid pointer is set by the time this
// runs.
void frmHlasoveVyzvy::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  PrisposobSirkyStlpcov(grdFlexgrid_);
}

void frmHlasoveVyzvy::chkLenVyzvySKlucom_Click() { Prekresli(0); }

void frmHlasoveVyzvy::cmdNovaVyzva_Click() {
  if (const int id = frmVlastnostiHlasovejVyzvy::NovaVyzva(filterKluca_, this)) Prekresli(id);
}

void frmHlasoveVyzvy::cmdVlastnostiHlasovejVyzvy_Click() {
  const int id = AktualnaVyzva();
  if (id == 0) return;
  if (const int ulozena = frmVlastnostiHlasovejVyzvy::UkazVlastnostiVyzvy(id, this)) Prekresli(ulozena);
}

void frmHlasoveVyzvy::cmdVymazatVyzvu_Click() {
  if (AktualnaVyzva() == 0 || !gGlobalnaDatabaza) return;
  if (platform::MsgBox(Preloz(QStringLiteral("Želáte si vymazať označené hlasové výzvy?")),
                       platform::MsgButtons::YesNoCancel, platform::MsgIcon::Question, {},
                       1) != platform::MsgResult::Yes)
    return;
  std::vector<int> vyzvy = OznaceneVyzvy();
  // A row can be current without being selected, for example after Ctrl+click has unmarked it; the
  // deletion then takes the current prompt.
  if (vyzvy.empty()) vyzvy.push_back(AktualnaVyzva());
  // After a failure the list is not read again, so the marked rows stay marked.
  if (const auto chyba = VymazHlasoveVyzvy(*gGlobalnaDatabaza, vyzvy)) return UkazChybuDatabazy(*chyba);
  Prekresli(0);
  grdFlexgrid_->setFocus();
}
