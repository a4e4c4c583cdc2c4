#pragma once

// The owner's photo beside a list of events: the photo stored with a key, or
// with the phone directory row of an intercom event or a phone-code opening,
// scaled to the control without changing its proportions.

#include <QWidget>

class QLabel;

class FotkaVProhliadaci : public QWidget {
  Q_OBJECT

 public:
  explicit FotkaVProhliadaci(QWidget* parent = nullptr);

  // Shows the photo of the identifier (the address is the event's device, -1
  // for none); true when a photo is shown, false (nothing shown) otherwise.
  bool identifikator_kluca(const QString& identifikator, qint32 sietovaAdresa);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QLabel* picFotkaUzivatela_;
};
