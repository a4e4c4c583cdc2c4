#pragma once

// The presence list: who is inside one presence zone and who is not.

#include <QDialog>

class QComboBox;
class QGroupBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;

class frmPritomnost : public QDialog {
  Q_OBJECT

 public:
  explicit frmPritomnost(QWidget* parent = nullptr);

  // Shows the window modally; the zone-definition button only when asked.
  void Ukaz(bool bDefiniciaZon);
  // Fills the zone choice and the option from the INI file; the next
  // activation computes the list.
  void Form_Load();
  // Asks for a refresh, carried out at the timer's next tick.
  void AktualizujAkMasCas();
  void timAktualizacia_Timer();
  void Form_Activate();

 protected:
  bool event(QEvent* e) override;

 private:
  void AktualizujPritomnost();
  void cboZony_Click();
  void optKohoZobrazit_Click(int index);
  void cmdDefiniciaZon_Click();
  int zvolenaMoznost() const;

  QComboBox* cboZony_;
  QGroupBox* fraKohoZobrazit_;
  QRadioButton* optKohoZobrazit_[3];
  QListWidget* lstPritomnost_;
  QPlainTextEdit* txtStatus_;
  QPushButton* cmdAktualizovat_;
  QPushButton* cmdDefiniciaZon_;
  QPushButton* cmdNaspat_;
  QTimer* timAktualizacia_;
  bool inicializovane_ = false;
  bool poziadavka_ = false;
};
