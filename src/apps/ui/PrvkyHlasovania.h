#pragma once

// Controls the voting windows share: named buttons, labels, lists whose
// entries are marked by a check box, and the grey fixed-pitch count box.

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <vector>

#include "ui/Twips.h"
#include "ui/WrapButton.h"

namespace hlasovanie_ui {

inline QPushButton* Tlacidlo(QWidget* rodic, const char* nazov, const QString& text, const QString& tip, int left,
                             int top, int width, int height) {
  auto* b = new WrapButton(text, rodic);
  b->setObjectName(QLatin1String(nazov));
  b->setToolTip(tip);
  b->setAutoDefault(false);
  UmiestniVTwipoch(b, left, top, width, height);
  return b;
}

inline QLabel* Popis(QWidget* rodic, const char* nazov, const QString& text, int left, int top, int width, int height) {
  auto* l = new QLabel(text, rodic);
  l->setObjectName(QLatin1String(nazov));
  UmiestniVTwipoch(l, left, top, width, height);
  return l;
}

// Courier New, or the desktop's fixed-pitch font where it is missing: the
// counts line up only in a fixed-pitch font.
inline QFont PevnePismo(const QFont& zaklad) {
  QFont f = zaklad;
  f.setFamilies({QStringLiteral("Courier New")});
  f.setStyleHint(QFont::TypeWriter);
  f.setFixedPitch(true);
  return f;
}

// A read-only multi-line box with a grey background in the fixed-pitch font.
inline QPlainTextEdit* TextovyLog(QWidget* rodic, const char* nazov) {
  auto* t = new QPlainTextEdit(rodic);
  t->setObjectName(QLatin1String(nazov));
  t->setReadOnly(true);
  t->setFont(PevnePismo(t->font()));
  t->setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: rgb(212, 208, 200); }"));
  return t;
}

// A list in which any number of entries can be marked.
inline QListWidget* ZoznamSoZnackami(QWidget* rodic, const char* nazov) {
  auto* l = new QListWidget(rodic);
  l->setObjectName(QLatin1String(nazov));
  return l;
}

inline void NaplnZoznam(QListWidget* zoznam, const QStringList& zaznamy, bool oznacene = false) {
  zoznam->clear();
  for (const QString& z : zaznamy) {
    auto* riadok = new QListWidgetItem(z, zoznam);
    riadok->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    riadok->setCheckState(oznacene ? Qt::Checked : Qt::Unchecked);
  }
}

// The texts of the marked entries, in list order.
inline QStringList Oznacene(const QListWidget* zoznam) {
  QStringList texty;
  for (int i = 0; i < zoznam->count(); ++i)
    if (zoznam->item(i)->checkState() == Qt::Checked) texty << zoznam->item(i)->text();
  return texty;
}

// The log text as the rules keep it (CR LF) in the box's own line breaks.
inline void NastavLog(QPlainTextEdit* log, const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (t.endsWith(QLatin1Char('\n'))) t.chop(1);
  log->setPlainText(t);
}

}  // namespace hlasovanie_ui
