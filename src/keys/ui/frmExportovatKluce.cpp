/*
 * Collects the settings of a key export and hands them to ExportujKluce as a PoziadavkaExportu,
 * together with callbacks through which the export moves the focus, shows its status and switches
 * the wait cursor. The constructor builds and connects the widgets, and then Form_Load fills the
 * lists and proposes a file name. The radio buttons decide which list is visible and, when the
 * export starts, which selection is read.
 */
#include "keys/ui/frmExportovatKluce.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "common/VystupnySubor.h"
#include "keys/ExportKlucov.h"
#include "keys/ui/KeyWindows.h"
#include "keys/ui/VyberPriradenia.h"
#include "platform/Clock.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/PrelozFormular.h"
#include "ui/SuboroveDialogy.h"
#include "ui/Twips.h"
#include "ui/ZobrazStav.h"

using vyber::Prvok;

namespace {

// Makes one option of a frame; x, width and height are fixed, so options differ in place only by
// y. Qt makes radio buttons exclusive among siblings, which is why the format and the choice of
// keys need separate frames.
QRadioButton* Moznost(QWidget* ram, const char* nazov, int index, const QString& text, const QString& tip, int y) {
  auto* o = Prvok<QRadioButton>(ram, nazov, index);
  o->setText(text);
  o->setToolTip(tip);
  UmiestniVTwipoch(o, 120, y, 2760, 285);
  return o;
}

}  // namespace

frmExportovatKluce::frmExportovatKluce(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmExportovatKluce"));
  setWindowTitle(QStringLiteral("Exportovať kľúče"));
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  setFixedSize(TwipsNaPixely(6780), TwipsNaPixely(4320));

  fraFormatSuboru_ = Prvok<QGroupBox>(this, "fraFormatSuboru");
  fraFormatSuboru_->setTitle(QStringLiteral("Formát súboru"));
  UmiestniVTwipoch(fraFormatSuboru_, 120, 120, 3000, 1020);
  optFormatSuboru_[0] =
      Moznost(fraFormatSuboru_, "optFormatSuboru", 0, QStringLiteral("Podrobný"),
              QStringLiteral("Zvoľte si túto možnosť, ak si želáte aby výstupný súbor bol podrobný"), 300);
  optFormatSuboru_[1] =
      Moznost(fraFormatSuboru_, "optFormatSuboru", 1, QStringLiteral("Stručný"),
              QStringLiteral("Zvoľte si túto možnosť, ak si želáte aby výstupný súbor bol stručný"), 630);

  fraPriradenie_ = Prvok<QGroupBox>(this, "fraPriradenie");
  fraPriradenie_->setTitle(QStringLiteral("Zoznam kľúčov na exportovanie"));
  UmiestniVTwipoch(fraPriradenie_, 120, 1260, 3000, 1380);
  optPriradenie_[0] =
      Moznost(fraPriradenie_, "optPriradenie", 0, QStringLiteral("Zo skupiny"),
              QStringLiteral("Zvoľte si túto možnosť, ak si želáte aby boli exportované kľúče zo skupiny"), 300);
  optPriradenie_[1] = Moznost(
      fraPriradenie_, "optPriradenie", 1, QStringLiteral("Ktoré sú na zariadení"),
      QStringLiteral("Zvoľte si túto možnosť, ak si želáte aby boli exportované kľúče, ktoré sú na zariadení"), 630);
  optPriradenie_[2] = Moznost(fraPriradenie_, "optPriradenie", 2, QStringLiteral("Všetky"), QString(), 960);

  // Both list frames come from one call with one rectangle, so optPriradenie_Click has to keep at
  // most one of them visible.
  const vyber::RamyPriradenia ramy = vyber::VytvorRamyPriradenia(
      this, QStringLiteral("Kľúče v skupinách"), QStringLiteral("Kľúče na zariadeniach"), 3240, 120, 3420, 2520);
  fraPriradenieDoSkupiny_ = ramy.skupiny;
  lstSkupiny_ = ramy.lstSkupiny;
  fraPriradenieNaZariadenie_ = ramy.zariadenia;
  lstZariadenia_ = ramy.lstZariadenia;

  auto* popis = Prvok<QLabel>(this, "lblNazovSuboru");
  popis->setText(QStringLiteral("Názov exportovaného  súboru"));
  UmiestniVTwipoch(popis, 120, 2820, 4000, 255);
  txtNazovSuboru_ = Prvok<QLineEdit>(this, "txtNazovSuboru");
  UmiestniVTwipoch(txtNazovSuboru_, 120, 3120, 6060, 315);
  cmdNazovSuboru_ = Prvok<QPushButton>(this, "cmdNazovSuboru");
  cmdNazovSuboru_->setText(QStringLiteral("..."));
  cmdNazovSuboru_->setToolTip(QStringLiteral("Stlačte toto tlačítko, ak si želáte zvoliť názov exportovaného súboru"));
  // Push buttons in a QDialog are auto-default, and a focused one would take over the Enter key.
  // Switching that off here and on cmdCancel_ keeps Enter on cmdOk_.
  cmdNazovSuboru_->setAutoDefault(false);
  UmiestniVTwipoch(cmdNazovSuboru_, 6240, 3120, 420, 315);

  lblLog_ = Prvok<QLabel>(this, "lblLog");
  UmiestniVTwipoch(lblLog_, 120, 3720, 3000, 315);
  cmdOk_ = Prvok<QPushButton>(this, "cmdOk");
  cmdOk_->setText(QStringLiteral("Exportovať"));
  cmdOk_->setDefault(true);
  UmiestniVTwipoch(cmdOk_, 3240, 3660, 1620, 450);
  cmdCancel_ = Prvok<QPushButton>(this, "cmdCancel");
  cmdCancel_->setText(QStringLiteral("Naspäť"));
  cmdCancel_->setAutoDefault(false);
  UmiestniVTwipoch(cmdCancel_, 5040, 3660, 1620, 450);

  // A change of choice emits toggled twice, from the button going off and from the one going on.
  // Only the second may pick the visible list. The index is captured by value, because the loop
  // variable is gone when the signal comes.
  for (int i = 0; i < 3; ++i)
    connect(optPriradenie_[i], &QRadioButton::toggled, this, [this, i](bool zapnute) {
      if (zapnute) optPriradenie_Click(i);
    });
  connect(cmdNazovSuboru_, &QPushButton::clicked, this, &frmExportovatKluce::cmdNazovSuboru_Click);
  connect(cmdOk_, &QPushButton::clicked, this, &frmExportovatKluce::cmdOk_Click);
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

  PripojKlavesuFormulara(this);
  // Comes last, because it fills the widgets and relies on the connections made above.
  Form_Load();
}

