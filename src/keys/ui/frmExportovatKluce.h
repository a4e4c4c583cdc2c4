#pragma once

// The export of keys to a text file: the format, which keys (of groups, on
// devices, all) and the file. Stays open after an export.

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class frmExportovatKluce : public QDialog {
  Q_OBJECT

 public:
  explicit frmExportovatKluce(QWidget* parent = nullptr);

  // Handlers.
  void cmdNazovSuboru_Click();
  void cmdOk_Click();
  void optPriradenie_Click(int index);

 private:
  void Form_Load();

  QGroupBox *fraFormatSuboru_, *fraPriradenie_, *fraPriradenieDoSkupiny_, *fraPriradenieNaZariadenie_;
  QRadioButton* optFormatSuboru_[2];
  QRadioButton* optPriradenie_[3];
  QListWidget *lstSkupiny_, *lstZariadenia_;
  QLineEdit* txtNazovSuboru_;
  QPushButton *cmdNazovSuboru_, *cmdOk_, *cmdCancel_;
  QLabel* lblLog_;
};
