/*
 * Lists the devices in a grid with a column of action buttons on the left and a status line below.
 * PrekresliZoznamZariadeni reads the rows from the database and selects one; the buttons work on
 * the address of the current row, which AdresaVybranehoZariadenia supplies, and read the list
 * again after a change. Between two readings the model lays reported communication changes over
 * the stored values. grdFlexgrid_Click keeps the status line and the offline button in step with
 * the current row.
 */
#include "devices/ui/frmZoznamZariadeni.h"

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "common/ChybaDatabazy.h"
#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "devices/ExportZariadeni.h"
#include "devices/TypZariadenia.h"
#include "devices/ZoznamZariadeni.h"
#include "devices/ui/DeviceWindows.h"
#include "devices/ui/PrepojeneOknaZariadeni.h"
#include "devices/ui/frmCasoveZonySystemu.h"
#include "devices/ui/frmOfflineKomunikacia.h"
#include "devices/ui/frmVlastnostiZariadenia.h"
#include "link/KomunikacnyPort.h"
#include "link/OznamyLinky.h"
#include "platform/Dialogs.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/ModelZaznamov.h"
#include "ui/PrelozFormular.h"
#include "ui/PrisposobSirkyStlpcov.h"
#include "ui/Twips.h"
#include "ui/WrapButton.h"

namespace {

constexpr int kSirkaTlacidla = 1215;
constexpr int kVyskaTlacidla = 615;
constexpr int kVyskaStatusu = 315;

// The device rows with the switch and the state as the operator reads them;
// the state follows the turns the polling reports while the list is open.
class ModelZoznamuZariadeni : public ModelZaznamov {
 public:
  using ModelZaznamov::ModelZaznamov;

  // Only the display text of columns 2 and 3 is replaced; other roles and columns come from the
  // base model. Both columns stay blank in the normal state, so a device that is not polled or
  // does not communicate catches the eye.
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole && index.isValid()) {
      if (index.column() == 2)
        return hodnota(index.row(), 2).toBool() ? Preloz(QString::fromUtf8("nevypytovať")) : QString();
      if (index.column() == 3) {
        // A reported change outranks the value read from the database. If the row says true and a
        // later report said false, the cell shows the text; without a report the stored value
        // counts.
        const auto zmena = komunikacia_.constFind(hodnota(index.row(), 0).toInt());
        const bool komunikuje = zmena != komunikacia_.cend() ? *zmena : hodnota(index.row(), 3).toBool();
        return komunikuje ? QString() : Preloz(QStringLiteral("nekomunikuje"));
      }
    }
    return ModelZaznamov::data(index, role);
  }

  // A turn of a device's communication flag, stored since the rows were read.
  void KomunikaciaZmenena(int sietovaAdresa, bool komunikuje) {
    // Kept by address and not by row, so a report also holds for a device whose row has not been
    // fetched yet: data finds it once the row appears. The loop only repaints rows that are
    // already loaded.
    komunikacia_.insert(sietovaAdresa, komunikuje);
    for (int r = 0; r < rowCount(); ++r)
      if (hodnota(r, 0).toInt() == sietovaAdresa) emit dataChanged(index(r, 3), index(r, 3), {Qt::DisplayRole});
  }
  // Rows read anew hold every turn.
  void ZabudniZmeny() { komunikacia_.clear(); }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
      switch (section) {
        case 0:
          return Preloz(QString::fromUtf8("Sieťová adresa"));
        case 1:
          return Preloz(QStringLiteral("Umiestnenie zariadenia"));
        case 2:
          return Preloz(QString::fromUtf8("Nevypytovať"));
        case 3:
          return Preloz(QString::fromUtf8("Komunikácia"));
        default:
          break;
      }
    }
    return ModelZaznamov::headerData(section, orientation, role);
  }

 private:
  QHash<int, bool> komunikacia_;  // address: communicates, as turned since the rows were read
};

}  // namespace

