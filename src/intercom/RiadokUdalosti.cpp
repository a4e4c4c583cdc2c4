#include "intercom/RiadokUdalosti.h"

#include "common/GlobalnaDatabaza.h"
#include "platform/Clock.h"
#include "platform/jet/Jet.h"

bool ZapisRiadokUdalosti(qint32 adresa, const QDateTime& cas, const QString& id, const QString& nazov,
                         const QString& obsah) {
  if (!gGlobalnaDatabaza) return false;
  jet::Database& db = *gGlobalnaDatabaza;
  const auto znacka = [&] {
    if (nazov.isEmpty()) return true;
    const QString hodnota = QStringLiteral("%1 %2 %3").arg(
        platform::BootId().isEmpty() ? QStringLiteral("-") : platform::BootId(),
        QString::number(platform::SinceBootMs()), obsah);
    return db.SetProperty(nazov, hodnota) ||
           (db.lastError().number == jet::kErrPropertyNotFound && db.CreateProperty(nazov, hodnota));
  };
  db.SetDurableCommits(false);
  const bool zacata = db.BeginTrans();
  const bool zapisana =
      zacata &&
      db.Execute(QStringLiteral("INSERT INTO udalosti_s_klucami (sietova_adresa, datumcas, identifikator_kluca, "
                                "smer_vstupu_kod) VALUES (?, ?, ?, 1)"),
                 {adresa, cas, id}) &&
      znacka() && db.CommitTrans();
  db.SetDurableCommits(true);
  if (!zapisana && zacata) db.Rollback();
  return zapisana;
}

std::optional<bool> ZnackaUdalosti::NajviacPred(qint64 ms) const {
  if (boot.isEmpty() || boot != platform::BootId()) return std::nullopt;
  const qint64 pred = platform::SinceBootMs() - odBootuMs;
  return pred >= 0 && pred <= ms;
}

bool CitajZnackuUdalosti(const QString& nazov, std::optional<ZnackaUdalosti>* znacka) {
  znacka->reset();
  if (!gGlobalnaDatabaza) return true;
  std::optional<QString> hodnota;
  if (!CitajVlastnostDatabazy(nazov, &hodnota)) return false;
  if (!hodnota) return true;
  const QStringList casti = hodnota->split(QLatin1Char(' '));
  bool ok = false;
  ZnackaUdalosti z;
  if (casti.size() >= 3) z.odBootuMs = casti[1].toLongLong(&ok);
  if (!ok) return true;  // not a mark this program made: none
  z.boot = casti[0] == QLatin1String("-") ? QString() : casti[0];
  z.obsah = casti.mid(2).join(QLatin1Char(' '));
  *znacka = z;
  return true;
}

bool OdstranZnackuUdalosti(const QString& nazov) {
  if (!gGlobalnaDatabaza) return true;
  jet::Database& db = *gGlobalnaDatabaza;
  return db.DeleteProperty(nazov) || db.lastError().number == jet::kErrItemNotFound;
}

bool LogNaDisku() { return !gGlobalnaDatabaza || gGlobalnaDatabaza->SyncLog(); }
