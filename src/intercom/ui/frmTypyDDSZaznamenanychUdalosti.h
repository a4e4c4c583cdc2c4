#pragma once

// Which of the nineteen intercom event codes are recorded: one check box per
// code; OK replaces the choice in one transaction.

#include <QDialog>
#include <vector>

class QCheckBox;
class QPushButton;

class frmTypyDDSZaznamenanychUdalosti : public QDialog {
  Q_OBJECT

 public:
  explicit frmTypyDDSZaznamenanychUdalosti(QWidget* parent = nullptr);
  void cmdOk_Click();

 private:
  std::vector<QCheckBox*> chkTypDDSUdalosti_;
  QPushButton *cmdOk_, *cmdNaspat_, *cmdVybratVsetky_, *cmdZrusitVsetky_;
};

void UkazTypyDDSZaznamenanychUdalosti();
