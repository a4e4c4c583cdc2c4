#pragma once

// The voice prompts with their plays, limits, validity, files, keys and
// owners; prompts that can no longer play are painted yellow. New, properties
// and the deletion of the marked prompts.

#include <QDialog>
#include <vector>

class QCheckBox;
class QPushButton;
class QTableView;
class ModelHlasovychVyziev;

class frmHlasoveVyzvy : public QDialog {
  Q_OBJECT

 public:
  explicit frmHlasoveVyzvy(const QString& identifikatorKluca, QWidget* parent = nullptr);

  // Shows the list modally, of one key when given (the filter can be unticked).
  static void Ukaz(const QString& identifikatorKluca);

  // Refills the list; the prompt of that id becomes current, scrolled to the
  // top (0: the first row).
  void Prekresli(int idVyzvy);
  // The ids of the marked rows, and of the current one (0 without a data row).
  std::vector<int> OznaceneVyzvy() const;
  int AktualnaVyzva() const;
  // Whether a row is painted as one that can no longer play.
  bool RiadokJeOznaceny(int riadok) const;

  void chkLenVyzvySKlucom_Click();
  void cmdNovaVyzva_Click();
  void cmdVlastnostiHlasovejVyzvy_Click();
  void cmdVymazatVyzvu_Click();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QString filterKluca_;
  QCheckBox* chkLenVyzvySKlucom_;
  QTableView* grdFlexgrid_;
  ModelHlasovychVyziev* datData_;
  QPushButton *cmdNovaVyzva_, *cmdVlastnostiHlasovejVyzvy_, *cmdVymazatVyzvu_, *cmdCancel_;
};
