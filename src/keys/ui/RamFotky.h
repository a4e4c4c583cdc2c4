#pragma once

// The frame of an owner's photo: shows the photo through its image child, or
// a cross over its whole inner area when there is none.

#include <QFrame>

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
