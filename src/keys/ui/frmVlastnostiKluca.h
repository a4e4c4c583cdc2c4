#pragma once

// The editor of one contact key and its owner: a new key, an existing key, or
// a new key with the properties of the one on screen. A new key's identifier
// is typed or read from a key reader on the bus, for which the window holds
// the polling pause while its identifier box is editable.

#include <QDialog>
#include <QString>
#include <map>
#include <optional>

#include "keys/CitackaKlucov.h"
#include "link/PosliPrikaz.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class OblastFotky;
class ctlCasoveZony;

class frmVlastnostiKluca : public QDialog {
  Q_OBJECT

 public:
  // `identifikator`: the existing key to edit, empty for a new key.
  explicit frmVlastnostiKluca(const QString& identifikator, QWidget* parent = nullptr);
  ~frmVlastnostiKluca() override;

  // The two entries: each shows the window modally and returns when it closed.
  static void NovyKluc();
  static void VlastnostiKluca(const QString& id);

  // Prepares the window for a new key (pauses the polling, unlocks the
  // identifier, starts the reader) or fills it with the stored key.
  void PripravNovyKluc();
  void NaplnKluc(const QString& id);

  // Handlers.
  void cmdOk_Click();
  void cmdPodobnyKluc_Click();
  void cmdGenerovanieKoduPreKlavesnicu_Click();
  void cmdGenerujPoradoveCislo_Click();
  void cmdVolbaMena_Click();
  void cmdZmenitHlasovuVyzvu_Click();
  void cmdUdalostiSKlucom_Click();
  void chkRozhodovaciModul_Click();
  void optPriradenie_Click(int index);
  void lstZariadenia_Click();
  void timZadanieIdentifikatora_Timer();

  // The identifier box is editable: a new (or similar) key.
  bool JeOdomknuty() const;

 protected:
  void done(int r) override;

 private:
  void Form_Load();
  void ZobrazStavHlasovejVyzvy();
  void NastavZamok(bool zamknuty);
  ctlCasoveZony* ZonyZariadenia(int adresa) const;

  QString ulozenyIdentifikator_;
  CitackaKlucov citacka_{true};
  std::optional<PrestavkaVypytovania> prestavka_;  // the polling's pause while a new key is read

  QLineEdit *txtIdentifikatorKluca_, *txtMenoMajitela_, *txtPoradoveCislo_, *txtPoschodie_, *txtCisloBytu_;
  QLineEdit* txtPoznamka_;
  QPushButton *cmdGenerovanieKoduPreKlavesnicu_, *cmdVolbaMena_, *cmdGenerujPoradoveCislo_, *cmdZmenitHlasovuVyzvu_,
      *cmdUdalostiSKlucom_, *cmdPodobnyKluc_, *cmdOk_, *cmdNaspat_;
  QCheckBox *chkVyvolatAlarmPriPouzitiKluca_, *chkNezahrnutDoDochadzky_, *chkNezaznamenatUdalostiSKlucom_,
      *chkNavsteva_, *chkPravoNaHlasovanie_, *chkRozhodovaciModul_, *chkAutomatickyGenerovatNoveMenoAPoradoveCislo_;
  QGroupBox *fraRozhodovaciModul_, *fraPriradenie_, *fraPriradenieDoSkupiny_, *fraPriradenieNaZariadenie_;
  QRadioButton* optRozhodovaciModulAnoNie_[2];
  QRadioButton* optPriradenie_[2];
  QButtonGroup* skupinaRozhodovaciModul_;
  QListWidget *lstSkupiny_, *lstZariadenia_;
  std::map<int, ctlCasoveZony*> ctlCasoveZony_;
  QLabel* lblHlasovaVyzva_;
  OblastFotky* picFotka_;
  QTimer* timZadanieIdentifikatora_;
};
