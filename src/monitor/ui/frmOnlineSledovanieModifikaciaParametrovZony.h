#pragma once

// The properties of one monitoring zone: its name and the devices whose
// entries and exits it shows.

#include <QDialog>
#include <QString>

class QLineEdit;
class QListWidget;
class QPushButton;

class frmOnlineSledovanieModifikaciaParametrovZony : public QDialog {
  Q_OBJECT

 public:
  // Filled with the zone's name (trimmed) and its definition string's devices.
  frmOnlineSledovanieModifikaciaParametrovZony(const QString& nazov, const QString& definicia,
                                               QWidget* parent = nullptr);

  // Shows the dialog modally for a zone; on "OK" puts the new name and
  // definition string (entries first, then exits) into the arguments and
  // returns true.
  static bool ModifikaciaParametrov(QWidget* parent, QString& nazov, QString& definicia);

  QString Nazov() const { return nazov_; }
  QString Definicia() const { return definicia_; }

 private:
  void cmdOk_Click();

  QLineEdit* txtOznacenieZony_;
  QListWidget* lstVstupy_;
  QListWidget* lstVystupy_;
  QPushButton* cmdOk_;
  QPushButton* cmdCancel_;
  QString nazov_;
  QString definicia_;
};
