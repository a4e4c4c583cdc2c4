/*
 * Builds labels and dialog buttons as children of the given window, which thereby owns and deletes
 * them.
 */
#include "doors/ui/PrvkyDveri.h"

#include <QLabel>
#include <QPushButton>

#include "ui/Twips.h"

QLabel* Popis(QWidget* okno, int index, const char* text, int x, int y, int sirka) {
  auto* l = new QLabel(QString::fromUtf8(text), okno);
  l->setObjectName(QStringLiteral("l"));
  l->setProperty("index", index);
  UmiestniVTwipoch(l, x, y, sirka, 285);
  return l;
}

QPushButton* TlacidloDialogu(QWidget* okno, const char* nazov, const char* text, int x, int y) {
  auto* b = new QPushButton(QString::fromUtf8(text), okno);
  b->setObjectName(QLatin1String(nazov));
  // A push button in a dialog is otherwise auto-default and could answer Enter.
  b->setAutoDefault(false);
  UmiestniVTwipoch(b, x, y, 1440, 405);
  return b;
}
