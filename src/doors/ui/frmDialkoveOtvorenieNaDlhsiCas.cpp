/*
 * Collects a door device and a number of minutes, then passes both to OtvoritDvere. The
 * constructor lays out the form and fills the device list from gGlobalnaDatabaza, keeping each
 * device's network address as item data. cmdOk_Click checks the device first and the minutes
 * second, and closes the dialog only when OtvoritDvere returns true.
 */
#include "doors/ui/frmDialkoveOtvorenieNaDlhsiCas.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "doors/TlacidlaDveri.h"
#include "doors/ui/DoorWindows.h"
#include "doors/ui/PrvkyDveri.h"
#include "platform/Dialogs.h"
#include "ui/HlavneOkno.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"

frmDialkoveOtvorenieNaDlhsiCas::frmDialkoveOtvorenieNaDlhsiCas(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmDialkoveOtvorenieNaDlhsiCas"));
  setWindowTitle(QStringLiteral("Diaľkové otvorenie na dlhší čas"));
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  setFixedSize(TwipsNaPixely(5400), TwipsNaPixely(2700));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(128, 255, 128));
  setPalette(p);

  Popis(this, 0, "Zvoľte si zariadenie, ktoré si želáte diaľkovo otvoriť", 120, 120, 5160);
  cboSietovaAdresa_ = new QComboBox(this);
  cboSietovaAdresa_->setObjectName(QStringLiteral("cboSietovaAdresa"));
  UmiestniVTwipoch(cboSietovaAdresa_, 120, 420, 5160, 330);
  Popis(this, 1, "Čas otvorenia v minutách", 120, 930, 3000);
  txtCasOtvoreniaVMinutach_ = new QLineEdit(this);
  txtCasOtvoreniaVMinutach_->setObjectName(QStringLiteral("txtCasOtvoreniaVMinutach"));
  txtCasOtvoreniaVMinutach_->setToolTip(
      QStringLiteral("Zadajte čas otvorenia v minutách. (ak si želáte zámok predčasne zatvoriť, zadajte 0)"));
  UmiestniVTwipoch(txtCasOtvoreniaVMinutach_, 3240, 900, 2040, 330);
  cmdOk_ = TlacidloDialogu(this, "cmdOk", "OK", 1320, 1800);
  cmdOk_->setDefault(true);
  cmdCancel_ = TlacidloDialogu(this, "cmdCancel", "Naspäť", 2880, 1800);
  connect(cmdOk_, &QPushButton::clicked, this, &frmDialkoveOtvorenieNaDlhsiCas::cmdOk_Click);
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

  PrelozFormular(this);
  // Filled after PrelozFormular has run, so that call does not meet the device texts. Without a
  // database the list stays empty.
  if (gGlobalnaDatabaza)
    for (const ZariadenieNaOtvorenie& z : ZariadeniaNaOtvorenie(*gGlobalnaDatabaza))
      cboSietovaAdresa_->addItem(z.text, z.sietovaAdresa);
  // Qt makes the first item added to an empty combo box current; -1 undoes that, so the operator
  // has to pick a device and cmdOk_Click can tell when none was picked.
  cboSietovaAdresa_->setCurrentIndex(-1);
  txtCasOtvoreniaVMinutach_->setText(QStringLiteral("30"));
}

void frmDialkoveOtvorenieNaDlhsiCas::cmdOk_Click() {
  if (cboSietovaAdresa_->currentIndex() < 0) {
    cboSietovaAdresa_->setFocus();
    platform::MsgBox(Preloz(QStringLiteral("Zvoľte si zariadenie, ktoré si želáte diaľkovo otvoriť")),
                     platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
    return;
  }
  const int adresa = cboSietovaAdresa_->currentData().toInt();
  const auto minuty = MinutyOtvorenia(txtCasOtvoreniaVMinutach_->text());
  // The test is for a missing value, not for zero: an optional holding 0 passes and goes on as the
  // early closing.
  if (!minuty) {
    txtCasOtvoreniaVMinutach_->setFocus();
    platform::MsgBox(Preloz(QStringLiteral("Zadajte čas otvorenia v minutách <0;240>\r\n(0 je predčasné zatvorenie)")),
                     platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
    return;
  }
  // A false result leaves the dialog open with both entries kept for another try.
  if (OtvoritDvere(static_cast<quint8>(adresa), *minuty, false)) accept();
}
