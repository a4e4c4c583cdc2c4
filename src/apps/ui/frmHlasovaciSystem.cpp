/*
 * Runs the voting panel, whose buttons take a vote from presentation through voting to the result.
 * The state is kept outside the window: VypisStavHlasovaciehoSystemu asks VypisStavuHlasovania for
 * the texts and button states and rewrites the panel from them. That happens at the end of
 * construction, on activation, after the selection windows close and on two notification signals.
 * The handlers open the next window or set the status, and leave the display to that one method.
 */
#include "apps/ui/frmHlasovaciSystem.h"

#include <QEvent>

#include "apps/ModuleHlasovanie.h"
#include "apps/ui/AppWindows.h"
#include "apps/ui/PrvkyHlasovania.h"
#include "apps/ui/frmHlasovanieVyberLudiNaHlasovanie.h"
#include "apps/ui/frmHlasovanieVyberZamkov.h"
#include "apps/ui/frmHlasovanieVysledok.h"
#include "common/Preloz.h"
#include "link/OznamyLinky.h"
#include "link/VotingState.h"
#include "platform/Dialogs.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/PrelozFormular.h"

using namespace hlasovanie_ui;

namespace {

// Yes alone counts as consent; any other answer, No and Cancel included, gives false, and the
// callers then return without changing the status. They pass the question through Preloz first.
bool Ano(const QString& otazka) {
  return platform::MsgBox(otazka, platform::MsgButtons::YesNoCancel, platform::MsgIcon::Question, {}, 1) ==
         platform::MsgResult::Yes;
}

}  // namespace

frmHlasovaciSystem::frmHlasovaciSystem(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmHlasovaciSystem"));
  setWindowTitle(QStringLiteral("Hlasovací systém"));
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  setFixedSize(TwipsNaPixely(8400), TwipsNaPixely(4200));

  lblTemaHlasovania_ = Popis(this, "lblTemaHlasovania", QString(), 120, 120, 5520, 600);
  lblTemaHlasovania_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblTemaHlasovania_->setWordWrap(true);
  lblStavHlasovaciehoSystemu_ = Popis(this, "lblStavHlasovaciehoSystemu", QString(), 120, 780, 5520, 420);
  QFont tucne = lblStavHlasovaciehoSystemu_->font();
  tucne.setBold(true);
  tucne.setPointSizeF(tucne.pointSizeF() * 1.4);
  lblStavHlasovaciehoSystemu_->setFont(tucne);
  txtLog_ = TextovyLog(this, "txtLog");
  UmiestniVTwipoch(txtLog_, 120, 1320, 5520, 2700);

  cmdPrezentacia_ =
      Tlacidlo(this, "cmdPrezentacia", QStringLiteral("Prezentácia"),
               QStringLiteral("Stlačením tlačítka sa odštartuje prezentácia s voľbou povolených hlasovacích modulov"),
               5880, 120, 2400, 600);
  cmdUkonceniePrezentacie_ =
      Tlacidlo(this, "cmdUkonceniePrezentacie", QStringLiteral("Ukončenie prezentácie"),
               QStringLiteral("Po stlačení tlačítka sa ukončí prezentácia"), 5880, 780, 2400, 600);
  cmdZaciatokHlasovania_ =
      Tlacidlo(this, "cmdZaciatokHlasovania", QStringLiteral("Začiatok hlasovania"),
               QStringLiteral("Po stlačení tlačítka sa naštartuje hlasovanie s výberom majiteľov kľúčov"), 5880, 1440,
               2400, 600);
  cmdUkoncenieHlasovania_ =
      Tlacidlo(this, "cmdUkoncenieHlasovania", QStringLiteral("Ukončenie hlasovania"),
               QStringLiteral("Po stlačení tlačítka sa ukončí hlasovanie a zobrazí sa výsledok hlasovania"), 5880, 2100,
               2400, 600);
  cmdCancel_ = Tlacidlo(this, "cmdCancel", QStringLiteral("Naspäť"), QString(), 5880, 3420, 2400, 600);

  connect(cmdPrezentacia_, &QPushButton::clicked, this, &frmHlasovaciSystem::cmdPrezentacia_Click);
  connect(cmdUkonceniePrezentacie_, &QPushButton::clicked, this, &frmHlasovaciSystem::cmdUkonceniePrezentacie_Click);
  connect(cmdZaciatokHlasovania_, &QPushButton::clicked, this, &frmHlasovaciSystem::cmdZaciatokHlasovania_Click);
  connect(cmdUkoncenieHlasovania_, &QPushButton::clicked, this, &frmHlasovaciSystem::cmdUkoncenieHlasovania_Click);
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
  // Presentees and votes recorded by the online processing, and every state
  // set: the panel follows while it exists.
  connect(&Oznamy(), &OznamyLinky::stavHlasovaniaZmeneny, this, &frmHlasovaciSystem::VypisStavHlasovaciehoSystemu);
  connect(&OznamyHlasovaniaSystemu(), &OznamyHlasovania::stavNastaveny, this,
          &frmHlasovaciSystem::VypisStavHlasovaciehoSystemu);

  PripojKlavesuFormulara(this);
  PrelozFormular(this);
  VypisStavHlasovaciehoSystemu();
}

