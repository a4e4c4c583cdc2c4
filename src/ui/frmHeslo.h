#pragma once

// The password prompt.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class frmHeslo : public QDialog {
  Q_OBJECT

 public:
  explicit frmHeslo(QWidget* parent = nullptr);

  // Shows the prompt (already translated by the caller) and returns the typed
  // text without blanks at both ends, or the empty text when the user went back.
  static QString ZadajteHeslo(const QString& prompt);

  void NastavPrompt(const QString& prompt);
  QString Vysledok() const { return vysledok_; }

 private:
  void txtHeslo_Change();
  void cmdOK_Click();

  QLabel* lblPrompt_;
  QLineEdit* txtHeslo_;
  QPushButton* cmdOK_;
  QPushButton* cmdCancel_;
  QString vysledok_;
};
