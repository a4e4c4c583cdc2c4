/*
 * Gathers a lock file and a target for its keys, either groups or devices, and passes them to
 * ImportujKluce with callbacks for focus, status, progress and the busy state. Form_Load prepares
 * the lists, and the first showing queues the file dialog, so the usual path is file, target,
 * import. The window closes itself only after a successful import.
 */
#include "keys/ui/frmImportovatKluce.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "keys/ImportKlucov.h"
#include "keys/ui/KeyWindows.h"
#include "keys/ui/VyberPriradenia.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/PrelozFormular.h"
#include "ui/SuboroveDialogy.h"
#include "ui/Twips.h"
#include "ui/ZobrazStav.h"

using vyber::Prvok;

frmImportovatKluce::frmImportovatKluce(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmImportovatKluce"));
  setWindowTitle(QStringLiteral("Importovať kľúče"));
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  setFixedSize(TwipsNaPixely(6300), TwipsNaPixely(5220));

  fraPriradenie_ = Prvok<QGroupBox>(this, "fraPriradenie");
  fraPriradenie_->setTitle(QStringLiteral("Priradenie kľúčov"));
  UmiestniVTwipoch(fraPriradenie_, 120, 120, 2520, 1020);
  optPriradenie_[0] = Prvok<QRadioButton>(fraPriradenie_, "optPriradenie", 0);
  optPriradenie_[0]->setText(QStringLiteral("Do skupiny"));
  optPriradenie_[0]->setToolTip(QStringLiteral("Zvoľte si túto možnosť, ak si želáte zaradiť kľúč do skupiny"));
  optPriradenie_[1] = Prvok<QRadioButton>(fraPriradenie_, "optPriradenie", 1);
  optPriradenie_[1]->setText(QStringLiteral("Priamo na zariadenie"));
  optPriradenie_[1]->setToolTip(
      QStringLiteral("Zvoľte si túto možnosť, ak si želáte priradiť kľúč priamo na zariadenie"));
  UmiestniVTwipoch(optPriradenie_[0], 120, 300, 2300, 285);
  UmiestniVTwipoch(optPriradenie_[1], 120, 630, 2300, 285);

  // The two list frames share one rectangle; optPriradenie_Click swaps them.
  const vyber::RamyPriradenia ramy =
      vyber::VytvorRamyPriradenia(this, QStringLiteral("Zaradenie kľúčov do skupiny"),
                                  QStringLiteral("Priradenie priamo na zariadenie"), 2760, 120, 3420, 2880);
  fraPriradenieDoSkupiny_ = ramy.skupiny;
  lstSkupiny_ = ramy.lstSkupiny;
  fraPriradenieNaZariadenie_ = ramy.zariadenia;
  lstZariadenia_ = ramy.lstZariadenia;

  auto* popis = Prvok<QLabel>(this, "lblNazovSuboru");
  popis->setText(QStringLiteral("Názov importovaného  súboru"));
  UmiestniVTwipoch(popis, 120, 3120, 4000, 255);
  txtNazovSuboru_ = Prvok<QLineEdit>(this, "txtNazovSuboru");
  UmiestniVTwipoch(txtNazovSuboru_, 120, 3420, 5580, 315);
  cmdNazovSuboru_ = Prvok<QPushButton>(this, "cmdNazovSuboru");
  cmdNazovSuboru_->setText(QStringLiteral("..."));
  cmdNazovSuboru_->setToolTip(QStringLiteral("Stlačte toto tlačítko, ak si želáte zmeniť názov importovaného súboru"));
  cmdNazovSuboru_->setAutoDefault(false);
  UmiestniVTwipoch(cmdNazovSuboru_, 5760, 3420, 420, 315);

  prgPriebeh_ = Prvok<QProgressBar>(this, "prgPriebeh");
  // A range of 0 to 1 with the value 0 draws an empty bar. A range of 0 to 0 would make Qt show
  // its moving busy bar instead.
  prgPriebeh_->setRange(0, 1);
  prgPriebeh_->setValue(0);
  prgPriebeh_->setTextVisible(false);
  UmiestniVTwipoch(prgPriebeh_, 120, 3900, 6060, 300);
  lblLog_ = Prvok<QLabel>(this, "lblLog");
  UmiestniVTwipoch(lblLog_, 120, 4440, 2520, 315);
  cmdOk_ = Prvok<QPushButton>(this, "cmdOk");
  cmdOk_->setText(QStringLiteral("Importovať"));
  cmdOk_->setDefault(true);
  UmiestniVTwipoch(cmdOk_, 2760, 4380, 1620, 450);
  cmdCancel_ = Prvok<QPushButton>(this, "cmdCancel");
  cmdCancel_->setText(QStringLiteral("Naspäť"));
  cmdCancel_->setAutoDefault(false);
  UmiestniVTwipoch(cmdCancel_, 4560, 4380, 1620, 450);

  // Only the button being switched on passes the test; the one switched off at the same time emits
  // toggled too and is ignored.
  for (int i = 0; i < 2; ++i)
    connect(optPriradenie_[i], &QRadioButton::toggled, this, [this, i](bool zapnute) {
      if (zapnute) optPriradenie_Click(i);
    });
  connect(cmdNazovSuboru_, &QPushButton::clicked, this, &frmImportovatKluce::cmdNazovSuboru_Click);
  connect(cmdOk_, &QPushButton::clicked, this, &frmImportovatKluce::cmdOk_Click);
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

  PripojKlavesuFormulara(this);
  Form_Load();
}