frmZoznamZariadeni::frmZoznamZariadeni(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmZoznamZariadeni"));
  setWindowTitle(QStringLiteral("Zariadenia"));
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
  if (HlavneOknoAplikacie()) setWindowIcon(HlavneOknoAplikacie()->windowIcon());
  // The child widgets used by resizeEvent do not exist yet. Qt delays the resize event of a window
  // that has not been shown until it is, and by then the constructor is done.
  resize(TwipsNaPixely(10800), TwipsNaPixely(7200));

  struct Tlacidlo {
    const char* nazov;
    QString text;
    QString tip;
    void (frmZoznamZariadeni::*akcia)();
  };
  // The order here is the order on the screen from top to bottom. A null action marks the button
  // that just closes the window. Nine buttons of 615 twips make a column 5535 twips high.
  const Tlacidlo tlacidla[] = {
      {"cmdNoveZariadenie", QString::fromUtf8("&Nové zariadenie"),
       QString::fromUtf8("Stlačte toto tlačítko, ak si želáte pridať nové zariadenie do siete"),
       &frmZoznamZariadeni::cmdNoveZariadenie_Click},
      {"cmdVlastnostiZariadenia", QString::fromUtf8("Vlastnosti &zariadenia"),
       QString::fromUtf8("Stlačte toto tlačítko, ak si želáte zobraziť vlastnosti označeného zariadenia"),
       &frmZoznamZariadeni::cmdVlastnostiZariadenia_Click},
      {"cmdVymazatZariadenie", QString::fromUtf8("&Vymazať zariadenie"),
       QString::fromUtf8("Stlačte toto tlačítko, ak si želáte vymazať označené zariadenie z databázy"),
       &frmZoznamZariadeni::cmdVymazatZariadenie_Click},
      {"cmdZurnal", QString::fromUtf8("Žurnál"),
       QString::fromUtf8("Stlačte toto tlačítko, ak si želáte prezerať systémové udalosti"),
       &frmZoznamZariadeni::cmdZurnal_Click},
      {"cmdUdalostiSKlucami", QStringLiteral("Udalosti"),
       QString::fromUtf8("Stlačte toto tlačítko, ak si želáte prezerať udalosti"),
       &frmZoznamZariadeni::cmdUdalostiSKlucami_Click},
      {"cmdCasoveZony", QString::fromUtf8("Časové zóny"),
       QString::fromUtf8("Stlačte toto tlačítko, ak si želáte zmodifikovať časové zóny všetkých zariadení"),
       &frmZoznamZariadeni::cmdCasoveZony_Click},
      {"cmdOfflineKomunikacia", QString::fromUtf8("Offline komunikácia"),
       QString::fromUtf8("Stlačte toto tlačítko, ak si želáte komunikovať s offline zariadením"),
       &frmZoznamZariadeni::cmdOfflineKomunikacia_Click},
      {"cmdExportovatZoznamZariadeni", QString::fromUtf8("Exportovať zoznam zariadení"),
       QString::fromUtf8("Stlačte toto tlačítko, ak si želáte exportovať zoznam zariadení"),
       &frmZoznamZariadeni::cmdExportovatZoznamZariadeni_Click},
      {"cmdNaspat", QString::fromUtf8("&Naspäť"), QString(), nullptr},
  };
  int y = 0;
  for (const Tlacidlo& t : tlacidla) {
    auto* b = new WrapButton(t.text, this);
    b->setObjectName(QLatin1String(t.nazov));
    b->setToolTip(t.tip);
    b->setAutoDefault(false);
    UmiestniVTwipoch(b, 0, y, kSirkaTlacidla, kVyskaTlacidla);
    y += kVyskaTlacidla;
    if (t.akcia)
      connect(b, &QPushButton::clicked, this, t.akcia);
    else
      connect(b, &QPushButton::clicked, this, &QDialog::reject);
  }
  cmdNoveZariadenie_ = findChild<QPushButton*>(QStringLiteral("cmdNoveZariadenie"));
  cmdOfflineKomunikacia_ = findChild<QPushButton*>(QStringLiteral("cmdOfflineKomunikacia"));
  // The loop took auto-default away from all buttons, so this one stays the default whichever
  // button has the focus, and Enter opens the properties as a double click on a row does.
  findChild<QPushButton*>(QStringLiteral("cmdVlastnostiZariadenia"))->setDefault(true);
  // Stays hidden until grdFlexgrid_Click finds a device it applies to.
  cmdOfflineKomunikacia_->hide();

  grdFlexgrid_ = new QTableView(this);
  grdFlexgrid_->setObjectName(QStringLiteral("grdFlexgrid"));
  model_ = new ModelZoznamuZariadeni(this);
  grdFlexgrid_->setModel(model_);
  grdFlexgrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdFlexgrid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grdFlexgrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdFlexgrid_->verticalHeader()->hide();
  grdFlexgrid_->horizontalHeader()->setStretchLastSection(false);
  grdFlexgrid_->installEventFilter(this);
  // Connected after setModel, because setModel gives the view a new selection model and a
  // connection to the earlier one would be lost. This way moving with the keys updates the status
  // line as a mouse click does.
  connect(grdFlexgrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &frmZoznamZariadeni::grdFlexgrid_Click);
  connect(grdFlexgrid_, &QTableView::doubleClicked, this, &frmZoznamZariadeni::cmdVlastnostiZariadenia_Click);
  // The model is the context object, so the connection ends with it and no report reaches a closed
  // window. The cast is needed because the member has the base type; the derived class is local to
  // this source.
  connect(&Oznamy(), &OznamyLinky::komunikaciaZariadeniaZmenena, model_,
          [m = static_cast<ModelZoznamuZariadeni*>(model_)](int adresa, bool komunikuje) {
            m->KomunikaciaZmenena(adresa, komunikuje);
          });

  picStatus_ = new QWidget(this);
  picStatus_->setObjectName(QStringLiteral("picStatus"));
  lblPozadovanyPocetKlucovNaZariadeni_ = new QLabel(picStatus_);
  lblPozadovanyPocetKlucovNaZariadeni_->setObjectName(QStringLiteral("lblPozadovanyPocetKlucovNaZariadeni"));

  PrelozFormular(this);
  PripojKlavesuFormulara(this);
  // Last, because reading the list ends in grdFlexgrid_Click, which uses the grid, the status
  // label and the offline button.
  NacitajFormular();
}

