/*
 * Looks up a key at every change of the identifier field and shows its data and photo. Typing and
 * the reader meet in that field: the timer polls the reader and writes what it gets there, and
 * textChanged then runs the same lookup for both. The pause of the background polling is taken in
 * the constructor and given back by Form_Unload, on closing or at the latest in the destructor.
 */
#include "keys/ui/frmHladanieKluca.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "keys/HladanieKluca.h"
#include "keys/OznamyKlucov.h"
#include "keys/ui/frmVlastnostiKluca.h"
#include "link/KomunikacnyPort.h"
#include "link/PosliPrikaz.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/OknoZoznamu.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"
#include "ui/WrapButton.h"
#include "ui/ctlFotkaUzivatela.h"

namespace {}  // namespace

frmHladanieKluca::frmHladanieKluca(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmHladanieKluca"));
  setWindowTitle(QStringLiteral("Hľadanie kľúča"));
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  setFixedSize(TwipsNaPixely(7200), TwipsNaPixely(4020));

  lblIdentifikatorKluca_ = new QLabel(QStringLiteral("Identifikátor kľúča"), this);
  lblIdentifikatorKluca_->setObjectName(QStringLiteral("lblIdentifikatorKluca"));
  UmiestniVTwipoch(lblIdentifikatorKluca_, 120, 120, 3600, 255);
  txtIdentifikatorKluca_ = new QLineEdit(this);
  txtIdentifikatorKluca_->setObjectName(QStringLiteral("txtIdentifikatorKluca"));
  txtIdentifikatorKluca_->setToolTip(
      QStringLiteral("Zadajte identifikátor kľúča, prípadne priložte k dotykovej ploche"));
  UmiestniVTwipoch(txtIdentifikatorKluca_, 120, 390, 3600, 345);

  lblVlastnostiKluca_ = new QLabel(this);
  lblVlastnostiKluca_->setObjectName(QStringLiteral("lblVlastnostiKluca"));
  QFont tucne = lblVlastnostiKluca_->font();
  tucne.setBold(true);
  lblVlastnostiKluca_->setFont(tucne);
  lblVlastnostiKluca_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblVlastnostiKluca_->setWordWrap(true);
  UmiestniVTwipoch(lblVlastnostiKluca_, 120, 900, 3600, 2280);

  ctlFotkaUzivatela1_ = new ctlFotkaUzivatela(this);
  ctlFotkaUzivatela1_->setObjectName(QStringLiteral("ctlFotkaUzivatela1"));
  UmiestniVTwipoch(ctlFotkaUzivatela1_, 3960, 120, 3120, 3060);

  cmdUkazatVlastnostiKluca_ =
      TlacidloStlpca(this, "cmdUkazatVlastnostiKluca", QStringLiteral("Vlastnosti kľúča"),
                     QStringLiteral("Stlačte toto tlačítko, ak si želáte prezerať vlastnosti kľúča"));
  UmiestniVTwipoch(cmdUkazatVlastnostiKluca_, 120, 3360, 2160, 450);
  cmdCancel_ = TlacidloStlpca(this, "cmdCancel", QStringLiteral("Naspäť"), QString());
  UmiestniVTwipoch(cmdCancel_, 4920, 3360, 2160, 450);

  timZadanieIdentifikatora_ = new QTimer(this);
  timZadanieIdentifikatora_->setObjectName(QStringLiteral("timZadanieIdentifikatora"));
  // Each timeout makes a single reader step and returns to the event loop, so the window still
  // takes typing and clicks between steps.
  timZadanieIdentifikatora_->setInterval(1);

  connect(txtIdentifikatorKluca_, &QLineEdit::textChanged, this, &frmHladanieKluca::txtIdentifikatorKluca_Change);
  connect(timZadanieIdentifikatora_, &QTimer::timeout, this, &frmHladanieKluca::timZadanieIdentifikatora_Timer);
  connect(cmdUkazatVlastnostiKluca_, &QPushButton::clicked, this, &frmHladanieKluca::cmdUkazatVlastnostiKluca_Click);
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

  // Loading: the reader gets the bus port to itself while the window is open.
  PripojKlavesuFormulara(this);
  PrelozFormular(this);
  // The pause must be in force before the timer starts, so that the first reader step already runs
  // under it.
  prestavka_.emplace();
  citacka_.Vyprazdni();
  timZadanieIdentifikatora_->start();
  // The field has not changed yet, so no signal has come; this call sets the text, the button and
  // the photo for the empty identifier.
  txtIdentifikatorKluca_Change();
}

frmHladanieKluca::~frmHladanieKluca() {
  // A window that goes without closing (a test, the program's end) gives its pause back too.
  Form_Unload();
}

// May run twice, from done and then from the destructor: stopping a stopped timer and resetting an
// empty optional do nothing. The timer stops first, so no reader step runs after the pause ends.
void frmHladanieKluca::Form_Unload() {
  timZadanieIdentifikatora_->stop();
  prestavka_.reset();
}

// QDialog sends accept, reject and the closing of the window through done, so one override covers
// them all.
void frmHladanieKluca::done(int r) {
  Form_Unload();
  QDialog::done(r);
}

void frmHladanieKluca::txtIdentifikatorKluca_Change() {
  const VysledokHladaniaKluca v = HladajKluc(txtIdentifikatorKluca_->text());
  lblVlastnostiKluca_->setText(v.text);
  cmdUkazatVlastnostiKluca_->setEnabled(v.najdeny);
  const QString id = txtIdentifikatorKluca_->text().trimmed();
  // The photo is looked up only for a non-empty identifier, and the result decides whether the
  // control is visible. An input of spaces trims to empty and hides it without a lookup.
  ctlFotkaUzivatela1_->setVisible(!id.isEmpty() && ctlFotkaUzivatela1_->identifikator_kluca(id, -1));
}

void frmHladanieKluca::timZadanieIdentifikatora_Timer() {
  // With no port there is nothing to poll, but typing still works.
  if (!gKomunikacnyPort) return;
  // QLineEdit emits textChanged only when the text differs, so presenting the same key again
  // starts no new lookup.
  if (const auto id = citacka_.Krok(gKomunikacnyPort.get())) txtIdentifikatorKluca_->setText(*id);
}

void frmHladanieKluca::cmdUkazatVlastnostiKluca_Click() {
  const QString id = txtIdentifikatorKluca_->text().trimmed();
  // Closing comes first: accept goes through done, which stops the timer and gives the pause back
  // before the properties window opens.
  accept();
  // The key list shows the key selected behind its properties.
  emit OznamyKlucovSystemu().zoznamKlucovZmeneny(id);
  frmVlastnostiKluca::VlastnostiKluca(id);
}

void UkazHladanieKluca() {
  frmHladanieKluca okno(HlavneOknoAplikacie());
  okno.exec();
}
