/*
 * Shows the keys in a grid over a record set that is read in pieces, with a button column, an
 * owner photo and a search box around it. PrekresliZoznamKlucov hands a fresh record set to
 * zaznamy_, and model_ presents those records to the grid. Rows not yet fetched do not exist for
 * the model, so searches go through NacitajRiadok before they read a row. The flag prekreslovanie_
 * silences the selection handler during a rebuild. The same window becomes a picker when
 * NastavRezimVolby runs before exec(), and the choice is then read from vybranyIdentifikator_.
 */
#include "keys/ui/frmZoznamKlucov.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <algorithm>

#include "common/GlobalnaDatabaza.h"
#include "common/QueryHelpers.h"
#include "keys/OznamyKlucov.h"
#include "keys/ZoznamKlucov.h"
#include "keys/ui/KeyWindows.h"
#include "keys/ui/ModelZoznamuKlucov.h"
#include "keys/ui/frmVlastnostiKluca.h"
#include "link/ui/LinkWindows.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/ModelZaznamov.h"
#include "ui/OknoZoznamu.h"
#include "ui/PrelozFormular.h"
#include "ui/PrisposobSirkyStlpcov.h"
#include "ui/Twips.h"
#include "ui/WrapButton.h"
#include "ui/ctlFotkaUzivatela.h"

namespace {

// Twips. The photo takes nearly the height of four buttons.
constexpr int kSirkaTlacidiel = 1935, kVyskaTlacidla = 615, kVyskaFotky = 2415, kVyskaStatusu = 405;

}  // namespace

