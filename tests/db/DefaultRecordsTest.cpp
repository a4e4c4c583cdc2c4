// The rows every database must hold: the three pseudo-keys, the four device
// types and the names of five event codes per device. Missing rows come back,
// existing rows are never changed, nothing is inserted twice.

#include "DbFixture.h"
#include "db/PredvoleneZaznamy.h"

namespace dbtest {
namespace {

class DefaultRecords : public DbTest {
 protected:
  void SetUp() override { createAndOpen(); }
  jet::Database& d() { return *gGlobalnaDatabaza; }

  QStringList rows(const QString& sql) { return Riadky(d(), sql); }
  QStringList keys() {
    return rows(
        "SELECT identifikator_kluca, meno_majitela, typ_systemoveho_kluca, flag_navsteva FROM zoznam_klucov "
        "ORDER BY typ_systemoveho_kluca");
  }
  QStringList types() { return rows("SELECT typ_zariadenia, popis FROM cis_typy_zariadeni ORDER BY typ_zariadenia"); }
  QStringList names() {
    return rows("SELECT sietova_adresa, index_dp, pomenovanie FROM pomenovanie_dp ORDER BY sietova_adresa, index_dp");
  }
  void addDevice(int address) {
    ASSERT_TRUE(d().Execute("INSERT INTO zariadenia (sietova_adresa, typ_zariadenia) VALUES (?, 1)", {address}))
        << d().lastError().description.toStdString();
  }
  static QStringList fiveNames(int address) {
    const QString a = QString::number(address);
    return {a + " | 10 | A", a + " | 11 | B", a + " | 50 | Inicializácia záznamníka", a + " | 51 | Zapnutie",
            a + " | 52 | Vypnutie"};
  }
};

const QStringList kPseudoKeys = {"1111111111111111 | !!! Násilné vlámanie !!! | 1 | false",
                                 "2222222222222222 | !!! Nezabuchnuté dvere !!! | 2 | false",
                                 "EEEEEEEEEEEEEEEE | !!! Reset !!! | 4 | false"};
const QStringList kTypes = {"1 | Štandardný sieťový zámok", "2 | Štandardný objednávač obedov",
                            "3 | Štandardný dochádzkový modul", "4 | Štandardný batériový modul"};

TEST_F(DefaultRecords, NewDatabaseGetsKeysAndTypesAndNoNamesAndASecondRunAddsNothing) {
  EXPECT_EQ(keys(), kPseudoKeys);
  EXPECT_EQ(types(), kTypes);
  EXPECT_TRUE(names().isEmpty());
  DoplnPredvoleneZaznamy();
  EXPECT_EQ(keys(), kPseudoKeys);
  EXPECT_EQ(types(), kTypes);
  EXPECT_TRUE(names().isEmpty());
}

TEST_F(DefaultRecords, DeviceAddedGetsItsFiveNamesOnce) {
  addDevice(7);
  DoplnPredvoleneZaznamy();
  EXPECT_EQ(names(), fiveNames(7));
  DoplnPredvoleneZaznamy();
  EXPECT_EQ(names(), fiveNames(7));

  // A renamed code keeps its name, a deleted one comes back, and a second
  // device gets its own five.
  ASSERT_TRUE(
      d().Execute("UPDATE pomenovanie_dp SET pomenovanie = 'Vchod' WHERE sietova_adresa = 7 AND index_dp = 10"));
  ASSERT_TRUE(d().Execute("DELETE FROM pomenovanie_dp WHERE sietova_adresa = 7 AND index_dp = 51"));
  addDevice(0);
  DoplnPredvoleneZaznamy();
  QStringList expected = fiveNames(0) + fiveNames(7);
  expected[5] = "7 | 10 | Vchod";
  EXPECT_EQ(names(), expected);
}

// Presence is tested ignoring letter case; a present row is never corrected.
TEST_F(DefaultRecords, PresentRowsAreLeftAsTheyAre) {
  ASSERT_TRUE(d().Execute("DELETE FROM zoznam_klucov WHERE typ_systemoveho_kluca = 4"));
  ASSERT_TRUE(
      d().Execute("INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, typ_systemoveho_kluca) "
                  "VALUES ('eeeeeeeeeeeeeeee', 'Reset zámku', 0)"));
  ASSERT_TRUE(d().Execute("UPDATE zoznam_klucov SET meno_majitela = 'Vlámanie' WHERE typ_systemoveho_kluca = 1"));
  ASSERT_TRUE(d().Execute("UPDATE cis_typy_zariadeni SET popis = '' WHERE typ_zariadenia = 3"));
  ASSERT_TRUE(d().Execute("DELETE FROM cis_typy_zariadeni WHERE typ_zariadenia = 2"));
  DoplnPredvoleneZaznamy();
  EXPECT_EQ(rows("SELECT identifikator_kluca, meno_majitela, typ_systemoveho_kluca FROM zoznam_klucov "
                 "ORDER BY identifikator_kluca"),
            (QStringList{"1111111111111111 | Vlámanie | 1", "2222222222222222 | !!! Nezabuchnuté dvere !!! | 2",
                         "eeeeeeeeeeeeeeee | Reset zámku | 0"}));
  EXPECT_EQ(types(), (QStringList{kTypes[0], kTypes[1], "3 | ", kTypes[3]}));
}

// A failing lookup or insert skips only its own row; the next run adds it.
TEST_F(DefaultRecords, FailingStatementSkipsItsRowOnly) {
  ASSERT_TRUE(d().Execute("DELETE FROM zoznam_klucov"));
  ASSERT_TRUE(d().Execute("DELETE FROM cis_typy_zariadeni"));
  jet::Database::FailNthCall(2);  // the lookup of the first pseudo-key (after the BeginTrans)
  DoplnPredvoleneZaznamy();
  jet::Database::FailNthCall(0);
  EXPECT_EQ(keys(), (QStringList{kPseudoKeys[1], kPseudoKeys[2]}));
  EXPECT_EQ(types(), kTypes);
  DoplnPredvoleneZaznamy();
  EXPECT_EQ(keys(), kPseudoKeys);
}

// Every open completes them again.
TEST_F(DefaultRecords, OpenBringsBackDeletedRows) {
  addDevice(12);
  ASSERT_TRUE(d().Execute("DELETE FROM zoznam_klucov"));
  ASSERT_TRUE(d().Execute("DELETE FROM cis_typy_zariadeni"));
  closeGlobal();
  ASSERT_TRUE(OtvorGlobalnuDatabazu(dbPath(), nullptr));
  EXPECT_EQ(keys(), kPseudoKeys);
  EXPECT_EQ(types(), kTypes);
  EXPECT_EQ(names(), fiveNames(12));
}

}  // namespace
}  // namespace dbtest
