/*
 * Lets the operator walk the database folders and open, create, rename or delete what they hold.
 * The constructor pauses the polling, notes which database was in use and lists the starting
 * folder; the handlers then work on the selected entry or the current folder and rebuild the list
 * after a change. The list widget and polozky_ run in parallel, so a row number finds its entry.
 * Before another database is opened, ZabezpecPredZmenou has to run. Closing goes through
 * Form_Unload, which settles the polling's pointers and ends the pause.
 */
#include "shell/frmVolbaDatabazy.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "common/ProgramovyAdresar.h"
#include "db/Kompaktnenie.h"
#include "db/ModuleDB.h"
#include "db/Schema.h"
#include "link/PosliPrikaz.h"
#include "link/Zurnal.h"
#include "platform/Dialogs.h"
#include "shell/ShellWindows.h"
#include "shell/Start.h"
#include "ui/HlavneOkno.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"
#include "ui/WrapButton.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kMain = QStringLiteral("MAIN");
const QString kPoslednaDatabaza = QStringLiteral("POSLEDNA_DATABAZA");

void Upozornenie(const QString& text) {
  platform::MsgBox(text, platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
}

// The name an entry shows, without the markers of a folder entry.
QString NazovZTextu(const QString& text) {
  // Brackets are removed wherever they stand, then the outer blanks: "<Archív>" gives "Archív".
  return QString(text).remove(QLatin1Char('<')).remove(QLatin1Char('>')).trimmed();
}

}  // namespace

frmVolbaDatabazy::frmVolbaDatabazy(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmVolbaDatabazy"));
  setWindowTitle(QStringLiteral("Voľba databázy"));
  setFixedSize(TwipsNaPixely(7650), TwipsNaPixely(5655));

  txtAdresar_ = new QLineEdit(this);
  txtAdresar_->setObjectName(QStringLiteral("txtAdresar"));
  txtAdresar_->setReadOnly(true);
  UmiestniVTwipoch(txtAdresar_, 120, 0, 7455, 375);

  lstZoznamSuborov_ = new QListWidget(this);
  lstZoznamSuborov_->setObjectName(QStringLiteral("lstZoznamSuborov"));
  lstZoznamSuborov_->setSelectionMode(QAbstractItemView::SingleSelection);
  UmiestniVTwipoch(lstZoznamSuborov_, 120, 480, 6135, 4890);
  lstZoznamSuborov_->installEventFilter(this);

  auto button = [this](const char* name, const char* caption, const char* tip, int top) {
    auto* b = new WrapButton(QString::fromUtf8(caption), this);
    b->setObjectName(QLatin1String(name));
    if (*tip) b->setToolTip(QString::fromUtf8(tip));
    // QDialog makes its push buttons auto-default, and one with the focus would take Enter for
    // itself. With this off, Enter stays with the default button set below.
    b->setAutoDefault(false);
    UmiestniVTwipoch(b, 6360, top, 1215, 495);
    return b;
  };
  cmdStartovat_ = button("cmdStartovat", "Štartovať", "", 480);
  cmdVytvoritNovyAdresar_ = button("cmdVytvoritNovyAdresar", "Nový &adresár",
                                   "Stlačte toto tlačítko, ak si želáte vytvoriť nový adresár", 1320);
  cmdVytvoritNovuDatabazu_ = button("cmdVytvoritNovuDatabazu", "Nová &databáza",
                                    "Stlačte toto tlačítko, ak si želáte vytvoriť novú databázu", 1920);
  cmdPremenovat_ = button("cmdPremenovat", "Premenovať",
                          "Stlačte toto tlačítko, ak si želáte premenovať adresár prípadne databázu", 3120);
  cmdVymazat_ =
      button("cmdVymazat", "&Vymazať", "Stlačte toto tlačítko, ak si želáte vymazať databázu alebo adresár", 4080);
  cmdNaspat_ = button("cmdNaspat", "&Naspäť", "", 5040);
  cmdStartovat_->setDefault(true);

  // The folder line was created first but is only read, so it is put at the end of the tab order.
  setTabOrder(lstZoznamSuborov_, cmdStartovat_);
  setTabOrder(cmdStartovat_, cmdVytvoritNovyAdresar_);
  setTabOrder(cmdVytvoritNovyAdresar_, cmdVytvoritNovuDatabazu_);
  setTabOrder(cmdVytvoritNovuDatabazu_, cmdPremenovat_);
  setTabOrder(cmdPremenovat_, cmdVymazat_);
  setTabOrder(cmdVymazat_, cmdNaspat_);
  setTabOrder(cmdNaspat_, txtAdresar_);

  // Enter in the list reaches the default button; a double-click starts too.
  connect(lstZoznamSuborov_, &QListWidget::itemDoubleClicked, this, [this] { cmdStartovat_Click(); });
  connect(cmdStartovat_, &QPushButton::clicked, this, &frmVolbaDatabazy::cmdStartovat_Click);
  connect(cmdVytvoritNovyAdresar_, &QPushButton::clicked, this, &frmVolbaDatabazy::cmdVytvoritNovyAdresar_Click);
  connect(cmdVytvoritNovuDatabazu_, &QPushButton::clicked, this, &frmVolbaDatabazy::cmdVytvoritNovuDatabazu_Click);
  connect(cmdPremenovat_, &QPushButton::clicked, this, &frmVolbaDatabazy::cmdPremenovat_Click);
  connect(cmdVymazat_, &QPushButton::clicked, this, &frmVolbaDatabazy::cmdVymazat_Click);
  connect(cmdNaspat_, &QPushButton::clicked, this, &QDialog::reject);

  // Load.
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  // Comes after the captions and tips are set, as it works on the controls the window already has.
  PrelozFormular(this);
  // The pause starts before the database in use is looked up and is held until Form_Unload, so it
  // covers each opening made from this window.
  prestavka_.emplace();
  // Taken once, before anything is opened. It must keep naming the former database even after
  // several others have been opened in turn, because Form_Unload still needs it.
  databazaPredVolbou_ = volba::DatabazaPredVolbou(CestaPoslednejDatabazy());
  programovyAdresar_ = gAdresarAplikacie;
  // Folder paths here end in a slash, since names are appended to them directly.
  if (!programovyAdresar_.endsWith(QLatin1Char('/'))) programovyAdresar_ += QLatin1Char('/');
  const volba::Zaciatok z = volba::ZaciatokVolby(programovyAdresar_, gIniSubor.IniString(kMain, kPoslednaDatabaza));
  aktualnyAdresar_ = z.adresar;
  ObnovZoznamSuborov(z.nazovNaVyber);
  lstZoznamSuborov_->setFocus();
}