frmZoznamKlucov::frmZoznamKlucov(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmZoznamKlucov"));
  setWindowTitle(QStringLiteral("Zoznam kľúčov"));
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  resize(TwipsNaPixely(11880), TwipsNaPixely(7800));

  cmdNovyKluc_ = TlacidloStlpca(this, "cmdNovyKluc", QStringLiteral("&Nový kľúč"),
                                QStringLiteral("Stlačte toto tlačítko, ak si želáte pridať nový kľúč do systému"));
  cmdVlastnostiKluca_ =
      TlacidloStlpca(this, "cmdVlastnostiKluca", QStringLiteral("Vlastnosti &kľúča"),
                     QStringLiteral("Stlačte toto tlačítko, ak si želáte zobraziť vlastnosti označeného kľúča"));
  cmdVymazatKluc_ =
      TlacidloStlpca(this, "cmdVymazatKluc", QStringLiteral("&Vymazať kľúč"),
                     QStringLiteral("Stlačte toto tlačítko, ak si želáte vymazať označený kľúč z databázy"));
  cmdVolba_ = TlacidloStlpca(this, "cmdVolba", QStringLiteral("&Voľba"), QString());
  cmdUdalostiSKlucom_ =
      TlacidloStlpca(this, "cmdUdalostiSKlucom", QStringLiteral("Udalosti s kľúčom"),
                     QStringLiteral("Stlačte toto tlačítko, ak si želáte prezerať udalosti s kľúčom"));
  ctlFotkaUzivatela1_ = new ctlFotkaUzivatela(this);
  ctlFotkaUzivatela1_->setObjectName(QStringLiteral("ctlFotkaUzivatela1"));
  cmdImportovatKluce_ = TlacidloStlpca(
      this, "cmdImportovatKluce", QStringLiteral("&Importovat kľúče"),
      QStringLiteral("Stlačte toto tlačítko, ak si želáte importovať kľúče z \"nesieťovej\" verzie aplikácie"));
  cmdExportovatKluce_ =
      TlacidloStlpca(this, "cmdExportovatKluce", QStringLiteral("&Exportovať kľúče"),
                     QStringLiteral("Stlačte toto tlačítko, ak si želáte exportovať kľúče do textového súboru"));
  cmdNacitanieIdentifikatorovZoZariadeni_ = TlacidloStlpca(
      this, "cmdNacitanieIdentifikatorovZoZariadeni", QStringLiteral("Načítanie &identifikátorov zo zariadení"),
      QStringLiteral("Stlačte toto tlačidlo ak si želáte načítať povolené identifikátory priamo zo zariadení"));
  cmdHladanieKluca_ = TlacidloStlpca(this, "cmdHladanieKluca", QStringLiteral("&Hľadanie kľúča"),
                                     QStringLiteral("Stlačte toto tlačítko, ak si želáte zistiť, komu patrí kľúč"));
  cmdNaspat_ = TlacidloStlpca(this, "cmdNaspat", QStringLiteral("&Naspäť"), QString());
  // Has to come before RozmiestniTlacidla, which leaves no room for a hidden button.
  cmdVolba_->hide();

  RozmiestniTlacidla();

  zaznamy_ = new ModelZaznamov(this);
  model_ = new ModelZoznamuKlucov(zaznamy_, this);
  grdFlexgrid_ = new QTableView(this);
  grdFlexgrid_->setObjectName(QStringLiteral("grdFlexgrid"));
  // Extended selection lets several keys be marked, which the deletion makes use of; the other
  // buttons work with the current row.
  NastavMriezkuZoznamu(grdFlexgrid_, model_, QAbstractItemView::ExtendedSelection);
  grdFlexgrid_->installEventFilter(this);

  picStatus_ = new QWidget(this);
  picStatus_->setObjectName(QStringLiteral("picStatus"));
  lblCelkovyPocetKlucovVSysteme_ = new QLabel(picStatus_);
  lblCelkovyPocetKlucovVSysteme_->setObjectName(QStringLiteral("lblCelkovyPocetKlucovVSysteme"));
  lblHladanie_ = new QLabel(QStringLiteral("Hľadanie mena majiteľa kľúča"), picStatus_);
  lblHladanie_->setObjectName(QStringLiteral("lblHladanieMajitelaKluca"));
  txtHladanieMajitelaKluca_ = new QLineEdit(picStatus_);
  txtHladanieMajitelaKluca_->setObjectName(QStringLiteral("txtHladanieMajitelaKluca"));
  txtHladanieMajitelaKluca_->setToolTip(QStringLiteral("Zadajte niekoľko začiatočných písmen mena majiteľa"));
  txtHladanieMajitelaKluca_->installEventFilter(this);
  UmiestniVTwipoch(lblCelkovyPocetKlucovVSysteme_, 120, 60, 3000, 285);
  UmiestniVTwipoch(lblHladanie_, 3240, 60, 3300, 285);
  UmiestniVTwipoch(txtHladanieMajitelaKluca_, 6600, 30, 3000, 330);

  // The selection model belongs to the model set on the grid, so this connection has to follow
  // NastavMriezkuZoznamu. The clicked signal below covers a click on the row that is already
  // current, which changes no row.
  connect(grdFlexgrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { grdFlexgrid_Click(); });
  connect(grdFlexgrid_, &QTableView::clicked, this, [this] { grdFlexgrid_Click(); });
  connect(grdFlexgrid_, &QTableView::doubleClicked, this, [this] { cmdVlastnostiKluca_Click(); });
  connect(txtHladanieMajitelaKluca_, &QLineEdit::textChanged, this, [this] { txtHladanieMajitelaKluca_Change(); });
  connect(cmdNovyKluc_, &QPushButton::clicked, this, &frmZoznamKlucov::cmdNovyKluc_Click);
  connect(cmdVlastnostiKluca_, &QPushButton::clicked, this, &frmZoznamKlucov::cmdVlastnostiKluca_Click);
  connect(cmdVymazatKluc_, &QPushButton::clicked, this, &frmZoznamKlucov::cmdVymazatKluc_Click);
  connect(cmdVolba_, &QPushButton::clicked, this, &frmZoznamKlucov::cmdVolba_Click);
  connect(cmdUdalostiSKlucom_, &QPushButton::clicked, this, &frmZoznamKlucov::cmdUdalostiSKlucom_Click);
  connect(cmdNaspat_, &QPushButton::clicked, this, &frmZoznamKlucov::cmdNaspat_Click);
  connect(cmdImportovatKluce_, &QPushButton::clicked, this, [] { UkazImportovatKluce(); });
  connect(cmdExportovatKluce_, &QPushButton::clicked, this, [] { UkazExportovatKluce(); });
  connect(cmdNacitanieIdentifikatorovZoZariadeni_, &QPushButton::clicked, this,
          [] { UkazNacitanieIdentifikatorovKonfig(); });
  connect(cmdHladanieKluca_, &QPushButton::clicked, this, [] { UkazHladanieKluca(); });
  // A change announced by another window rebuilds the list at once and selects the key whose
  // identifier comes with the signal.
  connect(&OznamyKlucovSystemu(), &OznamyKlucov::zoznamKlucovZmeneny, this, &frmZoznamKlucov::PrekresliZoznamKlucov);

  PripojKlavesuFormulara(this);
  Form_Load();
}

