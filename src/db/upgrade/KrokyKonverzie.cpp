/*
 * Finds an upgrade step by the text of its function name. The table is built once, on the first
 * call, and searched from the top for an exact, case-sensitive match. A new step needs a line here
 * besides its declaration, or it cannot be found by name.
 */
#include "db/upgrade/KrokyKonverzie.h"

#include <utility>
#include <vector>

namespace db {

std::function<bool(jet::Database&)> FunkciaKrokuKonverzie(const QString& nazov) {
  static const std::vector<std::pair<QString, bool (*)(jet::Database&)>> kroky = {
      {QStringLiteral("KonvertujNaVerziu2_1"), &KonvertujNaVerziu2_1},
      {QStringLiteral("KonvertujNaVerziu2_3"), &KonvertujNaVerziu2_3},
      {QStringLiteral("KonvertujNaVerziu2_5"), &KonvertujNaVerziu2_5},
      {QStringLiteral("KonvertujNaVerziu2_10"), &KonvertujNaVerziu2_10},
      {QStringLiteral("KonvertujNaVerziu2_11"), &KonvertujNaVerziu2_11},
      {QStringLiteral("KonvertujNaVerziu2_15"), &KonvertujNaVerziu2_15},
      {QStringLiteral("KonvertujNaVerziu2_16"), &KonvertujNaVerziu2_16},
      {QStringLiteral("KonvertujNaVerziu2_17"), &KonvertujNaVerziu2_17},
      {QStringLiteral("KonvertujNaVerziu2_19"), &KonvertujNaVerziu2_19},
      {QStringLiteral("KonvertujNaVerziu2_21"), &KonvertujNaVerziu2_21},
      {QStringLiteral("KonvertujNaVerziu2_22"), &KonvertujNaVerziu2_22},
      {QStringLiteral("KonvertujNaVerziu2_23"), &KonvertujNaVerziu2_23},
      {QStringLiteral("KonvertujNaVerziu2_24"), &KonvertujNaVerziu2_24},
      {QStringLiteral("KonvertujNaVerziu2_35"), &KonvertujNaVerziu2_35},
      {QStringLiteral("KonvertujNaVerziu2_38"), &KonvertujNaVerziu2_38},
  };
  for (const auto& [meno, funkcia] : kroky)
    if (meno == nazov) return funkcia;
  // An unknown name gives an empty function. The caller has to test for that, because calling an
  // empty std::function throws std::bad_function_call.
  return {};
}

}  // namespace db
