#pragma once

// The key-event viewer: the key-event log newest first with the device's
// location, the key's owner and the device's name of the event, filtered by
// addresses, the beginning of the key and a date range (or today while the
// list follows new events), the owner's photo of the selected row, and the
// export of the list.

#include <QDateTime>
#include <QDialog>
#include <optional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;
class ModelUdalosti;
class ctlFotkaUzivatela;

class frmUdalostiSKlucami : public QDialog {
  Q_OBJECT

 public:
  QLineEdit* txtSietovaAdresa() const { return txtSietovaAdresa_; }
  QLineEdit* txtIdentifikatorKluca() const { return txtIdentifikatorKluca_; }
  explicit frmUdalostiSKlucami(QWidget* parent = nullptr);

  // Translates the window, puts today into the from-box when both date boxes
  // are empty, and asks for one refresh at the next tick of the timer.
  void Form_Load();
  // The refresh itself (the one-shot timer's tick).
  void timPrekresli_Timer();
  void timSkrytieObrazku_Timer();
  void grdFlexgrid_SelChange();
  void cmdExportovatUdalosti_Click();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Form_Resize();
  // The online processing's request after an event: a refresh, at most one
  // in a short while.
  void ObnovaPoUdalosti();
  void chkAutomatickaAktualizacia_Click();
  void DatumZmeneny(QLineEdit* box, std::optional<QDateTime>& hranica);
  void Kalendar(QLineEdit* box, bool koniecDna);

  QTableView* grdFlexgrid_;
  ModelUdalosti* model_;
  QFrame* fraQuery_;
  QLineEdit* txtSietovaAdresa_;
  QLineEdit* txtIdentifikatorKluca_;
  QCheckBox* chkAutomatickaAktualizacia_;
  QGroupBox* fraOdDo_;
  QLineEdit* txtOd_;
  QLineEdit* txtDo_;
  QPushButton* cmdOdKalendar_;
  QPushButton* cmdDoKalendar_;
  QLabel* lblSuZobrazeneLenDnesneUdalosti_;
  QPushButton* cmdAktualizovat_;
  QPushButton* cmdExportovatUdalosti_;
  QPushButton* cmdNaspat_;
  ctlFotkaUzivatela* ctlFotkaUzivatela1_;
  QTimer* timPrekresli_;
  QTimer* timSkrytieObrazku_;

  std::optional<QDateTime> od_, po_;  // the bounds of the date boxes
  std::optional<QDateTime> fotkaDo_;  // the photo shows until then; none: it stays
  qint64 poslednaObnova_ = -1;        // monotonic ms of the last refresh; -1: none yet
  // The refresh due was asked for by new events alone: the list only takes
  // in the events written since it was read.
  bool lenNove_ = false;
};
