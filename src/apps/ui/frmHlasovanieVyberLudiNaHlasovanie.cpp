/*
 * Lets the operator settle who may vote and starts the vote. The constructor splits the presentees
 * by their voting right into two lists, and cmdStartovatHlasovanie_Click turns the marked entries
 * of both into identifiers for ZacniHlasovanie. The window closes with accept() after a successful
 * start; a failed one leaves it open.
 */
#include "apps/ui/frmHlasovanieVyberLudiNaHlasovanie.h"

#include "apps/ModuleHlasovanie.h"
#include "apps/ZostavyAplikacii.h"
#include "apps/ui/PrvkyHlasovania.h"
#include "common/ChybaDatabazy.h"
#include "common/Preloz.h"
#include "platform/Dialogs.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/PrelozFormular.h"

using namespace hlasovanie_ui;

frmHlasovanieVyberLudiNaHlasovanie::frmHlasovanieVyberLudiNaHlasovanie(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmHlasovanieVyberLudiNaHlasovanie"));
  setWindowTitle(QStringLiteral("Zoznam prezentovaných bez práva na hlasovanie"));
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  setFixedSize(TwipsNaPixely(6600), TwipsNaPixely(7380));

  lblSPravom_ =
      Popis(this, "lblSPravom", QStringLiteral("Zoznam prezentovaných s právom na hlasovanie"), 120, 120, 6360, 255);
  lstZoznamPrezentovanychSPravom_ = ZoznamSoZnackami(this, "lstZoznamPrezentovanychSPravom");
  UmiestniVTwipoch(lstZoznamPrezentovanychSPravom_, 120, 390, 6360, 2880);
  lblBezPrava_ =
      Popis(this, "lblBezPrava", QStringLiteral("Zoznam prezentovaných bez práva na hlasovanie"), 120, 3420, 6360, 255);
  lstZoznamPrezentovanychBezPravaNaHlasovanie_ = ZoznamSoZnackami(this, "lstZoznamPrezentovanychBezPravaNaHlasovanie");
  UmiestniVTwipoch(lstZoznamPrezentovanychBezPravaNaHlasovanie_, 120, 3690, 6360, 2880);

  cmdStartovatHlasovanie_ =
      Tlacidlo(this, "cmdStartovatHlasovanie", QStringLiteral("Štartovať hlasovanie"), QString(), 120, 6660, 3000, 600);
  cmdCancel_ = Tlacidlo(this, "cmdCancel", QStringLiteral("Naspäť"), QString(), 4080, 6660, 2400, 600);

  connect(cmdStartovatHlasovanie_, &QPushButton::clicked, this,
          &frmHlasovanieVyberLudiNaHlasovanie::cmdStartovatHlasovanie_Click);
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

  PripojKlavesuFormulara(this);
  PrelozFormular(this);

  QStringList sPravom, bezPrava;
  for (const Prezentovany& p : NacitajPrezentovanych()) (p.pravo ? sPravom : bezPrava) << p.zaznam;
  NaplnZoznam(lstZoznamPrezentovanychSPravom_, sPravom, true);
  NaplnZoznam(lstZoznamPrezentovanychBezPravaNaHlasovanie_, bezPrava, false);
}

void frmHlasovanieVyberLudiNaHlasovanie::cmdStartovatHlasovanie_Click() {
  // The mark decides, not the list. If one of three entries above is cleared and one below is
  // marked, the vote starts with 2 + 1 = 3 identifiers.
  QStringList identifikatory;
  for (const QListWidget* zoznam : {lstZoznamPrezentovanychSPravom_, lstZoznamPrezentovanychBezPravaNaHlasovanie_})
    for (const QString& zaznam : Oznacene(zoznam)) identifikatory << IdentifikatorZaznamu(zaznam);
  if (identifikatory.isEmpty()) {
    // An empty choice stops before ZacniHlasovanie; the focus moves to the upper list first, so it
    // is there once the message is closed.
    lstZoznamPrezentovanychSPravom_->setFocus();
    zostavy::Upozornenie(QStringLiteral("Treba označiť aspoň jedného majiteľa kľúča s právom na hlasovanie"));
    return;
  }
  const jet::Error chyba = ZacniHlasovanie(identifikatory);
  // A database error leaves the window open with its marks, so the operator can press the button
  // again.
  if (chyba.failed()) {
    UkazChybuDatabazy(chyba);
    return;
  }
  accept();
}
