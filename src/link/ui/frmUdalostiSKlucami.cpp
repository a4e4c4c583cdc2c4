/*
 * Shows key events in a grid and refreshes them through one timer, timPrekresli_. Buttons, the
 * check box and incoming events do not query the database themselves: they go through Form_Load,
 * which only starts the timer, and its tick builds the filter and reads the model. lenNove_
 * carries from the request to the tick whether new events alone are wanted. The date boxes keep
 * od_ and po_ up to date as their text changes. Each refresh ends by updating the owner's photo
 * for the current row, which a second timer hides when its time is over.
 */
#include "link/ui/frmUdalostiSKlucami.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include "common/Preloz.h"
#include "link/ExportUdalosti.h"
#include "link/OznamyLinky.h"
#include "link/UdalostiSKlucami.h"
#include "link/ui/ModelUdalosti.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/Dialogs.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/PrelozFormular.h"
#include "ui/PrisposobSirkyStlpcov.h"
#include "ui/Twips.h"
#include "ui/ctlFotkaUzivatela.h"
#include "ui/frmCalendar.h"

namespace {

constexpr int kVyskaQuery = 1095;  // twips
// While the list follows new events it is read again at most this often (a
// burst of polled records asks after every one); the refresh that comes
// after a burst shows every event of it.
constexpr qint64 kOdstupObnovyMs = 1000;  // once a second
constexpr int kSirkaFotky = 2400, kVyskaFotky = 3000;

template <typename T>
T* Prvok(QWidget* rodic, const char* meno) {
  // Every control gets its object name at creation, so it can be found by that name.
  auto* w = new T(rodic);
  w->setObjectName(QString::fromLatin1(meno));
  return w;
}

// The list's grid. Events that come in on top while it shows its top move
// the rows shown down: their pixels are moved (as a scroll moves them) and
// only the new rows are painted, not every row shown.
class MriezkaUdalosti final : public QTableView {
 public:
  using QTableView::QTableView;

  void setModel(QAbstractItemModel* model) override {
    // Drops every connection from the old model to this view, or its inserts would go on moving
    // pixels here.
    if (QAbstractItemModel* stary = this->model()) disconnect(stary, nullptr, this, nullptr);
    // The base goes first: Qt calls slots in the order they were connected, so the header has
    // counted inserted rows before the handler below measures positions.
    QTableView::setModel(model);
    presunute_ = false;
    if (!model) return;
    const auto znova = [this] { presunute_ = false; };
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& rodic, int prvy, int posledny) {
      // Moving pixels works only if the new rows are top-level ones at row 0, the view is visible
      // and scrolled to the top, and an old row follows them. In other cases the flag is cleared
      // and the next layout paints everything. Example: rows 0 to 2 come into a list of 100, so
      // the old first row is now row 3; with rows 20 px high the picture moves down by 60 px, and
      // the exposed strip on top is painted.
      if (rodic.isValid() || prvy != 0 || verticalScrollBar()->value() != 0 || !isVisible() ||
          posledny + 1 >= this->model()->rowCount()) {
        presunute_ = false;
        return;
      }
      // The header knows the new rows already: the old first row is below them.
      viewport()->scroll(0, rowViewportPosition(posledny + 1) - rowViewportPosition(0));
      presunute_ = true;
    });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex& rodic, int prvy, int) {
      // Rows dropped below the rows shown change nothing shown.
      if (rodic.isValid() || prvy <= rowAt(viewport()->height() - 1) || rowAt(viewport()->height() - 1) < 0)
        presunute_ = false;
    });
    // After these changes the moved pixels no longer match the rows, so the next layout must paint
    // in full.
    connect(model, &QAbstractItemModel::modelReset, this, znova);
    connect(model, &QAbstractItemModel::layoutChanged, this, znova);
    connect(model, &QAbstractItemModel::columnsInserted, this, znova);
    connect(model, &QAbstractItemModel::columnsRemoved, this, znova);
    connect(model, &QAbstractItemModel::rowsMoved, this, znova);
  }

  // The layout after rows came in: what it would paint again has been moved.
  void doItemsLayout() override {
    if (!presunute_) {
      QTableView::doItemsLayout();
      return;
    }
    presunute_ = false;
    // The attribute is set directly because setUpdatesEnabled(true) would itself request a repaint
    // of the whole viewport. While it is set, update requests made by the layout are dropped; the
    // strip exposed by the earlier scroll is already marked for painting and stays so.
    viewport()->setAttribute(Qt::WA_UpdatesDisabled, true);
    QTableView::doItemsLayout();
    viewport()->setAttribute(Qt::WA_UpdatesDisabled, false);
  }

 private:
  bool presunute_ = false;  // the rows shown were moved down; the layout need not paint them
};

