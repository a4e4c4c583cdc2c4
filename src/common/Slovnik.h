#pragma once

// The optional dictionary database slovnik.db in the program folder: opened
// exclusively at the first translation that finds it, then kept open.

#include <QString>

struct SlovnikZaznam {
  bool najdeny = false;  // a row exists, translated or not
  QString preklad;       // empty while not translated
};

SlovnikZaznam NajdiVSlovniku(const QString& kluc);
void PridajDoSlovnika(const QString& kluc);
