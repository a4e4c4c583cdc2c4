#pragma once

// The intercom module type: types 0, 1 and 2 of [MAIN] TYP_DDS; "Inicializovať"
// stores the chosen type and initialises the module, and puts the former
// type back when the initialisation fails.

#include <QDialog>
#include <vector>

class QPushButton;
class QRadioButton;

class frmTypDDS : public QDialog {
  Q_OBJECT

 public:
  explicit frmTypDDS(QWidget* parent = nullptr);
  void cmdInicializovat_Click();

 private:
  std::vector<QRadioButton*> optTypDDS_;
  QPushButton *cmdInicializovat_, *cmdCancel_;
};
