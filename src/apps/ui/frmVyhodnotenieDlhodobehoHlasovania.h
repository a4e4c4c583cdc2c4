#pragma once

// Evaluation of a long-term vote: a period and the locks it ran at; the
// result file is written, opened in the desktop's editor and its place told.

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class frmVyhodnotenieDlhodobehoHlasovania : public QDialog {
  Q_OBJECT

 public:
  explicit frmVyhodnotenieDlhodobehoHlasovania(QWidget *parent = nullptr);

  void cmdOdKalendar_Click();
  void cmdDoKalendar_Click();
  void cmdVysledok_Click();

 private:
  QLabel *lblZaciatok_, *lblKoniec_, *lblZoznamZamkov_;
  QLineEdit *txtZaciatokHladania_, *txtKoniecHladania_;
  QPushButton *cmdOdKalendar_, *cmdDoKalendar_, *cmdVysledok_, *cmdCancel_;
  QListWidget *lstZoznamZamkov_;
};
