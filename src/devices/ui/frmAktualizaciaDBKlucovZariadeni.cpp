/*
 * Shows the devices as rows of address and location, selects those the update check reports and
 * programs the selected ones in list order through AktualizovatZamok. The row text is the only
 * link back to a device, so the address is parsed out of it both for selecting and for
 * programming. The list has to be filled before the preselection runs, and the selection is worked
 * out again after each run.
 */
#include "devices/ui/frmAktualizaciaDBKlucovZariadeni.h"

#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "common/Preloz.h"
#include "devices/KontrolaAktualizacie.h"
#include "devices/StavZariadeni.h"
#include "devices/ui/DeviceWindows.h"
#include "devices/ui/frmAktualizaciaZamku.h"
#include "devices/ui/frmPrevereniePotrebyAktualizacie.h"
#include "platform/Dialogs.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"
#include "ui/WrapButton.h"

frmAktualizaciaDBKlucovZariadeni::frmAktualizaciaDBKlucovZariadeni(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAktualizaciaDBKlucovZariadeni"));
  setWindowTitle(QStringLiteral("Aktualizácia kľúčov na zariadeniach"));
  setFont(QFont(QStringLiteral("Arial"), 8));
  setFixedSize(TwipsNaPixely(6600), TwipsNaPixely(5220));

  lblZoznamZariadeni_ = new QLabel(QStringLiteral("Zoznam zariadení"), this);
  lblZoznamZariadeni_->setObjectName(QStringLiteral("lblZoznamZariadeni"));
  UmiestniVTwipoch(lblZoznamZariadeni_, 120, 120, 3900, 255);
  lstZariadenia_ = new QListWidget(this);
  lstZariadenia_->setObjectName(QStringLiteral("lstZariadenia"));
  // In this mode a plain click toggles one row and leaves the others selected, so several devices
  // can be picked without a modifier key.
  lstZariadenia_->setSelectionMode(QAbstractItemView::MultiSelection);
  UmiestniVTwipoch(lstZariadenia_, 120, 420, 3900, 4620);

  cmdOznacitTieKtoreTrebaAktualizovat_ = new WrapButton(QStringLiteral("&Označiť tie, ktoré treba aktualizovať"), this);
  cmdOznacitTieKtoreTrebaAktualizovat_->setObjectName(QStringLiteral("cmdOznacitTieKtoreTrebaAktualizovat"));
  cmdOznacitTieKtoreTrebaAktualizovat_->setToolTip(
      QStringLiteral("Stlačte toto tlačítko, ak si želáte aby aplikácia označila tie zariadenia, ktoré treba "
                     "aktualizovať"));
  UmiestniVTwipoch(cmdOznacitTieKtoreTrebaAktualizovat_, 4200, 420, 2280, 735);
  cmdAktualizovatZariadenia_ = new WrapButton(QStringLiteral("&Aktualizovať zariadenia"), this);
  cmdAktualizovatZariadenia_->setObjectName(QStringLiteral("cmdAktualizovatZariadenia"));
  cmdAktualizovatZariadenia_->setToolTip(
      QStringLiteral("Stlačte toto tlačítko, ak si želáte aktualizovať databázu zámkov na označených zariadeniach"));
  UmiestniVTwipoch(cmdAktualizovatZariadenia_, 4200, 1320, 2280, 735);
  cmdNaspat_ = new QPushButton(QStringLiteral("&Naspäť"), this);
  cmdNaspat_->setObjectName(QStringLiteral("cmdNaspat"));
  UmiestniVTwipoch(cmdNaspat_, 4200, 4560, 2280, 480);

  connect(cmdOznacitTieKtoreTrebaAktualizovat_, &QPushButton::clicked, this,
          &frmAktualizaciaDBKlucovZariadeni::cmdOznacitTieKtoreTrebaAktualizovat_Click);
  connect(cmdAktualizovatZariadenia_, &QPushButton::clicked, this,
          &frmAktualizaciaDBKlucovZariadeni::cmdAktualizovatZariadenia_Click);
  connect(cmdNaspat_, &QPushButton::clicked, this, &frmAktualizaciaDBKlucovZariadeni::cmdNaspat_Click);
  // A double click updates every selected device, not only the one clicked.
  connect(lstZariadenia_, &QListWidget::itemDoubleClicked, this,
          &frmAktualizaciaDBKlucovZariadeni::cmdAktualizovatZariadenia_Click);

  // Form_Load
  if (QWidget* hlavne = HlavneOknoAplikacie()) {
    setWindowIcon(hlavne->windowIcon());
    // The icon is borrowed from the main window's button of the same name; if there is none, the
    // button here simply keeps its text.
    if (auto* tlacidlo = hlavne->findChild<QPushButton*>(QStringLiteral("cmdAktualizovatZariadenia")))
      cmdAktualizovatZariadenia_->setIcon(tlacidlo->icon());
  }
  PrelozFormular(this);
  PripojKlavesuFormulara(this);  // Form_KeyDown: the shared key handler
  NaplnZoznam();
  cmdOznacitTieKtoreTrebaAktualizovat_Click();
}

