// The queries the program runs for every polled event, and reports over the
// log, stay on their indexes whatever the planner knows of the data: on a new
// database without any statistics (the program gathers none), on an upgraded
// one, and with statistics of a small or a lopsided log. The per-event texts
// are the program's own (polling, online processing, alarms).

#include <QRegularExpression>

#include "DbFixture.h"
#include "db/IndexyDotazov.h"
#include "db/Schema.h"
#include "db/SuboroveOperacie.h"
#include "upgrade/StaraDatabaza.h"

namespace dbtest {
namespace {

struct Dotaz {
  const char* nazov;
  const char* sql;
  QVariantList parametre;
  const char* index;  // the index SQLite must search (a regular expression; names need no escapes)
};

const QDateTime kCas(QDate(2026, 3, 9), QTime(8, 15, 30));
const QString kKluc = QStringLiteral("0123456789abcdef");

// Each query of the road of one key event, as the program writes it.
std::vector<Dotaz> DotazyNaUdalost() {
  return {
      {"polling: the device's communication flag",
       "SELECT komm_ok FROM zariadenia WHERE sietova_adresa = ?",
       {5},
       "__jetidx:zariadenia:idxSietovaAdresa"},
      {"polling: the lock's parameters",
       "SELECT nezaznamenat_udalosti_s_klucami, zamok_je_vystupovy FROM parametre_zamkov WHERE sietova_adresa = ?",
       {5},
       "__jetidx:parametre_zamkov:idxSietovaAdresa"},
      {"polling: the key's rules",
       "SELECT nezaznamenat_udalosti_s_klucom, vyvolat_alarm_pri_pouziti_kluca FROM zoznam_klucov WHERE "
       "identifikator_kluca = ?",
       {kKluc},
       "__jetidx:zoznam_klucov:idxIdentifikatorKluca"},
      {"polling: the device's newest event",
       "SELECT MAX(datumcas) FROM udalosti_s_klucami WHERE sietova_adresa = ?",
       {5},
       "__jetq:udalosti_s_klucami:idxSietovaAdresaDatumCas"},
      {"polling: the duplicate test",
       "SELECT TOP 1 sietova_adresa FROM udalosti_s_klucami WHERE sietova_adresa = ? AND identifikator_kluca = ? AND "
       "smer_vstupu_kod = ? AND datumcas = ?",
       {5, kKluc, 1, kCas},
       // Any of the composite indexes whose second field is the time: the
       // first field and the time, both equal, leave a row or two (the key's
       // index also holds the device and the code: it answers alone).
       R"(__jetq:udalosti_s_klucami:idx\w+DatumCas \(\w+=\? AND datumcas=\?( AND \w+=\?)*\))"},
      {"processing: the device's location",
       "SELECT umiestnenie FROM zariadenia WHERE sietova_adresa = ?",
       {5},
       "__jetidx:zariadenia:idxSietovaAdresa"},
      {"processing: doors opened by the key",
       "SELECT sietova_adresa_na_otvorenie FROM dialkove_ovladanie_vyvolane_prilozenym_klucom WHERE "
       "identifikator_kluca = ?",
       {kKluc},
       "__jetq:dialkove_ovladanie_vyvolane_prilozenym_klucom:idxIdentifikatorKluca"},
      {"processing: the key's alarm",
       "SELECT meno_majitela, poradove_cislo_pre_rovnake_meno, vyvolat_alarm_pri_pouziti_kluca FROM zoznam_klucov "
       "WHERE identifikator_kluca = ?",
       {kKluc},
       "__jetidx:zoznam_klucov:idxIdentifikatorKluca"},
      {"processing: whether the key opens doors",
       "SELECT TOP 1 identifikator_kluca FROM dialkove_ovladanie_vyvolane_prilozenym_klucom WHERE "
       "identifikator_kluca = ?",
       {kKluc},
       "__jetq:dialkove_ovladanie_vyvolane_prilozenym_klucom:idxIdentifikatorKluca"},
      {"processing: whether the key has voice prompts",
       "SELECT TOP 1 identifikator_kluca FROM hlasove_vyzvy WHERE identifikator_kluca = ?",
       {kKluc},
       "__jetidx:hlasove_vyzvy:idxIdentifikatorKluca"},
      {"processing: the key's voice prompts",
       "SELECT * FROM hlasove_vyzvy WHERE identifikator_kluca = ?",
       {kKluc},
       "__jetidx:hlasove_vyzvy:idxIdentifikatorKluca"},
      {"processing: the devices of a voice prompt",
       "SELECT sietova_adresa FROM hlasove_vyzvy_zariadenia WHERE id_hlasovej_vyzvy = ?",
       {3},
       "__jetq:hlasove_vyzvy_zariadenia:idxIdHlasovejVyzvy"},
      {"processing: the presentation list",
       "SELECT identifikator_kluca FROM prezentacia WHERE identifikator_kluca = ?",
       {kKluc},
       "__jetq:prezentacia:idxIdentifikatorKluca"},
      {"processing: the vote of the key",
       "SELECT identifikator_kluca, status FROM hlasovanie WHERE identifikator_kluca = ?",
       {kKluc},
       "__jetidx:hlasovanie:idxIdentifikatorKluca"},
      {"alarms: the alarm of a text",
       "SELECT stav_alarmu FROM alarmy WHERE text_alarmu = ? ORDER BY datumcas_zaradenia",
       {QStringLiteral("5-Brána: Násilné vlámanie")},
       "__jetq:alarmy:idxTextAlarmuDatumCas"},
      {"alarms: ending an alarm",
       "DELETE FROM alarmy WHERE text_alarmu = ?",
       {QStringLiteral("5-Brána: Násilné vlámanie")},
       "__jetq:alarmy:idxTextAlarmuDatumCas"},
      {"alarms: ignored devices",
       "SELECT ignorovat_alarmy FROM zariadenia WHERE sietova_adresa = ?",
       {5},
       "__jetidx:zariadenia:idxSietovaAdresa"},
      {"communication state of a device",
       "SELECT sietova_adresa, umiestnenie, komm_ok FROM zariadenia WHERE sietova_adresa = ?",
       {5},
       "__jetidx:zariadenia:idxSietovaAdresa"},
  };
}

// Reports over the log: a span of time, alone or with one device, one key or
// one event code (the entries of a day).
std::vector<Dotaz> DotazyZaznamov() {
  const QDateTime od(QDate(2026, 3, 1), QTime(0, 0)), po(QDate(2026, 3, 2), QTime(0, 0));
  return {
      {"report: a day",
       "SELECT TOP 100 * FROM udalosti_s_klucami WHERE datumcas >= ? AND datumcas < ? ORDER BY datumcas",
       {od, po},
       "__jetidx:udalosti_s_klucami:idxDatumCas"},
      {"report: a day of one device",
       "SELECT * FROM udalosti_s_klucami WHERE sietova_adresa = ? AND datumcas >= ? AND datumcas < ? ORDER BY datumcas",
       {5, od, po},
       "__jetq:udalosti_s_klucami:idxSietovaAdresaDatumCas"},
      {"report: a month of one key",
       "SELECT * FROM udalosti_s_klucami WHERE identifikator_kluca = ? AND datumcas >= ? AND datumcas < ? ORDER BY "
       "datumcas",
       {kKluc, od.addMonths(-1), po},
       "__jetq:udalosti_s_klucami:idxIdentifikatorKlucaDatumCas"},
      {"report: the entries of a day",
       "SELECT TOP 100 sietova_adresa & '/' & identifikator_kluca, Format(datumcas, 'dd.mm.yyyy hh:nn:ss') FROM "
       "udalosti_s_klucami WHERE datumcas >= #2026-3-1 0:0:0# AND datumcas < #2026-3-2 0:0:0# AND smer_vstupu_kod = 1 "
       "ORDER BY datumcas",
       {},
       "__jetq:udalosti_s_klucami:idxSmerVstupuKodDatumCas"},
      {"journal: one address, newest first",
       "SELECT datumcas, udalost FROM zurnal WHERE sietova_adresa = ? ORDER BY datumcas DESC, rowid DESC",
       {255},
       "__jetq:zurnal:idxSietovaAdresaDatumCas"},
  };
}

class QueryPlan : public DbTest {
 protected:
  // Every step of the query's plan searches the expected index; nothing is
  // scanned and nothing sorted on the side.
  void expectIndexed(jet::Database& d, const char* stav) {
    std::vector<Dotaz> dotazy = DotazyNaUdalost();
    for (Dotaz& q : DotazyZaznamov()) dotazy.push_back(std::move(q));
    for (const Dotaz& q : dotazy) {
      SCOPED_TRACE(std::string(stav) + ": " + q.nazov);
      const QStringList plan = d.QueryPlan(QString::fromUtf8(q.sql), q.parametre);
      ASSERT_FALSE(plan.isEmpty()) << d.lastError().description.toStdString();
      const QString text = plan.join(QLatin1String(" | "));
      const bool index = text.contains(QRegularExpression(QString::fromLatin1(q.index)));
      EXPECT_TRUE(plan[0].startsWith(QLatin1String("SEARCH ")) && index) << text.toStdString();
      EXPECT_FALSE(text.contains(QLatin1String("SCAN "))) << text.toStdString();
      EXPECT_FALSE(text.contains(QLatin1String("TEMP B-TREE"))) << text.toStdString();
    }
  }
};

TEST_F(QueryPlan, EveryQueryOfAnEventSearchesItsIndexInANewDatabase) {
  createAndOpen();
  expectIndexed(*gGlobalnaDatabaza, "new");
  // The layout the database reports is the table version's, without them.
  for (const db::IndexDotazu& i : db::IndexyDotazov()) {
    const auto def = gGlobalnaDatabaza->GetTableDef(i.tabulka);
    ASSERT_TRUE(def);
    EXPECT_EQ(def->indexes.size(), db::TabulkaSchemy(i.tabulka)->indexes.size()) << i.tabulka.toStdString();
    EXPECT_TRUE(gGlobalnaDatabaza->QueryIndexNames(i.tabulka).contains(i.nazov)) << i.nazov.toStdString();
  }
}

TEST_F(QueryPlan, AnUpgradedDatabaseGetsTheIndexesAtItsOpen) {
  upgradetest::VytvorDatabazu2_0(dbPath());
  boxes.answer(MsgResult::Yes);
  ASSERT_TRUE(OtvorGlobalnuDatabazu(dbPath(), nullptr));
  expectIndexed(*gGlobalnaDatabaza, "upgraded");
}

// Statistics of a log where one device and one key hold nearly every event,
// and of one gathered while the log was still small: the plans stay.
TEST_F(QueryPlan, StatisticsOfALopsidedOrSmallLogKeepThePlans) {
  createAndOpen();
  jet::Database& d = *gGlobalnaDatabaza;
  auto fill = [&](int od, int po) {
    ASSERT_TRUE(d.BeginTrans());
    for (int i = od; i < po; ++i) {
      const int adresa = i % 50 == 0 ? 1 + i % 7 : 5;
      const QString kluc = i % 40 == 0 ? QStringLiteral("%1").arg(i % 300, 16, 16, QLatin1Char('0')) : kKluc;
      ASSERT_TRUE(
          d.Execute("INSERT INTO udalosti_s_klucami (sietova_adresa, datumcas, identifikator_kluca, "
                    "smer_vstupu_kod) VALUES (?, ?, ?, ?)",
                    {adresa, kCas.addSecs(-i * 37), kluc, 1 + i % 2}));
      if (i % 100 == 0) {
        ASSERT_TRUE(d.Execute("INSERT INTO alarmy (datumcas_zaradenia, stav_alarmu, text_alarmu) VALUES (?, 3, ?)",
                              {kCas.addSecs(-i), QStringLiteral("Alarm %1").arg(i % 3)}));
      }
    }
    ASSERT_TRUE(d.CommitTrans());
  };
  // Statistics of the log gathered early (a small log), then on the grown,
  // lopsided one.
  fill(0, 30);
  ASSERT_TRUE(d.UpdateStatistics("udalosti_s_klucami"));
  fill(30, 20000);
  expectIndexed(d, "statistics of a small log");
  ASSERT_TRUE(d.UpdateStatistics("udalosti_s_klucami"));
  expectIndexed(d, "statistics of a lopsided log");
}

// The indexes made at the first open of an older file are committed one by
// one: on a year's log each writes hundreds of megabytes into the
// write-ahead log, which must be copied into the file before the next one
// starts. So a call that fails while they are made loses at most the index
// it was making: the others are in the file, the file is sound, and the
// next open makes the one missing.
TEST_F(QueryPlan, AFailedCallWhileTheIndexesAreMadeLosesOnlyTheIndexItWasMaking) {
  {
    auto d = upgradetest::VytvorDatabazu2_0(dbPath("vzor.mdb"));
    ASSERT_TRUE(d);
    ASSERT_TRUE(upgradetest::DoVerzie(*d, upgradetest::VerzieRetazca().last()));
    ASSERT_TRUE(d->Close());
  }
  const auto postavene = [](jet::Database& d) {
    int n = 0;
    for (const db::IndexDotazu& i : db::IndexyDotazov()) n += d.QueryIndexNames(i.tabulka).contains(i.nazov);
    return n;
  };
  const int vsetky = int(db::IndexyDotazov().size());
  for (int n = 1;; ++n) {
    SCOPED_TRACE("call " + std::to_string(n) + " fails");
    db::ZmazDatabazovySubor(dbPath());
    ASSERT_TRUE(QFile::copy(dbPath("vzor.mdb"), dbPath()));
    auto d = raw();
    ASSERT_TRUE(d);
    ASSERT_EQ(postavene(*d), 0);
    jet::Database::FailNthCall(n);
    const bool hotovo = db::DoplnIndexyDotazov(*d);
    const bool zlyhalo = jet::Database::CallsSinceFailArmed() >= n;
    jet::Database::FailNthCall(0);
    if (!zlyhalo) {
      EXPECT_TRUE(hotovo);
      EXPECT_EQ(postavene(*d), vsetky);
      break;
    }
    EXPECT_GE(postavene(*d), vsetky - 1);
    ASSERT_TRUE(d->Close());
    d.reset();
    d = raw();
    ASSERT_TRUE(d);
    EXPECT_EQ(Hodnota(*d, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_TRUE(db::DoplnIndexyDotazov(*d));
    EXPECT_EQ(postavene(*d), vsetky);
  }
}

}  // namespace
}  // namespace dbtest