void frmExportovatKluce::Form_Load() {
  PrelozFormular(this);
  lblLog_->clear();
  vyber::NaplnZariadenia(lstZariadenia_);
  vyber::NaplnSkupiny(lstSkupiny_);
  VytvorPriecinokExportu();
  txtNazovSuboru_->setText(QDir::toNativeSeparators(NavrhovanyNazovExportuKlucov(platform::Now())));
  optPriradenie_[0]->setChecked(true);
  // Checking the button already reaches this handler through toggled. The direct call gives the
  // same result and sets the frames even if the button was checked before.
  optPriradenie_Click(0);
  optFormatSuboru_[0]->setChecked(true);
}

// Hides both lists before showing one. Index 2, all keys, matches neither test, so no list stays
// visible.
void frmExportovatKluce::optPriradenie_Click(int index) {
  fraPriradenieDoSkupiny_->hide();
  fraPriradenieNaZariadenie_->hide();
  if (index == 0) fraPriradenieDoSkupiny_->show();
  if (index == 1) fraPriradenieNaZariadenie_->show();
}

void frmExportovatKluce::cmdNazovSuboru_Click() {
  const QString cesta = UlozSuborDialog(txtNazovSuboru_->text(), this, FilterTextovychSuborov());
  // An empty path leaves the name in the field as it was.
  if (!cesta.isEmpty()) txtNazovSuboru_->setText(cesta);
}

// Reads the widgets afresh at each press and does not close the window, so another export can
// follow with other settings.
void frmExportovatKluce::cmdOk_Click() {
  PoziadavkaExportu p;
  p.subor = txtNazovSuboru_->text();
  p.podrobny = optFormatSuboru_[0]->isChecked();
  using Kategoria = PoziadavkaExportu::Kategoria;
  // The first checked button wins, and Ziadna is left for the case that none is checked. With
  // button 1 checked, the category is Zariadenia, p.zariadenia gets the selected rows and
  // p.skupiny stays empty, even if groups were selected earlier.
  p.kategoria = optPriradenie_[0]->isChecked()   ? Kategoria::Skupiny
                : optPriradenie_[1]->isChecked() ? Kategoria::Zariadenia
                : optPriradenie_[2]->isChecked() ? Kategoria::Vsetky
                                                 : Kategoria::Ziadna;
  // Only the list of the chosen category counts.
  if (p.kategoria == Kategoria::Skupiny) p.skupiny = vyber::Vybrane(lstSkupiny_);
  if (p.kategoria == Kategoria::Zariadenia) p.zariadenia = vyber::Vybrane(lstZariadenia_);

  PriebehExportu priebeh;
  // The file name has its own field; any other value of pole leads to the first option of the key
  // choice. The cast gives both branches of the conditional a common pointer type.
  priebeh.presunFokus = [this](PoleExportu pole) {
    (pole == PoleExportu::NazovSuboru ? static_cast<QWidget*>(txtNazovSuboru_) : optPriradenie_[0])->setFocus();
  };
  priebeh.stav = [this](const QString& text) { ZobrazStav(lblLog_, text); };
  // Qt keeps override cursors on a stack, so each call with true needs one with false, or the wait
  // cursor stays on for the whole application.
  priebeh.zaneprazdneny = [](bool ano) {
    if (ano)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  };
  ExportujKluce(p, priebeh);
}

// The dialog lives on the stack for one exec, so each opening starts from the defaults of
// Form_Load.
void UkazExportovatKluce() {
  frmExportovatKluce okno(HlavneOknoAplikacie());
  okno.exec();
}