void frmZoznamKlucov::RozmiestniTlacidla() {
  // The button column, top down, without gaps for the hidden buttons; the
  // photo sits between the events and the import.
  int y = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{cmdNovyKluc_, cmdVlastnostiKluca_, cmdVymazatKluc_, cmdVolba_,
                                                    cmdUdalostiSKlucom_, ctlFotkaUzivatela1_, cmdImportovatKluce_,
                                                    cmdExportovatKluce_, cmdNacitanieIdentifikatorovZoZariadeni_,
                                                    cmdHladanieKluca_, cmdNaspat_}) {
    // In the normal mode four visible buttons come first, so the photo starts at 4 * 615 = 2460
    // and the import button at 2460 + 2415 = 4875.
    const int vyska = w == ctlFotkaUzivatela1_ ? kVyskaFotky : kVyskaTlacidla;
    // Hidden buttons are placed as well: Form_Resize takes the column width from cmdNovyKluc_,
    // which is hidden in the picker.
    UmiestniVTwipoch(w, 0, y, kSirkaTlacidiel, vyska);
    // isHidden() is used because isVisible() would be false for every button before the window is
    // shown. The photo keeps its space even while hidden, so the buttons below it do not jump when
    // the current key has none.
    if (!w->isHidden() || w == ctlFotkaUzivatela1_) y += vyska;
  }
}

void frmZoznamKlucov::Form_Load() {
  PrelozFormular(this);
  // Form_Load runs after a deletion too, so the next show event after that maximises the window
  // again.
  prvaAktivacia_ = false;
  PrekresliZoznamKlucov(QString());
}

void frmZoznamKlucov::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Later show events pass through here untouched, so a size the user chose is not overridden
  // until the next Form_Load.
  if (prvaAktivacia_) return;
  prvaAktivacia_ = true;
  setWindowState(windowState() | Qt::WindowMaximized);
  // The zero timer puts the photo update off until the event loop runs again, after this show
  // event has been handled.
  QTimer::singleShot(0, this, [this] { grdFlexgrid_Click(); });
}

void frmZoznamKlucov::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  Form_Resize();
}

void frmZoznamKlucov::Form_Resize() {
  const int vlavo = cmdNovyKluc_->width();
  const int vyskaStatusu = TwipsNaPixely(kVyskaStatusu);
  picStatus_->setGeometry(0, height() - vyskaStatusu, width(), vyskaStatusu);
  const int sirka = width() - vlavo, vyska = height() - vyskaStatusu;
  // A window smaller than the button column or the status bar would give a negative size; the grid
  // then keeps its last geometry.
  if (sirka > 0 && vyska > 0) grdFlexgrid_->setGeometry(vlavo, 0, sirka, vyska);
  PrisposobSirkyStlpcov(grdFlexgrid_);
}

