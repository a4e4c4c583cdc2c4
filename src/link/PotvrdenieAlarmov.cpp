/*
 * Confirms the alarms in one transaction whose steps are chained with &&, so the first failure
 * skips the rest, commit included, and leads to the rollback.
 */
#include "link/PotvrdenieAlarmov.h"

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "link/Alarmy.h"
#include "link/Zurnal.h"

bool PotvrdAlarmy(jet::Error* chyba) {
  if (!gGlobalnaDatabaza) {
    if (chyba) *chyba = {3420, QStringLiteral("Object invalid or no longer set.")};
    return false;
  }
  jet::Database& db = *gGlobalnaDatabaza;
  if (!db.BeginTrans()) {
    if (chyba) *chyba = db.lastError();
    return false;
  }
  // The update must run first: the delete after it removes every row that is not confirmed, which
  // would include the active alarms.
  const bool ok = db.Execute(QStringLiteral("UPDATE alarmy SET stav_alarmu = ? WHERE stav_alarmu = ?"),
                             {int(AlarmSchvaleny), int(AlarmAktivny)}) &&
                  db.Execute(QStringLiteral("DELETE FROM alarmy WHERE stav_alarmu <> ?"), {int(AlarmSchvaleny)}) &&
                  db.Execute(QStringLiteral("DELETE FROM alarmy WHERE schvalenie_ukonci = True")) &&
                  ZapisDoZurnaluSVysledkom(Preloz(QStringLiteral("potvrdenie alarmov")), 255) && db.CommitTrans();
  if (!ok) {
    // Read before the rollback, so that the rollback cannot replace the error.
    if (chyba) *chyba = db.lastError();
    db.Rollback();
  }
  return ok;
}
