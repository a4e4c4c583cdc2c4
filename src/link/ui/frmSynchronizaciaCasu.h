#pragma once

// The small modal window that sets the devices' clocks: shows the device and
// the step at work, can be interrupted, runs once at its first activation
// and closes itself when done.

#include <QDialog>

class QLabel;
class QPushButton;

class frmSynchronizaciaCasu : public QDialog {
  Q_OBJECT

 public:
  explicit frmSynchronizaciaCasu(QWidget* parent = nullptr);

  void Form_Activate();
  void cmdPrerusenie_Click() { prerusenie_ = true; }
  // Esc or the close box while the run is busy asks it to stop; the window
  // closes itself when the exchange in progress is over.
  void reject() override;

 protected:
  void showEvent(QShowEvent* e) override;
  bool event(QEvent* e) override;

 private:
  void NastavLog(const QString& text);

  QPushButton* cmdPrerusenie_;
  QLabel* lblLog_;
  bool spustene_ = false;  // the run has started in this window
  bool prerusenie_ = false;
  bool hotovo_ = false;
  QString titul_;
};

// Shows the synchronisation window modally; it runs once and closes itself.
void UkazSynchronizaciuCasu();
