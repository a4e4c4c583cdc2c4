/*
 * Runs one door exchange while a modal window shows its progress. OtvoritDvere stores the
 * parameters and starts exec(); showing the window queues Form_Activate, which carries out the
 * exchange and then closes the window. Two callbacks link them: one displays the status text, the
 * other reports whether the user asked to stop.
 */
#include "doors/ui/frmDialkoveOtvorenieDveriKomunikacia.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "common/Preloz.h"
#include "doors/OtvaranieDveri.h"
#include "platform/Dialogs.h"
#include "ui/HlavneOkno.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"

frmDialkoveOtvorenieDveriKomunikacia::frmDialkoveOtvorenieDveriKomunikacia(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmDialkoveOtvorenieDveriKomunikacia"));
  setWindowTitle(QStringLiteral("Diaľkové otváranie dverí - komunikácia"));
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  setWindowFlag(Qt::WindowCloseButtonHint, false);
  setFixedSize(TwipsNaPixely(4800), TwipsNaPixely(1500));

  lblLog_ = new QLabel(this);
  lblLog_->setObjectName(QStringLiteral("lblLog"));
  lblLog_->setAlignment(Qt::AlignCenter);
  UmiestniVTwipoch(lblLog_, 240, 180, 4320, 315);
  cmdPrerusit_ = new QPushButton(QStringLiteral("Prerušiť"), this);
  cmdPrerusit_->setObjectName(QStringLiteral("cmdPrerusit"));
  cmdPrerusit_->setAutoDefault(false);
  UmiestniVTwipoch(cmdPrerusit_, 1620, 780, 1560, 450);
  connect(cmdPrerusit_, &QPushButton::clicked, this, &frmDialkoveOtvorenieDveriKomunikacia::cmdPrerusit_Click);
  PrelozFormular(this);
}

bool frmDialkoveOtvorenieDveriKomunikacia::OtvoritDvere(quint8 sietovaAdresa, qint32 minuty, bool bezHlasenia) {
  frmDialkoveOtvorenieDveriKomunikacia okno(HlavneOknoAplikacie());
  okno.sietovaAdresa_ = sietovaAdresa;
  okno.minuty_ = minuty;
  okno.bezHlasenia_ = bezHlasenia;
  okno.exec();
  return okno.vysledok_;
}

void frmDialkoveOtvorenieDveriKomunikacia::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The zero timer starts the exchange from the event loop, after the show event has been handled.
  if (!zacate_) QTimer::singleShot(0, this, &frmDialkoveOtvorenieDveriKomunikacia::Form_Activate);
}

void frmDialkoveOtvorenieDveriKomunikacia::Form_Activate() {
  // A second show before the timer fires would queue another call, which stops here.
  if (zacate_) return;
  zacate_ = true;
  vysledok_ = false;
  PriebehOtvarania priebeh;
  priebeh.stav = [this](const QString& text) {
    lblLog_->setText(text);
    // Paints at once, because the exchange keeps this handler busy and an ordinary update would
    // wait for the event loop.
    lblLog_->repaint();
  };
  priebeh.prerusene = [this] { return prerusit_; };
  vysledok_ = VymenaOtvoreniaDveri(sietovaAdresa_, minuty_, bezHlasenia_, priebeh);
  // Accepted only ends exec(); the outcome is carried by vysledok_.
  QDialog::done(Accepted);
}

// The window has no close box: only the exchange's end closes it.
void frmDialkoveOtvorenieDveriKomunikacia::reject() {}

void frmDialkoveOtvorenieDveriKomunikacia::cmdPrerusit_Click() {
  // Only Yes sets the flag, which takes effect when the exchange next asks for it.
  if (platform::MsgBox(Preloz(QStringLiteral("Prerušiť otvorenie dverí?")), platform::MsgButtons::YesNoCancel,
                       platform::MsgIcon::None, {}, 1) == platform::MsgResult::Yes)
    prerusit_ = true;
}
