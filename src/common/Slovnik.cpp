#include "common/Slovnik.h"

#include <QFile>
#include <memory>

#include "common/Preloz.h"
#include "platform/AppPaths.h"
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
  const QString path = platform::ProgramFile(QStringLiteral("slovnik.db"));
  if (!QFile::exists(path)) return false;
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
