/*
 * Lists the telephone numbers allowed to open doors and lets the user add, edit or delete them.
 * The grid shows a database recordset through datData_, and the current grid row decides which
 * number the edit and delete handlers act on. The two handlers that open the properties window
 * pass it a callback to PrekresliZoznamTelefonov, which queries again and selects the saved
 * number; a deletion refreshes the list directly. Form_Load runs at the end of the constructor,
 * because it needs the grid and the model already made.
 */
#include "intercom/ui/frmGSMOtvaranieDveri.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "intercom/TelefonyGSM.h"
#include "intercom/ui/frmVlastnostiGSMTelefonu.h"
#include "link/ui/ModelSTitulkami.h"
#include "platform/Dialogs.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/OknoZoznamu.h"
#include "ui/PrelozFormular.h"
#include "ui/PrisposobSirkyStlpcov.h"
#include "ui/Twips.h"

namespace {

constexpr int kSirkaTlacidiel = 1935, kVyskaTlacidla = 615;

QPushButton* Tlacidlo(QWidget* rodic, const char* nazov, const char* text, const char* tip) {
  return TlacidloStlpca(rodic, nazov, QString::fromUtf8(text), QString::fromUtf8(tip));
}

}  // namespace

frmGSMOtvaranieDveri::frmGSMOtvaranieDveri(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmGSMOtvaranieDveri"));
  setWindowTitle(QString::fromUtf8("Zoznam GSM telefónych čísel"));
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  resize(TwipsNaPixely(9000), TwipsNaPixely(6000));

  cmdNoveTelefonneCislo_ = Tlacidlo(this, "cmdNoveTelefonneCislo", "&Nové telefóne číslo",
                                    "Stlačte toto tlačítko, ak si želáte vložiť nové telefónne číslo do zoznamnu");
  cmdVlastnostiTelefonehoCisla_ =
      Tlacidlo(this, "cmdVlastnostiTelefonehoCisla", "Vlastnosti &telefónneho čísla",
               "Stlačte toto tlačítko, ak si želáte zmodifikovať vlastnosti označeného telefónneho čísla");
  cmdVlastnostiTelefonehoCisla_->setDefault(true);
  cmdVymazatTelefonneCislo_ = Tlacidlo(this, "cmdVymazatTelefonneCislo", "&Vymazať telefónne číslo",
                                       "Stlačte toto tlačítko, ak si želáte vymazať telefónne číslo z databázy");
  cmdNaspat_ = Tlacidlo(this, "cmdNaspat", "&Naspäť", "");
  // The buttons stack without gaps down the left edge: their tops are at 0, 615, 1230 and 1845
  // twips.
  int y = 0;
  for (QWidget* w : {cmdNoveTelefonneCislo_, cmdVlastnostiTelefonehoCisla_, cmdVymazatTelefonneCislo_, cmdNaspat_}) {
    UmiestniVTwipoch(w, 0, y, kSirkaTlacidiel, kVyskaTlacidla);
    y += kVyskaTlacidla;
  }

  datData_ = new ModelSTitulkami(this);
  grdFlexgrid_ = new QTableView(this);
  grdFlexgrid_->setObjectName(QStringLiteral("grdFlexgrid"));
  NastavMriezkuZoznamu(grdFlexgrid_, datData_);
  // Key presses go to the grid while it has the focus, so the dialog watches them through
  // eventFilter to catch Delete.
  grdFlexgrid_->installEventFilter(this);

  connect(grdFlexgrid_, &QTableView::doubleClicked, this, [this] { cmdVlastnostiTelefonehoCisla_Click(); });
  connect(cmdNoveTelefonneCislo_, &QPushButton::clicked, this, &frmGSMOtvaranieDveri::cmdNoveTelefonneCislo_Click);
  connect(cmdVlastnostiTelefonehoCisla_, &QPushButton::clicked, this,
          &frmGSMOtvaranieDveri::cmdVlastnostiTelefonehoCisla_Click);
  connect(cmdVymazatTelefonneCislo_, &QPushButton::clicked, this,
          &frmGSMOtvaranieDveri::cmdVymazatTelefonneCislo_Click);
  connect(cmdNaspat_, &QPushButton::clicked, this, &QDialog::reject);

  PripojKlavesuFormulara(this);
  Form_Load();
}

void frmGSMOtvaranieDveri::Form_Load() {
  aktivovany_ = false;
  PrelozFormular(this);
  PrekresliZoznamTelefonov(QString());
}

