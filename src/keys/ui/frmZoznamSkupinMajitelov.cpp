/*
 * Lists the owner groups in a grid and opens the dialogs that create, edit, delete, rename and
 * export them. PrekresliZoznamSkupin is the centre: it loads a new record set, picks a row and
 * lets grdFlexgrid_Click write the key count of that group into the status bar. Actions work on
 * the name in the current row, and after a successful change the list is rebuilt, mostly with the
 * name that the action returned. As in the key list, rows are fetched on demand, and
 * prekreslovanie_ mutes the selection handler during a rebuild.
 */
#include "keys/ui/frmZoznamSkupinMajitelov.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QTimer>

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "keys/ZostavaSkupin.h"
#include "keys/ZoznamSkupin.h"
#include "keys/ui/frmVlastnostiSkupinyMajitelov.h"
#include "link/ui/ModelSTitulkami.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/OknoZoznamu.h"
#include "ui/PrelozFormular.h"
#include "ui/PrisposobSirkyStlpcov.h"
#include "ui/Twips.h"
#include "ui/WrapButton.h"

namespace {

// Twips; kMedzera is the gap that sets the last two buttons apart from those that work on groups.
constexpr int kSirkaTlacidiel = 1935, kVyskaTlacidla = 615, kMedzera = 240, kVyskaStatusu = 405;

}  // namespace

frmZoznamSkupinMajitelov::frmZoznamSkupinMajitelov(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmZoznamSkupinMajitelov"));
  setWindowTitle(QStringLiteral("Skupiny majiteľov kľúčov"));
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  resize(TwipsNaPixely(9000), TwipsNaPixely(6000));

  cmdNovaSkupina_ = TlacidloStlpca(this, "cmdNovaSkupina", QStringLiteral("&Nová skupina"),
                                   QStringLiteral("Stlačte toto tlačítko, ak si želáte vytvoriť novú skupinu"));
  cmdVlastnostiSkupiny_ =
      TlacidloStlpca(this, "cmdVlastnostiSkupiny", QStringLiteral("Vlastnosti &skupiny"),
                     QStringLiteral("Stlačte toto tlačítko, ak si želáte zobraziť vlastnosti označenej skupiny"));
  cmdVymazatSkupinu_ = TlacidloStlpca(this, "cmdVymazatSkupinu", QStringLiteral("&Vymazať skupinu"),
                                      QStringLiteral("Stlačte toto tlačítko, ak si želáte vymazať označenú skupinu"));
  cmdPremenovatSkupinu_ = TlacidloStlpca(this, "cmdPremenovatSkupinu", QStringLiteral("&Premenovať skupinu"),
                                         QStringLiteral("Stlačte toto tlačítko, ak si želáte premenovať skupinu"));
  cmdExportovatZoznamSkupin_ =
      TlacidloStlpca(this, "cmdExportovatZoznamSkupin", QStringLiteral("Exportovať zoznam skupín"),
                     QStringLiteral("Stlačte toto tlačítko, ak si želáte exportovať zoznam skupín"));
  cmdNaspat_ = TlacidloStlpca(this, "cmdNaspat", QStringLiteral("&Naspäť"), QString());
  int y = 0;
  for (QPushButton* b : {cmdNovaSkupina_, cmdVlastnostiSkupiny_, cmdVymazatSkupinu_, cmdPremenovatSkupinu_}) {
    UmiestniVTwipoch(b, 0, y, kSirkaTlacidiel, kVyskaTlacidla);
    y += kVyskaTlacidla;
  }
  // The first four buttons end at 4 * 615 = 2460, so the export starts at 2460 + 240 = 2700 and
  // the back button at 3315.
  y += kMedzera;
  for (QPushButton* b : {cmdExportovatZoznamSkupin_, cmdNaspat_}) {
    UmiestniVTwipoch(b, 0, y, kSirkaTlacidiel, kVyskaTlacidla);
    y += kVyskaTlacidla;
  }

  datData_ = new ModelSTitulkami(this);
  grdFlexgrid_ = new QTableView(this);
  grdFlexgrid_->setObjectName(QStringLiteral("grdFlexgrid"));
  NastavMriezkuZoznamu(grdFlexgrid_, datData_);
  grdFlexgrid_->installEventFilter(this);

  picStatus_ = new QWidget(this);
  picStatus_->setObjectName(QStringLiteral("picStatus"));
  lblPocetKlucovVSkupine_ = new QLabel(picStatus_);
  lblPocetKlucovVSkupine_->setObjectName(QStringLiteral("lblPocetKlucovVSkupine"));
  UmiestniVTwipoch(lblPocetKlucovVSkupine_, 120, 60, 6000, 285);

  // Needs the selection model that comes with the model, so it stays below NastavMriezkuZoznamu.
  // It serves the keyboard, while the clicked signal also reports a click on the current row.
  connect(grdFlexgrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { grdFlexgrid_Click(); });
  connect(grdFlexgrid_, &QTableView::clicked, this, [this] { grdFlexgrid_Click(); });
  connect(grdFlexgrid_, &QTableView::doubleClicked, this, [this] { cmdVlastnostiSkupiny_Click(); });
  connect(cmdNovaSkupina_, &QPushButton::clicked, this, &frmZoznamSkupinMajitelov::cmdNovaSkupina_Click);
  connect(cmdVlastnostiSkupiny_, &QPushButton::clicked, this, &frmZoznamSkupinMajitelov::cmdVlastnostiSkupiny_Click);
  connect(cmdVymazatSkupinu_, &QPushButton::clicked, this, &frmZoznamSkupinMajitelov::cmdVymazatSkupinu_Click);
  connect(cmdPremenovatSkupinu_, &QPushButton::clicked, this, &frmZoznamSkupinMajitelov::cmdPremenovatSkupinu_Click);
  connect(cmdExportovatZoznamSkupin_, &QPushButton::clicked, this,
          &frmZoznamSkupinMajitelov::cmdExportovatZoznamSkupin_Click);
  connect(cmdNaspat_, &QPushButton::clicked, this, &QDialog::reject);

  PripojKlavesuFormulara(this);
  Form_Load();
}

