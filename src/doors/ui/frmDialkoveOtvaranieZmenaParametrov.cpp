/*
 * Edits the caption, device address and shortcut of one board button. The constructor copies the
 * button's values into the fields and fills the address box from the database; cmdOk_Click checks
 * the fields and only then writes all three back. ZmodifikujParametre runs the dialog modally and
 * returns vysledok_, which stays false unless the checks passed. The button is not owned here and
 * must outlive the dialog.
 */
#include "doors/ui/frmDialkoveOtvaranieZmenaParametrov.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "doors/TlacidlaDveri.h"
#include "doors/ui/PrvkyDveri.h"
#include "doors/ui/frmDialkoveOtvaranieDveri.h"
#include "platform/Cp1250.h"
#include "platform/Dialogs.h"
#include "ui/HlavneOkno.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"

frmDialkoveOtvaranieZmenaParametrov::frmDialkoveOtvaranieZmenaParametrov(TlacidloDveriNaDoske* tlacidlo,
                                                                         frmDialkoveOtvaranieDveri* doska)
    : QDialog(doska), tlacidlo_(tlacidlo), doska_(doska) {
  setObjectName(QStringLiteral("frmDialkoveOtvaranieZmenaParametrov"));
  setWindowTitle(QStringLiteral("Diaľkové otváranie dverí - zmena parametrov"));
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  setFixedSize(TwipsNaPixely(5400), TwipsNaPixely(2760));

  Popis(this, 0, "Popis", 120, 150, 2280);
  txtPopis_ = new QLineEdit(this);
  txtPopis_->setObjectName(QStringLiteral("txtPopis"));
  UmiestniVTwipoch(txtPopis_, 2520, 120, 2760, 330);
  Popis(this, 1, "Sieťová adresa", 120, 630, 2280);
  cboSietovaAdresa_ = new QComboBox(this);
  cboSietovaAdresa_->setObjectName(QStringLiteral("cboSietovaAdresa"));
  UmiestniVTwipoch(cboSietovaAdresa_, 2520, 600, 2760, 330);
  Popis(this, 2, "Rýchla klávesa ALT+", 120, 1110, 2280);
  txtRychlaKlavesa_ = new QLineEdit(this);
  txtRychlaKlavesa_->setObjectName(QStringLiteral("txtRychlaKlavesa"));
  txtRychlaKlavesa_->setMaxLength(1);
  txtRychlaKlavesa_->setToolTip(QStringLiteral(
      "Diaľkové otváranie dverí je možné vyvolať aj z aplikácie stlačením kombinácie ALT+definovaná klávesa"));
  UmiestniVTwipoch(txtRychlaKlavesa_, 2520, 1080, 600, 330);
  cmdOk_ = TlacidloDialogu(this, "cmdOk", "OK", 1320, 1860);
  cmdOk_->setDefault(true);
  cmdCancel_ = TlacidloDialogu(this, "cmdCancel", "Naspäť", 2880, 1860);
  connect(cmdOk_, &QPushButton::clicked, this, &frmDialkoveOtvaranieZmenaParametrov::cmdOk_Click);
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
  PrelozFormular(this);

  txtRychlaKlavesa_->setText(tlacidlo->skratka);
  txtPopis_->setText(tlacidlo->text());
  int vybrana = -1;
  if (gGlobalnaDatabaza)
    for (const ZariadenieNaOtvorenie& z : ZariadeniaNaOtvorenie(*gGlobalnaDatabaza)) {
      cboSietovaAdresa_->addItem(z.text, z.sietovaAdresa);
      // The first match wins. With devices 3, 7 and 9 and a button for 7, the count is 2 after the
      // second item is added, so index 1 is kept.
      if (z.sietovaAdresa == tlacidlo->sietovaAdresa && vybrana < 0) vybrana = cboSietovaAdresa_->count() - 1;
    }
  // Needed for -1 too, because a combo box makes its first added item current by itself. An
  // address missing from the list thus shows as no choice, and OK then asks for one.
  cboSietovaAdresa_->setCurrentIndex(vybrana);
}

bool frmDialkoveOtvaranieZmenaParametrov::ZmodifikujParametre(TlacidloDveriNaDoske* tlacidlo,
                                                              frmDialkoveOtvaranieDveri* doska) {
  frmDialkoveOtvaranieZmenaParametrov okno(tlacidlo, doska);
  okno.exec();
  return okno.vysledok_;
}

void frmDialkoveOtvaranieZmenaParametrov::cmdOk_Click() {
  // The focus moves before the message, so the user returns to the field at fault. The void result
  // lets each check warn and leave in one statement.
  const auto varuj = [](QWidget* pole, const char* text) {
    pole->setFocus();
    platform::MsgBox(Preloz(QString::fromUtf8(text)), platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
  };
  if (txtPopis_->text().trimmed().isEmpty()) return varuj(txtPopis_, "Treba zadať popis(text na tlačítku)");
  if (cboSietovaAdresa_->currentIndex() < 0) return varuj(cboSietovaAdresa_, "Treba si zvoliť sieťovú adresu");
  // The shortcut is stored as its code in the page; a character the page
  // lacks would come back as no shortcut at all.
  const QString skratka = txtRychlaKlavesa_->text().trimmed();
  // The emptiness test must come first, as at(0) needs a character. An empty field, or a single
  // blank after trimming, is accepted as no shortcut.
  if (!skratka.isEmpty() && platform::cp1250Code(skratka.at(0)) <= 0)
    return varuj(txtRychlaKlavesa_, "Treba zadať korektnú rýchlu klávesu (znak kódovej stránky Windows-1250)");
  // The button is untouched up to this point, so a failed check or a cancel leaves its old values.
  tlacidlo_->setText(txtPopis_->text().trimmed());
  tlacidlo_->sietovaAdresa = cboSietovaAdresa_->currentData().toInt();
  tlacidlo_->skratka = skratka;
  // Outside configuration mode the tooltip quotes the caption, which has just changed.
  if (doska_) doska_->NastavToolTipTextTlacitkaNaDialkoveOtvaranie(tlacidlo_);
  vysledok_ = true;
  accept();
}
