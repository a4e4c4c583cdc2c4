#pragma once

// The frame of an owner's photo: shows the photo through its image child, or
// a cross over its whole inner area when there is none.

#include <QFrame>
#include <QPixmap>
#include <QSize>

struct FotkaMajitela;

class RamFotky : public QFrame {
  Q_OBJECT

 public:
  explicit RamFotky(QWidget* parent = nullptr);

  // The cross is drawn while there is no photo.
  void NastavBezFotky(bool bezFotky);
  bool BezFotky() const { return bezFotky_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  bool bezFotky_ = true;
};

// The size a picture of `obrazok` takes in an area of `plocha`: scaled by the
// smaller of the two ratios, so that it fits and keeps its aspect ratio
// (small pictures are enlarged).
QSize VelkostFotkyVPloche(const QSize& obrazok, const QSize& plocha);

// The picture of a photo's bytes, its format told by its content (by its
// extension where the content does not tell); a null picture, with the
// loader's description in `chyba`, when the bytes hold none.
QPixmap ObrazokFotky(const FotkaMajitela& fotka, QString* chyba = nullptr);
