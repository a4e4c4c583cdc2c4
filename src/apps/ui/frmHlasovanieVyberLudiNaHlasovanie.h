#pragma once

// The choice of voters among the presentees: those whose owner has the
// voting right are listed marked above, the others unmarked below. Starting
// makes the marked presentees the voters and sets the vote running.

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

class frmHlasovanieVyberLudiNaHlasovanie : public QDialog {
  Q_OBJECT

 public:
  explicit frmHlasovanieVyberLudiNaHlasovanie(QWidget *parent = nullptr);

  void cmdStartovatHlasovanie_Click();

 private:
  QLabel *lblSPravom_, *lblBezPrava_;
  QListWidget *lstZoznamPrezentovanychSPravom_, *lstZoznamPrezentovanychBezPravaNaHlasovanie_;
  QPushButton *cmdStartovatHlasovanie_, *cmdCancel_;
};
