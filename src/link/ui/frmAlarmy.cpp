/*
 * Everything here turns on one reload. Form_Load reads the alarm rows, picks the button that fits
 * and starts the siren. It runs at construction, when OznamyLinky signals a change, when the timer
 * finds gZobrazitAlarmy set, and after a confirmation. cmdPotvrdit_Click confirms, reloads and
 * closes the dialog once the list is empty. zatvorene_ records that closing, so that the back
 * handler, which runs the confirm handler first, does not close a second time.
 */
#include "link/ui/frmAlarmy.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "common/ChybaDatabazy.h"
#include "link/Alarmy.h"
#include "link/OznamyLinky.h"
#include "link/PotvrdenieAlarmov.h"
#include "link/Sirena.h"
#include "ui/KlavesaFormulara.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"

namespace {
constexpr int kOkraj = 120;  // twips: the list's left and top offsets
}

frmAlarmy::frmAlarmy(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAlarmy"));
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setAutoFillBackground(true);
  QPalette paleta = palette();
  paleta.setColor(QPalette::Window, QColor(255, 0, 0));
  setPalette(paleta);
  QFont pismo(QStringLiteral("Arial"));
  pismo.setPointSizeF(8.25);
  setFont(pismo);
  // The window is still hidden, so Qt holds the resize event back until it is shown. Form_Resize
  // therefore runs only after the buttons and the list below exist.
  resize(TwipsNaPixely(9600), TwipsNaPixely(7200));

  cmdPotvrdit_ = new QPushButton(QString::fromUtf8("Potvrdiť"), this);
  cmdPotvrdit_->setObjectName(QStringLiteral("cmdPotvrdit"));
  cmdNaspat_ = new QPushButton(QString::fromUtf8("&Naspäť"), this);
  cmdNaspat_->setObjectName(QStringLiteral("cmdNaspat"));
  for (QPushButton* b : {cmdPotvrdit_, cmdNaspat_}) {
    b->resize(TwipsNaPixely(1815), TwipsNaPixely(495));
    // With auto-default left on, QDialog would let Enter press whichever button has the focus;
    // here the default is set by Form_Load alone.
    b->setAutoDefault(false);
  }
  lstAlarmy_ = new QListWidget(this);
  lstAlarmy_->setObjectName(QStringLiteral("lstAlarmy"));
  setTabOrder(cmdPotvrdit_, lstAlarmy_);

  timAlarmy_ = new QTimer(this);
  timAlarmy_->setObjectName(QStringLiteral("timAlarmy"));
  timAlarmy_->setInterval(100);
  connect(timAlarmy_, &QTimer::timeout, this, &frmAlarmy::timAlarmy_Timer);
  connect(cmdPotvrdit_, &QPushButton::clicked, this, &frmAlarmy::cmdPotvrdit_Click);
  connect(cmdNaspat_, &QPushButton::clicked, this, &frmAlarmy::cmdNaspat_Click);
  // Listening makes the window count as loaded: raising or ending an alarm
  // then reloads it (through the main window's alarm timer or its own).
  connect(&Oznamy(), &OznamyLinky::alarmyZmenene, this, &frmAlarmy::Form_Load);
  PripojKlavesuFormulara(this);
  timAlarmy_->start();
  Form_Load();
}

void frmAlarmy::Form_Load() {
  PrelozFormular(this);
  // Filled by the call below: true when at least one listed alarm still waits for confirmation. It
  // decides the button, the default and the siren.
  bool nepotvrdeny = false;
  const QStringList riadky = RiadkyZoznamuAlarmov(nepotvrdeny);
  lstAlarmy_->clear();
  lstAlarmy_->addItems(riadky);
  cmdPotvrdit_->setVisible(nepotvrdeny);
  cmdNaspat_->setVisible(!nepotvrdeny);
  cmdPotvrdit_->setDefault(nepotvrdeny);
  if (nepotvrdeny) {
    cmdPotvrdit_->setFocus();
    SpustiSirenu();
  }
}

// The siren stops before the database work; if unconfirmed alarms remain afterwards, Form_Load
// starts it again.
void frmAlarmy::cmdPotvrdit_Click() {
  ZastavSirenu();
  // One transaction: a failure leaves every alarm as it was, so the reload
  // shows them again, unconfirmed, with the siren. The operator is told
  // why, in the database's words, while the siren is quiet.
  jet::Error chyba;
  if (!PotvrdAlarmy(&chyba)) UkazChybuDatabazy(chyba);
  Form_Load();
  if (lstAlarmy_->count() == 0) {
    zatvorene_ = true;
    QDialog::accept();
  }
}

void frmAlarmy::cmdNaspat_Click() {
  cmdPotvrdit_Click();
  // cmdPotvrdit_Click has already accepted the dialog if the reloaded list came out empty.
  // Otherwise the window closes here, with rows still listed.
  if (!zatvorene_) {
    zatvorene_ = true;
    QDialog::accept();
  }
}

void frmAlarmy::timAlarmy_Timer() {
  if (!gZobrazitAlarmy) return;
  // Cleared before the reload, so a request raised while the list is being read survives until the
  // next tick.
  gZobrazitAlarmy = false;
  Form_Load();
}

void frmAlarmy::reject() {
  // QDialog::reject is not called, so the dialog ends as accepted, through the back handler. While
  // confirming is still due, Esc does nothing.
  if (cmdNaspat_->isVisible()) cmdNaspat_->click();
}

void frmAlarmy::keyPressEvent(QKeyEvent* e) {
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
    if (cmdPotvrdit_->isVisible()) cmdPotvrdit_->click();
    return;
  }
  QDialog::keyPressEvent(e);
}

void frmAlarmy::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  Form_Resize();
}

void frmAlarmy::Form_Resize() {
  const int okraj = TwipsNaPixely(kOkraj);
  const int vlavo = (width() - cmdPotvrdit_->width()) / 2;
  // One and a half button heights from the bottom: in a window 480 px high, a 33 px button gets 33
  // * 3 / 2 = 49, so its top is at 431 and 16 px stay free below. Both buttons share the place,
  // since only one shows at a time.
  const int hore = height() - cmdPotvrdit_->height() * 3 / 2;
  cmdPotvrdit_->move(vlavo, hore);
  cmdNaspat_->move(vlavo, hore);
  lstAlarmy_->setGeometry(okraj, okraj, width() - 2 * okraj, hore - 2 * okraj);
}
