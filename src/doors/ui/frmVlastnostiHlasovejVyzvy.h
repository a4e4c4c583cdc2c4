#pragma once

// A new voice prompt or the properties of one: key, sound file with its
// preview, validity, play limit and devices; saved whole or not at all.

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

class frmVlastnostiHlasovejVyzvy : public QDialog {
  Q_OBJECT

 public:
  // id 0: a new prompt, proposed for `identifikatorKluca`.
  frmVlastnostiHlasovejVyzvy(int idVyzvy, const QString& identifikatorKluca, QWidget* parent = nullptr);

  // Each shows the dialog modally and returns the prompt's id when it was
  // saved, otherwise 0.
  static int NovaVyzva(const QString& identifikatorKluca, QWidget* parent = nullptr);
  static int UkazVlastnostiVyzvy(int idVyzvy, QWidget* parent = nullptr);

  int AktualnaVyzva() const { return aktualnaVyzva_; }
  bool VyzvaUlozena() const { return vyzvaUlozena_; }

  void cmdZmenitHlasovuVyzvu_Click();
  void cmdUkazka_Click();
  void cmdVlozitDnesnyDatumOd_Click();
  void cmdVlozitZajtrajsiDatumDo_Click();
  void cmdOk_Click();

 private:
  int aktualnaVyzva_;
  bool vyzvaUlozena_ = false;
  QLineEdit *txtIdentifikatorKluca_, *txtHlasovaVyzva_, *txtOd_, *txtDo_, *txtMaxPocetPrehravani_;
  QPushButton *cmdZmenitHlasovuVyzvu_, *cmdUkazka_, *cmdVlozitDnesnyDatumOd_, *cmdVlozitZajtrajsiDatumDo_, *cmdOk_,
      *cmdNaspat_;
  QListWidget* lstZariadenia_;
};
