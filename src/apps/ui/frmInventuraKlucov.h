/*
 * Declares a dialog with two text fields, three radio buttons, two list boxes in separate group
 * boxes and a label, plus handlers for loading, for a choice by index and for starting the report.
 */
#pragma once

// The key inventory's period and scope; the report itself is written by
// apps/Inventura.

#include <QDialog>
#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class frmInventuraKlucov : public QDialog {
  Q_OBJECT

 public:
  explicit frmInventuraKlucov(QWidget* parent = nullptr);

 private:
  void Form_Load();
  void optPriradenie_Click(int index);
  void cmdGeneruj_Click();

  QLineEdit* txtOd_;
  QLineEdit* txtDo_;
  QPushButton* cmdGeneruj_;
  QPushButton* cmdNaspat_;
  QGroupBox* fraPriradenie_;
  // Starts as three null pointers; the plain pointers around it hold no defined value until the
  // constructor assigns them.
  std::array<QRadioButton*, 3> optPriradenie_{};
  QGroupBox* fraPriradenieDoSkupiny_;
  QListWidget* lstSkupiny_;
  QGroupBox* fraPriradenieNaZariadenie_;
  QListWidget* lstZariadenia_;
  QLabel* lblLog_;
};
