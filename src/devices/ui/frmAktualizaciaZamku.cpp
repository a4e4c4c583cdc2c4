/*
 * Programs one device from inside a modal dialog: showing or activating the window queues
 * Form_Activate, which gives AktualizujZamokOnline callbacks for title, log, progress and
 * interruption and then closes the dialog. The call is made directly from the window's own
 * handler, so interrupting only sets a flag that the run can query. The caller reads the result
 * after exec() returns.
 */
#include "devices/ui/frmAktualizaciaZamku.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "common/Preloz.h"
#include "devices/AktualizaciaZamku.h"
#include "link/KomunikacnyPort.h"
#include "link/claComm.h"
#include "platform/Dialogs.h"
#include "ui/HlavneOkno.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"
#include "ui/ZobrazStav.h"

frmAktualizaciaZamku::frmAktualizaciaZamku(int sietovaAdresa, QWidget* parent)
    : QDialog(parent), adresa_(sietovaAdresa) {
  setObjectName(QStringLiteral("frmAktualizaciaZamku"));
  setWindowTitle(QStringLiteral("Aktualizácia zámku"));
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  setFixedSize(TwipsNaPixely(5400), TwipsNaPixely(1740));
  lblLog_ = new QLabel(this);
  lblLog_->setObjectName(QStringLiteral("lblLog"));
  UmiestniVTwipoch(lblLog_, 120, 120, 5160, 375);
  prgPriebeh_ = VytvorPriebeh(this);
  UmiestniVTwipoch(prgPriebeh_, 120, 540, 5160, 255);
  cmdPrerusit_ = new QPushButton(QStringLiteral("Prerušiť"), this);
  cmdPrerusit_->setObjectName(QStringLiteral("cmdPrerusit"));
  UmiestniVTwipoch(cmdPrerusit_, 1920, 960, 1560, 495);
  connect(cmdPrerusit_, &QPushButton::clicked, this, &frmAktualizaciaZamku::cmdPrerusit_Click);
  PrelozFormular(this);
  prerusit_ = false;
  spustene_ = false;
}

void frmAktualizaciaZamku::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The first showing counts as the first activation where the platform
  // reports none (no window manager).
  QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

bool frmAktualizaciaZamku::event(QEvent* e) {
  const bool r = QDialog::event(e);
  // The zero delay lets the current event finish before the long run starts, instead of nesting
  // the run inside its delivery.
  if (e->type() == QEvent::WindowActivate) QTimer::singleShot(0, this, [this] { Form_Activate(); });
  return r;
}

void frmAktualizaciaZamku::reject() {
  // Between start and finish the window stays open even after a Yes; it closes when the run
  // returns and Form_Activate accepts.
  if (spustene_ && !hotovo_) {
    cmdPrerusit_Click();
    return;
  }
  QDialog::reject();
}

void frmAktualizaciaZamku::cmdPrerusit_Click() {
  if (platform::MsgBox(Preloz(QStringLiteral("Prerušiť konfiguráciu zámku?")), platform::MsgButtons::YesNoCancel,
                       platform::MsgIcon::Question, QString(), 1) == platform::MsgResult::Yes)
    prerusit_ = true;
}

void frmAktualizaciaZamku::lblLog_Change(const QString& text) {
  lblLog_->setText(text);
  // Paints at once, since a queued update would wait for an event loop that the run may be holding
  // up.
  lblLog_->repaint();
}

void frmAktualizaciaZamku::Form_Activate() {
  if (spustene_) return;
  // Must be set before the run: showEvent and the activation event can each queue a call, and a
  // second one may arrive while the first is still working.
  spustene_ = true;
  uspech_ = false;
  // Taken once, so each step's suffix is added to the plain title instead of piling up on the
  // previous suffix.
  const QString titul = windowTitle();
  PriebehAktualizacieZamku priebeh;
  priebeh.nadpis = [this, titul](const QString& t) { setWindowTitle(titul + t); };
  priebeh.log = [this](const QString& t) { lblLog_Change(t); };
  priebeh.prerusene = [this] { return prerusit_; };
  priebeh.kluce = [this](int hotovo, int spolu) { ZobrazPriebeh(prgPriebeh_, hotovo, spolu); };
  uspech_ = AktualizujZamokOnline(gKomunikacnyPort.get(), adresa_, priebeh);
  hotovo_ = true;
  accept();
}

bool AktualizovatZamok(int sietovaAdresa) {
  frmAktualizaciaZamku okno(sietovaAdresa, HlavneOknoAplikacie());
  okno.exec();
  return okno.Uspech();
}
