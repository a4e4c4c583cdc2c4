#pragma once

// The editor of the eight system time zones: one row per zone with its day
// set, start, end, door-open flag and the entering-only and leaving-only
// restrictions; "OK" replaces the zones and narrows every device's mask.

#include <QDialog>
#include <array>

#include "devices/CasoveZony.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class frmCasoveZonySystemu : public QDialog {
  Q_OBJECT

 public:
  explicit frmCasoveZonySystemu(QWidget* parent = nullptr);

  void chkPovolitCasovuZonu_Click(int n);
  void chkDvereStaleOtvorene_Click(int n);
  void chkLenVstup_Click(int n);
  void chkLenVystup_Click(int n);
  void cmdOk_Click();

 private:
  struct Riadok {
    QCheckBox* chkPovolitCasovuZonu;
    QComboBox* cboDniVTyzdni;
    QLabel* lblNedefinovanaCasovaZona;
    QLineEdit* txtOd;
    QLineEdit* txtDo;
    QCheckBox* chkDvereStaleOtvorene;
    QCheckBox* chkLenVstup;
    QCheckBox* chkLenVystup;
  };
  Riadok& riadok(int n) { return riadky_[size_t(n - 1)]; }
  void Nacitaj();

  std::array<Riadok, kPocetCasovychZon> riadky_{};
};

// Shows the editor modally.
void UkazCasoveZonySystemu();
