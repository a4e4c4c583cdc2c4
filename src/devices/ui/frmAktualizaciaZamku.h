#pragma once

// The small modal window that programs one device over the bus: shows the
// step at work, offers the interruption, runs once at its first activation
// and closes itself when done.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class frmAktualizaciaZamku : public QDialog {
  Q_OBJECT

 public:
  explicit frmAktualizaciaZamku(int sietovaAdresa, QWidget* parent = nullptr);

  void Form_Activate();
  void cmdPrerusit_Click();
  bool Uspech() const { return uspech_; }
  // Closing the window while the run is busy asks to interrupt it instead.
  void reject() override;

 protected:
  void showEvent(QShowEvent* e) override;
  bool event(QEvent* e) override;

 private:
  void lblLog_Change(const QString& text);

  QLabel* lblLog_;
  QProgressBar* prgPriebeh_;
  QPushButton* cmdPrerusit_;
  int adresa_;
  bool prerusit_ = false;
  bool spustene_ = false;  // the run has started in this showing
  bool hotovo_ = false;
  bool uspech_ = false;
};

// Programs the device: true when every step completed.
bool AktualizovatZamok(int sietovaAdresa);
