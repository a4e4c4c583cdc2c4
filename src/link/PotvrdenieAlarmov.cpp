#include "link/PotvrdenieAlarmov.h"

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "link/Alarmy.h"
#include "link/Zurnal.h"

bool PotvrdAlarmy() {
  if (!gGlobalnaDatabaza) return false;
  jet::Database& db = *gGlobalnaDatabaza;
  if (!db.BeginTrans()) return false;
  const bool ok = db.Execute(QStringLiteral("UPDATE alarmy SET stav_alarmu = ? WHERE stav_alarmu = ?"),
                             {int(AlarmSchvaleny), int(AlarmAktivny)}) &&
                  db.Execute(QStringLiteral("DELETE FROM alarmy WHERE stav_alarmu <> ?"), {int(AlarmSchvaleny)}) &&
                  db.Execute(QStringLiteral("DELETE FROM alarmy WHERE schvalenie_ukonci = True")) &&
                  ZapisDoZurnaluSVysledkom(Preloz(QStringLiteral("potvrdenie alarmov")), 255) && db.CommitTrans();
  if (!ok) db.Rollback();
  return ok;
}