void frmZoznamSkupinMajitelov::Form_Load() {
  PrelozFormular(this);
  // Also reached after a deletion, which makes the next show event maximise the window anew.
  prvaAktivacia_ = false;
  PrekresliZoznamSkupin(QString());
}

void frmZoznamSkupinMajitelov::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (prvaAktivacia_) return;
  prvaAktivacia_ = true;
  setWindowState(windowState() | Qt::WindowMaximized);
}

void frmZoznamSkupinMajitelov::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  Form_Resize();
}

void frmZoznamSkupinMajitelov::Form_Resize() {
  const int vlavo = cmdNovaSkupina_->width();
  const int vyskaStatusu = TwipsNaPixely(kVyskaStatusu);
  picStatus_->setGeometry(0, height() - vyskaStatusu, width(), vyskaStatusu);
  const int sirka = width() - vlavo, vyska = height() - vyskaStatusu;
  // Skipped when the window is too small to leave room for the grid, as the size would be zero or
  // negative.
  if (sirka > 0 && vyska > 0) grdFlexgrid_->setGeometry(vlavo, 0, sirka, vyska);
  PrisposobSirkyStlpcov(grdFlexgrid_);
}

bool frmZoznamSkupinMajitelov::eventFilter(QObject* o, QEvent* e) {
  // Delete acts as the delete button while the grid has the focus, and the grid itself does not
  // get the key.
  if (o == grdFlexgrid_ && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
    cmdVymazatSkupinu_Click();
    return true;
  }
  return QDialog::eventFilter(o, e);
}

bool frmZoznamSkupinMajitelov::NacitajRiadok(int riadok) {
  while (riadok >= datData_->rowCount() && datData_->canFetchMore({})) datData_->fetchMore({});
  return riadok < datData_->rowCount();
}

