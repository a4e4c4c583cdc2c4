/*
 * Takes the period and the scope of a key inventory and starts it. The constructor builds the
 * form, and Form_Load sets the default period, fills both lists and selects the first scope. Three
 * radio buttons, numbered 0 to 2, decide the scope: optPriradenie_Click shows the list that
 * belongs to the number, if it has one, and cmdGeneruj_Click translates the choice into a Rozsah.
 * GenerujInventuru gets the request and callbacks for focus, status text and the wait cursor.
 */
#include "apps/ui/frmInventuraKlucov.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "apps/Inventura.h"
#include "apps/ui/AppWindows.h"
#include "keys/ui/VyberPriradenia.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"
#include "ui/ZobrazStav.h"

using vyber::Prvok;

frmInventuraKlucov::frmInventuraKlucov(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmInventuraKlucov"));
  setWindowTitle(QStringLiteral("Inventúra kľúčov"));
  setFixedSize(TwipsNaPixely(6000), TwipsNaPixely(5880));

  auto* lblOd = Prvok<QLabel>(this, "lblOd");
  lblOd->setText(QStringLiteral("Od"));
  UmiestniVTwipoch(lblOd, 120, 120, 2700, 255);
  txtOd_ = Prvok<QLineEdit>(this, "txtOd");
  txtOd_->setToolTip(QStringLiteral("Zadajte dátum/čas, od ktorého dátumu želáte vykonať inventúru kľúčov"));
  UmiestniVTwipoch(txtOd_, 120, 390, 2700, 315);
  auto* lblDo = Prvok<QLabel>(this, "lblDo");
  lblDo->setText(QStringLiteral("Do"));
  UmiestniVTwipoch(lblDo, 120, 780, 2700, 255);
  txtDo_ = Prvok<QLineEdit>(this, "txtDo");
  UmiestniVTwipoch(txtDo_, 120, 1050, 2700, 315);

  cmdGeneruj_ = Prvok<QPushButton>(this, "cmdGeneruj");
  cmdGeneruj_->setText(QStringLiteral("Generovať"));
  cmdGeneruj_->setToolTip(QStringLiteral("Po stlačení tlačítka sa vykoná inventúra kľúčov od zadaného dátumu"));
  cmdGeneruj_->setDefault(true);
  UmiestniVTwipoch(cmdGeneruj_, 3120, 360, 1320, 450);
  cmdNaspat_ = Prvok<QPushButton>(this, "cmdNaspat");
  cmdNaspat_->setText(QStringLiteral("&Naspäť"));
  cmdNaspat_->setAutoDefault(false);
  UmiestniVTwipoch(cmdNaspat_, 4560, 360, 1320, 450);

  fraPriradenie_ = Prvok<QGroupBox>(this, "fraPriradenie");
  fraPriradenie_->setTitle(QStringLiteral("Zoznam kľúčov"));
  UmiestniVTwipoch(fraPriradenie_, 120, 1500, 5760, 1260);
  // The position in this array is the option number. It must match tipy, the frames chosen in
  // optPriradenie_Click and the order of checks in cmdGeneruj_Click, so reordering one means
  // changing the others.
  const char* texty[] = {"Zo skupiny", "Ktoré sú na zariadení", "Všetky"};
  const char* tipy[] = {
      "Zvoľte si túto možnosť, ak si želáte aby inventúra kľúčov bola vykonaná z kľúčov skupiny",
      "Zvoľte si túto možnosť, ak si želáte aby inventúra bola vykonaná z kľúčov priradených priamo na zariadenie",
      "Zvoľte si túto možnosť, ak si želáte aby inventúra bola vykonaná zo všetkých kľúčov"};
  for (int i = 0; i < 3; ++i) {
    optPriradenie_[i] = Prvok<QRadioButton>(fraPriradenie_, "optPriradenie", i);
    optPriradenie_[i]->setText(QString::fromUtf8(texty[i]));
    optPriradenie_[i]->setToolTip(QString::fromUtf8(tipy[i]));
    // The options sit at 300, 600 and 900 inside the frame; the last ends at 1185, within the
    // frame's height of 1260.
    UmiestniVTwipoch(optPriradenie_[i], 120, 300 + 300 * i, 5400, 285);
    // toggled also fires for the button being switched off. Ignoring that half leaves one call per
    // change, with the number of the newly chosen option.
    connect(optPriradenie_[i], &QRadioButton::toggled, this, [this, i](bool zapnute) {
      if (zapnute) optPriradenie_Click(i);
    });
  }

  // One rectangle is passed for both frames, as optPriradenie_Click never shows them together. It
  // ends at 2880 + 2520 = 5400, above the log line at 5490.
  const vyber::RamyPriradenia ramy = vyber::VytvorRamyPriradenia(
      this, QStringLiteral("Kľúče v skupinách"), QStringLiteral("Kľúče na zariadeniach"), 120, 2880, 5760, 2520);
  fraPriradenieDoSkupiny_ = ramy.skupiny;
  lstSkupiny_ = ramy.lstSkupiny;
  fraPriradenieNaZariadenie_ = ramy.zariadenia;
  lstZariadenia_ = ramy.lstZariadenia;

  lblLog_ = Prvok<QLabel>(this, "lblLog");
  UmiestniVTwipoch(lblLog_, 120, 5490, 5760, 285);

  connect(cmdGeneruj_, &QPushButton::clicked, this, &frmInventuraKlucov::cmdGeneruj_Click);
  connect(cmdNaspat_, &QPushButton::clicked, this, &QDialog::reject);

  PripojKlavesuFormulara(this);
  Form_Load();
}