void frmGSMOtvaranieDveri::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Maximised on the first showing only, so a size the user has restored is kept if the window is
  // shown again.
  if (aktivovany_) return;
  aktivovany_ = true;
  setWindowState(windowState() | Qt::WindowMaximized);
}

void frmGSMOtvaranieDveri::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  const int vlavo = cmdNoveTelefonneCislo_->width();
  // The grid fills what lies right of the button column. A window no wider than that column leaves
  // the old geometry, since the remaining width would be zero or negative.
  if (width() - vlavo > 0) grdFlexgrid_->setGeometry(vlavo, 0, width() - vlavo, height());
  PrisposobSirkyStlpcov(grdFlexgrid_);
}

bool frmGSMOtvaranieDveri::eventFilter(QObject* o, QEvent* e) {
  // Returning true stops the grid from handling Delete as well; other events go on to QDialog.
  if (o == grdFlexgrid_ && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
    cmdVymazatTelefonneCislo_Click();
    return true;
  }
  return QDialog::eventFilter(o, e);
}

void frmGSMOtvaranieDveri::PrekresliZoznamTelefonov(const QString& cislo) {
  // Without an open database the model is given a null recordset instead of a query.
  datData_->NastavZaznamy(gGlobalnaDatabaza ? gGlobalnaDatabaza->OpenRecordset(DotazZoznamuTelefonovGSM(), {},
                                                                               jet::RecordsetType::ForwardOnly)
                                            : nullptr);
  // The captions follow the column order that the other methods count on: column 0 is the number,
  // column 1 the owner shown when deleting.
  datData_->NastavTitulky({Preloz(QString::fromUtf8("Telefónne číslo")), Preloz(QString::fromUtf8("Majiteľ telefónu")),
                           Preloz(QStringLiteral("SA")), Preloz(QStringLiteral("Umiestnenie zariadenia"))});
  if (cislo.isEmpty()) return;
  const int r = NajdiRiadok(*datData_, [&](int r) { return datData_->hodnota(r, 0).toString() == cislo; });
  // A number that is not in the new list gives a negative row, and then nothing is selected here.
  if (r >= 0) VyberRiadokZoznamu(grdFlexgrid_, r);
}

std::optional<QString> frmGSMOtvaranieDveri::AktualneCislo() const {
  const QModelIndex i = grdFlexgrid_->currentIndex();
  if (!i.isValid()) return std::nullopt;
  return datData_->hodnota(i.row(), 0).toString();
}

void frmGSMOtvaranieDveri::cmdNoveTelefonneCislo_Click() {
  // The callback runs inside the modal call, before this method returns, so the captured dialog
  // still exists then.
  frmVlastnostiGSMTelefonu::NovyTelefon([this](const QString& c) { PrekresliZoznamTelefonov(c); }, this);
}

void frmGSMOtvaranieDveri::cmdVlastnostiTelefonehoCisla_Click() {
  const auto cislo = AktualneCislo();
  if (!cislo) return;
  // If the number itself was edited, the callback receives the new one, so the row is found again
  // under it.
  frmVlastnostiGSMTelefonu::VlastnostiTelefonu(
      *cislo, [this](const QString& c) { PrekresliZoznamTelefonov(c); }, this);
}

void frmGSMOtvaranieDveri::cmdVymazatTelefonneCislo_Click() {
  const auto cislo = AktualneCislo();
  if (!cislo) return;
  const QString popis = datData_->hodnota(grdFlexgrid_->currentIndex().row(), 1).toString().trimmed();
  // No and Cancel end alike: only Yes goes on to delete.
  if (platform::MsgBox(Preloz(QString::fromUtf8("Želáte si vymazať telefónne číslo?")) + QStringLiteral("\r\n") +
                           *cislo + QStringLiteral("\r\n") + popis,
                       platform::MsgButtons::YesNoCancel, platform::MsgIcon::Question, {},
                       1) != platform::MsgResult::Yes)
    return;
  // A returned value means failure: its number and text are shown and the list is left as it was.
  if (const auto c = VymazTelefonGSM(*cislo)) {
    platform::MsgBox(QString::number(c->cislo) + QStringLiteral("\r\n") + c->popis, platform::MsgButtons::OK,
                     platform::MsgIcon::Critical);
    return;
  }
  // The deleted number is gone, so no row is sought after the refill.
  PrekresliZoznamTelefonov(QString());
}
