#pragma once

// Opening one door for a chosen number of minutes, or closing it early (0).

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class frmDialkoveOtvorenieNaDlhsiCas : public QDialog {
  Q_OBJECT

 public:
  explicit frmDialkoveOtvorenieNaDlhsiCas(QWidget* parent = nullptr);

  void cmdOk_Click();

 private:
  QComboBox* cboSietovaAdresa_;
  QLineEdit* txtCasOtvoreniaVMinutach_;
  QPushButton *cmdOk_, *cmdCancel_;
};
