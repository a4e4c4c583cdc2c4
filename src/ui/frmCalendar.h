#pragma once

// The date picker: one day chosen from a month calendar. Control arrays carry
// their element's index in the object name: "cmdDni(1)" … "cmdDni(42)".

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

class frmCalendar : public QDialog {
  Q_OBJECT

 public:
  explicit frmCalendar(QWidget* parent = nullptr);

  // Shows the month of the date modally in the middle of the screen; returns
  // the clicked day, or the given day when the window was closed without a
  // choice; either without time of day.
  static QDate Ukaz(const QDateTime& datum);

  // The picker's date: its month is shown and its day marked.
  void NastavDatum(const QDate& datum);
  QDate Datum() const { return datum_; }
  bool Zvolene() const { return zvolene_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Form_Load();
  void PrekresliKalendar();
  void cmdDni_Click(int index);
  void cmdNext_Click();
  void cmdPrev_Click();
  void cboMesiac_Click();
  void txtRok_Change();
  void vscRok_Change(int value);

  QFrame* picMenu_;
  QPushButton* cmdPrev_;
  QComboBox* cboMesiac_;
  QLineEdit* txtRok_;
  QScrollBar* vscRok_;
  QPushButton* cmdNext_;
  std::array<QFrame*, 7> picDenVTyzdni_{};
  std::array<QLabel*, 7> lblDenVTyzdni_{};
  std::array<QPushButton*, 42> cmdDni_{};
  std::array<QDate, 42> dniTlacidiel_{};

  QDate datum_;
  bool zvolene_ = false;
  bool prekreslovanie_ = false;  // the window sets its own controls
};
