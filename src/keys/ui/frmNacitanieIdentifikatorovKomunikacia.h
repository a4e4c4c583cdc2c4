#pragma once

// The progress of a read-back of key identifiers from a device: the running
// step, a bar with its count and the stop button. The work runs when the window first shows, and
// the window closes itself at its end.

#include <QDialog>
#include <QStringList>
#include <vector>

#include "keys/NacitanieIdentifikatorov.h"

class QLabel;
class QProgressBar;
class QPushButton;

class frmNacitanieIdentifikatorovKomunikacia : public QDialog {
  Q_OBJECT

 public:
  explicit frmNacitanieIdentifikatorovKomunikacia(QWidget* parent = nullptr);

  // Reads the device of `zdrojovaAdresa` and assigns every identifier to the
  // groups and devices given; true when the register was written.
  static bool NacitanieIdentifikatorov(int zdrojovaAdresa, const QStringList& skupiny, const std::vector<int>& adresy);

  // Handlers.
  void cmdPrerusit_Click();

 public slots:
  void reject() override;  // the work ends only in its own ways

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void Form_Activate();

  PoziadavkaNacitania poziadavka_;
  bool prerusit_ = false;
  bool zacate_ = false;
  bool pracuje_ = false;
  bool vysledok_ = false;
  QLabel* lblLog_;
  QProgressBar* prgPriebeh_;  // the identifiers read, then written
  QPushButton* cmdPrerusit_;
};