QLabel* Popis(QWidget* rodic, const char* meno, const char* text, int l, int t, int w, int h) {
  auto* lbl = Prvok<QLabel>(rodic, meno);
  lbl->setText(QString::fromUtf8(text));
  UmiestniVTwipoch(lbl, l, t, w, h);
  return lbl;
}

}  // namespace

frmUdalostiSKlucami::frmUdalostiSKlucami(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmUdalostiSKlucami"));
  setWindowTitle(QStringLiteral("Udalosti"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  resize(TwipsNaPixely(18600), TwipsNaPixely(9000));

  grdFlexgrid_ = Prvok<MriezkaUdalosti>(this, "grdFlexgrid");
  model_ = new ModelUdalosti(this);
  NastavMriezkuZoznamu(grdFlexgrid_, model_);

  fraQuery_ = Prvok<QFrame>(this, "fraQuery");
  Popis(fraQuery_, "lblSietovaAdresa", "Sieťová adresa", 120, 210, 1500, 255);
  txtSietovaAdresa_ = Prvok<QLineEdit>(fraQuery_, "txtSietovaAdresa");
  UmiestniVTwipoch(txtSietovaAdresa_, 120, 480, 1500, 330);
  Popis(fraQuery_, "lblIdentifikatorKluca", "Identifikátor", 1740, 210, 2100, 255);
  txtIdentifikatorKluca_ = Prvok<QLineEdit>(fraQuery_, "txtIdentifikatorKluca");
  UmiestniVTwipoch(txtIdentifikatorKluca_, 1740, 480, 2100, 330);
  chkAutomatickaAktualizacia_ = Prvok<QCheckBox>(fraQuery_, "chkAutomatickaAktualizacia");
  chkAutomatickaAktualizacia_->setText(QString::fromUtf8("Automatická aktualizácia"));
  chkAutomatickaAktualizacia_->setToolTip(QString::fromUtf8("Označenie znamená automatickú aktualizáciu"));
  // Checked before the toggled signal is connected, so the handler does not run. That is why the
  // date frame has to be hidden by hand further down to match this state.
  chkAutomatickaAktualizacia_->setChecked(true);
  UmiestniVTwipoch(chkAutomatickaAktualizacia_, 3990, 480, 2970, 330);

  fraOdDo_ = Prvok<QGroupBox>(fraQuery_, "fraOdDo");
  fraOdDo_->setTitle(QStringLiteral("Od/Do"));
  UmiestniVTwipoch(fraOdDo_, 7080, 60, 5460, 930);
  Popis(fraOdDo_, "lblOd", "Od", 120, 420, 360, 255);
  txtOd_ = Prvok<QLineEdit>(fraOdDo_, "txtOd");
  UmiestniVTwipoch(txtOd_, 480, 390, 1800, 330);
  cmdOdKalendar_ = Prvok<QPushButton>(fraOdDo_, "cmdOdKalendar");
  cmdOdKalendar_->setText(QStringLiteral("..."));
  cmdOdKalendar_->setToolTip(
      QString::fromUtf8("Stlačte toto tlačítko, ak si želáte nastaviť začiatočný dátum voľbou z kalendára"));
  UmiestniVTwipoch(cmdOdKalendar_, 2310, 390, 375, 330);
  Popis(fraOdDo_, "lblDo", "Do", 2790, 420, 360, 255);
  txtDo_ = Prvok<QLineEdit>(fraOdDo_, "txtDo");
  UmiestniVTwipoch(txtDo_, 3150, 390, 1800, 330);
  cmdDoKalendar_ = Prvok<QPushButton>(fraOdDo_, "cmdDoKalendar");
  cmdDoKalendar_->setText(QStringLiteral("..."));
  cmdDoKalendar_->setToolTip(
      QString::fromUtf8("Stlačte toto tlačítko, ak si želáte nastaviť koncový dátum voľbou z kalendára"));
  UmiestniVTwipoch(cmdDoKalendar_, 4980, 390, 375, 330);
  fraOdDo_->setVisible(false);

  lblSuZobrazeneLenDnesneUdalosti_ =
      Popis(fraQuery_, "lblSuZobrazeneLenDnesneUdalosti", "Zobrazené sú len dnešné udalosti", 7080, 480, 5460, 330);
  lblSuZobrazeneLenDnesneUdalosti_->setToolTip(
      QString::fromUtf8("Vypnite automatickú aktualizáciu a môžete definovať interval zobrazenia"));

  cmdAktualizovat_ = Prvok<QPushButton>(fraQuery_, "cmdAktualizovat");
  cmdAktualizovat_->setText(QString::fromUtf8("Aktualizovať"));
  cmdAktualizovat_->setToolTip(QString::fromUtf8("Stlačte toto tlačítko, ak si želáte aktualizovať zoznam udalostí"));
  UmiestniVTwipoch(cmdAktualizovat_, 12660, 330, 1800, 495);
  cmdExportovatUdalosti_ = Prvok<QPushButton>(fraQuery_, "cmdExportovatUdalosti");
  cmdExportovatUdalosti_->setText(QString::fromUtf8("Exportovať udalosti"));
  cmdExportovatUdalosti_->setToolTip(QString::fromUtf8("Stlačte toto tlačítko, ak si želáte exportovať udalosti"));
  UmiestniVTwipoch(cmdExportovatUdalosti_, 14580, 330, 2250, 495);
  cmdNaspat_ = Prvok<QPushButton>(fraQuery_, "cmdNaspat");
  cmdNaspat_->setText(QString::fromUtf8("&Naspäť"));
  UmiestniVTwipoch(cmdNaspat_, 16950, 330, 1500, 495);
  // Without this the focused button would take over Enter from cmdAktualizovat_, the dialog's
  // default.
  cmdNaspat_->setAutoDefault(false);
  cmdExportovatUdalosti_->setAutoDefault(false);
  cmdOdKalendar_->setAutoDefault(false);
  cmdDoKalendar_->setAutoDefault(false);
  cmdAktualizovat_->setDefault(true);

  ctlFotkaUzivatela1_ = new ctlFotkaUzivatela(this);
  ctlFotkaUzivatela1_->setObjectName(QStringLiteral("ctlFotkaUzivatela1"));
  ctlFotkaUzivatela1_->resize(TwipsNaPixely(kSirkaFotky), TwipsNaPixely(kVyskaFotky));
  ctlFotkaUzivatela1_->setVisible(false);

  timPrekresli_ = Prvok<QTimer>(nullptr, "timPrekresli");
  timPrekresli_->setParent(this);
  // Only a starting value: each start() call passes its own delay, either 1 ms or the rest of the
  // second.
  timPrekresli_->setInterval(1);
  // It keeps a following list's refreshes a second apart: a coarse timer
  // would come up to 5 % early.
  timPrekresli_->setTimerType(Qt::PreciseTimer);
  timSkrytieObrazku_ = Prvok<QTimer>(nullptr, "timSkrytieObrazku");
  timSkrytieObrazku_->setParent(this);
  timSkrytieObrazku_->setInterval(1000);
  timSkrytieObrazku_->start();

  connect(timPrekresli_, &QTimer::timeout, this, &frmUdalostiSKlucami::timPrekresli_Timer);
  connect(timSkrytieObrazku_, &QTimer::timeout, this, &frmUdalostiSKlucami::timSkrytieObrazku_Timer);
  connect(cmdAktualizovat_, &QPushButton::clicked, this, &frmUdalostiSKlucami::Form_Load);
  connect(cmdNaspat_, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdExportovatUdalosti_, &QPushButton::clicked, this, &frmUdalostiSKlucami::cmdExportovatUdalosti_Click);
  connect(cmdOdKalendar_, &QPushButton::clicked, this, [this] { Kalendar(txtOd_, false); });
  connect(cmdDoKalendar_, &QPushButton::clicked, this, [this] { Kalendar(txtDo_, true); });
  connect(chkAutomatickaAktualizacia_, &QCheckBox::toggled, this,
          &frmUdalostiSKlucami::chkAutomatickaAktualizacia_Click);
  // Connected before the Form_Load call at the end of the constructor, so the date that call
  // writes into the box also sets od_.
  connect(txtOd_, &QLineEdit::textChanged, this, [this] { DatumZmeneny(txtOd_, od_); });
  connect(txtDo_, &QLineEdit::textChanged, this, [this] { DatumZmeneny(txtDo_, po_); });
  // A view receives its selection model together with its model, so this must come after the grid
  // was given model_.
  connect(grdFlexgrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &frmUdalostiSKlucami::grdFlexgrid_SelChange);
  txtOd_->installEventFilter(this);
  txtDo_->installEventFilter(this);
  // The online processing of every key event asks for a refresh while the
  // list follows new events.
  connect(&Oznamy(), &OznamyLinky::udalostSKlucomSpracovana, this, [this] {
    if (chkAutomatickaAktualizacia_->isChecked()) ObnovaPoUdalosti();
  });
  PripojKlavesuFormulara(this);
  Form_Load();
}

void frmUdalostiSKlucami::Form_Load() {
  PrelozFormular(this);
  if (txtOd_->text().isEmpty() && txtDo_->text().isEmpty()) {
    txtOd_->setText(platform::GeneralDateText(QDateTime(platform::Today(), QTime(0, 0))));
    txtDo_->clear();
  }
  // A refresh asked for this way reads the whole list. ObnovaPoUdalosti sets the flag again after
  // its own call, so the order there matters.
  lenNove_ = false;
  // Starting a running timer restarts it: repeated requests merge into one refresh, and a manual
  // one brings a delayed refresh forward to 1 ms.
  timPrekresli_->start(1);
}

void frmUdalostiSKlucami::ObnovaPoUdalosti() {
  // A refresh already due reads this event too.
  if (timPrekresli_->isActive()) return;
  const qint64 uplynulo = platform::ElapsedMs() - poslednaObnova_;
  Form_Load();
  lenNove_ = true;
  // Replaces the 1 ms delay with what is left of the interval. With the last refresh at 5000 ms
  // and an event at 5300, 300 ms have passed, so the timer waits 700 and fires at 6000. An event
  // at 7000 is shown at once, as is the first one, when poslednaObnova_ is still -1.
  if (poslednaObnova_ >= 0 && uplynulo < kOdstupObnovyMs) timPrekresli_->start(int(kOdstupObnovyMs - uplynulo));
}

void frmUdalostiSKlucami::timPrekresli_Timer() {
  // The timer is a repeating one; stopping it here makes it fire once per request. It also lets
  // events arriving from now on ask for the next refresh.
  timPrekresli_->stop();
  poslednaObnova_ = platform::ElapsedMs();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  FilterUdalosti filter;
  filter.adresy = txtSietovaAdresa_->text();
  filter.kluc = txtIdentifikatorKluca_->text();
  // isHidden() reports the frame's own state. isVisible() would be false as well while the window
  // itself is not yet shown, and a date range would then be taken for today.
  filter.lenDnes = fraOdDo_->isHidden();
  filter.od = od_;
  filter.po = po_;
  // A query the database refuses leaves the rows shown so far. Following
  // new events, the list reads only those written since its last reading
  // (and the grid repaints only the rows they add).
  const PodmienkaUdalosti podmienka = PodmienkaZFiltra(filter, platform::Today());
  // Adding only new rows needs the today filter too: if automatic refresh was switched off while
  // such a refresh was waiting, the date range applies and the list is read in full.
  if (lenNove_ && filter.lenDnes)
    model_->DoplnNove(podmienka);
  else
    model_->Nacitaj(podmienka);
  lenNove_ = false;
  PrisposobSirkyStlpcov(grdFlexgrid_);
  // Called directly, because after a reading the current row may hold another event or none. It
  // also starts the photo's display time afresh.
  grdFlexgrid_SelChange();
  QApplication::restoreOverrideCursor();
}

void frmUdalostiSKlucami::grdFlexgrid_SelChange() {
  const QModelIndex aktualny = grdFlexgrid_->currentIndex();
  QString id;
  qint32 adresa = -1;
  if (const RiadokUdalosti* r = aktualny.isValid() ? model_->Riadok(aktualny.row()) : nullptr) {
    id = r->bunky[3];
    // Column 1 holds either a number or the translated text DDS, which stands for address 255: a
    // cell with 17 gives 17. Without a current row the photo control is asked with an empty key
    // and -1.
    adresa = r->bunky[1] == Preloz(QStringLiteral("DDS")) ? 255 : r->bunky[1].toInt();
  }
  const bool fotka = ctlFotkaUzivatela1_->identifikator_kluca(id, adresa);
  // The photo overlaps the grid, so it has to be lifted above it.
  if (fotka) ctlFotkaUzivatela1_->raise();
  ctlFotkaUzivatela1_->setVisible(fotka);
  if (!fotka) return;
  const int sekundy = CasZobrazeniaFotky();
  // With 10 seconds set, the photo is due to go 10 seconds from now. Zero or less leaves no
  // deadline, and the timer then never hides it.
  fotkaDo_ = sekundy > 0 ? std::optional<QDateTime>(platform::Now().addSecs(sekundy)) : std::nullopt;
}

void frmUdalostiSKlucami::timSkrytieObrazku_Timer() {
  // Checked once a second, so the photo may stay up to about a second past its deadline.
  if (ctlFotkaUzivatela1_->isVisible() && fotkaDo_ && platform::Now() >= *fotkaDo_)
    ctlFotkaUzivatela1_->setVisible(false);
}

void frmUdalostiSKlucami::chkAutomatickaAktualizacia_Click() {
  const bool automaticka = chkAutomatickaAktualizacia_->isChecked();
  fraOdDo_->setVisible(!automaticka);
  lblSuZobrazeneLenDnesneUdalosti_->setVisible(automaticka);
  // Switching to automatic reloads at once, since the range no longer applies. Switching it off
  // keeps the rows shown until a refresh is asked for, leaving time to enter the dates.
  if (automaticka) Form_Load();
}

void frmUdalostiSKlucami::DatumZmeneny(QLineEdit* box, std::optional<QDateTime>& hranica) {
  // The parameter is od_ or po_ itself. It is emptied first, so unreadable text means no bound
  // rather than the previous one. Such text turns the box red; an empty box also means no bound
  // but keeps its normal look.
  hranica.reset();
  const QString text = box->text();
  const auto datum = platform::ParseGeneralDate(text);
  if (datum) hranica = datum;
  box->setStyleSheet(datum || text.trimmed().isEmpty() ? QString()
                                                       : QStringLiteral("QLineEdit { background-color: #ff0000; }"));
}

void frmUdalostiSKlucami::Kalendar(QLineEdit* box, bool koniecDna) {
  const auto v = platform::ParseGeneralDate(box->text());
  // The calendar is given the date in the box, or today if the box holds no readable one.
  const QDate den = frmCalendar::Ukaz(v ? *v : QDateTime(platform::Today(), QTime(0, 0)));
  // The end of the range gets 23:59:59 so that it can cover the whole chosen day; the start gets
  // midnight.
  const QDateTime d(den, koniecDna ? QTime(23, 59, 59) : QTime(0, 0));
  // The time stays visible, midnight included.
  box->setText(d.toString(QStringLiteral("d.M.yyyy H:mm:ss")));
}

void frmUdalostiSKlucami::cmdExportovatUdalosti_Click() {
  if (model_->rowCount() == 0) {
    platform::MsgBox(Preloz(QStringLiteral("Nie je záznam na exportovanie")), platform::MsgButtons::OK,
                     platform::MsgIcon::Exclamation);
    return;
  }
  // The condition comes from the model and not from the boxes, so text typed since then without a
  // refresh does not change the export.
  ExportujUdalosti(model_->Podmienka());
}

bool frmUdalostiSKlucami::eventFilter(QObject* watched, QEvent* e) {
  // Enter in a date box refreshes.
  if (e->type() == QEvent::FocusIn) cmdAktualizovat_->setDefault(true);
  // Leaving a date box takes the default away again, until one of the two boxes regains the focus.
  // The event itself is passed on, never consumed.
  if (e->type() == QEvent::FocusOut) cmdAktualizovat_->setDefault(false);
  return QDialog::eventFilter(watched, e);
}

void frmUdalostiSKlucami::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  Form_Resize();
}

void frmUdalostiSKlucami::Form_Resize() {
  const int vyska = TwipsNaPixely(kVyskaQuery);
  // The query strip keeps its height at the bottom and the grid takes the rest. It is placed first
  // because the photo's position below is worked out from its top edge.
  fraQuery_->setGeometry(0, height() - vyska, width(), vyska);
  grdFlexgrid_->setGeometry(0, 0, width(), height() - vyska);
  cmdNaspat_->move(width() - cmdNaspat_->width() - TwipsNaPixely(120), cmdNaspat_->y());
  ctlFotkaUzivatela1_->move(width() - ctlFotkaUzivatela1_->width() - TwipsNaPixely(120),
                            fraQuery_->y() - ctlFotkaUzivatela1_->height());
  // The label takes the date frame's place; only one of the two is shown at a time.
  lblSuZobrazeneLenDnesneUdalosti_->move(fraOdDo_->x(), lblSuZobrazeneLenDnesneUdalosti_->y());
  PrisposobSirkyStlpcov(grdFlexgrid_);
}
