#pragma once

#include <QPushButton>

// A push button whose caption wraps onto several lines when it does not fit,
// as the captions of the program's tall, narrow buttons always have, and is
// drawn in a smaller font when even that does not fit. text() stays the
// caption as set.
class WrapButton : public QPushButton {
  Q_OBJECT
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* e) override;
};
