#pragma once

// The journal viewer: the journal newest first with each line's device
// location, limited to one address when the address box holds a number, and
// following new lines while its automatic refresh is on.

#include <QDialog>

class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;
class ModelSTitulkami;

class frmZurnal : public QDialog {
  Q_OBJECT

 public:
  explicit frmZurnal(QWidget* parent = nullptr);

  // Runs the query again and redraws the grid.
  void Form_Load();
  void timZurnal_Timer();
  // The address box (a caller limits the list to one device through it).
  QLineEdit* txtSietovaAdresa() const { return txtSietovaAdresa_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void Form_Resize();
  void RozsirStlpecUdalosti();

  QTableView* grdFlexgrid_;
  ModelSTitulkami* model_;
  QFrame* fraQuery_;
  QCheckBox* chkAutomatickaAktualizacia_;
  QLineEdit* txtSietovaAdresa_;
  QPushButton* cmdNaspat_;
  QTimer* timZurnal_;
  bool uzZobrazene_ = false;
};
