/*
 * Runs the check whether devices need an update behind a small modal progress window and hands
 * back its result. The three free functions each fill a parameter set and pass it to Skontroluj,
 * which shows the window with exec and then reads Vysledok. Showing or activating the window
 * queues Form_Activate, which does the whole check in one call, feeds the label and the bar
 * through callbacks and then closes the window.
 */
#include "devices/ui/frmPrevereniePotrebyAktualizacie.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include "ui/HlavneOkno.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"
#include "ui/ZobrazStav.h"

frmPrevereniePotrebyAktualizacie::frmPrevereniePotrebyAktualizacie(const ParametreKontrolyAktualizacie& parametre,
                                                                   QWidget* parent)
    : QDialog(parent), parametre_(parametre) {
  setObjectName(QStringLiteral("frmPrevereniePotrebyAktualizacie"));
  setWindowTitle(QStringLiteral("Preverenie potreby aktualizácie"));
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  setFixedSize(TwipsNaPixely(5400), TwipsNaPixely(960));
  lblLog_ = new QLabel(this);
  lblLog_->setObjectName(QStringLiteral("lblLog"));
  UmiestniVTwipoch(lblLog_, 120, 120, 5160, 375);
  prgPriebeh_ = VytvorPriebeh(this);
  UmiestniVTwipoch(prgPriebeh_, 120, 540, 5160, 255);
  PrelozFormular(this);
  spustene_ = false;
  lblLog_->clear();
}

void frmPrevereniePotrebyAktualizacie::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The first showing counts as the first activation where the platform
  // reports none (no window manager).
  QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

bool frmPrevereniePotrebyAktualizacie::event(QEvent* e) {
  const bool r = QDialog::event(e);
  // Queued instead of called, so that the activation is finished first and the blocking check runs
  // from the event loop of exec. Showing and activation can both queue a call; spustene_ lets just
  // the first one through.
  if (e->type() == QEvent::WindowActivate) QTimer::singleShot(0, this, [this] { Form_Activate(); });
  return r;
}

void frmPrevereniePotrebyAktualizacie::lblLog_Change(const QString& text) {
  lblLog_->setText(text);
  lblLog_->repaint();  // the run does not let the message loop paint
}

void frmPrevereniePotrebyAktualizacie::Form_Activate() {
  if (spustene_) return;
  spustene_ = true;
  vysledok_ = SkontrolujPotrebuAktualizacie(
      parametre_, [this](const QString& t) { lblLog_Change(t); },
      [this](int hotovo, int spolu) { ZobrazPriebeh(prgPriebeh_, hotovo, spolu); });
  accept();
}

namespace {
VysledokKontrolyAktualizacie Skontroluj(const ParametreKontrolyAktualizacie& parametre) {
  // The window lives on the stack, and Vysledok returns a reference into it, so the result is
  // copied into the return value before the window is destroyed.
  frmPrevereniePotrebyAktualizacie okno(parametre, HlavneOknoAplikacie());
  okno.exec();
  return okno.Vysledok();
}
}  // namespace

std::vector<int> ZistiSietoveAdresyZariadeniNaAktualizaciu() {
  ParametreKontrolyAktualizacie p;
  p.zbierat = true;
  p.vrataneBateriovychModulov = true;
  // With devices 3 and 7 found the result is {0, 3, 7}, with none it is {0}: a size of 1 means
  // nothing to update.
  std::vector<int> adresy{0};
  for (int a : Skontroluj(p).adresy) adresy.push_back(a);
  return adresy;
}

bool ZistiCiTrebaAktualizovatKluceNaNiektorychZariadeniach(bool vrataneBateriovychModulov) {
  ParametreKontrolyAktualizacie p;
  p.zbierat = false;
  p.vrataneBateriovychModulov = vrataneBateriovychModulov;
  return Skontroluj(p).trebaAktualizovat;
}

bool ZistiCiTrebaAktualizovatZariadenie(int sietovaAdresa) {
  if (sietovaAdresa < 0) return false;  // no device has such an address
  ParametreKontrolyAktualizacie p;
  p.zbierat = false;
  p.sietovaAdresa = sietovaAdresa;
  return Skontroluj(p).trebaAktualizovat;
}
