#include "shell/Maintenance.h"

#include "platform/jet/Jet.h"

bool VymazZaznamnik(jet::Database& db) {
  // One transaction: a failure of the second deletion leaves the first undone.
  if (!db.BeginTrans()) return false;
  if (db.Execute(QStringLiteral("DELETE FROM udalosti_s_klucami")) && db.Execute(QStringLiteral("DELETE FROM zurnal")))
    return db.CommitTrans();
  db.Rollback();
  return false;
}