void frmAktualizaciaDBKlucovZariadeni::NaplnZoznam() {
  lstZariadenia_->clear();
  // The address must come first and be followed by a hyphen, because AdresaPolozky cuts the text
  // there.
  for (const ZariadenieNaAktualizaciu& z : ZariadeniaNaOnlineAktualizaciu())
    lstZariadenia_->addItem(QString::number(z.sietovaAdresa) + QLatin1Char('-') + z.umiestnenie);
}

// Takes what stands before the first hyphen, so "12-Sklad-2" gives 12 and hyphens in the location
// do no harm. Text that does not start with a number gives 0.
int frmAktualizaciaDBKlucovZariadeni::AdresaPolozky(const QString& text) {
  return text.section(QLatin1Char('-'), 0, 0).trimmed().toInt();
}

// Replaces the operator's own choice: each row is set to selected or not according to the check,
// so an empty result deselects everything.
void frmAktualizaciaDBKlucovZariadeni::cmdOznacitTieKtoreTrebaAktualizovat_Click() {
  const std::vector<int> adresy = ZistiSietoveAdresyZariadeniNaAktualizaciu();
  QString zoznam;
  for (size_t i = 1; i < adresy.size(); ++i) zoznam += QLatin1Char(',') + QString::number(adresy[i]);
  // The closing comma makes whole-number matching possible: in ",3,12," the search for ",12,"
  // succeeds, while ",1," is not found inside 12.
  if (!zoznam.isEmpty()) zoznam += QLatin1Char(',');
  for (int i = 0; i < lstZariadenia_->count(); ++i) {
    QListWidgetItem* polozka = lstZariadenia_->item(i);
    const QString hladane = QLatin1Char(',') + QString::number(AdresaPolozky(polozka->text())) + QLatin1Char(',');
    polozka->setSelected(zoznam.contains(hladane));
  }
}

void frmAktualizaciaDBKlucovZariadeni::cmdAktualizovatZariadenia_Click() {
  if (lstZariadenia_->selectedItems().isEmpty()) return;
  bool zlyhanie = false;
  const int pocet = lstZariadenia_->count();
  for (int i = 0; i < pocet; ++i) {
    if (!lstZariadenia_->item(i)->isSelected()) continue;
    // Blocks until the modal run for this device has ended, so devices are programmed strictly one
    // at a time.
    if (AktualizovatZamok(AdresaPolozky(lstZariadenia_->item(i)->text()))) continue;
    zlyhanie = true;
    bool dalsie = false;
    // Looks ahead for another selected row so that the question is asked only when something is
    // left. With rows 0, 2 and 4 selected, a failure at 2 asks because of 4, while a failure at 4
    // goes straight to the closing message.
    for (int j = i + 1; j < pocet && !dalsie; ++j) dalsie = lstZariadenia_->item(j)->isSelected();
    if (!dalsie) break;
    // Only Yes goes on; No and Cancel both end the loop, and devices already programmed stay as
    // they are.
    if (platform::MsgBox(Preloz(QStringLiteral("Nebolo možné aktualizovať kľúče na zariadení. Sú však ďalšie "
                                               "zariadenia na aktualizáciu. Aktualizovať ďalšie?")),
                         platform::MsgButtons::YesNoCancel, platform::MsgIcon::Question) != platform::MsgResult::Yes)
      break;
  }
  // One failure decides the closing message, even if the devices after it succeeded.
  if (zlyhanie)
    platform::MsgBox(Preloz(QStringLiteral("Nebolo možné aktualizovať niektoré zariadenia")), platform::MsgButtons::OK,
                     platform::MsgIcon::Exclamation);
  else
    platform::MsgBox(Preloz(QStringLiteral("Požadované zariadenia boli úspešne aktualizované")),
                     platform::MsgButtons::OK, platform::MsgIcon::Information);
  cmdOznacitTieKtoreTrebaAktualizovat_Click();
  // Set after any run that got past the empty-selection check, failed ones included.
  gZmenaPriradeniaKlucov = true;
}

void UkazAktualizaciuDBKlucovZariadeni() {
  frmAktualizaciaDBKlucovZariadeni okno(HlavneOknoAplikacie());
  okno.exec();
}
