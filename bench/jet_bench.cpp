// The database layer under the load of the event log, on the program's own
// layout of the log and its indexes: storing events one transaction each (as
// the polling step does) and batched, and translated report queries over a
// million rows. Every case reports wall time: the flush of a commit to disk
// is time the program waits, not CPU time.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "db/IndexyDotazov.h"
#include "db/Schema.h"
#include "platform/jet/Jet.h"

namespace {

using jet::FieldDef;
using jet::FieldType;

constexpr int kEvents = 100000;
constexpr int kBatch = 1000;
constexpr int kBigTable = 1000000;

QString BenchDir() {
  const QByteArray env = qgetenv("KALVORT_BENCH_DIR");
  return env.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(env);
}

// The key-event log as the program has it: the table of the current layout
// with its indexes, and the indexes the program adds for its queries.
std::unique_ptr<jet::Database> NewEventDatabase(QTemporaryDir& dir) {
  auto db = jet::Database::CreateDatabase(dir.filePath(QStringLiteral("bench.mdb")));
  const jet::TableDef* log = db::TabulkaSchemy(QStringLiteral("udalosti_s_klucami"));
  if (!db || !log || !db->CreateTableDef(*log)) return nullptr;
  for (const db::IndexDotazu& i : db::IndexyDotazov())
    if (i.tabulka == log->name && !db->EnsureQueryIndex(i.tabulka, i.nazov, i.polia)) return nullptr;
  return db;
}

const QString kInsert = QStringLiteral(
    "INSERT INTO udalosti_s_klucami (sietova_adresa, datumcas, identifikator_kluca, smer_vstupu_kod) VALUES (?, ?, ?, "
    "?)");

QVariantList EventRow(int i) {
  static const QDateTime start(QDate(2025, 1, 1), QTime(0, 0));
  return {i % 200, start.addSecs(qint64(i) * 30), QStringLiteral("%1").arg(i % 5000, 16, 16, QLatin1Char('0')),
          1 + i % 2};
}

void BM_InsertEventOwnTransaction(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir(BenchDir() + QStringLiteral("/jetbench-XXXXXX"));
    auto db = NewEventDatabase(dir);
    if (!db) {
      state.SkipWithError("cannot create the database");
      return;
    }
    state.ResumeTiming();
    for (int i = 0; i < kEvents; ++i) {
      if (!db->Execute(kInsert, EventRow(i))) {
        state.SkipWithError("insert failed");
        return;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_InsertEventOwnTransaction)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InsertEventBatched(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir(BenchDir() + QStringLiteral("/jetbench-XXXXXX"));
    auto db = NewEventDatabase(dir);
    if (!db) {
      state.SkipWithError("cannot create the database");
      return;
    }
    state.ResumeTiming();
    for (int i = 0; i < kEvents; i += kBatch) {
      db->BeginTrans();
      for (int k = i; k < i + kBatch; ++k) db->Execute(kInsert, EventRow(k));
      db->CommitTrans();
    }
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_InsertEventBatched)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The million-row log the report cases read, built once for all of them.
jet::Database* MillionRowLog() {
  static QTemporaryDir dir(BenchDir() + QStringLiteral("/jetbench-XXXXXX"));
  static std::unique_ptr<jet::Database> db = [] {
    auto d = NewEventDatabase(dir);
    if (!d) return d;
    d->BeginTrans();
    for (int i = 0; i < kBigTable; ++i) d->Execute(kInsert, EventRow(i));
    d->CommitTrans();
    return d;
  }();
  return db.get();
}

// One day's events of one key over a million-row log, through the translator
// (date literals, &, LIKE-free index use) and the date index.
void BM_DayReportOverMillionRows(benchmark::State& state) {
  jet::Database* db = MillionRowLog();
  if (!db) {
    state.SkipWithError("cannot create the database");
    return;
  }
  const QString sql = QStringLiteral(
      "SELECT TOP 100 sietova_adresa & '/' & identifikator_kluca AS kto, Format(datumcas, 'dd.mm.yyyy hh:nn:ss') AS "
      "kedy "
      "FROM udalosti_s_klucami WHERE datumcas >= #2025-3-5 0:0:0# AND datumcas < #2025-3-6 0:0:0# "
      "AND smer_vstupu_kod = 1 ORDER BY datumcas");
  int rows = 0;
  for (auto _ : state) {
    auto rs = db->OpenRecordset(sql, {}, jet::RecordsetType::ForwardOnly);
    rows = 0;
    for (; rs && !rs->Eof(); rs->MoveNext()) {
      benchmark::DoNotOptimize(rs->Fields(0));
      ++rows;
    }
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_DayReportOverMillionRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same count over a whole month by key prefix: a scan of the month's
// rows through the index with the engine's LIKE.
void BM_MonthLikeOverMillionRows(benchmark::State& state) {
  jet::Database* db = MillionRowLog();
  if (!db) {
    state.SkipWithError("cannot create the database");
    return;
  }
  const QString sql = QStringLiteral(
      "SELECT COUNT(*) FROM udalosti_s_klucami WHERE datumcas >= #2025-3-1# AND datumcas < #2025-4-1# "
      "AND identifikator_kluca LIKE '*00a*'");
  for (auto _ : state) {
    auto rs = db->OpenRecordset(sql, {}, jet::RecordsetType::ForwardOnly);
    benchmark::DoNotOptimize(rs ? rs->Fields(0) : QVariant());
  }
}
BENCHMARK(BM_MonthLikeOverMillionRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// The look-ups the polling step makes for each event: a device row by its
// address, read once forward-only and once as an editable Dynaset.
void BM_PollingLookups(benchmark::State& state) {
  QTemporaryDir dir(BenchDir() + QStringLiteral("/jetbench-XXXXXX"));
  auto db = jet::Database::CreateDatabase(dir.filePath(QStringLiteral("bench.mdb")));
  jet::TableDef t;
  t.name = QStringLiteral("zariadenia");
  t.fields = {FieldDef{QStringLiteral("sietova_adresa"), FieldType::Byte, 0, true, false},
              FieldDef{QStringLiteral("nazov"), FieldType::Text, 50, false, true},
              FieldDef{QStringLiteral("komm_ok"), FieldType::Boolean, 0, false, false}};
  t.indexes = {jet::IndexDef{QStringLiteral("PrimaryKey"), {QStringLiteral("sietova_adresa")}, true, true, false}};
  if (!db || !db->CreateTableDef(t)) {
    state.SkipWithError("cannot create the database");
    return;
  }
  db->BeginTrans();
  for (int a = 0; a < 200; ++a) {
    db->Execute(QStringLiteral("INSERT INTO zariadenia (sietova_adresa, nazov) VALUES (?, ?)"),
                {a, QStringLiteral("Dvere %1").arg(a)});
  }
  db->CommitTrans();
  int a = 0;
  for (auto _ : state) {
    a = (a + 7) % 200;
    auto fwd = db->OpenRecordset(QStringLiteral("SELECT komm_ok FROM zariadenia WHERE sietova_adresa = ?"), {a},
                                 jet::RecordsetType::ForwardOnly);
    benchmark::DoNotOptimize(fwd ? fwd->Fields(0) : QVariant());
    auto dyn = db->OpenRecordset(QStringLiteral("SELECT * FROM zariadenia WHERE sietova_adresa = ?"), {a});
    benchmark::DoNotOptimize(dyn ? dyn->Fields(1) : QVariant());
  }
}
BENCHMARK(BM_PollingLookups)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