frmVolbaDatabazy::~frmVolbaDatabazy() { Form_Unload(); }

void frmVolbaDatabazy::ZabezpecPredZmenou() {
  // A refusal leaves the pointers on the disk behind the records read: they
  // stay that database's, for it chosen again to read those again.
  volba::ZabezpecPredZmenou(databazaPredVolbou_);
}

void frmVolbaDatabazy::Form_Unload() {
  // Both done and the destructor come here. The flag lets the work run once, and the destructor
  // covers a window destroyed without being closed.
  if (uvolnene_) return;
  uvolnene_ = true;
  // Another database's log holds none of the records the pointers on the
  // disk count: a start must not read the devices again from them.
  volba::ZabudniUkazovateleInejDatabazy(databazaPredVolbou_);
  // The devices are read afresh after the database may have changed.
  if (prestavka_) prestavka_->UkonciVsetky();
}

// Accept and reject both end here, so the polling's pause is over before exec returns to the
// caller.
void frmVolbaDatabazy::done(int result) {
  Form_Unload();
  QDialog::done(result);
}

bool frmVolbaDatabazy::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lstZoznamSuborov_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    // Delete in the list acts as the delete button does, question included. Returning true keeps
    // the list from handling the key as well.
    cmdVymazat_Click();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void frmVolbaDatabazy::ObnovZoznamSuborov(const QString& nazov) {
  // Entries and rows are filled in the same order, one row for each entry. Vybrana relies on that,
  // so the widget must not be sorted or filtered by itself.
  polozky_ = volba::Polozky(programovyAdresar_, aktualnyAdresar_);
  lstZoznamSuborov_->clear();
  for (const volba::Polozka& p : polozky_) lstZoznamSuborov_->addItem(p.text);

  const QString text = volba::TextAdresara(programovyAdresar_, aktualnyAdresar_);
  txtAdresar_->setText(text.isEmpty() ? Preloz("Hlavný adresár") : text);
  // With the cursor at the end, a path too long for the field shows its last part, the current
  // folder.
  txtAdresar_->setCursorPosition(txtAdresar_->text().size());

  const int index = volba::IndexNaVyber(polozky_, nazov);
  if (index >= 0) {
    lstZoznamSuborov_->setCurrentRow(index);
  } else {
    // Without a match, both the current row and the selection are cleared. Start, rename and
    // delete then do nothing until a row is picked.
    lstZoznamSuborov_->setCurrentRow(-1);
    lstZoznamSuborov_->clearSelection();
  }
}

