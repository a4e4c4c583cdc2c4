/*
 * Collects the topic, the locks and the secrecy flag for a presentation and starts it. The
 * constructor fills the controls from earlier settings, except that the topic starts blank.
 * cmdStartovatPrezentaciu_Click checks for a topic and at least one marked lock, turns the marked
 * entries into addresses and hands everything to StartujPrezentaciu. A failed check warns and
 * leaves the window open, with nothing started.
 */
#include "apps/ui/frmHlasovanieVyberZamkov.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "apps/ModuleHlasovanie.h"
#include "apps/ZostavyAplikacii.h"
#include "apps/ui/PrvkyHlasovania.h"
#include "common/CVexIni.h"
#include "common/Preloz.h"
#include "platform/Dialogs.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/PrelozFormular.h"

using namespace hlasovanie_ui;

frmHlasovanieVyberZamkov::frmHlasovanieVyberZamkov(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmHlasovanieVyberZamkov"));
  setWindowTitle(QStringLiteral("Hlasovací systém - výber zámkov"));
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  setFixedSize(TwipsNaPixely(6600), TwipsNaPixely(6240));

  lblTema_ = Popis(this, "lblTema", QStringLiteral("Téma hlasovania"), 120, 120, 6360, 255);
  cboTemaHlasovania_ = new QComboBox(this);
  cboTemaHlasovania_->setObjectName(QStringLiteral("cboTemaHlasovania"));
  cboTemaHlasovania_->setEditable(true);
  // Without NoInsert, pressing Enter in the edit field would add the typed topic to the drop-down
  // list.
  cboTemaHlasovania_->setInsertPolicy(QComboBox::NoInsert);
  cboTemaHlasovania_->setToolTip(QStringLiteral("Napíšte, prípadne si zvoľte tému hlasovania"));
  UmiestniVTwipoch(cboTemaHlasovania_, 120, 390, 6360, 345);

  lblZamky_ = Popis(this, "lblZamky", QStringLiteral("Zoznam zámkov, na ktorých má prebiehať prezentácia"), 120, 900,
                    6360, 255);
  lstZamky_ = ZoznamSoZnackami(this, "lstZamky");
  UmiestniVTwipoch(lstZamky_, 120, 1170, 6360, 3720);

  chkTajneHlasovanie_ = new QCheckBox(QStringLiteral("Tajné hlasovanie"), this);
  chkTajneHlasovanie_->setObjectName(QStringLiteral("chkTajneHlasovanie"));
  chkTajneHlasovanie_->setToolTip(
      QStringLiteral("Označte toto políčko, ak si želáte, aby hlasovanie bolo tajné(teda aby nebol záznam o tom, že "
                     "kto ako hlasoval)"));
  UmiestniVTwipoch(chkTajneHlasovanie_, 120, 5010, 6360, 300);

  cmdStartovatPrezentaciu_ = Tlacidlo(this, "cmdStartovatPrezentaciu", QStringLiteral("Štartovať prezentáciu"),
                                      QString(), 120, 5460, 3000, 600);
  cmdCancel_ = Tlacidlo(this, "cmdCancel", QStringLiteral("Naspäť"), QString(), 4080, 5460, 2400, 600);

  connect(cmdStartovatPrezentaciu_, &QPushButton::clicked, this,
          &frmHlasovanieVyberZamkov::cmdStartovatPrezentaciu_Click);
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

  PripojKlavesuFormulara(this);
  PrelozFormular(this);

  // The secret flag and the locks of the previous vote, the recent topics.
  chkTajneHlasovanie_->setChecked(JeTajneHlasovanie());
  const QStringList zaznamy = zostavy::ZaznamyZariadeni(true);
  NaplnZoznam(lstZamky_, zaznamy);
  // OznaceneZamky works on zaznamy and its results are used as rows of lstZamky_, so the list must
  // be filled from the same zaznamy, in the same order, before this loop.
  for (int i : OznaceneZamky(
           zaznamy, gIniSubor.IniString(QStringLiteral("MAIN"), QStringLiteral("SIETOVE_ADRESY_ZAMOK_NA_HLASOVANIE"))))
    lstZamky_->item(i)->setCheckState(Qt::Checked);
  cboTemaHlasovania_->clear();
  cboTemaHlasovania_->addItems(TemyHlasovania());
  // Adding items to an empty combo box selects the first one. Clearing the index and the edit text
  // makes the operator type or pick a topic, as a blank one is refused on starting.
  cboTemaHlasovania_->setCurrentIndex(-1);
  cboTemaHlasovania_->setEditText(QString());
}

void frmHlasovanieVyberZamkov::cmdStartovatPrezentaciu_Click() {
  const auto upozorni = [](const char* text) { zostavy::Upozornenie(QString::fromUtf8(text)); };
  // Trimming makes a topic of spaces count as empty, and " Rozpočet " is passed on as "Rozpočet".
  const QString tema = cboTemaHlasovania_->currentText().trimmed();
  if (tema.isEmpty()) {
    cboTemaHlasovania_->setFocus();
    upozorni("Treba zadať tému hlasovania");
    return;
  }
  QStringList adresy;
  for (const QString& zaznam : Oznacene(lstZamky_)) adresy << AdresaZaznamu(zaznam);
  if (adresy.isEmpty()) {
    lstZamky_->setFocus();
    upozorni("Treba označiť aspoň jeden zámok");
    return;
  }
  StartujPrezentaciu(tema, adresy, chkTajneHlasovanie_->isChecked());
  accept();
}
