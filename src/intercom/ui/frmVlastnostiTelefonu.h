#pragma once

// One phone directory entry: the code (read-only), the owner's name, floor,
// flat and note, the do-not-record flag and the owner's photo; OK replaces
// the entry whole and has the list redraw itself on it.

#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class OblastFotky;

class frmVlastnostiTelefonu : public QDialog {
  Q_OBJECT

 public:
  // `ulozene` is told the saved code (the list redraws itself on it).
  frmVlastnostiTelefonu(int sietovaAdresa, qint32 kod, std::function<void(qint32)> ulozene, QWidget* parent = nullptr);
  // Fills the window from the stored entry (an existing phone).
  void NacitajTelefon();

  void cmdOk_Click();
  void cmdUdalostiSTelefonom_Click();

  // A new entry with this code / the existing entry; modal.
  static void NovyTelefon(int sietovaAdresa, qint32 kod, std::function<void(qint32)> ulozene, QWidget* parent);
  static void VlastnostiTelefonu(int sietovaAdresa, qint32 kod, std::function<void(qint32)> ulozene, QWidget* parent);

 private:
  int sietovaAdresa_;
  qint32 kod_;
  std::function<void(qint32)> ulozene_;
  QLineEdit *txtKodTelefonu_, *txtMenoMajitela_, *txtPoschodie_, *txtCisloBytu_, *txtPoznamka_;
  QCheckBox* chkNezaznamenatUdalosti_;
  QPushButton *cmdUdalostiSTelefonom_, *cmdOk_, *cmdNaspat_;
  OblastFotky* picFotka_;
};
