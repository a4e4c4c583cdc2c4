#pragma once

// The read-back of key identifiers from a device, to rebuild a lost register:
// the device to read and the groups or devices every identifier goes to.
// Stays open after a read-back.

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

class frmNacitanieIdentifikatorovKonfig : public QDialog {
  Q_OBJECT

 public:
  explicit frmNacitanieIdentifikatorovKonfig(QWidget* parent = nullptr);

  // Handlers.
  void cmdOk_Click();
  void optPriradenie_Click(int index);

 private:
  void Form_Load();

  QComboBox* cboZdrojoveZariadenie_;
  QGroupBox *fraPriradenie_, *fraPriradenieDoSkupiny_, *fraPriradenieNaZariadenie_;
  QRadioButton* optPriradenie_[2];
  QListWidget *lstSkupiny_, *lstZariadenia_;
  QPushButton *cmdOk_, *cmdCancel_;
  QLabel* lblLog_;
};