void frmZoznamSkupinMajitelov::PrekresliZoznamSkupin(const QString& nazov) {
  // Raised before the records are replaced, so that passing row changes do not each count the keys
  // of a group.
  prekreslovanie_ = true;
  lblPocetKlucovVSkupine_->clear();
  datData_->NastavZaznamy(
      gGlobalnaDatabaza ? gGlobalnaDatabaza->OpenRecordset(DotazZoznamuSkupin(), {}, jet::RecordsetType::ForwardOnly)
                        : nullptr);
  datData_->NastavTitulky({Preloz(QStringLiteral("Názov skupiny"))});
  // The first row is the default and -1 stands for an empty list. A name that is not found, or
  // none at all, therefore still leaves row 0 selected.
  int riadok = NacitajRiadok(0) ? 0 : -1;
  if (!nazov.isEmpty()) {
    for (int r = 0; NacitajRiadok(r); ++r) {
      // The comparison is exact, upper and lower case included, so callers pass the name as it was
      // saved.
      if (datData_->hodnota(r, 0).toString() == nazov) {
        riadok = r;
        break;
      }
    }
  }
  if (riadok >= 0) VyberRiadokZoznamu(grdFlexgrid_, riadok);
  // The flag falls before the explicit call, which writes the count once for the final row; with
  // an empty list the label stays blank.
  prekreslovanie_ = false;
  grdFlexgrid_Click();
}

QString frmZoznamSkupinMajitelov::VybranaSkupina() const {
  const QModelIndex i = grdFlexgrid_->currentIndex();
  return i.isValid() ? datData_->hodnota(i.row(), 0).toString() : QString();
}

void frmZoznamSkupinMajitelov::grdFlexgrid_Click() {
  if (prekreslovanie_) return;
  // Cleared first, so that no count of an earlier group remains when there is no current row.
  lblPocetKlucovVSkupine_->clear();
  const QModelIndex i = grdFlexgrid_->currentIndex();
  if (!i.isValid()) return;
  // A selection that spans more than the current row shrinks to it.
  if (grdFlexgrid_->selectionModel()->selectedRows().size() != 1 ||
      !grdFlexgrid_->selectionModel()->isRowSelected(i.row()))
    VyberRiadokZoznamu(grdFlexgrid_, i.row());
  lblPocetKlucovVSkupine_->setText(TextPoctuKlucovVSkupine(PocetKlucovVSkupine(VybranaSkupina())));
}

void frmZoznamSkupinMajitelov::cmdNovaSkupina_Click() {
  // An empty optional means that the dialog saved nothing; the list then keeps its rows and its
  // position. After a save it is rebuilt with the new group selected.
  if (const auto ulozena = frmVlastnostiSkupinyMajitelov::NovaSkupina(this)) PrekresliZoznamSkupin(*ulozena);
}

void frmZoznamSkupinMajitelov::cmdVlastnostiSkupiny_Click() {
  const QString skupina = VybranaSkupina();
  if (skupina.isEmpty()) return;
  // This window is passed as the parent, so the dialog stays above the list and not merely above
  // the main window.
  if (const auto ulozena = frmVlastnostiSkupinyMajitelov::VlastnostiSkupiny(skupina, this))
    PrekresliZoznamSkupin(*ulozena);
}

void frmZoznamSkupinMajitelov::cmdVymazatSkupinu_Click() {
  const QString skupina = VybranaSkupina();
  if (skupina.isEmpty()) return;
  // Reloads only if VymazSkupinu returns true. No name is handed on, so the first remaining group
  // becomes selected.
  if (VymazSkupinu(skupina)) Form_Load();
}

void frmZoznamSkupinMajitelov::cmdPremenovatSkupinu_Click() {
  const QString skupina = VybranaSkupina();
  if (skupina.isEmpty()) return;
  // The returned name selects the row, because the old one would no longer be found.
  if (const auto novy = PremenujSkupinu(skupina)) PrekresliZoznamSkupin(*novy);
}

void frmZoznamSkupinMajitelov::cmdExportovatZoznamSkupin_Click() {
  // The export switches the wait cursor through this callback. Override cursors stack in Qt, so a
  // call with true has to be matched by one with false.
  ExportujZoznamSkupin([](bool zapnut) {
    if (zapnut)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  });
}

void UkazZoznamSkupinMajitelov() {
  // The window lives on the stack for the length of the call and is destroyed once exec() returns.
  frmZoznamSkupinMajitelov okno(HlavneOknoAplikacie());
  okno.exec();
}
