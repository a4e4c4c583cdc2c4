#pragma once

// The lunch-order summary's period and terminals; the summary itself is
// written by apps/Obedy.

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

class frmObjednavanieObedov : public QDialog {
  Q_OBJECT

 public:
  explicit frmObjednavanieObedov(QWidget* parent = nullptr);

 private:
  void Form_Load();
  void cmdGenerovatSumar_Click();

  QLineEdit* txtOd_;
  QLineEdit* txtDo_;
  QListWidget* lstZoznamObjednavacovObedov_;
  QPushButton* cmdGenerovatSumar_;
  QPushButton* cmdNaspat_;
};
