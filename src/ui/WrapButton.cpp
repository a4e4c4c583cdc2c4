/*
 * Paints a push button in two steps: the style draws the button without its text, then the caption
 * is drawn word-wrapped in the first font size that fits.
 */
#include "ui/WrapButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

void WrapButton::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QString caption = option.text;
  option.text.clear();
  p.drawControl(QStyle::CE_PushButton, option);
  const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).adjusted(2, 0, -2, 0);
  const int flags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
  // A caption too long for the button is drawn in a smaller font, not cut.
  QFont font = this->font();
  // From 9 points the sizes tried are 9, 8.5 and so on down to 6; when none fits, 6 stays. A font
  // set in pixels has the point size -1 and is left alone.
  for (qreal size = font.pointSizeF(); size > 5.5; size -= 0.5) {
    font.setPointSizeF(size);
    const QRect needed = QFontMetrics(font).boundingRect(area, flags, caption);
    if (needed.width() <= area.width() && needed.height() <= area.height()) break;
  }
  p.setFont(font);
  p.drawItemText(area, flags, option.palette, isEnabled(), caption, QPalette::ButtonText);
}
