/*
 * Shows one check box for each event code in KodyUdalostiDDS and saves the ticked codes. Box i
 * stands for entry i of that table: the constructor uses this to tick the codes already stored,
 * and cmdOk_Click to turn ticks back into codes. Nothing is saved before OK; the select-all and
 * clear-all buttons change the boxes alone.
 */
#include "intercom/ui/frmTypyDDSZaznamenanychUdalosti.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "intercom/KodyDDSNaZaznamenanie.h"
#include "intercom/RamceDDS.h"
#include "platform/Dialogs.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"

frmTypyDDSZaznamenanychUdalosti::frmTypyDDSZaznamenanychUdalosti(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTypyDDSZaznamenanychUdalosti"));
  setWindowTitle(QString::fromUtf8("Typy DDS udalostí"));
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  setFixedSize(TwipsNaPixely(7560), TwipsNaPixely(5160));

  auto* lbl = new QLabel(
      QString::fromUtf8("Označte typy DDS udalostí, ktoré si želáte aby boli zaznamenané do záznamníka udalostí"),
      this);
  lbl->setObjectName(QStringLiteral("Label1"));
  lbl->setWordWrap(true);
  UmiestniVTwipoch(lbl, 120, 120, 7320, 435);
  // Two columns of check boxes, ten in the first.
  const auto& kody = KodyUdalostiDDS();
  for (size_t i = 0; i < kody.size(); ++i) {
    auto* chk = new QCheckBox(QString::fromUtf8(kody[i].nazov), this);
    chk->setObjectName(QStringLiteral("chkTypDDSUdalosti"));
    chk->setProperty("index", int(i));
    // The code as two upper-case hexadecimal digits after &H: 10 becomes &H0A.
    chk->setProperty("Tag", QStringLiteral("&H%1").arg(kody[i].kod, 2, 16, QLatin1Char('0')).toUpper());
    // Entry 12 falls in column 1, row 2, so its box is placed at 3960, 1350 twips.
    const int stlpec = i < 10 ? 0 : 1;
    const int riadok = int(i) - 10 * stlpec;
    UmiestniVTwipoch(chk, 240 + 3720 * stlpec, 660 + 345 * riadok, 3600, 315);
    chkTypDDSUdalosti_.push_back(chk);
  }
  const auto tlacidlo = [this](const char* nazov, const char* text, int left, int top) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(QLatin1String(nazov));
    // QDialog would otherwise let a focused button take over from OK as the default.
    b->setAutoDefault(false);
    UmiestniVTwipoch(b, left, top, 1695, 420);
    return b;
  };
  cmdVybratVsetky_ = tlacidlo("cmdVybratVsetky", "Vybrať všetky", 240, 4260);
  cmdZrusitVsetky_ = tlacidlo("cmdZrusitVsetky", "Zrušiť všetky", 2040, 4260);
  cmdOk_ = tlacidlo("cmdOk", "OK", 3960, 4260);
  cmdOk_->setToolTip(QString::fromUtf8("Stlačte toto tlačítko, ak si želáte potvrdiť údaje"));
  cmdOk_->setDefault(true);
  cmdNaspat_ = tlacidlo("cmdNaspat", "&Naspäť", 5760, 4260);

  connect(cmdOk_, &QPushButton::clicked, this, &frmTypyDDSZaznamenanychUdalosti::cmdOk_Click);
  connect(cmdNaspat_, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdVybratVsetky_, &QPushButton::clicked, this, [this] {
    for (QCheckBox* c : chkTypDDSUdalosti_) c->setChecked(true);
  });
  connect(cmdZrusitVsetky_, &QPushButton::clicked, this, [this] {
    for (QCheckBox* c : chkTypDDSUdalosti_) c->setChecked(false);
  });

  PripojKlavesuFormulara(this);
  PrelozFormular(this);
  // The stored codes are matched by value, not by position. One that the table does not hold ticks
  // no box, so it is not among the codes OK passes on.
  for (int kod : KodyDDSNaZaznamenanie())
    for (size_t i = 0; i < kody.size(); ++i)
      if (kody[i].kod == kod) chkTypDDSUdalosti_[i]->setChecked(true);
}

void frmTypyDDSZaznamenanychUdalosti::cmdOk_Click() {
  // With no box ticked the list is empty and is still passed to the save.
  std::vector<int> kody;
  for (size_t i = 0; i < chkTypDDSUdalosti_.size(); ++i)
    if (chkTypDDSUdalosti_[i]->isChecked()) kody.push_back(KodyUdalostiDDS()[i].kod);
  // A returned value means the save failed: the window stays open with the ticks as they are.
  if (const auto chyba = UlozKodyDDSNaZaznamenanie(kody)) {
    platform::MsgBox(QString::number(chyba->cislo) + ' ' + chyba->popis, platform::MsgButtons::OK,
                     platform::MsgIcon::Exclamation);
    return;
  }
  accept();
}

void UkazTypyDDSZaznamenanychUdalosti() {
  frmTypyDDSZaznamenanychUdalosti okno(HlavneOknoAplikacie());
  okno.exec();
}
