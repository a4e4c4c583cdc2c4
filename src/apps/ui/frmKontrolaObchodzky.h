#pragma once

// The patrol check: the route page edits the stops and the patrol group and
// saves them; the evaluation page runs the evaluation of a period
// (apps/Obchodzka).

#include <QDateTime>
#include <QDialog>
#include <array>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;

class frmKontrolaObchodzky : public QDialog {
  Q_OBJECT

 public:
  explicit frmKontrolaObchodzky(QWidget* parent = nullptr);

  // Unsaved changes of the stop list or the group choice.
  bool ZmenaZastavok() const { return zmenaZastavok_; }
  // One tick of the control-state timer (tests call it instead of waiting).
  void timEnableDisable_Timer();

 public slots:
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Form_Load();
  void optFrame_Click(int index);
  void lstPoradieZariadeni_Click();
  void cmdNovaZastavka_Click();
  void cmdAktualizovatZastavku_Click();
  void cmdVymazat_Click();
  void Posun(int smer);
  void cboSkupinaObchodzkarov_Click();
  void cmdUlozitNastavenia_Click();
  void txtObdobie_Change(QLineEdit* pole, std::optional<QDateTime>& preSQL);
  void cmdKalendar_Click(QLineEdit* pole, const QTime& cas);
  void cmdVyhodnotenie_Click();
  int VybranyRiadok() const;  // -1 unless exactly one row is selected
  void VyberRiadok(int riadok);

  std::array<QRadioButton*, 2> optFrame_{};
  QPushButton* cmdCancel_;
  QGroupBox* fraParametreObchodzky_;
  QComboBox* cboSkupinaObchodzkarov_;
  QListWidget* lstPoradieZariadeni_;
  QLabel* lblPocetZastavok_;
  QPushButton* cmdNovaZastavka_;
  QPushButton* cmdVymazat_;
  QPushButton* cmdHore_;
  QPushButton* cmdDole_;
  QGroupBox* fraVlastnostiZastavky_;
  QComboBox* cboZoznamZariadeni_;
  QLineEdit* txtCasDorazeniaMin_;
  QPushButton* cmdAktualizovatZastavku_;
  QPushButton* cmdUlozitNastavenia_;
  QGroupBox* fraVyhodnotenieObchodzky_;
  QLineEdit* txtOd_;
  QLineEdit* txtDo_;
  QPushButton* cmdOdKalendar_;
  QPushButton* cmdDoKalendar_;
  QPushButton* cmdVyhodnotenie_;
  QPlainTextEdit* txtVyhodnotenie_;
  QTimer* timEnableDisable_;

  bool zmenaZastavok_ = false;
  std::optional<QDateTime> odPreSQL_, doPreSQL_;  // the period bounds, unset while a field holds no date
  int poslednaSekunda_ = -1;                      // the first tick always sets the save button
};
