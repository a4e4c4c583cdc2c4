#pragma once

// Translation of every text the user sees (optional dictionary slovnik.db in
// the program folder) and filling of "~!1", "~!2"… placeholders; "~!c" is a
// line break.

#include <QString>
#include <QVariant>
#include <QVariantList>

QString PrelozV(const QString& text, const QVariantList& args);

template <typename... Args>
QString Preloz(const QString& text, const Args&... args) {
  return PrelozV(text, QVariantList{QVariant::fromValue(args)...});
}

// True when the dictionary is open (opened on demand).
bool OtvorSlovnik();
// Closes the dictionary (program end; tests).
void ZatvorSlovnik();
