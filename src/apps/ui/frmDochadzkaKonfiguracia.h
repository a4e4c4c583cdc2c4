#pragma once

// The attendance report's choice of period, devices and owner groups; the
// report itself is written by apps/Dochadzka.

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class frmDochadzkaKonfiguracia : public QDialog {
  Q_OBJECT

 public:
  explicit frmDochadzkaKonfiguracia(QWidget* parent = nullptr);

 private:
  void Form_Load();
  void cmdOdKalendar_Click();
  void cmdDoKalendar_Click();
  void chkPonuknutSkupiny_Click();
  void cmdDochadzka_Click();

  QLineEdit* txtZaciatokHladania_;
  QLineEdit* txtKoniecHladania_;
  QPushButton* cmdOdKalendar_;
  QPushButton* cmdDoKalendar_;
  QListWidget* lstZoznamZamkov_;
  QPushButton* chkPonuknutSkupiny_;
  QGroupBox* fraZoznamSkupin_;
  QListWidget* lstZoznamSkupin_;
  QCheckBox* chkLenSumar_;
  QPushButton* cmdDochadzka_;
  QPushButton* cmdNaspat_;
  QLabel* lblLog_;
};