bool frmZoznamKlucov::eventFilter(QObject* o, QEvent* e) {
  // Returning true consumes the key. Delete therefore does not reach the grid, and an arrow
  // pressed in the search box just moves the focus to the grid; the row changes with the next
  // press.
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (o == grdFlexgrid_ && k->key() == Qt::Key_Delete) {
      cmdVymazatKluc_Click();
      return true;
    }
    if (o == txtHladanieMajitelaKluca_ && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
      grdFlexgrid_->setFocus();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

// Fetches on until the row exists or the source runs out. With 100 rows read, row 99 costs nothing
// and row 100 triggers a fetch. False means past the end, which is what stops the search loops.
bool frmZoznamKlucov::NacitajRiadok(int riadok) {
  while (riadok >= zaznamy_->rowCount() && zaznamy_->canFetchMore({})) zaznamy_->fetchMore({});
  return riadok < zaznamy_->rowCount();
}

void frmZoznamKlucov::VyberRiadok(int riadok) {
  const QModelIndex prva = model_->index(riadok, 0);
  // The current row moves first without touching the selection, then the whole row replaces
  // whatever was selected. The row must already be fetched, so callers ask NacitajRiadok first.
  grdFlexgrid_->selectionModel()->setCurrentIndex(prva, QItemSelectionModel::NoUpdate);
  grdFlexgrid_->selectionModel()->select(prva, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  grdFlexgrid_->scrollTo(prva, QAbstractItemView::PositionAtTop);
}

void frmZoznamKlucov::PrekresliZoznamKlucov(const QString& id) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Set before the model changes: the row signals of the rebuild would otherwise look up photos
  // for rows that are about to go.
  prekreslovanie_ = true;
  const bool hlasovanie = ZobrazitStlpecHlasovania();
  // Headings and query get the same `hlasovanie` value, so that the columns match their titles.
  model_->NastavHlavicky(HlavickyZoznamuKlucov(hlasovanie));
  // Without an open database the model receives a null record set instead of a query result.
  zaznamy_->NastavZaznamy(gGlobalnaDatabaza ? gGlobalnaDatabaza->OpenRecordset(DotazZoznamuKlucov(hlasovanie), {},
                                                                               jet::RecordsetType::ForwardOnly)
                                            : nullptr);
  lblCelkovyPocetKlucovVSysteme_->setText(TextPoctuKlucov(VratCisloZoSQL(DotazPoctuKlucov())));
  grdFlexgrid_->clearSelection();
  if (!id.isEmpty()) {
    const QString hladany = id.toLower();
    // Reads just as far as the wanted key. An unknown identifier runs through the whole list and
    // leaves no row selected.
    for (int r = 0; NacitajRiadok(r); ++r) {
      if (model_->hodnota(r, StlpecIdentifikator).toString() == hladany) {
        VyberRiadok(r);
        break;
      }
    }
  }
  // Must be cleared before the call below, which would otherwise return at once and leave the old
  // photo.
  prekreslovanie_ = false;
  grdFlexgrid_Click();
  // Qt keeps override cursors on a stack, so each set needs its restore; a new early return in
  // this method would leave the wait cursor on.
  QApplication::restoreOverrideCursor();
}

QString frmZoznamKlucov::IdentifikatorVybranehoRiadku() const {
  // The current row counts, not the selection: with several rows marked, the photo, the properties
  // and the events follow the row that was reached last.
  const QModelIndex i = grdFlexgrid_->currentIndex();
  return i.isValid() ? model_->hodnota(i.row(), StlpecIdentifikator).toString() : QString();
}

QStringList frmZoznamKlucov::IdentifikatoryOznacenychRiadkov() const {
  QList<int> riadky;
  // Qt does not promise the order of selectedRows(), hence the sort: rows 7, 2 and 5 give their
  // identifiers as 2, 5, 7. With nothing selected the current row stands in, and without that the
  // list is empty.
  for (const QModelIndex& i : grdFlexgrid_->selectionModel()->selectedRows()) riadky << i.row();
  if (riadky.isEmpty() && grdFlexgrid_->currentIndex().isValid()) riadky << grdFlexgrid_->currentIndex().row();
  std::sort(riadky.begin(), riadky.end());
  QStringList ids;
  for (int r : riadky) ids << model_->hodnota(r, StlpecIdentifikator).toString();
  return ids;
}

void frmZoznamKlucov::grdFlexgrid_Click() {
  if (prekreslovanie_) return;
  // The photo control reports whether it should be seen, and an empty identifier is passed on when
  // there is no current row.
  ctlFotkaUzivatela1_->setVisible(ctlFotkaUzivatela1_->identifikator_kluca(IdentifikatorVybranehoRiadku(), -1));
}

void frmZoznamKlucov::txtHladanieMajitelaKluca_Change() {
  const QString text = txtHladanieMajitelaKluca_->text().trimmed();
  // Blank input goes back to the top of the list. Otherwise each change of the text searches again
  // from row 0, stops at the first owner that matches, and leaves the selection alone when none
  // does.
  if (text.isEmpty()) {
    if (NacitajRiadok(0)) VyberRiadok(0);
    return;
  }
  for (int r = 0; NacitajRiadok(r); ++r) {
    if (MajitelDosahujeHladanyText(model_->hodnota(r, StlpecMajitel).toString(), text)) {
      VyberRiadok(r);
      return;
    }
  }
}

void frmZoznamKlucov::cmdNovyKluc_Click() { frmVlastnostiKluca::NovyKluc(); }

void frmZoznamKlucov::cmdVlastnostiKluca_Click() {
  // A double click on the grid lands here in both modes. In the picker the properties button is
  // hidden, so the double click counts as the choice instead.
  if (cmdVlastnostiKluca_->isHidden()) {
    if (!cmdVolba_->isHidden()) cmdVolba_Click();
    return;
  }
  const QString id = IdentifikatorVybranehoRiadku();
  if (!id.isEmpty()) frmVlastnostiKluca::VlastnostiKluca(id);
}

void frmZoznamKlucov::cmdVolba_Click() {
  const QString id = IdentifikatorVybranehoRiadku();
  if (id.isEmpty()) return;
  // Stored before accept(), since the caller reads it once exec() returns. With no usable row the
  // method has already left and the picker stays open.
  vybranyIdentifikator_ = id;
  accept();
}

void frmZoznamKlucov::cmdNaspat_Click() {
  // An empty identifier is how the caller recognises that nothing was chosen.
  vybranyIdentifikator_.clear();
  reject();
}

void frmZoznamKlucov::cmdVymazatKluc_Click() {
  const QStringList ids = IdentifikatoryOznacenychRiadkov();
  if (ids.isEmpty()) return;
  // The list is read again only when VymazKluce returns true; the rebuild gets no identifier, so
  // no row is selected afterwards.
  if (VymazKluce(ids)) Form_Load();
}

void frmZoznamKlucov::cmdUdalostiSKlucom_Click() {
  const QString id = IdentifikatorVybranehoRiadku();
  if (!id.isEmpty()) UkazUdalostiSKlucamiSFiltrom(QString(), id);
}

void frmZoznamKlucov::NastavRezimVolby() {
  for (QPushButton* b : {cmdExportovatKluce_, cmdHladanieKluca_, cmdImportovatKluce_, cmdNovyKluc_, cmdUdalostiSKlucom_,
                         cmdVlastnostiKluca_, cmdVymazatKluc_})
    b->hide();
  cmdVolba_->show();
  // The column closes up: the choice button moves to 0, the photo to 615, the reading of
  // identifiers to 615 + 2415 = 3030 and the back button to 3645.
  RozmiestniTlacidla();
  vybranyIdentifikator_.clear();
}

QString frmZoznamKlucov::VolbaKlucaZoZoznamu() {
  frmZoznamKlucov okno(HlavneOknoAplikacie());
  // The mode has to be set before exec(), which blocks until the window closes. The constructor
  // has already loaded the list by then.
  okno.NastavRezimVolby();
  okno.exec();
  return okno.VybranyIdentifikator();
}

void UkazZoznamKlucov() {
  frmZoznamKlucov okno(HlavneOknoAplikacie());
  okno.exec();
}
