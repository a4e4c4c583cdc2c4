#pragma once

// The photo area of an owner editor (a key, a phone entry): a frame with a
// strip holding the change button, the caption "Fotka" and the delete button,
// and the photo below the strip, scaled to fit. It keeps the bytes of the
// photo it shows, read when the photo is chosen or the owner opened; the
// editor stores exactly those when it saves.

#include <QString>
#include <optional>

#include "common/FotkaMajitela.h"
#include "ui/RamFotky.h"

class QLabel;
class QPushButton;

class OblastFotky : public RamFotky {
  Q_OBJECT

 public:
  explicit OblastFotky(QWidget* parent = nullptr);

  // The photo shown; nothing: no photo.
  const std::optional<FotkaMajitela>& Fotka() const { return fotka_; }
  // The record to store: empty text when there is no photo.
  QString ZaznamFotky() const { return fotka_ ? ZlozZaznamFotky(*fotka_) : QString(); }
  // Sets the photo and draws it.
  void NastavFotku(std::optional<FotkaMajitela> fotka);
  // Draws the photo (scaled below the strip) or the cross.
  void ZobrazFotku();

  // Asks for a picture file until one loads (or the dialog is cancelled).
  void cmdZmenitFotku_Click();
  // Drops the photo after the user agrees.
  void cmdVymazatFotku_Click();

  QLabel* lblFotka() const { return lblFotka_; }
  QPushButton* cmdZmenitFotku() const { return cmdZmenitFotku_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void RozmiestniPas();

  QPushButton* cmdZmenitFotku_;
  QPushButton* cmdVymazatFotku_;
  QLabel* lblFotka_;
  QLabel* imgFotka_;
  QLabel* tmpFotka_;
  std::optional<FotkaMajitela> fotka_;
};
