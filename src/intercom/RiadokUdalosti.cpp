#include "intercom/RiadokUdalosti.h"

#include "common/GlobalnaDatabaza.h"
#include "platform/jet/Jet.h"

bool ZapisRiadokUdalosti(qint32 adresa, const QDateTime& cas, const QString& id) {
  if (!gGlobalnaDatabaza) return false;
  jet::Database& db = *gGlobalnaDatabaza;
  db.SetDurableCommits(false);
  const bool zacata = db.BeginTrans();
  const bool zapisana =
      zacata &&
      db.Execute(QStringLiteral("INSERT INTO udalosti_s_klucami (sietova_adresa, datumcas, identifikator_kluca, "
                                "smer_vstupu_kod) VALUES (?, ?, ?, 1)"),
                 {adresa, cas, id}) &&
      db.CommitTrans();
  db.SetDurableCommits(true);
  if (!zapisana && zacata) db.Rollback();
  return zapisana;
}

bool LogNaDisku() { return !gGlobalnaDatabaza || gGlobalnaDatabaza->SyncLog(); }