void frmZoznamZariadeni::NacitajFormular() {
  aktivovane_ = false;
  PrekresliZoznamZariadeni(-1);
}

// Maximises the window at the first showing after NacitajFormular cleared the flag. Later show
// events, such as the return from the minimised state, leave the size the operator has chosen.
void frmZoznamZariadeni::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!aktivovane_) {
    aktivovane_ = true;
    setWindowState(windowState() | Qt::WindowMaximized);
  }
}

// There is no layout manager, so this method places everything: the status line across the bottom,
// and the grid in what is left beside the button column. The sizes of the grid are kept from going
// below zero in a very small window.
void frmZoznamZariadeni::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  const int tlacidla = TwipsNaPixely(kSirkaTlacidla);
  const int status = TwipsNaPixely(kVyskaStatusu);
  picStatus_->setGeometry(0, height() - status, width(), status);
  lblPozadovanyPocetKlucovNaZariadeni_->setGeometry(TwipsNaPixely(60), 0, width(), status);
  grdFlexgrid_->setGeometry(tlacidla, 0, std::max(0, width() - tlacidla), std::max(0, height() - status));
  PrisposobSirkyStlpcov(grdFlexgrid_);
  grdFlexgrid_Click();
}

// Reads the rows anew and selects the device with the given address; a negative address asks for
// the first row. An address that is not found falls back to the first row too. With addresses 5,
// 12 and 30, asking for 12 selects row 1, and asking for 13 selects row 0.
void frmZoznamZariadeni::PrekresliZoznamZariadeni(int adresa) {
  lblPozadovanyPocetKlucovNaZariadeni_->clear();
  // Without an open database this stays null and the model is given no records.
  std::unique_ptr<jet::Recordset> zaznamy;
  if (gGlobalnaDatabaza)
    zaznamy = gGlobalnaDatabaza->OpenRecordset(
        QStringLiteral("SELECT TOP %1 sietova_adresa, umiestnenie, nevypytovat, komm_ok FROM zariadenia "
                       "ORDER BY sietova_adresa")
            .arg(kNajviacZariadeni),
        {}, jet::RecordsetType::ForwardOnly);
  static_cast<ModelZoznamuZariadeni*>(model_)->ZabudniZmeny();
  model_->NastavZaznamy(std::move(zaznamy));
  int riadok = model_->rowCount() > 0 ? 0 : -1;
  if (adresa >= 0) {
    // The model loads its rows in portions, so the search asks for more whenever it reaches the
    // end of the loaded ones. It stops when there are no more, or when a fetch adds nothing, which
    // would otherwise repeat without end.
    for (int r = 0;; ++r) {
      if (r >= model_->rowCount()) {
        if (!model_->canFetchMore({})) break;
        model_->fetchMore({});
        if (r >= model_->rowCount()) break;
      }
      if (model_->hodnota(r, 0).toInt() == adresa) {
        riadok = r;
        break;
      }
    }
  }
  if (riadok >= 0) {
    grdFlexgrid_->selectionModel()->setCurrentIndex(model_->index(riadok, 0),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  // Called directly as well, since the row signal does not come when there is no row to select;
  // the label is then left empty.
  grdFlexgrid_Click();
}

// Empty when no row is current or the address in it is null. The button handlers test this and do
// nothing in that case.
std::optional<int> frmZoznamZariadeni::AdresaVybranehoZariadenia() const {
  const QModelIndex aktualny = grdFlexgrid_->currentIndex();
  if (!aktualny.isValid()) return std::nullopt;
  const QVariant adresa = model_->hodnota(aktualny.row(), 0);
  if (adresa.isNull()) return std::nullopt;
  return adresa.toInt();
}

void frmZoznamZariadeni::grdFlexgrid_Click() {
  lblPozadovanyPocetKlucovNaZariadeni_->clear();
  const auto a = AdresaVybranehoZariadenia();
  if (!a) return;
  lblPozadovanyPocetKlucovNaZariadeni_->setText(Preloz(QString::fromUtf8("Počet kľúčov na zariadení")) +
                                                QStringLiteral(": ") + QString::number(PocetKlucovNaZariadeni(*a)));
  // Offline communication is offered only for a battery module and only while there is a
  // communication port object.
  cmdOfflineKomunikacia_->setVisible(TypZariadenia(*a) == kTypBateriovyModul && gKomunikacnyPort != nullptr);
}

// The entered text is judged first and each outcome has its own answer: an empty one ends quietly,
// an incorrect or an already used address shows its message, and only a free address opens the
// properties window. The list is read again just when the device was saved, with the new device
// selected.
void frmZoznamZariadeni::cmdNoveZariadenie_Click() {
  const NovaSietovaAdresa v =
      OverNovuSietovuAdresu(platform::InputBox(Preloz(QString::fromUtf8("Zadajte sieťovú adresu nového zariadenia"))));
  using Vysledok = NovaSietovaAdresa::Vysledok;
  switch (v.vysledok) {
    case Vysledok::Prazdna:
      return;
    case Vysledok::Nekorektna:
      platform::MsgBox(v.Sprava(), platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
      return;
    case Vysledok::Existuje:
      platform::MsgBox(v.Sprava());
      return;
    case Vysledok::Volna:
      if (NoveZariadenie(v.adresa)) PrekresliZoznamZariadeni(v.adresa);
      return;
  }
}

void frmZoznamZariadeni::cmdVlastnostiZariadenia_Click() {
  // After a save the list is read again with the same address, so the operator stays on the device
  // just edited.
  if (const auto a = AdresaVybranehoZariadenia())
    if (VlastnostiZariadenia(*a)) PrekresliZoznamZariadeni(*a);
}

// The address is taken once, before the question, so the device named in it is the one deleted.
// Any answer other than yes leaves everything as it is. After a deletion the list starts at its
// first row, because the old address no longer exists.
void frmZoznamZariadeni::cmdVymazatZariadenie_Click() {
  const auto a = AdresaVybranehoZariadenia();
  if (!a) return;
  const QString otazka = OtazkaVymazaniaZariadenia(*a, UmiestnenieZariadenia(*a));
  if (platform::MsgBox(otazka, platform::MsgButtons::YesNoCancel, platform::MsgIcon::Question, QString(), 1) !=
      platform::MsgResult::Yes)
    return;
  const jet::Error chyba = VymazZariadenie(*a);
  if (chyba) {
    UkazChybuDatabazy(chyba);
    return;
  }
  NacitajFormular();
}

void frmZoznamZariadeni::cmdZurnal_Click() {
  if (const auto a = AdresaVybranehoZariadenia()) UkazZurnalPreZariadenie(QString::number(*a));
}

void frmZoznamZariadeni::cmdUdalostiSKlucami_Click() {
  if (const auto a = AdresaVybranehoZariadenia()) UkazUdalostiPreZariadenie(QString::number(*a));
}

void frmZoznamZariadeni::cmdCasoveZony_Click() { UkazCasoveZonySystemu(); }

void frmZoznamZariadeni::cmdOfflineKomunikacia_Click() {
  if (const auto a = AdresaVybranehoZariadenia()) frmOfflineKomunikacia::AktualizovatZamok(quint8(*a));
}

void frmZoznamZariadeni::cmdExportovatZoznamZariadeni_Click() {
  // The hourglass while a file is written; the pointer the operator had
  // comes back before any box.
  bool hodiny = false;
  // Override cursors form a stack in Qt, so each set needs exactly one restore. The flag ensures
  // that: calls with true, true, false give one set and one restore. The callback refers to this
  // local flag and may be called only while the export runs.
  ExportujZoznamZariadeni([&hodiny](bool zaneprazdnene) {
    if (zaneprazdnene && !hodiny) QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!zaneprazdnene && hodiny) QApplication::restoreOverrideCursor();
    hodiny = zaneprazdnene;
  });
  // Covers an export that returns while still reported as busy, which would leave the hourglass on
  // for the whole application.
  if (hodiny) QApplication::restoreOverrideCursor();
}

// Delete in the grid takes the same way as the delete button, question included. Returning true
// keeps the key from the grid itself; all other events go on to the base class.
bool frmZoznamZariadeni::eventFilter(QObject* o, QEvent* e) {
  if (o == grdFlexgrid_ && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
    cmdVymazatZariadenie_Click();
    return true;
  }
  return QDialog::eventFilter(o, e);
}

void UkazZoznamZariadeni() {
  frmZoznamZariadeni okno(HlavneOknoAplikacie());
  okno.exec();
}
