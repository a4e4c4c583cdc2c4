#pragma once

// The phone directory of one network address (255: the intercom's; a device's
// address: the phone codes the device reports): new, properties, delete and
// the events of a phone; at 255 also the intercom event types to record and
// the warning when none is chosen.

#include <QDialog>
#include <optional>

class QLabel;
class QPushButton;
class QTableView;
class ModelSTitulkami;

class frmZoznamTelefonov : public QDialog {
  Q_OBJECT

 public:
  explicit frmZoznamTelefonov(int sietovaAdresa, QWidget* parent = nullptr);

  // Refills the list and makes the row of `kod` current (negative: none chosen).
  void PrekresliZoznamTelefonov(qint32 kod);
  // The code of the current row; nothing when there is no data row.
  std::optional<qint32> AktualnyKod() const;

  void Form_Load();
  void cmdNovyTelefon_Click();
  void cmdVlastnostiTelefonu_Click();
  void cmdVymazatTelefon_Click();
  void cmdUdalostiSTelefonom_Click();
  void cmdDDSTypyUdalosti_Click();

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  int sietovaAdresa_;
  QPushButton *cmdNovyTelefon_, *cmdVlastnostiTelefonu_, *cmdVymazatTelefon_, *cmdUdalostiSTelefonom_,
      *cmdDDSTypyUdalosti_, *cmdNaspat_;
  QLabel* lblNieSuZaznamenaneZiadneDDSUdalosti_;
  QTableView* grdFlexgrid_;
  ModelSTitulkami* datData_;
  bool aktivovany_ = false;
};
