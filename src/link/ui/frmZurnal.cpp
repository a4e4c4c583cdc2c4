/*
 * Lists the journal in a grid that reloads itself. Form_Load does each reading: at construction,
 * on every change of the address text, when automatic refresh is switched on, and when the timer
 * finds gZmenaZurnalu set while the box is checked. After each reading and each resize the columns
 * are fitted and the last one is then widened to use the remaining space.
 */
#include "link/ui/frmZurnal.h"

#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <algorithm>

#include "link/ZoznamZurnalu.h"
#include "link/Zurnal.h"
#include "link/ui/ModelSTitulkami.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/PrelozFormular.h"
#include "ui/PrisposobSirkyStlpcov.h"
#include "ui/Twips.h"

namespace {
constexpr int kSirkaQuery = 6255, kVyskaQuery = 615;  // twips
}

frmZurnal::frmZurnal(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmZurnal"));
  setWindowTitle(QString::fromUtf8("Žurnál"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);
  resize(TwipsNaPixely(11880), TwipsNaPixely(7200));

  grdFlexgrid_ = new QTableView(this);
  grdFlexgrid_->setObjectName(QStringLiteral("grdFlexgrid"));
  model_ = new ModelSTitulkami(this);
  NastavMriezkuZoznamu(grdFlexgrid_, model_);

  fraQuery_ = new QFrame(this);
  fraQuery_->setObjectName(QStringLiteral("fraQuery"));
  fraQuery_->resize(TwipsNaPixely(kSirkaQuery), TwipsNaPixely(kVyskaQuery));
  chkAutomatickaAktualizacia_ = new QCheckBox(QString::fromUtf8("Automatická aktualizácia"), fraQuery_);
  chkAutomatickaAktualizacia_->setObjectName(QStringLiteral("chkAutomatickaAktualizacia"));
  chkAutomatickaAktualizacia_->setToolTip(QString::fromUtf8("Označenie znamená automatickú aktualizáciu"));
  // Checked before its signal is connected, so this does not trigger a reload of the half-built
  // window.
  chkAutomatickaAktualizacia_->setChecked(true);
  UmiestniVTwipoch(chkAutomatickaAktualizacia_, 120, 150, 2640, 330);
  auto* lbl = new QLabel(QString::fromUtf8("Sieťová adresa"), fraQuery_);
  lbl->setObjectName(QStringLiteral("lblSietovaAdresa"));
  lbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  UmiestniVTwipoch(lbl, 2850, 150, 1800, 330);
  txtSietovaAdresa_ = new QLineEdit(fraQuery_);
  txtSietovaAdresa_->setObjectName(QStringLiteral("txtSietovaAdresa"));
  UmiestniVTwipoch(txtSietovaAdresa_, 4740, 150, 1395, 330);

  cmdNaspat_ = new QPushButton(QString::fromUtf8("&Naspäť"), this);
  cmdNaspat_->setObjectName(QStringLiteral("cmdNaspat"));
  cmdNaspat_->resize(TwipsNaPixely(1500), TwipsNaPixely(495));
  cmdNaspat_->setAutoDefault(false);

  timZurnal_ = new QTimer(this);
  timZurnal_->setObjectName(QStringLiteral("timZurnal"));
  timZurnal_->setInterval(100);
  connect(timZurnal_, &QTimer::timeout, this, &frmZurnal::timZurnal_Timer);
  connect(cmdNaspat_, &QPushButton::clicked, this, &QDialog::reject);
  connect(txtSietovaAdresa_, &QLineEdit::textChanged, this, &frmZurnal::Form_Load);
  connect(chkAutomatickaAktualizacia_, &QCheckBox::toggled, this, [this](bool zapnuta) {
    if (zapnuta) Form_Load();
  });
  PripojKlavesuFormulara(this);
  timZurnal_->start();
  Form_Load();
}

void frmZurnal::Form_Load() {
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  PrelozFormular(this);
  // Cleared before the query runs: a change that arrives during the reading sets it again and is
  // picked up by a later tick.
  gZmenaZurnalu = false;
  // A failing query leaves the grid as it was.
  model_->NastavZdroj(ZdrojOdNajnovsich(DotazZurnalu(txtSietovaAdresa_->text()), TitulkyZurnalu()));
  model_->NastavTitulky(TitulkyZurnalu());
  PrisposobSirkyStlpcov(grdFlexgrid_);
  // Has to follow the general fitting, since it starts from the widths that leaves behind.
  RozsirStlpecUdalosti();
}

void frmZurnal::timZurnal_Timer() {
  // While automatic refresh is off the flag just stays set. Switching it on reloads directly,
  // without waiting for the flag.
  if (chkAutomatickaAktualizacia_->isChecked() && gZmenaZurnalu) Form_Load();
}

void frmZurnal::showEvent(QShowEvent* e) {
  // Centred on the screen when it opens.
  if (!uzZobrazene_) {
    uzZobrazene_ = true;
    if (const QScreen* s = screen()) {
      const QRect r = s->availableGeometry();
      // The area's own origin is added because it need not be 0 on a second screen. A 792 x 480
      // window in a free area of 1920 x 1040 at the origin goes to 564, 280.
      move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
  }
  QDialog::showEvent(e);
}

void frmZurnal::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  Form_Resize();
}

void frmZurnal::Form_Resize() {
  // Moved before the grid is sized, as the grid's height is the top edge of this frame.
  fraQuery_->move(0, height() - fraQuery_->height());
  cmdNaspat_->move(width() - cmdNaspat_->width() - TwipsNaPixely(60),
                   height() - cmdNaspat_->height() - TwipsNaPixely(60));
  grdFlexgrid_->setGeometry(0, 0, width(), fraQuery_->y());
  PrisposobSirkyStlpcov(grdFlexgrid_);
  RozsirStlpecUdalosti();
}

// The event texts are what the journal is read for: their column takes the
// rest of the grid's width, and as much as the longest text on screen needs
// (the grid then scrolls sideways), so that no text is cut.
void frmZurnal::RozsirStlpecUdalosti() {
  const int posledny = grdFlexgrid_->model()->columnCount() - 1;
  // A model without columns gives -1 here, and there is nothing to widen.
  if (posledny < 0) return;
  int ostatne = 0;
  for (int c = 0; c < posledny; ++c) ostatne += grdFlexgrid_->columnWidth(c);
  // Negative when the other columns alone are wider than the view; the maximum below then ignores
  // it.
  const int zvysok = grdFlexgrid_->viewport()->width() - ostatne;
  // The widest text of the rows on screen (the view's own measure).
  const int text = static_cast<const QAbstractItemView*>(grdFlexgrid_)->sizeHintForColumn(posledny);
  // With a view of 800 px and 500 px in the other columns, 300 are left. A longest text of 180 px
  // gives a width of 300, which fills the view; one of 420 gives 420, and the grid scrolls
  // sideways.
  grdFlexgrid_->setColumnWidth(posledny, std::max({grdFlexgrid_->columnWidth(posledny), zvysok, text}));
}
