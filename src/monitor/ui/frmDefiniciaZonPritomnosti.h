#pragma once

// The presence zones: create, rename and delete them and mark their entry
// and exit locks; every change is stored at once.

#include <QDialog>

class QGroupBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class frmDefiniciaZonPritomnosti : public QDialog {
  Q_OBJECT

 public:
  // zvolenaZona: the presence window's zone, selected when it exists.
  explicit frmDefiniciaZonPritomnosti(const QString& zvolenaZona, QWidget* parent = nullptr);

  void Form_Load();
  // The selected zone's name, empty when none is.
  QString ZvolenaZona() const;

 protected:
  void done(int r) override;

 private:
  void lstZonyPritomnosti_Click();
  void zamky_Click(QListWidget* zoznam);
  void cmdNovaZona_Click();
  void cmdPremenovatZonu_Click();
  void cmdVymazatZonu_Click();
  bool jednaZona();
  void vyber(const QString& nazov);

  QString zvolenaZona_;
  QListWidget* lstZonyPritomnosti_;
  QGroupBox* fraZamkyVstupove_;
  QListWidget* lstVstupoveZamky_;
  QGroupBox* fraZamkyVystupove_;
  QListWidget* lstVystupoveZamky_;
  QPushButton* cmdNovaZona_;
  QPushButton* cmdPremenovatZonu_;
  QPushButton* cmdVymazatZonu_;
  QPushButton* cmdNaspat_;
  bool nacitavanie_ = false;
};
