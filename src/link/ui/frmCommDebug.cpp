/*
 * Diverts the port's traffic display into a text box of its own and puts everything back on
 * closing. The constructor pauses polling, saves the port's current display, installs its own and
 * starts a timer that reads the input. Enter reaches txtCommDebug_Enter through the event filter,
 * and that method stops the timer while it sends. Form_Unload undoes the setup exactly once,
 * whether done() or the destructor comes first.
 */
#include "link/ui/frmCommDebug.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTimer>

#include "link/KomunikacnyPort.h"
#include "link/LadiaciPrikaz.h"
#include "link/PosliPrikaz.h"
#include "link/ui/LadiaceOkno.h"
#include "ui/HlavneOkno.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"

frmCommDebug::frmCommDebug(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmCommDebug"));
  setWindowTitle(QStringLiteral("frmCommDebug"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);
  resize(TwipsNaPixely(9000), TwipsNaPixely(6000));
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  txtCommDebug_ = new QPlainTextEdit(this);
  txtCommDebug_->setObjectName(QStringLiteral("txtCommDebug"));
  txtCommDebug_->setReadOnly(true);
  txtCommDebug_->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtCommDebug_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtCommDebug_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont pismo(QStringLiteral("Courier New"));
  pismo.setStyleHint(QFont::Monospace);
  txtCommDebug_->setFont(pismo);
  txtCommDebug_->installEventFilter(this);
  Timer1_ = new QTimer(this);
  Timer1_->setObjectName(QStringLiteral("Timer1"));
  Timer1_->setInterval(100);
  connect(Timer1_, &QTimer::timeout, this, &frmCommDebug::Timer1_Timer);

  PrelozFormular(this);
  prestavka_.emplace();
  if (gKomunikacnyPort) {
    // The former display has to be saved before it is replaced, as Form_Unload hands it back.
    // Without a port the window opens but shows no traffic.
    ulozenaZobrazenie_ = gKomunikacnyPort->DebugTextbox();
    gKomunikacnyPort->setDebugTextbox(ZobrazenieVOkne(txtCommDebug_));
  }
  Timer1_->start();
}

frmCommDebug::~frmCommDebug() { Form_Unload(); }

// Accepting and rejecting, Esc and the close box included, all pass through done(), so the port is
// released as soon as the window closes and not only when it is destroyed.
void frmCommDebug::done(int r) {
  Form_Unload();
  QDialog::done(r);
}

void frmCommDebug::Form_Unload() {
  if (uvolnene_) return;
  uvolnene_ = true;
  Timer1_->stop();
  // The port must let go of the text box before the box is destroyed with the window. The polling
  // pause ends last, so resumed traffic already goes to the former display.
  if (gKomunikacnyPort) gKomunikacnyPort->setDebugTextbox(ulozenaZobrazenie_);
  prestavka_.reset();
}

void frmCommDebug::Timer1_Timer() {
  // Reading the input is what shows it in the box.
  if (gKomunikacnyPort) gKomunikacnyPort->CommInput();
}

void frmCommDebug::txtCommDebug_Enter() {
  // Ignores a second Enter while the question or the sending is still in progress, and Enter after
  // the window was released.
  if (zaneprazdnene_ || uvolnene_) return;
  zaneprazdnene_ = true;
  if (const auto prikaz = OpytajLadiaciPrikaz()) {
    Timer1_->stop();
    // A short wait: the reply, when it comes, shows through the timer.
    PosliPrikaz(gKomunikacnyPort.get(), prikaz->sietovaAdresa, prikaz->prikaz, 0.01, 1);
    // The window may have been closed during the question or the exchange; its timer must then
    // stay stopped.
    if (!uvolnene_) Timer1_->start();
  }
  zaneprazdnene_ = false;
}

bool frmCommDebug::eventFilter(QObject* watched, QEvent* e) {
  if (watched == txtCommDebug_ && e->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      txtCommDebug_Enter();
      // The key is consumed here, so neither the box nor the dialog acts on Enter as well.
      return true;
    }
  }
  return QDialog::eventFilter(watched, e);
}

void frmCommDebug::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  txtCommDebug_->setGeometry(rect());
}
