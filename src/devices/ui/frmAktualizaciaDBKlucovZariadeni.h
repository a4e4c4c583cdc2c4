#pragma once

// Where the operator brings the devices up to date: the devices that can be
// programmed online, those the update check finds out of date preselected,
// and the selected ones programmed one after the other.

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

class frmAktualizaciaDBKlucovZariadeni : public QDialog {
  Q_OBJECT

 public:
  explicit frmAktualizaciaDBKlucovZariadeni(QWidget* parent = nullptr);

  void cmdOznacitTieKtoreTrebaAktualizovat_Click();
  void cmdAktualizovatZariadenia_Click();
  void cmdNaspat_Click() { close(); }

 private:
  void NaplnZoznam();
  static int AdresaPolozky(const QString& text);

  QLabel* lblZoznamZariadeni_;
  QListWidget* lstZariadenia_;
  QPushButton* cmdOznacitTieKtoreTrebaAktualizovat_;
  QPushButton* cmdAktualizovatZariadenia_;
  QPushButton* cmdNaspat_;
};
