/*
 * Lets the operator choose a source device and a target, groups or devices, for a read-back of
 * identifiers, and checks the choice before anything starts. Form_Load fills the source box from
 * the rows of the device list, so both show the same text. cmdOk_Click validates, asks twice and
 * then hands over to frmNacitanieIdentifikatorovKomunikacia, which does the reading in its own
 * window.
 */
#include "keys/ui/frmNacitanieIdentifikatorovKonfig.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "common/Preloz.h"
#include "devices/StavZariadeni.h"
#include "keys/VlastnostiKluca.h"
#include "keys/ui/KeyWindows.h"
#include "keys/ui/VyberPriradenia.h"
#include "keys/ui/frmNacitanieIdentifikatorovKomunikacia.h"
#include "platform/Dialogs.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"

using vyber::Prvok;

namespace {

// Translates the text itself, so callers pass the Slovak original. The bytes are read as UTF-8
// because the messages contain accented letters.
void Upozornenie(const char* text) {
  platform::MsgBox(Preloz(QString::fromUtf8(text)), platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
}

// Only Yes counts as agreement; No and Cancel both give false. The question must come already
// translated, unlike in Upozornenie.
bool Ano(const QString& otazka, platform::MsgIcon ikona) {
  return platform::MsgBox(otazka, platform::MsgButtons::YesNoCancel, ikona, {}, 1) == platform::MsgResult::Yes;
}

}  // namespace

frmNacitanieIdentifikatorovKonfig::frmNacitanieIdentifikatorovKonfig(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmNacitanieIdentifikatorovKonfig"));
  setWindowTitle(QStringLiteral("Načítanie identifikátorov"));
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  setFixedSize(TwipsNaPixely(6420), TwipsNaPixely(4440));

  auto* popis = Prvok<QLabel>(this, "lblZdrojoveZariadenie");
  popis->setText(QStringLiteral("Zdrojové zariadenie"));
  UmiestniVTwipoch(popis, 120, 120, 4000, 255);
  cboZdrojoveZariadenie_ = Prvok<QComboBox>(this, "cboZdrojoveZariadenie");
  cboZdrojoveZariadenie_->setToolTip(
      QStringLiteral("Zvoľte si zariadenie z ktorého si želáte načítať zoznam identifikátorov"));
  UmiestniVTwipoch(cboZdrojoveZariadenie_, 120, 420, 6180, 345);

  fraPriradenie_ = Prvok<QGroupBox>(this, "fraPriradenie");
  fraPriradenie_->setTitle(QStringLiteral("Priradenie identifikátorov"));
  UmiestniVTwipoch(fraPriradenie_, 120, 960, 2640, 1020);
  optPriradenie_[0] = Prvok<QRadioButton>(fraPriradenie_, "optPriradenie", 0);
  optPriradenie_[0]->setText(QStringLiteral("Do skupiny"));
  optPriradenie_[0]->setToolTip(QStringLiteral("Zvoľte si túto možnosť, ak si želáte zaradiť kľúč do skupiny"));
  optPriradenie_[1] = Prvok<QRadioButton>(fraPriradenie_, "optPriradenie", 1);
  optPriradenie_[1]->setText(QStringLiteral("Priamo na zariadenie"));
  optPriradenie_[1]->setToolTip(
      QStringLiteral("Zvoľte si túto možnosť, ak si želáte priradiť kľúč priamo na zariadenie"));
  UmiestniVTwipoch(optPriradenie_[0], 120, 300, 2400, 285);
  UmiestniVTwipoch(optPriradenie_[1], 120, 630, 2400, 285);

  const vyber::RamyPriradenia ramy = vyber::VytvorRamyPriradenia(
      this, QStringLiteral("Zaradiť do skupiny"), QStringLiteral("Priradiť na zariadenie"), 2880, 960, 3420, 2640);
  fraPriradenieDoSkupiny_ = ramy.skupiny;
  lstSkupiny_ = ramy.lstSkupiny;
  fraPriradenieNaZariadenie_ = ramy.zariadenia;
  lstZariadenia_ = ramy.lstZariadenia;

  lblLog_ = Prvok<QLabel>(this, "lblLog");
  UmiestniVTwipoch(lblLog_, 120, 3780, 2640, 315);
  cmdOk_ = Prvok<QPushButton>(this, "cmdOk");
  cmdOk_->setText(QStringLiteral("Načítať"));
  cmdOk_->setDefault(true);
  UmiestniVTwipoch(cmdOk_, 2880, 3780, 1620, 450);
  cmdCancel_ = Prvok<QPushButton>(this, "cmdCancel");
  cmdCancel_->setText(QStringLiteral("Naspäť"));
  cmdCancel_->setAutoDefault(false);
  UmiestniVTwipoch(cmdCancel_, 4680, 3780, 1620, 450);

  // The handler runs just for the button being switched on, not for the one going off with it.
  for (int i = 0; i < 2; ++i)
    connect(optPriradenie_[i], &QRadioButton::toggled, this, [this, i](bool zapnute) {
      if (zapnute) optPriradenie_Click(i);
    });
  connect(cmdOk_, &QPushButton::clicked, this, &frmNacitanieIdentifikatorovKonfig::cmdOk_Click);
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

  PripojKlavesuFormulara(this);
  Form_Load();
}

void frmNacitanieIdentifikatorovKonfig::Form_Load() {
  PrelozFormular(this);
  lblLog_->clear();
  vyber::NaplnZariadenia(lstZariadenia_);
  cboZdrojoveZariadenie_->clear();
  // Copies the rows of lstZariadenia_, so it must follow NaplnZariadenia. The row text matters
  // beyond display: cmdOk_Click gets the device address out of it.
  for (int i = 0; i < lstZariadenia_->count(); ++i) cboZdrojoveZariadenie_->addItem(lstZariadenia_->item(i)->text());
  // Qt selects the first item added to an empty box. Going back to -1 forces a deliberate choice,
  // and cmdOk_Click refuses to go on without one.
  cboZdrojoveZariadenie_->setCurrentIndex(-1);
  vyber::NaplnSkupiny(lstSkupiny_);
  optPriradenie_[0]->setChecked(true);
  optPriradenie_Click(0);
}

// Changes only what is visible. The selection in the hidden list survives, and cmdOk_Click goes by
// the radio button, not by the visible frame.
void frmNacitanieIdentifikatorovKonfig::optPriradenie_Click(int index) {
  fraPriradenieDoSkupiny_->hide();
  fraPriradenieNaZariadenie_->hide();
  (index == 0 ? fraPriradenieDoSkupiny_ : fraPriradenieNaZariadenie_)->show();
}

// Checks the source first, then the target, then asks for consent. Each early return leaves the
// window open with its selections, and a failed check of an empty choice also moves the focus to
// the widget concerned.
void frmNacitanieIdentifikatorovKonfig::cmdOk_Click() {
  if (cboZdrojoveZariadenie_->currentIndex() < 0) {
    cboZdrojoveZariadenie_->setFocus();
    Upozornenie("Zvoľte si zariadenie z ktorého majú byť načítané identifikátory");
    return;
  }
  const int zdroj = AdresaZRiadkuZariadenia(cboZdrojoveZariadenie_->currentText());
  // Only addresses from 0 to 254 go on; -1 or 255, for example, ends the handler here.
  if (zdroj < 0 || zdroj > 254) return;
  // Only the list of the chosen option is used; the other keeps its
  // selection for later but assigns nothing.
  const bool doSkupiny = optPriradenie_[0]->isChecked();
  // One pointer serves both the test for an empty selection and the focus, so the warning always
  // concerns the list that the chosen option shows.
  QListWidget* ciel = doSkupiny ? lstSkupiny_ : lstZariadenia_;
  if (vyber::Vybrane(ciel).isEmpty()) {
    ciel->setFocus();
    Upozornenie("Treba priradiť identifikátor do skupiny alebo priamo na zariadenie");
    return;
  }
  // One of the two targets is always passed empty. With the first option on and groups A and B
  // selected, skupiny holds A and B and adresy has no elements, whatever is selected among the
  // devices.
  const QStringList skupiny = doSkupiny ? vyber::Vybrane(lstSkupiny_) : QStringList();
  const std::vector<int> adresy = doSkupiny ? std::vector<int>() : vyber::VybraneAdresy(lstZariadenia_);

  // Two separate confirmations, the second one a warning; anything but Yes to either ends the
  // handler before the device is contacted.
  if (!Ano(Preloz(QStringLiteral("Načítať databázu identifikátorov zo zariadenia?")), platform::MsgIcon::Question))
    return;
  if (!Ano(Preloz(QStringLiteral("Pozor!!! Táto funkcia sa má používať pri obnovení stratenej databázy "
                                 "identifikátorov zo zariadení.~!cPokračovať?")),
           platform::MsgIcon::Exclamation))
    return;
  // The flag is raised only when the read-back reports that it saved its result; otherwise it
  // keeps its value and is not cleared here. The window stays open in both cases.
  if (frmNacitanieIdentifikatorovKomunikacia::NacitanieIdentifikatorov(zdroj, skupiny, adresy))
    gZmenaPriradeniaKlucov = true;
}

// Modal; the function returns once the operator leaves the window, however many read-backs were
// started from it.
void UkazNacitanieIdentifikatorovKonfig() {
  frmNacitanieIdentifikatorovKonfig okno(HlavneOknoAplikacie());
  okno.exec();
}
