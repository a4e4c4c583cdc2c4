#pragma once

// The names of the special keys (forced entry, door not shut): one row per
// key with its identifier and a box for its name; OK saves both names
// together.

#include <QDialog>
#include <QString>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

class frmPomenovanieSpecialnychKlucov : public QDialog {
  Q_OBJECT

 public:
  explicit frmPomenovanieSpecialnychKlucov(QWidget* parent = nullptr);

  // Handlers.
  void cmdOk_Click();

 private:
  // Adds the row of one special key with its stored name.
  void PridajSpecialnyKluc(const QString& identifikator);

  // Index 0 of both arrays is the hidden template; rows are 1, 2, ...
  std::vector<QLabel*> lblIdentifikatorKluca_;
  std::vector<QLineEdit*> txtOznacenieKluca_;
  QPushButton *cmdOk_, *cmdCancel_;
};

// Opens the special-key names modally.
void UkazPomenovanieSpecialnychKlucov();