std::optional<volba::Polozka> frmVolbaDatabazy::Vybrana() const {
  const QList<QListWidgetItem*> vybrane = lstZoznamSuborov_->selectedItems();
  if (vybrane.isEmpty()) return std::nullopt;
  const int riadok = lstZoznamSuborov_->row(vybrane.first());
  if (riadok < 0 || riadok >= static_cast<int>(polozky_.size())) return std::nullopt;
  // Returns a copy, which stays valid when ObnovZoznamSuborov replaces the entries.
  return polozky_[riadok];
}

void frmVolbaDatabazy::cmdStartovat_Click() {
  const auto vybrana = Vybrana();
  if (!vybrana) return;
  // The parent entry and a folder only change the folder shown; the window goes on to open and
  // close for a database alone.
  switch (vybrana->druh) {
    case volba::DruhPolozky::Nadradeny:
      aktualnyAdresar_ = volba::NadradenyAdresar(programovyAdresar_, aktualnyAdresar_);
      ObnovZoznamSuborov({});
      return;
    case volba::DruhPolozky::Adresar:
      // The entry's path comes without the final slash that aktualnyAdresar_ must have.
      aktualnyAdresar_ = vybrana->cesta + QLatin1Char('/');
      ObnovZoznamSuborov({});
      return;
    case volba::DruhPolozky::Databaza:
      break;
  }
  // Must come before the opening, which puts another database in place of the one the records were
  // read into.
  ZabezpecPredZmenou();
  // After a failure the window stays open for another choice, and the stored last database is left
  // as it was.
  if (!OtvorGlobalnuDatabazu(vybrana->cesta, nullptr)) {
    Upozornenie(Preloz("Nebolo možné otvoriť globálnu databázu") + kCrLf + PoslednaChybaDatabazy().description);
    return;
  }
  // Skipped for want of room on the disk, the database is used as it is;
  // its journal says why.
  if (QString vynechanie; !SkompaktniDatabazu(nullptr, &vynechanie)) ZapisDoZurnalu(vynechanie, 255);
  // Written only once the database is open, so one that would not open is not remembered for the
  // next start.
  gIniSubor.setIniString(kMain, kPoslednaDatabaza, volba::HodnotaPoslednejDatabazy(programovyAdresar_, vybrana->cesta));
  accept();
}

