/*
 * Builds a list window whose button column stays fixed while the table takes the remaining width.
 * The constructor creates and wires the controls, then Form_Load translates them and fills the
 * table through PrekresliZoznamTelefonov. The row actions take the phone code from column 0 of the
 * current row and do nothing without one. The properties window gets a callback that refills the
 * list and selects the saved code, whereas a deletion goes through Form_Load and asks for no
 * selection. Nothing is cached here besides the model, so a refill is how a change reaches the
 * screen.
 */
#include "intercom/ui/frmZoznamTelefonov.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "intercom/ZoznamTelefonov.h"
#include "intercom/ui/frmTypyDDSZaznamenanychUdalosti.h"
#include "intercom/ui/frmVlastnostiTelefonu.h"
#include "link/ui/LinkWindows.h"
#include "link/ui/ModelSTitulkami.h"
#include "platform/Dialogs.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/OknoZoznamu.h"
#include "ui/PrelozFormular.h"
#include "ui/PrisposobSirkyStlpcov.h"
#include "ui/Twips.h"

namespace {

// Both are in twips, like the other sizes given here, and are converted to pixels where they are
// applied.
constexpr int kSirkaTlacidiel = 1935, kVyskaTlacidla = 615;

QPushButton* Tlacidlo(QWidget* rodic, const char* nazov, const char* text, const char* tip) {
  return TlacidloStlpca(rodic, nazov, QString::fromUtf8(text), QString::fromUtf8(tip));
}

}  // namespace

frmZoznamTelefonov::frmZoznamTelefonov(int sietovaAdresa, QWidget* parent)
    : QDialog(parent), sietovaAdresa_(sietovaAdresa) {
  setObjectName(QStringLiteral("frmZoznamTelefonov"));
  setWindowTitle(QString::fromUtf8("Zoznam telefónov"));
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  // Qt holds back the resize event of a window not yet shown, so resizeEvent does not run here,
  // before the table exists.
  resize(TwipsNaPixely(9000), TwipsNaPixely(6000));

  cmdNovyTelefon_ = Tlacidlo(this, "cmdNovyTelefon", "&Nový telefón",
                             "Stlačte toto tlačítko, ak si želáte priradiť nový telefón k zariadeniu");
  cmdVlastnostiTelefonu_ = Tlacidlo(this, "cmdVlastnostiTelefonu", "Vlastnosti &telefónu",
                                    "Stlačte toto tlačítko, ak si želáte zobraziť vlastnosti označeného telefónu");
  // Enter in the dialog therefore opens the properties of the current phone.
  cmdVlastnostiTelefonu_->setDefault(true);
  cmdVymazatTelefon_ = Tlacidlo(this, "cmdVymazatTelefon", "&Vymazať telefón",
                                "Stlačte toto tlačítko, ak si želáte vymazať telefón z databázy");
  cmdUdalostiSTelefonom_ = Tlacidlo(this, "cmdUdalostiSTelefonom", "Udalosti s telefónom",
                                    "Stlačte toto tlačítko, ak si želáte prezerať udalosti s telefónom");
  cmdDDSTypyUdalosti_ = Tlacidlo(this, "cmdDDSTypyUdalosti", "Typy &DDS udalostí",
                                 "Stlačte toto tlačítko, ak si želáte zmodifikivať typy zaznamenaých DDS udalostí");
  // Stays hidden until PrekresliZoznamTelefonov decides whether the warning applies.
  lblNieSuZaznamenaneZiadneDDSUdalosti_ =
      new QLabel(QString::fromUtf8("Nebudú zaznamenané žiadne DDS udalosti!!!"), this);
  lblNieSuZaznamenaneZiadneDDSUdalosti_->setObjectName(QStringLiteral("lblNieSuZaznamenaneZiadneDDSUdalosti"));
  lblNieSuZaznamenaneZiadneDDSUdalosti_->setToolTip(
      QString::fromUtf8("Znamená, že nie sú zvolené typy DDS udalostí na zaznamenanie"));
  lblNieSuZaznamenaneZiadneDDSUdalosti_->setStyleSheet(QStringLiteral("color: blue; font-weight: bold"));
  lblNieSuZaznamenaneZiadneDDSUdalosti_->setWordWrap(true);
  lblNieSuZaznamenaneZiadneDDSUdalosti_->setAlignment(Qt::AlignCenter);
  lblNieSuZaznamenaneZiadneDDSUdalosti_->hide();
  cmdNaspat_ = Tlacidlo(this, "cmdNaspat", "&Naspäť", "");
  int y = 0;
  // The controls are stacked from the top without gaps: the five buttons start at 0, 615, 1230,
  // 1845 and 2460, the label at 3075 with a height of 1230, and the last button at 4305. A hidden
  // control keeps its room, so the ones below it do not move.
  for (QWidget* w : std::initializer_list<QWidget*>{cmdNovyTelefon_, cmdVlastnostiTelefonu_, cmdVymazatTelefon_,
                                                    cmdUdalostiSTelefonom_, cmdDDSTypyUdalosti_,
                                                    lblNieSuZaznamenaneZiadneDDSUdalosti_, cmdNaspat_}) {
    // The warning takes the room of its three lines.
    const int vyska = w == lblNieSuZaznamenaneZiadneDDSUdalosti_ ? 2 * kVyskaTlacidla : kVyskaTlacidla;
    UmiestniVTwipoch(w, 0, y, kSirkaTlacidiel, vyska);
    y += vyska;
  }

  datData_ = new ModelSTitulkami(this);
  grdFlexgrid_ = new QTableView(this);
  grdFlexgrid_->setObjectName(QStringLiteral("grdFlexgrid"));
  NastavMriezkuZoznamu(grdFlexgrid_, datData_);
  // Delete is caught before the table handles the key, see eventFilter.
  grdFlexgrid_->installEventFilter(this);

  connect(grdFlexgrid_, &QTableView::doubleClicked, this, [this] { cmdVlastnostiTelefonu_Click(); });
  connect(cmdNovyTelefon_, &QPushButton::clicked, this, &frmZoznamTelefonov::cmdNovyTelefon_Click);
  connect(cmdVlastnostiTelefonu_, &QPushButton::clicked, this, &frmZoznamTelefonov::cmdVlastnostiTelefonu_Click);
  connect(cmdVymazatTelefon_, &QPushButton::clicked, this, &frmZoznamTelefonov::cmdVymazatTelefon_Click);
  connect(cmdUdalostiSTelefonom_, &QPushButton::clicked, this, &frmZoznamTelefonov::cmdUdalostiSTelefonom_Click);
  connect(cmdDDSTypyUdalosti_, &QPushButton::clicked, this, &frmZoznamTelefonov::cmdDDSTypyUdalosti_Click);
  connect(cmdNaspat_, &QPushButton::clicked, this, &QDialog::reject);

  PripojKlavesuFormulara(this);
  // Must come last: it works on the buttons, the label, the model and the table created above.
  Form_Load();
}

