#pragma once

// The rules by which a key applied at any device opens a door: the list,
// adding a rule (key picked from the key list or typed, address, notes) and
// deleting the current one.

#include <QDialog>
#include <optional>

class QPushButton;
class QTableView;
class ModelSTitulkami;

class frmDialkoveOtvaranieNaPrilozenyKluc : public QDialog {
  Q_OBJECT

 public:
  explicit frmDialkoveOtvaranieNaPrilozenyKluc(QWidget* parent = nullptr);

  // Refills the grid and makes the rule of that number current (0: none).
  void Prekresli(int idPravidla);
  // The number of the current rule; nothing without a data row.
  std::optional<int> AktualnePravidlo() const;

  void cmdNovyKluc_Click();
  void cmdVymazatKluc_Click();

 private:
  void NastavTlacidlaPodlaVyberu();

  QTableView* grdFlexgrid_;
  ModelSTitulkami* datData_;
  QPushButton *cmdNovyKluc_, *cmdVymazatKluc_, *cmdCancel_;
  QString poslednyKluc_, poslednaAdresa_;  // the answers given before, offered again
};
