/*
 * Runs a frameless full-screen window that shows a message in the largest type that fits and
 * reacts to key events from the link. Each event goes to a state object, whose reply decides
 * whether the text changes and whether the key's photo is shown. A handled event starts a
 * one-second timer, which polls the state object until it is time to return to the invitation. The
 * current text is kept in a member so that the layout can be redone after a resize. Leaving
 * requires the administrative password.
 */
#include "apps/ui/frmOsobnaKontrolaUzivatel.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "keys/ui/VyberPriradenia.h"
#include "link/OznamyLinky.h"
#include "monitor/AdministrativnyMod.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"
#include "ui/ctlFotkaUzivatela.h"
#include "ui/frmHeslo.h"

using vyber::Prvok;

namespace {

// The text as the label shows it: a line break per CR LF.
QString NaZobrazenie(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// The huge rectangle keeps the bounds from being limited by available space, so the result is the
// natural size of the text with its own line breaks.
QSize RozmerTextu(const QFont& pismo, const QString& text) {
  return QFontMetrics(pismo).boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignCenter, text).size();
}

}  // namespace

frmOsobnaKontrolaUzivatel::frmOsobnaKontrolaUzivatel(int adresa, const QString& klucAno, const QString& klucNie,
                                                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), stav_(adresa, klucAno, klucNie) {
  setObjectName(QStringLiteral("frmOsobnaKontrolaUzivatel"));
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());

  lblText_ = Prvok<QLabel>(this, "lblText");
  lblText_->setAlignment(Qt::AlignCenter);
  ctlFotkaUzivatela1_ = new ctlFotkaUzivatela(this);
  ctlFotkaUzivatela1_->setObjectName(QStringLiteral("ctlFotkaUzivatela1"));
  ctlFotkaUzivatela1_->resize(TwipsNaPixely(1815), TwipsNaPixely(1455));
  cmdCancel_ = Prvok<QPushButton>(this, "cmdCancel");
  cmdCancel_->setText(QStringLiteral("Naspäť"));
  cmdCancel_->setAutoDefault(false);
  cmdCancel_->resize(TwipsNaPixely(1440), TwipsNaPixely(450));
  // The button keeps its size whatever size the text is given.
  cmdCancel_->setFont(font());
  Timer1_ = new QTimer(this);
  Timer1_->setObjectName(QStringLiteral("Timer1"));
  // The timer repeats, but it is started only by a handled key event and stopped by Pozvanka.
  Timer1_->setInterval(1000);

  connect(cmdCancel_, &QPushButton::clicked, this, &frmOsobnaKontrolaUzivatel::reject);
  connect(Timer1_, &QTimer::timeout, this, &frmOsobnaKontrolaUzivatel::Timer1_Timer);
  // Listening is being loaded: the online processing hands every key event
  // here, and the shared key handler locks the administration meanwhile.
  connect(&Oznamy(), &OznamyLinky::prilozenieKluca, this, &frmOsobnaKontrolaUzivatel::BoloPrilozenieKluca);

  PripojKlavesuFormulara(this);
  PrelozFormular(this);
  const QScreen* obrazovka = screen();
  // Takes the full screen, including areas a taskbar may occupy; the fixed size is used only when
  // Qt reports no screen.
  setGeometry(obrazovka ? obrazovka->geometry() : QRect(0, 0, 1024, 768));
  Pozvanka();
}

frmOsobnaKontrolaUzivatel::~frmOsobnaKontrolaUzivatel() = default;

// toInt gives 0 for text that is not a number. The call blocks until the window is closed.
void frmOsobnaKontrolaUzivatel::UkazOkno(const QString& adresa, const QString& klucAno, const QString& klucNie) {
  frmOsobnaKontrolaUzivatel okno(adresa.toInt(), klucAno, klucNie, HlavneOknoAplikacie());
  okno.exec();
}

// Returns to the waiting state: the invitation is laid out, the timer stops, the photo disappears
// and the state object is reset along with them.
void frmOsobnaKontrolaUzivatel::Pozvanka() {
  lblText_->hide();
  text_ = TextPozvanky();
  Rozlozenie();
  lblText_->show();
  Timer1_->stop();
  ctlFotkaUzivatela1_->hide();
  stav_.Pozvanka();
}

// Tries point sizes upwards from 10 and stops at the first that no longer fits. If 73 is too
// large, 72 is used; if even 160 fits, 160 is kept; if 10 is already too large, the result is 9.
// The height limit is the top edge of the back button, so that button must be in place before this
// runs.
void frmOsobnaKontrolaUzivatel::NastavText(const QString& text) {
  lblText_->hide();
  const QString zobrazeny = NaZobrazenie(text);
  QFont pismo = font();
  int velkost = 160;
  for (int s = 10; s <= 160; ++s) {
    pismo.setPointSize(s);
    const QSize rozmer = RozmerTextu(pismo, zobrazeny);
    if (width() <= rozmer.width() || cmdCancel_->y() <= rozmer.height()) {
      velkost = s - 1;
      break;
    }
  }
  pismo.setPointSize(velkost);
  lblText_->setFont(pismo);
  lblText_->setText(zobrazeny);
  const QSize rozmer = RozmerTextu(pismo, zobrazeny);
  lblText_->setGeometry((width() - rozmer.width()) / 2, (cmdCancel_->y() - rozmer.height()) / 2, rozmer.width(),
                        rozmer.height());
  lblText_->show();
}

// The button has to move first, because NastavText reads its position as the lower limit for the
// text.
void frmOsobnaKontrolaUzivatel::Rozlozenie() {
  cmdCancel_->move(width() - cmdCancel_->width(), height() - cmdCancel_->height());
  NastavText(text_);
  ctlFotkaUzivatela1_->move(0, height() - ctlFotkaUzivatela1_->height());
}

void frmOsobnaKontrolaUzivatel::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  Rozlozenie();
}

int frmOsobnaKontrolaUzivatel::VelkostPisma() const { return lblText_->font().pointSize(); }

// Events that the state object does not handle leave the display and the timer alone. For the
// others the old photo is hidden first, and a new one appears only if the photo control reports
// success for this key. Starting a running timer restarts it, so a new key gets a full second
// before the next poll.
void frmOsobnaKontrolaUzivatel::BoloPrilozenieKluca(qint32 sietovaAdresa, const QString& identifikatorKluca) {
  const StavOsobnejKontroly::Reakcia r = stav_.PrilozenieKluca(sietovaAdresa, identifikatorKluca);
  if (!r.spracovana) return;
  ctlFotkaUzivatela1_->hide();
  if (r.text) {
    text_ = *r.text;
    NastavText(text_);
  }
  if (r.fotkaKluca) ctlFotkaUzivatela1_->setVisible(ctlFotkaUzivatela1_->identifikator_kluca(identifikatorKluca, -1));
  Timer1_->start();
}

void frmOsobnaKontrolaUzivatel::Timer1_Timer() {
  if (stav_.NavratNaRade()) Pozvanka();
}

// Escape and closing the window also arrive here, so they ask for the password too; without it the
// window stays and the timer keeps running.
void frmOsobnaKontrolaUzivatel::reject() {
  // A self-service station: the way back to the administration is behind
  // the administrative-mode password.
  if (!PrihlasenieDoAdministrativnehoModu(frmHeslo::ZadajteHeslo)) return;
  Timer1_->stop();
  QDialog::reject();
}
