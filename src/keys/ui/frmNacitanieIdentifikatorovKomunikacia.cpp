/*
 * Runs the read-back of identifiers inside a modal window. NacitanieIdentifikatorov stores the
 * request and calls exec; the first showing queues Form_Activate, which does the work, keeps the
 * result and accepts, and that lets exec return. The stop button and the work share only the flag
 * prerusit_.
 */
#include "keys/ui/frmNacitanieIdentifikatorovKomunikacia.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "common/Preloz.h"
#include "keys/ui/VyberPriradenia.h"
#include "platform/Dialogs.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"
#include "ui/ZobrazStav.h"

using vyber::Prvok;

frmNacitanieIdentifikatorovKomunikacia::frmNacitanieIdentifikatorovKomunikacia(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmNacitanieIdentifikatorovKomunikacia"));
  setWindowTitle(QStringLiteral("Načítanie identifikátorov - komunikácia"));
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  // Takes away the title bar's close button; Escape still leads to reject, which guards the
  // running work.
  setWindowFlag(Qt::WindowCloseButtonHint, false);
  setFixedSize(TwipsNaPixely(5400), TwipsNaPixely(1860));

  lblLog_ = Prvok<QLabel>(this, "lblLog");
  UmiestniVTwipoch(lblLog_, 240, 180, 4920, 315);
  prgPriebeh_ = Prvok<QProgressBar>(this, "prgPriebeh");
  prgPriebeh_->setRange(0, 1);
  prgPriebeh_->setValue(0);
  prgPriebeh_->setTextVisible(false);
  UmiestniVTwipoch(prgPriebeh_, 240, 600, 4920, 300);
  cmdPrerusit_ = Prvok<QPushButton>(this, "cmdPrerusit");
  cmdPrerusit_->setText(QStringLiteral("Prerušiť"));
  cmdPrerusit_->setAutoDefault(false);
  UmiestniVTwipoch(cmdPrerusit_, 1920, 1140, 1560, 450);
  connect(cmdPrerusit_, &QPushButton::clicked, this, &frmNacitanieIdentifikatorovKomunikacia::cmdPrerusit_Click);

  PripojKlavesuFormulara(this);
  PrelozFormular(this);
}

bool frmNacitanieIdentifikatorovKomunikacia::NacitanieIdentifikatorov(int zdrojovaAdresa, const QStringList& skupiny,
                                                                      const std::vector<int>& adresy) {
  frmNacitanieIdentifikatorovKomunikacia okno(HlavneOknoAplikacie());
  // The request must be set before exec, because showing the window starts the work.
  okno.poziadavka_ = {zdrojovaAdresa, skupiny, adresy};
  okno.exec();
  return okno.vysledok_;
}

void frmNacitanieIdentifikatorovKomunikacia::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!zacate_) QTimer::singleShot(0, this, &frmNacitanieIdentifikatorovKomunikacia::Form_Activate);
}

void frmNacitanieIdentifikatorovKomunikacia::Form_Activate() {
  // Several show events may each queue a call before the first one runs, so the flag is tested
  // here again and only one call does the work.
  if (zacate_) return;
  zacate_ = true;
  pracuje_ = true;
  PriebehNacitania priebeh;
  // The label and the bar are painted together, now and then (see ZobrazPostup).
  priebeh.stav = [this](const QString& text) { lblLog_->setText(text); };
  priebeh.postup = [this](int i, int n) { ZobrazPostup(prgPriebeh_, i, n); };
  // Reads the member at each call, so a stop confirmed in the middle of the work is seen at the
  // next query.
  priebeh.prerusene = [this] { return prerusit_; };
  vysledok_ = NacitanieIdentifikatorovZoZariadeni(poziadavka_, priebeh).ulozene;
  pracuje_ = false;
  accept();
}

// Ignored while the work runs: closing would end exec, and the caller would take vysledok_ before
// it is set.
void frmNacitanieIdentifikatorovKomunikacia::reject() {
  if (!pracuje_) QDialog::reject();
}

// Only Yes sets the flag; any other answer lets the work go on. Nothing is broken off here, the
// work ends when it asks for the flag.
void frmNacitanieIdentifikatorovKomunikacia::cmdPrerusit_Click() {
  if (platform::MsgBox(Preloz(QStringLiteral("Prerušiť načítanie identifikátorov?")), platform::MsgButtons::YesNoCancel,
                       platform::MsgIcon::None, {}, 1) == platform::MsgResult::Yes)
    prerusit_ = true;
}
