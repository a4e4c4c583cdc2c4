#pragma once

// The import of keys from a lock file: the file, and whether the new keys
// join owner groups or go directly onto devices.

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

class frmImportovatKluce : public QDialog {
  Q_OBJECT

 public:
  explicit frmImportovatKluce(QWidget* parent = nullptr);

  // Handlers.
  void cmdNazovSuboru_Click();
  void cmdOk_Click();
  void optPriradenie_Click(int index);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void Form_Load();

  bool aktivovane_ = false;  // the file dialog opens at the first showing only
  QGroupBox *fraPriradenie_, *fraPriradenieDoSkupiny_, *fraPriradenieNaZariadenie_;
  QRadioButton* optPriradenie_[2];
  QListWidget *lstSkupiny_, *lstZariadenia_;
  QLineEdit* txtNazovSuboru_;
  QPushButton *cmdNazovSuboru_, *cmdOk_, *cmdCancel_;
  QLabel* lblLog_;
  QProgressBar* prgPriebeh_;  // the keys done while the import runs
};
