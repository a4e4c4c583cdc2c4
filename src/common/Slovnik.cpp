#include "common/Slovnik.h"

#include <QFile>
#include <memory>

#include "common/Preloz.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/jet/Jet.h"

namespace {
// Opened at the first translation that finds the file, then kept open.
std::unique_ptr<jet::Database>& slovnik() {
  static std::unique_ptr<jet::Database> db;
  return db;
}
}  // namespace

bool OtvorSlovnik() {
  if (slovnik()) return true;
  // Most installations have no dictionary, and every text shown asks for
  // it (a refreshed grid, hundreds of times a second): a missing file is
  // looked for again after a while, not at every text. A dictionary put in
  // place is found within that while.
  static QString chybajuci;
  static qint64 chybaOdMs = 0;
  constexpr qint64 kZnovaHladatPoMs = 2000;
  const QString path = platform::ProgramFile(QStringLiteral("slovnik.db"));
  if (path == chybajuci && platform::ElapsedMs() - chybaOdMs < kZnovaHladatPoMs) return false;
  if (!QFile::exists(path)) {
    chybajuci = path;
    chybaOdMs = platform::ElapsedMs();
    return false;
  }
  chybajuci.clear();
  slovnik() = jet::Database::OpenDatabase(path, true);
  return slovnik() != nullptr;
}

void ZatvorSlovnik() { slovnik().reset(); }

SlovnikZaznam NajdiVSlovniku(const QString& kluc) {
  SlovnikZaznam out;
  if (!slovnik()) return out;
  auto rs = slovnik()->OpenRecordset(QStringLiteral("SELECT cudzi FROM slovnik WHERE slovensky = ?"), {kluc},
                                     jet::RecordsetType::ForwardOnly);
  if (!rs || rs->Eof()) return out;  // a failing lookup counts as no row
  out.najdeny = true;
  const QVariant v = rs->Fields(0);
  if (!v.isNull()) out.preklad = v.toString();
  return out;
}

void PridajDoSlovnika(const QString& kluc) {
  // A failing append (no such table, a text too long for the field) only
  // leaves the text untranslated.
  if (slovnik()) slovnik()->Execute(QStringLiteral("INSERT INTO slovnik (slovensky) VALUES (?)"), {kluc});
}
