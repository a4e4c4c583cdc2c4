#pragma once

// The owner groups: the only place where groups are created, renamed and
// deleted. It opens the group properties for a new or the selected group,
// shows how many keys belong to the selected group and writes the report of
// all groups.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTableView;
class ModelSTitulkami;

class frmZoznamSkupinMajitelov : public QDialog {
  Q_OBJECT

 public:
  explicit frmZoznamSkupinMajitelov(QWidget* parent = nullptr);

  // Refills the list and selects the group `nazov` (compared exactly, letter
  // case included); the first group when it is empty or not listed.
  void PrekresliZoznamSkupin(const QString& nazov);

  // The handlers of the window's controls.
  void Form_Load();
  void grdFlexgrid_Click();
  void cmdNovaSkupina_Click();
  void cmdVlastnostiSkupiny_Click();
  void cmdVymazatSkupinu_Click();
  void cmdPremenovatSkupinu_Click();
  void cmdExportovatZoznamSkupin_Click();

  // The name of the selected group; empty when none is selected.
  QString VybranaSkupina() const;

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void Form_Resize();
  bool NacitajRiadok(int riadok);

  QPushButton *cmdNovaSkupina_, *cmdVlastnostiSkupiny_, *cmdVymazatSkupinu_, *cmdPremenovatSkupinu_,
      *cmdExportovatZoznamSkupin_, *cmdNaspat_;
  QTableView* grdFlexgrid_;
  ModelSTitulkami* datData_;
  QWidget* picStatus_;
  QLabel* lblPocetKlucovVSkupine_;
  bool prvaAktivacia_ = false;
  bool prekreslovanie_ = false;
};

// Opens the owner groups modally.
void UkazZoznamSkupinMajitelov();
