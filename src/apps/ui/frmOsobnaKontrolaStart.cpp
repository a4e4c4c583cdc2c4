/*
 * Lets the user pick a device, has the choice checked, and opens the full-screen check window for
 * it. The check yields an address and two key values, which are passed on unchanged. That window
 * runs its own modal loop on top of this dialog, so when it closes the user is back at the device
 * list and can start again.
 */
#include "apps/ui/frmOsobnaKontrolaStart.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "apps/OsobnaKontrola.h"
#include "apps/ZostavyAplikacii.h"
#include "apps/ui/AppWindows.h"
#include "apps/ui/frmOsobnaKontrolaUzivatel.h"
#include "keys/ui/VyberPriradenia.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"

using vyber::Prvok;

frmOsobnaKontrolaStart::frmOsobnaKontrolaStart(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmOsobnaKontrolaStart"));
  setWindowTitle(QStringLiteral("Osobná kontrola - štartovanie"));
  setFixedSize(TwipsNaPixely(5400), TwipsNaPixely(4620));
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());

  auto* popis = Prvok<QLabel>(this, "lblZariadenia");
  popis->setText(QStringLiteral("Zariadenia"));
  UmiestniVTwipoch(popis, 120, 120, 5160, 255);
  lstZariadenia_ = Prvok<QListWidget>(this, "lstZariadenia");
  lstZariadenia_->setToolTip(QStringLiteral("Vyberte si jedno zariadenie, na ktorom bude vykonaná osobná kontrola"));
  // Sorting compares the entries as text, so one starting with 10 comes before one starting with
  // 2.
  lstZariadenia_->setSortingEnabled(true);
  UmiestniVTwipoch(lstZariadenia_, 120, 390, 5160, 3420);
  cmdOk_ = Prvok<QPushButton>(this, "cmdOk");
  cmdOk_->setText(QStringLiteral("Štartovanie osobnej kontroly"));
  cmdOk_->setDefault(true);
  UmiestniVTwipoch(cmdOk_, 120, 3990, 3120, 450);
  cmdCancel_ = Prvok<QPushButton>(this, "cmdCancel");
  cmdCancel_->setText(QStringLiteral("Naspäť"));
  cmdCancel_->setAutoDefault(false);
  UmiestniVTwipoch(cmdCancel_, 3480, 3990, 1800, 450);

  connect(cmdOk_, &QPushButton::clicked, this, &frmOsobnaKontrolaStart::cmdOk_Click);
  // A double click goes through the same checks as the button.
  connect(lstZariadenia_, &QListWidget::itemDoubleClicked, this, &frmOsobnaKontrolaStart::cmdOk_Click);
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

  PripojKlavesuFormulara(this);
  PrelozFormular(this);
  lstZariadenia_->addItems(zostavy::ZaznamyZariadeni(true));
}

// Passes on the whole selection, even when it is empty, so the judgement lies with the checking
// function. It fills in the address and returns the two keys, or nothing if the check cannot
// start; the callback lets it return the focus to the list.
void frmOsobnaKontrolaStart::cmdOk_Click() {
  QStringList vybrane;
  for (const QListWidgetItem* i : lstZariadenia_->selectedItems()) vybrane << i->text();
  int adresa = 0;
  const auto kluce = SkontrolujStartOsobnejKontroly(vybrane, &adresa, [this] { lstZariadenia_->setFocus(); });
  if (!kluce) return;
  frmOsobnaKontrolaUzivatel::UkazOkno(QString::number(adresa), kluce->ano, kluce->nie);
}

void UkazOsobnaKontrolaStart() {
  frmOsobnaKontrolaStart okno(HlavneOknoAplikacie());
  okno.exec();
}
