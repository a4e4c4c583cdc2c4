#pragma once

// The small modal window of the update-need check: shows which device is
// being compared, runs the check once at its first activation and closes
// itself. Its three entry points set the run, show it and return the result.

#include <QDialog>
#include <vector>

#include "devices/KontrolaAktualizacie.h"

class QLabel;
class QProgressBar;

class frmPrevereniePotrebyAktualizacie : public QDialog {
  Q_OBJECT

 public:
  explicit frmPrevereniePotrebyAktualizacie(const ParametreKontrolyAktualizacie& parametre, QWidget* parent = nullptr);

  void Form_Activate();
  const VysledokKontrolyAktualizacie& Vysledok() const { return vysledok_; }

 protected:
  void showEvent(QShowEvent* e) override;
  bool event(QEvent* e) override;

 private:
  void lblLog_Change(const QString& text);

  QLabel* lblLog_;
  QProgressBar* prgPriebeh_;
  ParametreKontrolyAktualizacie parametre_;
  VysledokKontrolyAktualizacie vysledok_;
  bool spustene_ = false;  // the run has started in this showing
};

// Addresses of every polled device that needs an update, any type; element 0
// holds 0 and no address, the addresses start at element 1.
std::vector<int> ZistiSietoveAdresyZariadeniNaAktualizaciu();
// Some polled device (battery modules only when asked) needs an update.
bool ZistiCiTrebaAktualizovatKluceNaNiektorychZariadeniach(bool vrataneBateriovychModulov);
// This device needs an update (false when there is no such device).
bool ZistiCiTrebaAktualizovatZariadenie(int sietovaAdresa);