void frmHlasovaciSystem::changeEvent(QEvent* e) {
  QDialog::changeEvent(e);
  // ActivationChange arrives both when the window gains and when it loses activation;
  // isActiveWindow keeps the rewrite to the first case.
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) VypisStavHlasovaciehoSystemu();
}

void frmHlasovaciSystem::VypisStavHlasovaciehoSystemu() {
  const TextPanelaHlasovania t = VypisStavuHlasovania();
  lblTemaHlasovania_->setText(t.tema);
  lblStavHlasovaciehoSystemu_->setText(t.stav);
  // log_ keeps the text as received, because a QPlainTextEdit hands its contents back with LF line
  // ends. The result window, and through it the protocol, gets this copy.
  log_ = t.log;
  NastavLog(txtLog_, log_);
  cmdPrezentacia_->setEnabled(t.prezentacia);
  cmdUkonceniePrezentacie_->setEnabled(t.ukonceniePrezentacie);
  cmdZaciatokHlasovania_->setEnabled(t.zaciatokHlasovania);
  cmdUkoncenieHlasovania_->setEnabled(t.ukoncenieHlasovania);
}

void frmHlasovaciSystem::cmdPrezentacia_Click() {
  {
    frmHlasovanieVyberZamkov okno(this);
    okno.exec();
  }
  // The inner block destroys the selection window before the panel is rewritten, whether or not a
  // presentation was started.
  VypisStavHlasovaciehoSystemu();
}

void frmHlasovaciSystem::cmdUkonceniePrezentacie_Click() {
  const int pocet = PocetPrezentovanych();
  if (!Ano(Preloz(QStringLiteral("Ukončiť prezentáciu?~!c(Počet prezentovaných: ~!1)"), pocet))) return;
  // With 5 presentees the status becomes 2 and the choice of voters opens at once; with 0 there is
  // nobody to choose from, so the status goes to 0. Leaving the choice without starting does not
  // undo status 2 here.
  if (pocet != 0) {
    NastavStatusHlasovaciehoSystemu(2);
    cmdZaciatokHlasovania_Click();
  } else {
    NastavStatusHlasovaciehoSystemu(0);
  }
}

void frmHlasovaciSystem::cmdZaciatokHlasovania_Click() {
  {
    frmHlasovanieVyberLudiNaHlasovanie okno(this);
    okno.exec();
  }
  VypisStavHlasovaciehoSystemu();
}

void frmHlasovaciSystem::cmdUkoncenieHlasovania_Click() {
  if (ZistiStatusHlasovaciehoSystemu() == 3) {
    if (!Ano(Preloz(QStringLiteral("Ukončiť hlasovanie?")))) return;
    {
      // In status 3 the result is shown before the status is cleared. The window copies the topic
      // and log_ in its constructor, so a rewrite of the panel while it is open cannot change the
      // result. In other statuses the branch below ends the process without showing one.
      frmHlasovanieVysledok okno(lblTemaHlasovania_->text(), log_, this);
      okno.exec();
    }
    // No explicit rewrite follows: setting the status raises stavNastaveny, to which the panel is
    // connected.
    NastavStatusHlasovaciehoSystemu(0);
  } else {
    if (!Ano(Preloz(QStringLiteral("Ukončiť prezentačný proces?")))) return;
    NastavStatusHlasovaciehoSystemu(0);
  }
}

void UkazHlasovaciSystem() {
  frmHlasovaciSystem okno(HlavneOknoAplikacie());
  okno.exec();
}
