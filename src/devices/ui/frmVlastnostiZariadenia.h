#pragma once

// The properties of one device: the common block, one panel per device type
// (of which the chosen type's is shown), the zone check list, and the save.
// A field shown in several panels is one control per panel under one object
// name (the copy's number in the property "index"), all kept equal.

#include <QDialog>

#include "devices/VlastnostiZariadenia.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QListWidget;
class QPushButton;
class ctlCasoveZony;

class frmVlastnostiZariadenia : public QDialog {
  Q_OBJECT

 public:
  explicit frmVlastnostiZariadenia(QWidget* parent = nullptr);

  // Fills the window for a new device at a free address, or for an existing
  // device; the caller then shows it.
  void PripravNoveZariadenie(int sietovaAdresa);
  void PripravZariadenie(int sietovaAdresa);
  // The device was saved ("OK" went through).
  bool Ulozene() const { return ulozene_; }

  void cboTypZariadenia_Click();
  void cmdOk_Click();
  void cmdStandardneNastavenia_Click();
  void cmdZmenitDovodOdchodu_Click();
  void lstDovodyOdchodov_Click();

  // Copy `index` of a control array.
  template <typename T>
  T* Kopia(const char* nazov, int index = 0) const {
    for (T* w : findChildren<T*>(QLatin1String(nazov)))
      if (w->property("index").toInt() == index) return w;
    return nullptr;
  }

 protected:
  void done(int r) override;

 private:
  void Zobraz(const UdajeZariadenia& u);
  UdajeZariadenia Udaje() const;
  void ZrkadliText(const QString& nazov, const QString& text);
  void ZrkadliZaskrtnutie(const QString& nazov, bool zaskrtnute);

  bool bNoveZariadenie_ = false;
  bool ulozene_ = false;
  QComboBox* cboTypZariadenia_;
  QLineEdit* txtSietovaAdresa_;
  QLineEdit* txtUmiestnenie_;
  QLineEdit* txtKontaktnaOsoba_;
  QCheckBox* chkDocasneVypnutPolling_;
  QCheckBox* chkKomunikaciaOK_;
  QCheckBox* chkIgnorovatAlarmySuvisiaceSoZariadenim_;
  QLineEdit* txtDochadzkaVstup_;
  QLineEdit* txtDochadzkaVystup_;
  QLineEdit* txtCasAktualizovanehoTlacitka_;
  QListWidget* lstDovodyOdchodov_;
  QPushButton* cmdZmenitDovodOdchodu_;
  ctlCasoveZony* ctlCasoveZony_;
};

// Shows the window modally for a new device at a free address, or for an
// existing device; true when the device was saved.
bool NoveZariadenie(int sietovaAdresa);
bool VlastnostiZariadenia(int sietovaAdresa);
