#pragma once

// The owner's photo that belongs to a key identifier (or to the
// pseudo-identifier of a phone), shown wherever an owner is shown (the key
// list, the key search, the key-event viewer, the monitoring): scaled to the
// control with its aspect ratio, at the top-left corner; a cross when there is
// none. The control keeps the bytes of the photo it shows, so what one control
// shows never depends on another. The hosts show the control only while it
// has a photo.

#include <QWidget>
#include <optional>

#include "common/FotkaMajitela.h"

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

  // The photo shown; nothing while the cross is shown.
  const std::optional<FotkaMajitela>& Fotka() const { return fotka_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  bool BezFotky();

  RamFotky* picFotkaUzivatela_;
  QLabel* tmpFotka_;
  QLabel* imgFotka_;
  std::optional<FotkaMajitela> fotka_;
};
