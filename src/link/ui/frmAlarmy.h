#pragma once

// The alarm screen: every alarm in a list on a red, borderless window that
// fills the screen, the siren looping while an unconfirmed alarm is listed,
// and one button: confirm while something is unconfirmed, back otherwise.
// Raised or ended alarms reload it in place.

#include <QDialog>

class QListWidget;
class QPushButton;
class QTimer;

class frmAlarmy : public QDialog {
  Q_OBJECT

 public:
  explicit frmAlarmy(QWidget* parent = nullptr);

  // Fills or refills the list, shows the button that fits and starts the
  // siren when an unconfirmed alarm is listed.
  void Form_Load();
  void cmdPotvrdit_Click();
  void cmdNaspat_Click();
  void timAlarmy_Timer();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  // Esc closes only through the back button, while it is shown.
  void reject() override;

 private:
  void Form_Resize();

  QListWidget* lstAlarmy_;
  QPushButton* cmdPotvrdit_;
  QPushButton* cmdNaspat_;
  QTimer* timAlarmy_;
  bool zatvorene_ = false;
};