void frmVolbaDatabazy::cmdVytvoritNovuDatabazu_Click() {
  QString nazov;
  for (;;) {
    // The last answer is offered again, so after a warning the operator corrects the name and need
    // not retype it. An empty or blank answer leaves without creating anything.
    nazov = platform::InputBox(Preloz("Zadajte názov novej databázy"), {}, nazov).trimmed();
    if (nazov.isEmpty()) return;
    if (!volba::JeKorektnyNazov(nazov)) {
      Upozornenie(Preloz("Nekorektný názov súboru"));
      continue;
    }
    // An existing database is never taken for a new one: opening it here
    // would overwrite its network name.
    if (!volba::NajdiPolozku(aktualnyAdresar_, nazov).isEmpty()) {
      Upozornenie(Preloz("Databáza alebo adresár s názvom ~!1 už existuje", nazov));
      continue;
    }
    // A new database is made by opening it as the global one, so the former database needs the
    // same care as in cmdStartovat_Click.
    ZabezpecPredZmenou();
    // With the folder "C:/prog/" and the name "Sklad" the path is "C:/prog/Sklad.mdb".
    if (!OtvorGlobalnuDatabazu(aktualnyAdresar_ + nazov + QStringLiteral(".mdb"), nullptr)) {
      Upozornenie(Preloz("Nebolo možné otvoriť globálnu databázu") + kCrLf + PoslednaChybaDatabazy().description);
      continue;
    }
    // The new database is already the open one here and stays so even if the operator then goes
    // back. This window stores it as the last database only when it is started.
    gGlobalnaDatabaza->SetProperty(db::kNazovSiete, nazov);
    // Selects the new entry, so that it can be started at once.
    ObnovZoznamSuborov(nazov);
    return;
  }
}

void frmVolbaDatabazy::cmdVytvoritNovyAdresar_Click() {
  QString nazov;
  for (;;) {
    nazov = platform::InputBox(Preloz("Zadajte názov adresára"), {}, nazov).trimmed();
    if (nazov.isEmpty()) return;
    if (!volba::JeKorektnyNazov(nazov)) {
      Upozornenie(Preloz("Nekorektný názov adresára"));
      continue;
    }
    QString cesta;
    // cesta is needed either way: as the folder to enter on success and in the warning on failure.
    if (!volba::VytvorAdresar(aktualnyAdresar_, nazov, &cesta)) {
      Upozornenie(Preloz("Nebolo možné vytvoriť adresár") + kCrLf + cesta);
      continue;
    }
    // The window moves into the new folder, so a database created next goes there.
    aktualnyAdresar_ = cesta + QLatin1Char('/');
    ObnovZoznamSuborov(nazov);
    return;
  }
}

void frmVolbaDatabazy::cmdPremenovat_Click() {
  const auto vybrana = Vybrana();
  // The entry for the folder above only serves for moving and can be neither renamed nor deleted.
  if (!vybrana || vybrana->druh == volba::DruhPolozky::Nadradeny) return;
  QString nazov = NazovZTextu(vybrana->text);
  for (;;) {
    nazov = platform::InputBox(Preloz("Zadajte nový názov"), {}, nazov).trimmed();
    if (nazov.isEmpty()) return;
    if (!volba::JeKorektnyNazov(nazov)) {
      Upozornenie(Preloz("Nekorektný názov súboru"));
      continue;
    }
    QString novaCesta, chyba;
    // The warning shows both paths and the reason, then the loop asks again with the rejected name
    // filled in.
    if (!volba::Premenuj(*vybrana, nazov, &novaCesta, &chyba)) {
      Upozornenie(Preloz("Nebolo možné zmeniť") + kCrLf + vybrana->cesta + kCrLf + QStringLiteral("na") + kCrLf +
                  novaCesta + kCrLf + kCrLf + chyba);
      continue;
    }
    ObnovZoznamSuborov(nazov);
    return;
  }
}

void frmVolbaDatabazy::cmdVymazat_Click() {
  const auto vybrana = Vybrana();
  if (!vybrana || vybrana->druh == volba::DruhPolozky::Nadradeny) return;
  // Only Yes deletes; No and Cancel both leave the entry alone.
  if (platform::MsgBox(Preloz("Želáte si vymazať") + kCrLf + NazovZTextu(vybrana->text),
                       platform::MsgButtons::YesNoCancel, platform::MsgIcon::Question, {},
                       1) != platform::MsgResult::Yes)
    return;
  QString chyba;
  // On failure the list is not rebuilt, so the entry stays selected.
  if (!volba::Vymaz(*vybrana, &chyba)) {
    Upozornenie(Preloz("Nebolo možné vymazať") + kCrLf + vybrana->cesta + kCrLf + chyba);
    return;
  }
  ObnovZoznamSuborov({});
}

// The result of exec is not passed on; a caller has to look at the database left open.
void UkazVolbuDatabazy() {
  frmVolbaDatabazy okno(HlavneOknoAplikacie());
  okno.exec();
}
