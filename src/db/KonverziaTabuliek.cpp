/*
 * Brings an older database up to the current table version by walking a fixed list of upgrade
 * steps once, from oldest to newest. Each step is picked by comparing the stored version text with
 * the row's source version, and the step itself stores the next version, which links one row to
 * the next. A test may put its own list in place of the built-in one; the driver asks for the list
 * through one accessor and does not know which it got.
 */
#include "db/KonverziaTabuliek.h"

#include "db/ModuleDB.h"
#include "db/Schema.h"
#include "db/upgrade/KrokyKonverzie.h"
#include "platform/jet/Jet.h"

namespace {

// Every known table version and the step that leaves it (db/upgrade).
const std::vector<KrokKonverzie>& ProgramovyRetazec() {
  // Row order matters: the driver makes a single pass, so a row placed before the one that
  // produces its source version would be missed. Versions are compared as whole text, not as
  // numbers.
  static const std::vector<KrokKonverzie> retazec = {
      {"KALVORT 2.0", "KALVORT 2.1", "KonvertujNaVerziu2_1", &db::KonvertujNaVerziu2_1},
      {"KALVORT 2.1", "KALVORT 2.3", "KonvertujNaVerziu2_3", &db::KonvertujNaVerziu2_3},
      {"KALVORT 2.3", "KALVORT 2.5", "KonvertujNaVerziu2_5", &db::KonvertujNaVerziu2_5},
      {"KALVORT 2.5", "KALVORT 2.10", "KonvertujNaVerziu2_10", &db::KonvertujNaVerziu2_10},
      {"KALVORT 2.10", "KALVORT 2.11", "KonvertujNaVerziu2_11", &db::KonvertujNaVerziu2_11},
      {"KALVORT 2.11", "KALVORT 2.15", "KonvertujNaVerziu2_15", &db::KonvertujNaVerziu2_15},
      {"KALVORT 2.15", "KALVORT 2.16", "KonvertujNaVerziu2_16", &db::KonvertujNaVerziu2_16},
      {"KALVORT 2.16", "KALVORT 2.17", "KonvertujNaVerziu2_17", &db::KonvertujNaVerziu2_17},
      {"KALVORT 2.17", "KALVORT 2.19", "KonvertujNaVerziu2_19", &db::KonvertujNaVerziu2_19},
      {"KALVORT 2.19", "KALVORT 2.21", "KonvertujNaVerziu2_21", &db::KonvertujNaVerziu2_21},
      {"KALVORT 2.21", "KALVORT 2.22", "KonvertujNaVerziu2_22", &db::KonvertujNaVerziu2_22},
      {"KALVORT 2.22", "KALVORT 2.23", "KonvertujNaVerziu2_23", &db::KonvertujNaVerziu2_23},
      {"KALVORT 2.23", "KALVORT 2.24", "KonvertujNaVerziu2_24", &db::KonvertujNaVerziu2_24},
      {"KALVORT 2.24", "KALVORT 2.35", "KonvertujNaVerziu2_35", &db::KonvertujNaVerziu2_35},
      {"KALVORT 2.35", "KALVORT 2.38", "KonvertujNaVerziu2_38", &db::KonvertujNaVerziu2_38},
  };
  return retazec;
}

// An empty optional means no test chain is set; a set but empty vector is a chain without steps.
std::optional<std::vector<KrokKonverzie>>& TestovaciRetazec() {
  static std::optional<std::vector<KrokKonverzie>> retazec;
  return retazec;
}

// The version as stored, or nothing when it cannot be read (matches no row).
std::optional<QString> VerziaTabuliek(jet::Database& db) {
  auto verzia = db.GetProperty(db::kTablesVersion);
  if (!verzia) NastavChybuDatabazy(db.lastError());
  return verzia;
}

}  // namespace

// The reference points into static storage, so the test chain must not be replaced while a caller
// is iterating over it.
const std::vector<KrokKonverzie>& RetazecKonverzii() {
  if (TestovaciRetazec()) return *TestovaciRetazec();
  return ProgramovyRetazec();
}

bool KonvertujDatabazu(jet::Database& db) {
  for (const auto& riadok : RetazecKonverzii()) {
    // Read again for every row because the step just run has changed it. A database at "KALVORT
    // 2.19" passes the first nine rows untouched, then runs 2.21, 2.22 and so on to the end.
    const auto verzia = VerziaTabuliek(db);
    if (!verzia || *verzia != riadok.zVerzie || !riadok.krok) continue;
    if (!riadok.krok(db)) return false;
  }
  // An unknown version matches no row and changes nothing; this last reading then turns it into
  // false.
  const auto verzia = VerziaTabuliek(db);
  return verzia && *verzia == db::kVerziaTabuliek;
}

namespace db {
// Searches the built-in chain even while a test chain is set, so a test can assemble its chain
// from real steps.
std::function<bool(jet::Database&)> FunkciaKrokuKonverzie(const QString& nazov) {
  for (const auto& riadok : ProgramovyRetazec())
    if (riadok.nazov == nazov) return riadok.krok;
  return {};
}

void NastavRetazecKonverziiPreTest(std::optional<std::vector<KrokKonverzie>> retazec) {
  TestovaciRetazec() = std::move(retazec);
}
}  // namespace db
