#pragma once

// "Whose key is this": the operator types an identifier or presents the key
// at a reader on the bus, and the window shows at once the owner's data and
// photo; a button opens the key's properties. The background polling is
// paused while the window is open, so the reader's lines reach it.

#include <QDialog>
#include <optional>

#include "keys/CitackaKlucov.h"
#include "link/PosliPrikaz.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class ctlFotkaUzivatela;

class frmHladanieKluca : public QDialog {
  Q_OBJECT

 public:
  explicit frmHladanieKluca(QWidget* parent = nullptr);
  ~frmHladanieKluca() override;

  // Handlers.
  void txtIdentifikatorKluca_Change();
  void timZadanieIdentifikatora_Timer();
  void cmdUkazatVlastnostiKluca_Click();

 protected:
  void done(int r) override;

 private:
  void Form_Unload();

  CitackaKlucov citacka_{false};
  std::optional<PrestavkaVypytovania> prestavka_;  // held while the window is open

  QLabel *lblIdentifikatorKluca_, *lblVlastnostiKluca_;
  QLineEdit* txtIdentifikatorKluca_;
  ctlFotkaUzivatela* ctlFotkaUzivatela1_;
  QPushButton *cmdUkazatVlastnostiKluca_, *cmdCancel_;
  QTimer* timZadanieIdentifikatora_;
};

// Opens the key search modally.
void UkazHladanieKluca();
