#pragma once

// The time-zone check list: the system time zones as a list of check boxes,
// converting between a time-zone code and the ticks. Embedded by the device,
// key and owner-group property windows; the host stores the code it reads.

#include <QWidget>

class QLabel;
class QListWidget;

class ctlCasoveZony : public QWidget {
  Q_OBJECT

 public:
  explicit ctlCasoveZony(QWidget* parent = nullptr);

  // Refills the list for the device and ticks the zones of the code: every
  // zone or only those enabled on the device, zones with the door always
  // open or not.
  void ZobrazZonyZariadenia(int sietovaAdresa, quint8 kodPovolenychCasovychZon, bool zobrazitVsetkyZony,
                            bool zobrazitAjStaleOtvoreneDvere);
  // The code of the ticked zones.
  quint8 ZistiKodOznacenychCasovychZon() const;

  QListWidget* lstCasoveZony() const { return lstCasoveZony_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void BezAktualnejPolozky();

  QLabel* lblCasoveZony_;
  QListWidget* lstCasoveZony_;
};
