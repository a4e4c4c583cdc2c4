#pragma once

// The functions window: one large button per optional application switched
// on in [POVOLENE_FUNKCIE], packed four to a row at every opening.

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;

class frmFunkcie : public QDialog {
  Q_OBJECT

 public:
  explicit frmFunkcie(QWidget* parent = nullptr);

 private:
  void Form_Load();

  std::array<QPushButton*, 11> tlacidla_{};
  QPushButton* cmdNaspat_;
  QLabel* lblNieSupovoleneFunkcie_;
};

// Shows the functions window modally over the active window.
void UkazFunkcie();
