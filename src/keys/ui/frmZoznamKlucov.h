#pragma once

// The register of ordinary keys: one row per key with its owner, floor, flat,
// note and marks, the photo of the selected owner, the count, the search by
// owner name and the buttons to every other key window. Also a key picker.

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class ctlFotkaUzivatela;
class ModelZaznamov;
class ModelZoznamuKlucov;

class frmZoznamKlucov : public QDialog {
  Q_OBJECT

 public:
  explicit frmZoznamKlucov(QWidget* parent = nullptr);

  // Shows the window modally as a picker: returns the identifier of the row
  // chosen with "Voľba" or a double click, empty when left otherwise.
  static QString VolbaKlucaZoZoznamu();

  // Rebuilds the list and selects the key `id` (lower-cased, compared
  // exactly; empty: none).
  void PrekresliZoznamKlucov(const QString& id);

  // The handlers of the window's controls.
  void Form_Load();
  void grdFlexgrid_Click();
  void txtHladanieMajitelaKluca_Change();
  void cmdNovyKluc_Click();
  void cmdVlastnostiKluca_Click();
  void cmdVolba_Click();
  void cmdNaspat_Click();
  void cmdVymazatKluc_Click();
  void cmdUdalostiSKlucom_Click();

  QString VybranyIdentifikator() const { return vybranyIdentifikator_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void NastavRezimVolby();
  void RozmiestniTlacidla();
  void Form_Resize();
  // The identifier of the current row; empty when no row is selected.
  QString IdentifikatorVybranehoRiadku() const;
  QStringList IdentifikatoryOznacenychRiadkov() const;
  // Selects the row across all columns and scrolls it to the top.
  void VyberRiadok(int riadok);
  // Makes sure the lazy model has read row `riadok` when it exists.
  bool NacitajRiadok(int riadok);

  QPushButton *cmdNovyKluc_, *cmdVlastnostiKluca_, *cmdVymazatKluc_, *cmdVolba_, *cmdUdalostiSKlucom_,
      *cmdImportovatKluce_, *cmdExportovatKluce_, *cmdNacitanieIdentifikatorovZoZariadeni_, *cmdHladanieKluca_,
      *cmdNaspat_;
  ctlFotkaUzivatela* ctlFotkaUzivatela1_;
  QTableView* grdFlexgrid_;
  ModelZaznamov* zaznamy_;
  ModelZoznamuKlucov* model_;
  QWidget* picStatus_;
  QLabel* lblCelkovyPocetKlucovVSysteme_;
  QLabel* lblHladanie_;
  QLineEdit* txtHladanieMajitelaKluca_;

  bool prvaAktivacia_ = false;
  bool prekreslovanie_ = false;
  QString vybranyIdentifikator_;
};

// Opens the key list modally.
void UkazZoznamKlucov();
