/*
 * Runs the clock synchronisation inside a modal dialog. Both the first showing and a window
 * activation queue Form_Activate, and spustene_ lets only the first call through. The run reports
 * through callbacks that set the title and the label, and it learns of an interruption by asking
 * for prerusenie_. When it returns, hotovo_ is set and the dialog accepts itself.
 */
#include "link/ui/frmSynchronizaciaCasu.h"

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/Preloz.h"
#include "link/KomunikacnyPort.h"
#include "link/PosliPrikaz.h"
#include "link/SynchronizaciaCasu.h"
#include "link/claComm.h"
#include "ui/HlavneOkno.h"
#include "ui/PrelozFormular.h"

frmSynchronizaciaCasu::frmSynchronizaciaCasu(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSynchronizaciaCasu"));
  setWindowTitle(QStringLiteral("Synchronizácia času"));
  setFont(QFont(QStringLiteral("Arial"), 8));
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  lblLog_ = new QLabel(this);
  lblLog_->setObjectName(QStringLiteral("lblLog"));
  lblLog_->setMinimumWidth(300);
  cmdPrerusenie_ = new QPushButton(QStringLiteral("Prerušenie"), this);
  cmdPrerusenie_->setObjectName(QStringLiteral("cmdPrerusenie"));
  cmdPrerusenie_->setToolTip(
      QStringLiteral("Stlačte toto tlačítko, ak si želáte prerušiť synchronizáciu presného času"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblLog_);
  layout->addWidget(cmdPrerusenie_);
  connect(cmdPrerusenie_, &QPushButton::clicked, this, [this] { cmdPrerusenie_Click(); });
  PrelozFormular(this);
  spustene_ = false;
}

void frmSynchronizaciaCasu::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The first showing counts as the first activation where the platform
  // reports none (no window manager).
  QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

bool frmSynchronizaciaCasu::event(QEvent* e) {
  const bool r = QDialog::event(e);
  // Queued rather than called directly, so that the activation event is fully handled before the
  // long run begins.
  if (e->type() == QEvent::WindowActivate) QTimer::singleShot(0, this, [this] { Form_Activate(); });
  return r;
}

void frmSynchronizaciaCasu::reject() {
  if (spustene_ && !hotovo_) {
    prerusenie_ = true;
    return;
  }
  QDialog::reject();
}

void frmSynchronizaciaCasu::NastavLog(const QString& text) {
  lblLog_->setText(text);
  // The run keeps the event loop occupied; repaint() draws the new text at once instead of waiting
  // for a later paint event.
  lblLog_->repaint();
}

void frmSynchronizaciaCasu::Form_Activate() {
  if (spustene_) return;
  // Set before the work starts, so an activation that arrives during the run returns at the check
  // above.
  spustene_ = true;
  // Taken after the constructor has translated the window, so the run gets the translated title
  // even though the callback below changes the one shown.
  titul_ = windowTitle();
  prerusenie_ = false;
  {
    // Polling pauses for the life of this object; the block ends it before the dialog closes.
    PrestavkaVypytovania prestavka;
    PriebehSynchronizacie priebeh;
    priebeh.nadpis = [this](const QString& t) { setWindowTitle(t); };
    priebeh.log = [this](const QString& t) { NastavLog(t); };
    priebeh.prerusene = [this] { return prerusenie_; };
    SynchronizujCasZariadeni(gKomunikacnyPort.get(), titul_, priebeh);
  }
  hotovo_ = true;
  accept();
}

void UkazSynchronizaciuCasu() {
  frmSynchronizaciaCasu okno(HlavneOknoAplikacie());
  okno.exec();
}