// Runs from the constructor, before any show event, so aktivovane_ is false when the window first
// appears.
void frmImportovatKluce::Form_Load() {
  PrelozFormular(this);
  aktivovane_ = false;
  lblLog_->clear();
  vyber::NaplnZariadenia(lstZariadenia_);
  vyber::NaplnSkupiny(lstSkupiny_);
  optPriradenie_[0]->setChecked(true);
  optPriradenie_Click(0);
}

// Qt can send further show events, for instance when a minimized window is restored. The flag is
// set before the timer is queued, so the file dialog opens by itself just once; later it takes the
// button.
void frmImportovatKluce::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (aktivovane_) return;
  aktivovane_ = true;
  // The file is asked for as soon as the window is on the screen.
  QTimer::singleShot(0, this, &frmImportovatKluce::cmdNazovSuboru_Click);
}

// Index 0 shows the groups and any other index the devices, so after this call exactly one of the
// two frames is shown.
void frmImportovatKluce::optPriradenie_Click(int index) {
  fraPriradenieDoSkupiny_->hide();
  fraPriradenieNaZariadenie_->hide();
  (index == 0 ? fraPriradenieDoSkupiny_ : fraPriradenieNaZariadenie_)->show();
}

void frmImportovatKluce::cmdNazovSuboru_Click() {
  // The dialog is given an empty name, not the one in the field. An empty answer keeps the field
  // as it was.
  const QString cesta = OtvorSuborDialog(QString(), this, FilterSuborovZamkov());
  if (!cesta.isEmpty()) txtNazovSuboru_->setText(cesta);
}

// Any result other than Importovany leaves the window open with its entries, so the operator can
// correct them and press again.
void frmImportovatKluce::cmdOk_Click() {
  PoziadavkaImportu p;
  p.subor = txtNazovSuboru_->text();
  // Button 1 alone decides: checked means devices, anything else means groups. With button 1
  // checked and rows selected in both lists, only p.adresy is filled and p.skupiny stays empty.
  p.priradenie = optPriradenie_[1]->isChecked() ? PoziadavkaImportu::Priradenie::NaZariadenie
                                                : PoziadavkaImportu::Priradenie::DoSkupiny;
  // Only the list of the chosen option counts.
  if (p.priradenie == PoziadavkaImportu::Priradenie::DoSkupiny)
    p.skupiny = vyber::Vybrane(lstSkupiny_);
  else
    p.adresy = vyber::VybraneAdresy(lstZariadenia_);

  PriebehImportu priebeh;
  // The import names the field that needs attention and the window maps it to a widget, so the
  // import code does not have to know the form.
  priebeh.presunFokus = [this](PoleImportu pole) {
    switch (pole) {
      case PoleImportu::NazovSuboru:
        txtNazovSuboru_->setFocus();
        break;
      case PoleImportu::Skupiny:
        lstSkupiny_->setFocus();
        break;
      case PoleImportu::Zariadenia:
        lstZariadenia_->setFocus();
        break;
    }
  };
  // The label and the bar are painted together, now and then: painting every
  // one of thousands of keys would take longer than importing it.
  priebeh.stav = [this](const QString& text) {
    // Only an empty text goes through ZobrazStav. Other texts are just set, which schedules a
    // repaint and does not wait for it, so a call for each key stays cheap.
    if (text.isEmpty())
      ZobrazStav(lblLog_, text);
    else
      lblLog_->setText(text);
  };
  priebeh.postup = [this](int i, int n) { ZobrazPostup(prgPriebeh_, i, n); };
  // Calls must come in pairs, true and then false, because Qt stacks override cursors. The end
  // also puts the bar back to the empty state it had in the constructor, since the window may stay
  // open for another try.
  priebeh.zaneprazdneny = [this](bool ano) {
    if (ano) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
      QApplication::restoreOverrideCursor();
      prgPriebeh_->setTextVisible(false);
      prgPriebeh_->setRange(0, 1);
      prgPriebeh_->setValue(0);
    }
  };
  if (ImportujKluce(p, priebeh) == VysledokImportu::Importovany) accept();
}

// The result of exec is not used, so callers do not learn from this function whether keys were
// imported.
void UkazImportovatKluce() {
  frmImportovatKluce okno(HlavneOknoAplikacie());
  okno.exec();
}
