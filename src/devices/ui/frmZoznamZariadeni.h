#pragma once

// The register of the devices on the bus: the list of every device with its
// address, location, polling switch and communication state (which follows
// the polling while the list is open), the number of
// keys the selected device should hold, and the buttons that add, edit and
// delete devices and open the windows of the selected device.

#include <QDialog>
#include <optional>

class QLabel;
class QPushButton;
class QTableView;
class ModelZaznamov;

class frmZoznamZariadeni : public QDialog {
  Q_OBJECT

 public:
  explicit frmZoznamZariadeni(QWidget* parent = nullptr);

  // Rebuilds the list and makes the row of the address current (-1: the
  // first row), then shows that row's key count.
  void PrekresliZoznamZariadeni(int adresa);

  void cmdNoveZariadenie_Click();
  void cmdVlastnostiZariadenia_Click();
  void cmdVymazatZariadenie_Click();
  void cmdZurnal_Click();
  void cmdUdalostiSKlucami_Click();
  void cmdCasoveZony_Click();
  void cmdOfflineKomunikacia_Click();
  void cmdExportovatZoznamZariadeni_Click();
  void grdFlexgrid_Click();

  // The address of the current data row; nothing when there is none.
  std::optional<int> AdresaVybranehoZariadenia() const;

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void NacitajFormular();

  bool aktivovane_ = false;  // the first activation after loading has happened
  QTableView* grdFlexgrid_;
  ModelZaznamov* model_;
  QWidget* picStatus_;
  QLabel* lblPozadovanyPocetKlucovNaZariadeni_;
  QPushButton* cmdNoveZariadenie_;
  QPushButton* cmdOfflineKomunikacia_;
};
