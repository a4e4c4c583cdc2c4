#pragma once

// Start of the presentation: the topic, the voting locks and whether the
// ballot is secret. Opened from the voting panel while voting is idle.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

class frmHlasovanieVyberZamkov : public QDialog {
  Q_OBJECT

 public:
  explicit frmHlasovanieVyberZamkov(QWidget* parent = nullptr);

  void cmdStartovatPrezentaciu_Click();

 private:
  QLabel *lblTema_, *lblZamky_;
  QComboBox* cboTemaHlasovania_;
  QListWidget* lstZamky_;
  QCheckBox* chkTajneHlasovanie_;
  QPushButton *cmdStartovatPrezentaciu_, *cmdCancel_;
};
