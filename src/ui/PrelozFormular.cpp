/*
 * Walks all descendants of a window and replaces their texts with translations, choosing by widget
 * class which text to set.
 */
#include "ui/PrelozFormular.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QWidget>

#include "common/Preloz.h"

void PrelozFormular(QWidget* window) {
  if (!window || !OtvorSlovnik()) return;
  window->setWindowTitle(Preloz(window->windowTitle()));
  const auto translateTip = [](QWidget* w) {
    // Empty tips are skipped, so the dictionary is not asked for them.
    if (!w->toolTip().isEmpty()) w->setToolTip(Preloz(w->toolTip()));
  };
  for (QWidget* w : window->findChildren<QWidget*>()) {
    // Must come before the button branch, since a radio button is a QAbstractButton too and would
    // be translated there.
    if (qobject_cast<QRadioButton*>(w)) continue;  // option buttons keep their designed texts
    if (auto* l = qobject_cast<QLabel*>(w)) {
      l->setText(Preloz(l->text()));
      translateTip(w);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      b->setText(Preloz(b->text()));
      translateTip(w);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
      g->setTitle(Preloz(g->title()));
      translateTip(w);
    } else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w)) {
      // The content of an edit box is data, so only its tip is translated.
      translateTip(w);
    }
  }
}
