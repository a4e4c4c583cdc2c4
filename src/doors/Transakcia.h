#pragma once

// The change of several rows of one operation, whole or not at all.

#include <optional>

#include "platform/jet/Jet.h"

namespace doors {

// Runs `kroky` (true when every statement succeeded) inside one transaction:
// committed when all went well; otherwise rolled back and the error of the
// failing step returned.
template <typename F>
std::optional<jet::Error> VTransakcii(jet::Database& db, F&& kroky) {
  db.ClearError();
  bool ok = db.BeginTrans() && kroky();
  if (ok) ok = db.CommitTrans();
  if (ok) return std::nullopt;
  const jet::Error chyba = db.lastError();
  db.Rollback();
  return chyba;
}

}  // namespace doors
