/*
 * Stores an event's row together with a mark naming it, and settles when that mark may go.
 * UlozRiadokUdalosti writes both through ZapisRiadokUdalosti, flushes the log, and reports the
 * outcome as a storing stall or its end. NeodpovedanaUdalost follows one event between ticks but
 * writes no row itself: its owner reports a stored row with Zapisana and the event's end with
 * Koniec, and keeps calling Tik so that a refused removal is tried again.
 */
#include "intercom/RiadokUdalosti.h"

#include "common/GlobalnaDatabaza.h"
#include "link/PoruchaUkladania.h"
#include "platform/Clock.h"
#include "platform/jet/Jet.h"

bool ZapisRiadokUdalosti(qint32 adresa, const QDateTime& cas, const QString& id, const QString& nazov,
                         const QString& obsah, QString* chyba) {
  if (!gGlobalnaDatabaza) return false;
  jet::Database& db = *gGlobalnaDatabaza;
  const auto znacka = [&] {
    if (nazov.isEmpty()) return true;
    // The mark is three parts split by spaces, with "-" for an unknown boot: boot "b1", 120000 ms
    // and "7 D2..." give "b1 120000 7 D2...". The arguments go in with one call, so a "%" inside
    // `obsah` is not taken for a placeholder.
    const QString hodnota = QStringLiteral("%1 %2 %3").arg(
        platform::BootId().isEmpty() ? QStringLiteral("-") : platform::BootId(),
        QString::number(platform::SinceBootMs()), obsah);
    // Setting comes first, as a mark of this name may be left from an earlier event; only the
    // error for a missing property leads to creating it, any other fails the whole transaction.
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
  if (!zapisana && chyba) *chyba = db.lastError().description;
  // Flushing commits are turned on again on success and failure alike; the removal of a mark
  // relies on that for its own flush.
  db.SetDurableCommits(true);
  if (!zapisana && zacata) db.Rollback();
  return zapisana;
}

std::optional<bool> ZnackaUdalosti::NajviacPred(qint64 ms) const {
  if (boot.isEmpty() || boot != platform::BootId()) return std::nullopt;
  // With `ms` 180000, a mark made at 100000 counts at 250000 (150000 before) and no longer at
  // 290000 (190000 before).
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
  // `obsah` may hold spaces itself, so everything after the second space is joined back: "b1
  // 120000 7 D2..." gives "7 D2...".
  z.obsah = casti.mid(2).join(QLatin1Char(' '));
  *znacka = z;
  return true;
}

bool OdstranZnackuUdalosti(const QString& nazov) {
  if (!gGlobalnaDatabaza) return true;
  jet::Database& db = *gGlobalnaDatabaza;
  // A mark that is not there counts as removed, so a repeated removal succeeds.
  return db.DeleteProperty(nazov) || db.lastError().number == jet::kErrItemNotFound;
}

bool LogNaDisku() { return gGlobalnaDatabaza && gGlobalnaDatabaza->IsOpen() && gGlobalnaDatabaza->SyncLog(); }

UlozenieRiadku UlozRiadokUdalosti(qint32 adresa, const QDateTime& cas, const QString& id, const QString& nazov,
                                  const QString& obsah) {
  if (!gGlobalnaDatabaza) return UlozenieRiadku::Nezapisany;
  jet::Database& db = *gGlobalnaDatabaza;
  QString chyba;
  if (!ZapisRiadokUdalosti(adresa, cas, id, nazov, obsah, &chyba)) {
    HlasPoruchuUkladania(DruhPoruchyUkladania::Databaza, chyba);
    return UlozenieRiadku::Nezapisany;
  }
  if (!LogNaDisku()) {
    // As the polling's own flush: a stall of the log's, ended only by a
    // flush that holds; for want of room the database's too, ended only by
    // a row stored again (a flush goes through on a full disk once the log
    // has nothing left to write).
    const jet::Error e = db.lastError();
    HlasPoruchuUkladania(DruhPoruchyUkladania::LogNaDisku, e.description);
    if (e.number == jet::kErrDiskFull) HlasPoruchuUkladania(DruhPoruchyUkladania::Databaza, e.description);
    // The row is committed by now and only its flush is owed: a caller that stored it again would
    // have it twice.
    return UlozenieRiadku::MimoDisku;
  }
  HlasUspesneUkladanie(DruhPoruchyUkladania::Databaza);
  HlasUspesneUkladanie(DruhPoruchyUkladania::LogNaDisku);
  return UlozenieRiadku::NaDisku;
}

namespace {
// A removal the disk refused is tried again this long after.
constexpr qint64 kOdstupPokusovMs = 1000;
}  // namespace

void NeodpovedanaUdalost::Spojenie(qint64 terazMs) {
  if (!spojenieMs_) spojenieMs_ = terazMs;
}

void NeodpovedanaUdalost::Tik(qint64 terazMs) {
  // Until Spojenie is called no window runs. With a first exchange at 10000 and a window of 8000,
  // the mark stops counting at the first tick from 18000 on.
  if (staraMozna_ && !prvaPrisla_ && spojenieMs_ && terazMs - *spojenieMs_ >= oknoMs_) {
    // Nothing came within the window: a stopped run's event does not come.
    staraMozna_ = false;
    odstranit_ = true;
  }
  SkusOdstranit(terazMs);
}

void NeodpovedanaUdalost::SkusOdstranit(qint64 terazMs) {
  // `terazMs` must come from the same monotonic clock as platform::ElapsedMs(), which Koniec
  // passes here.
  if (odstranit_ && terazMs >= dalsiPokusMs_ && !Odstran()) dalsiPokusMs_ = terazMs + kOdstupPokusovMs;
}

bool NeodpovedanaUdalost::StaraZnacka(const QString& obsah, std::optional<ZnackaUdalosti>* znacka) {
  znacka->reset();
  if (!staraMozna_ || vlastna_) return true;
  std::optional<ZnackaUdalosti> z;
  if (!CitajZnackuUdalosti(nazov_, &z)) return false;
  if (z && z->obsah == obsah) *znacka = z;
  return true;
}

void NeodpovedanaUdalost::Zapisana(bool soZnackou) {
  staraMozna_ = false;
  prvaPrisla_ = true;
  if (soZnackou) {
    vlastna_ = true;
    // The new mark replaced the old one under the same name, so a removal still pending is called
    // off; the next tick would otherwise delete the mark just written.
    odstranit_ = false;
  }
  if (!VTejtoDatabaze()) databazy_ << gCestaGlobalnejDatabazy;
}

void NeodpovedanaUdalost::NaDisku() { HlasUspesneUkladanie(DruhPoruchyUkladania::LogNaDisku); }

bool NeodpovedanaUdalost::VTejtoDatabaze() const { return databazy_.contains(gCestaGlobalnejDatabazy); }

void NeodpovedanaUdalost::Koniec() {
  databazy_.clear();
  // With neither a stopped run's mark possible nor one of this run's, nothing new is asked for; a
  // removal already pending stays so.
  if (staraMozna_ || vlastna_) odstranit_ = true;
  staraMozna_ = false;
  prvaPrisla_ = true;
  SkusOdstranit(platform::ElapsedMs());
}

bool NeodpovedanaUdalost::Odstran() {
  if (!vlastna_) {
    // Another run's mark, if the database holds one: looked at first, so
    // that a start with none writes nothing.
    std::optional<ZnackaUdalosti> z;
    if (!CitajZnackuUdalosti(nazov_, &z)) return false;
    if (!z) {
      odstranit_ = false;
      return true;
    }
  }
  if (!OdstranZnackuUdalosti(nazov_)) return false;
  odstranit_ = false;
  vlastna_ = false;
  return true;
}
