#pragma once

// The settings window: the ports of the device bus, the intercom and the GSM
// modem, the start options, the photo time of the monitoring window, the
// administrative-mode password, the network name, the database (choice and
// compaction) and the deletion of alarms and old events. Every change is
// stored at once; "Naspäť" only closes the window. The background polling is
// paused while the window is open and starts afresh when it closes.

#include <QDialog>
#include <optional>

#include "link/PosliPrikaz.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmNastavenia : public QDialog {
  Q_OBJECT

 public:
  explicit frmNastavenia(QWidget* parent = nullptr);
  ~frmNastavenia() override;

  void Form_Load();

  void cmdZmenaKomunikacnehoPortu_Click();
  void cmdDDSCommPort_Click();
  void cmdGSMCommPort_Click();
  void chkPovolitDDS_Click();
  void chkPovolitGSM_Click();
  void cmdTypDDS_Click();
  void chkPozadieAPlikacieJeViditelne_Click();
  void chkStartovatAplikaciuSVolbouDB_Click();
  void chkStartovatAplikaciuSOnlineSledovanim_Click();
  void txtCasZobrazeniaFotkyPriSledovaniVSec_Change();
  void txtHesloPreAdministrativnyMod_Change();
  void txtNazovSiete_Change();
  void cmdPrepnutDoSledovaciehoModu_Click();
  void cmdSkompaktnenieDB_Click();
  void cmdVolbaDatabazy_Click();
  void cmdVymazanieAlarmov_Click();
  void cmdVymazatStareUdalosti_Click();

  void done(int result) override;

 private:
  void Form_Unload();

  QLabel* lblCommPort_;
  QPushButton* cmdZmenaKomunikacnehoPortu_;
  QCheckBox* chkPovolitDDS_;
  QGroupBox* fraDDS_;
  QLabel* lblDDSKomunkacnyPort_;
  QPushButton* cmdDDSCommPort_;
  QPushButton* cmdTypDDS_;
  QCheckBox* chkPovolitGSM_;
  QGroupBox* fraGSM_;
  QLabel* lblGSMKomunkacnyPort_;
  QPushButton* cmdGSMCommPort_;
  QCheckBox* chkPozadieAPlikacieJeViditelne_;
  QCheckBox* chkStartovatAplikaciuSOnlineSledovanim_;
  QPushButton* cmdPrepnutDoSledovaciehoModu_;
  QGroupBox* fraHesloPreAdministrativnyMod_;
  QLineEdit* txtHesloPreAdministrativnyMod_;
  QGroupBox* fraCasZobrazeniaFotkyPriSledovaniVSec_;
  QLineEdit* txtCasZobrazeniaFotkyPriSledovaniVSec_;
  QGroupBox* fraNazovSiete_;
  QLineEdit* txtNazovSiete_;
  QCheckBox* chkStartovatAplikaciuSVolbouDB_;
  QLabel* lblNazovDatabazy_;
  QPushButton* cmdVolbaDatabazy_;
  QPushButton* cmdSkompaktnenieDB_;
  QPushButton* cmdVymazanieAlarmov_;
  QGroupBox* fraVymazanieStarychUdalosti_;
  QLineEdit* txtDatumCasVymazania_;
  QPushButton* cmdVymazatStareUdalosti_;
  QPushButton* cmdPomenovanieSpecialnychKlucov_;
  QPushButton* cmdKonfiguraciaOtvoreniaNaZakladePrilozeniaKlucaNaInomZariadeni_;
  QPushButton* cmdCancel_;
  bool uvolnene_ = false;
  std::optional<PrestavkaVypytovania> prestavka_;  // held while the window is open
};