// Runs again after each successful deletion, so it must stay repeatable. Clearing the flag lets
// the next show event maximize the window once more.
void frmZoznamTelefonov::Form_Load() {
  aktivovany_ = false;
  PrelozFormular(this);
  cmdDDSTypyUdalosti_->setVisible(sietovaAdresa_ == kAdresaDDS);
  PrekresliZoznamTelefonov(-1);
}

// The flag limits maximizing to one show event after Form_Load; without it, a user who restored
// the window to a smaller size would lose that size at a later show.
void frmZoznamTelefonov::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (aktivovany_) return;
  aktivovany_ = true;
  setWindowState(windowState() | Qt::WindowMaximized);
}

// The table gets everything to the right of the buttons. It keeps its old geometry when the window
// is no wider than the buttons, as the width would be zero or negative. Columns are fitted after
// the table has its new size.
void frmZoznamTelefonov::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  const int vlavo = cmdNovyTelefon_->width();
  if (width() - vlavo > 0) grdFlexgrid_->setGeometry(vlavo, 0, width() - vlavo, height());
  PrisposobSirkyStlpcov(grdFlexgrid_);
}

// Delete pressed in the table acts as the delete button, confirmation included. Returning true
// stops the key there; other events go on to the base class.
bool frmZoznamTelefonov::eventFilter(QObject* o, QEvent* e) {
  if (o == grdFlexgrid_ && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
    cmdVymazatTelefon_Click();
    return true;
  }
  return QDialog::eventFilter(o, e);
}

