#pragma once

// The start of the personal check: the device is chosen and checked, then
// the kiosk window runs until it is closed.

#include <QDialog>

class QListWidget;
class QPushButton;

class frmOsobnaKontrolaStart : public QDialog {
  Q_OBJECT

 public:
  explicit frmOsobnaKontrolaStart(QWidget* parent = nullptr);

 private:
  void cmdOk_Click();

  QListWidget* lstZariadenia_;
  QPushButton* cmdOk_;
  QPushButton* cmdCancel_;
};
