#pragma once

// The caption, device and shortcut character of one button of the
// door-opening board; it changes the button only, the board stores it.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class TlacidloDveriNaDoske;
class frmDialkoveOtvaranieDveri;

class frmDialkoveOtvaranieZmenaParametrov : public QDialog {
  Q_OBJECT

 public:
  frmDialkoveOtvaranieZmenaParametrov(TlacidloDveriNaDoske* tlacidlo, frmDialkoveOtvaranieDveri* doska);

  // Fills the dialog from the button and shows it modally; true when OK
  // changed the button.
  static bool ZmodifikujParametre(TlacidloDveriNaDoske* tlacidlo, frmDialkoveOtvaranieDveri* doska);

  void cmdOk_Click();

 private:
  TlacidloDveriNaDoske* tlacidlo_;
  frmDialkoveOtvaranieDveri* doska_;
  bool vysledok_ = false;
  QLineEdit *txtPopis_, *txtRychlaKlavesa_;
  QComboBox* cboSietovaAdresa_;
  QPushButton *cmdOk_, *cmdCancel_;
};