// Without an open database the model is given a null recordset. The captions follow the column
// order of the query, whose first column must be the code, because the search below and
// AktualnyKod read it from there.
void frmZoznamTelefonov::PrekresliZoznamTelefonov(qint32 kod) {
  datData_->NastavZaznamy(
      gGlobalnaDatabaza
          ? gGlobalnaDatabaza->OpenRecordset(DotazZoznamuTelefonov(), {sietovaAdresa_}, jet::RecordsetType::ForwardOnly)
          : nullptr);
  datData_->NastavTitulky({Preloz(QString::fromUtf8("kód")), Preloz(QString::fromUtf8("Meno majiteľa")),
                           Preloz(QStringLiteral("Poschodie")), Preloz(QStringLiteral("Byt")),
                           Preloz(QString::fromUtf8("Poznámka"))});
  // Zero is searched for like other codes; only a negative value skips the search.
  if (kod >= 0) {
    // Rows are read as far as the code; the list is ordered by it.
    for (int r = 0;; ++r) {
      while (r >= datData_->rowCount() && datData_->canFetchMore({})) datData_->fetchMore({});
      // The rows ran out before the code was met, so no row is selected.
      if (r >= datData_->rowCount()) break;
      const qint32 k = datData_->hodnota(r, 0).toInt();
      if (k == kod) {
        VyberRiadokZoznamu(grdFlexgrid_, r);
        break;
      }
      // With codes 5, 9 and 15 and a search for 12, the loop stops at 15 and selects nothing. This
      // relies on the ascending order: in an unordered list it could stop too early.
      if (k > kod) break;
    }
  }
  // Worked out at each refill, so the warning follows the current choice of event types. At other
  // addresses the choice is not even looked up.
  lblNieSuZaznamenaneZiadneDDSUdalosti_->setVisible(sietovaAdresa_ == kAdresaDDS && ZiadneDDSUdalostiNaZaznamenanie());
}

std::optional<qint32> frmZoznamTelefonov::AktualnyKod() const {
  const QModelIndex i = grdFlexgrid_->currentIndex();
  if (!i.isValid()) return std::nullopt;
  return datData_->hodnota(i.row(), 0).toInt();
}

// An empty answer ends quietly, while text that gives no code is reported. The code must also be
// unused at this address, because saving in the properties window replaces an entry whole.
void frmZoznamTelefonov::cmdNovyTelefon_Click() {
  const QString text = platform::InputBox(Preloz(QString::fromUtf8("Zadajte kód nového telefónu")));
  if (text.isEmpty()) return;
  const auto kod = KodNovehoTelefonu(text);
  if (!kod) {
    platform::MsgBox(Preloz(QString::fromUtf8("Treba zadať korektný kód telefónu")), platform::MsgButtons::OK,
                     platform::MsgIcon::Exclamation);
    return;
  }
  if (const auto majitel = MajitelTelefonu(sietovaAdresa_, *kod)) {
    platform::MsgBox(Preloz(QString::fromUtf8("Už existuje kód telefónu")) + ':' + QString::number(*kod) +
                         QStringLiteral("\r\n") + *majitel,
                     platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
    return;
  }
  frmVlastnostiTelefonu::NovyTelefon(
      sietovaAdresa_, *kod, [this](qint32 k) { PrekresliZoznamTelefonov(k); }, this);
}

void frmZoznamTelefonov::cmdVlastnostiTelefonu_Click() {
  const auto kod = AktualnyKod();
  if (!kod) return;
  frmVlastnostiTelefonu::VlastnostiTelefonu(
      sietovaAdresa_, *kod, [this](qint32 k) { PrekresliZoznamTelefonov(k); }, this);
}

// The question shows the code and the owner, with an empty last line when no owner is found. Any
// answer but Yes leaves the phone alone.
void frmZoznamTelefonov::cmdVymazatTelefon_Click() {
  const auto kod = AktualnyKod();
  if (!kod) return;
  const QString majitel = MajitelTelefonu(sietovaAdresa_, *kod).value_or(QString());
  if (platform::MsgBox(Preloz(QString::fromUtf8("Želáte si vymazať telefón?")) + QStringLiteral("\r\n") +
                           Preloz(QString::fromUtf8("Kód telefónu")) + ':' + QString::number(*kod) +
                           QStringLiteral("\r\n") + majitel,
                       platform::MsgButtons::YesNoCancel, platform::MsgIcon::Question, {},
                       1) != platform::MsgResult::Yes)
    return;
  // A returned value means failure; its number and description are shown and the list stays as it
  // is.
  if (const auto c = VymazTelefon(sietovaAdresa_, *kod)) {
    platform::MsgBox(QString::number(c->cislo) + QStringLiteral("\r\n") + c->popis, platform::MsgButtons::OK,
                     platform::MsgIcon::Critical);
    return;
  }
  Form_Load();
}

void frmZoznamTelefonov::cmdUdalostiSTelefonom_Click() {
  const auto kod = AktualnyKod();
  if (!kod) return;
  UkazUdalostiSKlucamiSFiltrom(QString::number(sietovaAdresa_), VzorUdalostiTelefonu(sietovaAdresa_, *kod));
}

// The refill brings the warning up to date with the types just chosen; -1 asks for no selection.
void frmZoznamTelefonov::cmdDDSTypyUdalosti_Click() {
  UkazTypyDDSZaznamenanychUdalosti();
  PrekresliZoznamTelefonov(-1);
}
