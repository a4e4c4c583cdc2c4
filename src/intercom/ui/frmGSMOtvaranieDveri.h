#pragma once

// The numbers whose calls to the GSM modem open a door: new, properties and
// delete, the list read from the database as it is scrolled.

#include <QDialog>
#include <optional>

class QPushButton;
class QTableView;
class ModelSTitulkami;

class frmGSMOtvaranieDveri : public QDialog {
  Q_OBJECT

 public:
  explicit frmGSMOtvaranieDveri(QWidget* parent = nullptr);

  // Refills the list and makes the row of `cislo` current (empty: none chosen).
  void PrekresliZoznamTelefonov(const QString& cislo);
  // The number of the current row; nothing when there is no data row.
  std::optional<QString> AktualneCislo() const;

  void Form_Load();
  void cmdNoveTelefonneCislo_Click();
  void cmdVlastnostiTelefonehoCisla_Click();
  void cmdVymazatTelefonneCislo_Click();

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QPushButton *cmdNoveTelefonneCislo_, *cmdVlastnostiTelefonehoCisla_, *cmdVymazatTelefonneCislo_, *cmdNaspat_;
  QTableView* grdFlexgrid_;
  ModelSTitulkami* datData_;
  bool aktivovany_ = false;
};