void frmInventuraKlucov::Form_Load() {
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  PrelozFormular(this);
  lblLog_->clear();
  const ObdobieInventury obdobie = PredvoleneObdobieInventury(platform::Now());
  txtOd_->setText(platform::GeneralDateText(obdobie.od));
  txtDo_->setText(platform::GeneralDateText(obdobie.po));
  vyber::NaplnZariadenia(lstZariadenia_);
  vyber::NaplnSkupiny(lstSkupiny_);
  optPriradenie_[0]->setChecked(true);
  // setChecked emits toggled only if the state changes, so the direct call makes sure the frames
  // match option 0. Running the handler twice does no harm: its outcome depends on index alone.
  optPriradenie_Click(0);
}

// Both frames are hidden first, so option 2, the one for all keys, leaves neither visible.
void frmInventuraKlucov::optPriradenie_Click(int index) {
  fraPriradenieDoSkupiny_->hide();
  fraPriradenieNaZariadenie_->hide();
  if (index == 0) fraPriradenieDoSkupiny_->show();
  if (index == 1) fraPriradenieNaZariadenie_->show();
}

void frmInventuraKlucov::cmdGeneruj_Click() {
  using Rozsah = PoziadavkaInventury::Rozsah;
  PoziadavkaInventury p;
  p.od = txtOd_->text();
  p.po = txtDo_->text();
  p.rozsah = optPriradenie_[0]->isChecked()   ? Rozsah::Skupiny
             : optPriradenie_[1]->isChecked() ? Rozsah::Zariadenia
             : optPriradenie_[2]->isChecked() ? Rozsah::Vsetky
                                              : Rozsah::Ziadny;
  // Both selections are sent whatever the scope, including the one in a hidden list; rozsah tells
  // which scope was chosen.
  p.skupiny = vyber::Vybrane(lstSkupiny_);
  p.zariadenia = vyber::Vybrane(lstZariadenia_);

  PriebehInventury priebeh;
  priebeh.presunFokus = [this](PoleInventury pole) {
    switch (pole) {
      case PoleInventury::Od:
        txtOd_->setFocus();
        break;
      case PoleInventury::Po:
        txtDo_->setFocus();
        break;
      case PoleInventury::Rozsah:
        optPriradenie_[0]->setFocus();
        break;
    }
  };
  priebeh.stav = [this](const QString& text) { ZobrazStav(lblLog_, text); };
  // Override cursors form a stack in Qt, so each true has to be followed by one false.
  priebeh.zaneprazdneny = [](bool ano) {
    if (ano)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  };
  GenerujInventuru(p, priebeh);
}

void UkazInventuraKlucov() {
  frmInventuraKlucov okno(HlavneOknoAplikacie());
  okno.exec();
}
