#pragma once

// The photo area of an owner editor (a key, a phone entry): a frame with a
// strip holding the change button, the caption "Fotka" and the delete button,
// and the photo below the strip, scaled to fit. It keeps the path of the
// picture file it shows; the editor stores that file when it saves.

#include <QString>

#include "keys/ui/RamFotky.h"

class QLabel;
class QPushButton;

class OblastFotky : public RamFotky {
  Q_OBJECT

 public:
  explicit OblastFotky(QWidget* parent = nullptr);

  // The picture file shown; empty: no photo.
  QString FotkaSubor() const { return fotkaSubor_; }
  // Sets the file and draws it.
  void NastavFotkuSubor(const QString& cesta);
  // Draws the file (scaled below the strip) or the cross.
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
  QString fotkaSubor_;
};
