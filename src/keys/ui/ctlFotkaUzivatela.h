#pragma once

// The owner's photo that belongs to a key identifier (or to the
// pseudo-identifier of a phone), shown wherever an owner is shown: scaled to
// the control with its aspect ratio, at the top-left corner; a cross when
// there is none. The hosts show the control only while it has a photo.

#include <QWidget>

class QLabel;
class RamFotky;

class ctlFotkaUzivatela : public QWidget {
  Q_OBJECT

 public:
  explicit ctlFotkaUzivatela(QWidget* parent = nullptr);

  // Shows the photo of `id` (the device address `adresa` of its event, -1
  // when there is none) and returns true, or shows the cross and returns
  // false.
  bool identifikator_kluca(const QString& id, int adresa);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  bool BezFotky();

  RamFotky* picFotkaUzivatela_;
  QLabel* tmpFotka_;
  QLabel* imgFotka_;
};
