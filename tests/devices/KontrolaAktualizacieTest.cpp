// The update-need check: the mark, the zone set and its contents, the keys
// and their codes, the devices each entry examines, and reads that fail.

#include <algorithm>
#include <functional>

#include "DevicesFixture.h"
#include "devices/KontrolaAktualizacie.h"

namespace {

using devicestest::Id;

// Checks when a device is reported as needing an update, by comparing what the assignments call
// for with what the mirrors say was last programmed. SetUp builds one device whose mirrors match,
// and the tests then change one thing at a time and ask again. Two kinds of run are used: jeden
// asks about device 1 alone, and zbieraj collects the addresses of all devices that differ.
// Changes in the table-driven tests are made inside a transaction and rolled back, so each case
// starts from the same matching state.
class KontrolaAktualizacieTest : public devicestest::DevicesTest {
 public:
  // Device 1, zones 1 and 3 enabled and mirrored, two keys programmed as meant.
  void SetUp() override {
    DevicesTest::SetUp();
    zone(1, 7 * 3600, 17 * 3600);
    // Zone 2 is defined but not enabled by the mask, so its absence from the mirror is no
    // difference.
    zone(2, 0, 86399, true, 2);
    zone(3, 8 * 3600, 12 * 3600, false, 1, true, false);
    device(1, 1);
    // Bit n-1 of the mask stands for zone n: 5 is 1 + 4, so zones 1 and 3 are enabled.
    params(1, 5);
    // The mirror row is copied from the system zone, so the zones have to be inserted first.
    mirrorZone(1, 1);
    mirrorZone(1, 3);
    direct(1, Id(1), 1);
    member(Id(2), QStringLiteral("Skupina"));
    groupOn(1, QStringLiteral("Skupina"), 5);
    // The mirror holds the effective codes: 5 & 1 = 1 for the direct key and 5 & 5 = 5 for the key
    // in the group.
    mirrorKey(1, Id(1), 1);
    mirrorKey(1, Id(2), 5);
  }
  bool jeden() {
    ParametreKontrolyAktualizacie p;
    p.sietovaAdresa = 1;
    return SkontrolujPotrebuAktualizacie(p).trebaAktualizovat;
  }
  std::vector<int> zbieraj() {
    ParametreKontrolyAktualizacie p;
    // Without this flag a run over several devices stops at the first one that differs.
    p.zbierat = true;
    return SkontrolujPotrebuAktualizacie(p).adresy;
  }
};

TEST_F(KontrolaAktualizacieTest, ADeviceMatchingItsMirrorsIsUpToDate) {
  EXPECT_FALSE(jeden());
  EXPECT_TRUE(zbieraj().empty());
  // Nothing enabled, nothing assigned, nothing mirrored: up to date as well.
  device(2, 1);
  params(2, 0);
  EXPECT_TRUE(zbieraj().empty());
}

TEST_F(KontrolaAktualizacieTest, EveryDifferenceMakesTheDeviceNeedAnUpdate) {
  // Each statement breaks one part of the match. Setting the group code to 4, for example, makes
  // key 2's code 5 & 4 = 4 while its mirror still says 5. An empty mirror field counts as
  // different from a value, a doubled row as different from a single one, and identifiers are
  // compared with letter case.
  const std::vector<std::pair<const char*, QString>> zmeny = {
      {"the mark", "UPDATE zariadenia SET treba_aktualizovat = True WHERE sietova_adresa = 1"},
      {"extra mirror zone",
       "INSERT INTO aktualne_casove_zony_na_zariadeniach (sietova_adresa, poradove_cislo, "
       "od_sekundy, do_sekundy, dvere_otvorene_flag) VALUES (1, 2, 0, 86399, True)"},
      {"missing mirror zone", "DELETE FROM aktualne_casove_zony_na_zariadeniach WHERE poradove_cislo = 3"},
      {"doubled mirror zone",
       "INSERT INTO aktualne_casove_zony_na_zariadeniach SELECT * FROM "
       "aktualne_casove_zony_na_zariadeniach WHERE poradove_cislo = 1"},
      {"zone no longer defined", "DELETE FROM casove_zony_systemu WHERE poradove_cislo = 3"},
      {"zone end changed", "UPDATE casove_zony_systemu SET do_sekundy = 100 WHERE poradove_cislo = 1"},
      {"zone day set changed", "UPDATE casove_zony_systemu SET dni_v_tyzdny_kod = 2 WHERE poradove_cislo = 3"},
      {"zone entry flag changed", "UPDATE casove_zony_systemu SET zakazany_vstup = False WHERE poradove_cislo = 3"},
      {"empty mirror field against a value",
       "UPDATE aktualne_casove_zony_na_zariadeniach SET dni_v_tyzdny_kod = Null WHERE poradove_cislo = 3"},
      {"mask changed", "UPDATE parametre_zamkov SET kod_povolenych_casovych_zon = 1 WHERE sietova_adresa = 1"},
      {"wanted key missing from mirror",
       "DELETE FROM aktualne_kluce_na_zariadeniach WHERE kod_povolenych_casovych_zon = 5"},
      {"extra key in mirror",
       QStringLiteral("INSERT INTO aktualne_kluce_na_zariadeniach VALUES (1, '%1', 1)").arg(Id(9))},
      {"code differs", "UPDATE priradenie_zariadeni_ku_skupinam SET kod_povolenych_casovych_zon = 4"},
      {"empty mirror code", "UPDATE aktualne_kluce_na_zariadeniach SET kod_povolenych_casovych_zon = Null"},
      {"identifier letter case differs",
       QStringLiteral("UPDATE aktualne_kluce_na_zariadeniach SET identifikator_kluca = '%1' WHERE "
                      "kod_povolenych_casovych_zon = 1")
           .arg(Id(1).toUpper())},
  };
  for (const auto& [nazov, zmena] : zmeny) {
    SCOPED_TRACE(nazov);
    ASSERT_TRUE(gGlobalnaDatabaza->BeginTrans());
    sql(zmena);
    EXPECT_TRUE(jeden());
    EXPECT_EQ(zbieraj(), std::vector<int>{1});
    gGlobalnaDatabaza->Rollback();
    // Shows that the rollback restored the matching state, so the next case is judged on its own
    // change alone.
    ASSERT_FALSE(jeden());
  }
}

TEST_F(KontrolaAktualizacieTest, ADeviceRecordedAsTakingNoZonesIsComparedOnItsKeysOnly) {
  // The zone mirror as a run that sent no zones leaves it.
  sql(QStringLiteral("DELETE FROM aktualne_casove_zony_na_zariadeniach"));
  // A single row numbered 0 records that the device took no zones. The mask still enables zones 1
  // and 3, but their absence from the mirror is then no difference.
  sql(
      QStringLiteral("INSERT INTO aktualne_casove_zony_na_zariadeniach (sietova_adresa, poradove_cislo, od_sekundy, "
                     "do_sekundy, dvere_otvorene_flag, dni_v_tyzdny_kod, zakazany_vstup, zakazany_vystup) VALUES "
                     "(1, 0, 0, 0, False, 0, False, False)"));
  EXPECT_FALSE(jeden()) << "mask 5 against a device that holds no zones";
  EXPECT_TRUE(zbieraj().empty());
  // The exception covers the zones only, and only while the row numbered 0 stands alone: another
  // zone row, a changed key code or the mark still calls for an update.
  const std::vector<std::pair<const char*, QString>> zmeny = {
      {"a zone row beside it",
       "INSERT INTO aktualne_casove_zony_na_zariadeniach (sietova_adresa, poradove_cislo, "
       "od_sekundy, do_sekundy, dvere_otvorene_flag) VALUES (1, 2, 0, 86399, True)"},
      {"code differs", "UPDATE priradenie_zariadeni_ku_skupinam SET kod_povolenych_casovych_zon = 4"},
      {"the mark", "UPDATE zariadenia SET treba_aktualizovat = True WHERE sietova_adresa = 1"},
  };
  for (const auto& [nazov, zmena] : zmeny) {
    SCOPED_TRACE(nazov);
    ASSERT_TRUE(gGlobalnaDatabaza->BeginTrans());
    sql(zmena);
    EXPECT_TRUE(jeden());
    gGlobalnaDatabaza->Rollback();
    ASSERT_FALSE(jeden());
  }
}

TEST_F(KontrolaAktualizacieTest, AKeyBothDirectAndInAGroupIsWantedOnce) {
  // The mirror has one row for this key, so reaching it by two routes must not make it count as
  // two wanted keys.
  member(Id(1), QStringLiteral("Skupina"));  // code 1 & 5, as the mirror holds it
  EXPECT_FALSE(jeden());
  EXPECT_TRUE(zbieraj().empty());
}

TEST_F(KontrolaAktualizacieTest, IdentifiersCodesAndDevicesOfTheMirrorRows) {
  const QString id1 = Id(1), id2 = Id(2);
  const QString ID1 = id1.toUpper();
  ASSERT_NE(ID1, id1);  // the identifier has letters
  // Respells an identifier in one table only, so that assignment and mirror can be made to differ
  // in nothing but letter case.
  const auto kluc = [this](const QString& tabulka, const QString& z, const QString& na) {
    sql(QStringLiteral("UPDATE %1 SET identifikator_kluca = ? WHERE identifikator_kluca = ?").arg(tabulka), {na, z});
  };
  const auto kod = [this](int adresa, const QString& id, const QVariant& k) {
    sql(QStringLiteral("UPDATE aktualne_kluce_na_zariadeniach SET kod_povolenych_casovych_zon = ? WHERE "
                       "sietova_adresa = ? AND identifikator_kluca = ?"),
        {k, adresa, id});
  };
  // Device 2, zones 1 and 2, key 1 direct with code 6 and mirrored with 2.
  const auto druhe = [this, &id1] {
    device(2, 1);
    params(2, 3);
    mirrorZone(2, 1);
    mirrorZone(2, 2);
    direct(2, id1, 6);
    mirrorKey(2, id1, 2);
  };
  struct Pripad {
    const char* nazov;
    std::function<void()> zmena;
    std::vector<int> ocakavane;  // devices that need an update
  };
  const std::vector<Pripad> pripady = {
      {"key assigned and mirrored in upper case",
       [&] {
         kluc(QStringLiteral("kluce_na_zariadeniach_priamo"), id1, ID1);
         kluc(QStringLiteral("aktualne_kluce_na_zariadeniach"), id1, ID1);
       },
       {}},
      {"key assigned in upper case, mirrored in lower case",
       [&] { kluc(QStringLiteral("kluce_na_zariadeniach_priamo"), id1, ID1); },
       {1}},
      {"key both direct and in a group: the direct row's spelling",
       [&] { member(ID1, QStringLiteral("Skupina")); },
       {}},
      {"key both direct and in a group, mirrored in the group's spelling",
       [&] {
         // The group now spells the key in upper case and the direct row in lower case. The direct
         // spelling is the wanted one, so a mirror in the group's spelling differs.
         member(ID1, QStringLiteral("Skupina"));
         kluc(QStringLiteral("aktualne_kluce_na_zariadeniach"), id1, ID1);
       },
       {1}},
      {"no mirror rows at all", [&] { sql(QStringLiteral("DELETE FROM aktualne_kluce_na_zariadeniach")); }, {1}},
      {"an empty group code is no zone, mirrored as 0",
       [&] {
         // An empty group code narrows key 2 to 0, so a mirrored 0 is a match.
         sql(QStringLiteral("UPDATE priradenie_zariadeni_ku_skupinam SET kod_povolenych_casovych_zon = Null"));
         kod(1, id2, 0);
       },
       {}},
      {"an empty group code against an empty mirror code",
       [&] {
         sql(QStringLiteral("UPDATE priradenie_zariadeni_ku_skupinam SET kod_povolenych_casovych_zon = Null"));
         // The wanted code is 0 here as well, but an empty mirror code is not equal to 0, so the
         // device needs an update.
         kod(1, id2, QVariant(QMetaType(QMetaType::Int)));
       },
       {1}},
      {"a second device matching its own rows", druhe, {}},
      {"a second device whose mirror holds the first one's key as well",
       [&] {
         druhe();
         // Key 2 is assigned on device 1 only, so this row is an extra key on device 2. Device 1
         // must not be reported for it.
         mirrorKey(2, id2, 5);
       },
       {2}},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.nazov);
    ASSERT_TRUE(gGlobalnaDatabaza->BeginTrans());
    p.zmena();
    std::vector<int> adresy = zbieraj();
    // Sorted so that the test does not depend on the order in which the devices are examined.
    std::sort(adresy.begin(), adresy.end());
    EXPECT_EQ(adresy, p.ocakavane);
    // jeden looks at device 1 alone, so it must say no when the list is empty or names only device
    // 2.
    EXPECT_EQ(jeden(), p.ocakavane == std::vector<int>{1});
    gGlobalnaDatabaza->Rollback();
  }
}

TEST_F(KontrolaAktualizacieTest, EachEntryExaminesItsOwnDevices) {
  device(7, 4);  // a battery module that differs
  mark(7, true);
  device(8, 1, true, true);  // polling off, differs
  mark(8, true);
  device(5, 1);
  mark(5, true);

  ParametreKontrolyAktualizacie bezBaterii;
  bezBaterii.vrataneBateriovychModulov = false;
  const auto prvy = SkontrolujPotrebuAktualizacie(bezBaterii);
  EXPECT_TRUE(prvy.trebaAktualizovat);
  EXPECT_EQ(prvy.adresy.size(), 1u);  // stops at the first

  // Devices 7 and 8 stay marked, but this run examines neither of them, so the answer turns to no.
  mark(5, false);
  QStringList pocty;  // devices looked at of all, for the progress bar
  EXPECT_FALSE(SkontrolujPotrebuAktualizacie(bezBaterii, {}, [&](int hotovo, int spolu) {
                 pocty << QStringLiteral("%1/%2").arg(hotovo).arg(spolu);
               }).trebaAktualizovat);
  // Progress is reported before each device with the number already done: 0 of 2 for the first, 1
  // of 2 for the second, and no closing 2/2.
  EXPECT_EQ(pocty, QStringList({"0/2", "1/2"}));  // without the battery module 7 and the unpolled 8
  std::vector<int> adresy = zbieraj();
  std::sort(adresy.begin(), adresy.end());
  // Collecting includes battery modules by default, so 7 is named, while the unpolled 8 is still
  // left out.
  EXPECT_EQ(adresy, std::vector<int>{7});

  ParametreKontrolyAktualizacie jedno;
  // A device asked for by address is examined even when its polling is off.
  jedno.sietovaAdresa = 8;
  EXPECT_TRUE(SkontrolujPotrebuAktualizacie(jedno).trebaAktualizovat);
  // No device has this address, and the answer is no rather than a need for an update.
  jedno.sietovaAdresa = 200;
  EXPECT_FALSE(SkontrolujPotrebuAktualizacie(jedno).trebaAktualizovat);
}

TEST_F(KontrolaAktualizacieTest, AFlaggedDeviceIsNotCompared) {
  mark(1, true);
  std::vector<QString> priebeh;
  ParametreKontrolyAktualizacie p;
  p.sietovaAdresa = 1;
  // The mark is read with the device row, which is the first call. A second call would fail, and
  // the count checked below shows that none was made.
  jet::Database::FailNthCall(2);  // a read after the device row would fail
  EXPECT_TRUE(SkontrolujPotrebuAktualizacie(*gGlobalnaDatabaza, p, [&](const QString& t) {
                priebeh.push_back(t);
              }).trebaAktualizovat);
  EXPECT_EQ(jet::Database::CallsSinceFailArmed(), 1);
  jet::Database::FailNthCall(0);
  // The progress text belongs to the comparison, so a marked device produces none.
  EXPECT_TRUE(priebeh.empty());
}

TEST_F(KontrolaAktualizacieTest, AFailedReadCountsAsNeedingAnUpdate) {
  // Each read of the run in turn: the device list, the mask, the system
  // zones, the mirror zones, the assignments and the key mirror.
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    jet::Database::FailNthCall(n);
    // What could not be read cannot be shown to match, so a failure must never pass as up to date.
    EXPECT_TRUE(jeden());
    jet::Database::FailNthCall(n);
    ParametreKontrolyAktualizacie p;
    p.zbierat = true;
    const VysledokKontrolyAktualizacie v = SkontrolujPotrebuAktualizacie(p);
    EXPECT_TRUE(v.trebaAktualizovat);
    // Without the device list no address can be named.
    EXPECT_EQ(v.adresy, n == 1 ? std::vector<int>{} : std::vector<int>{1});
  }
  jet::Database::FailNthCall(0);
  EXPECT_FALSE(jeden());
}

TEST_F(KontrolaAktualizacieTest, ShowsTheDeviceItCompares) {
  sql(QStringLiteral("UPDATE zariadenia SET umiestnenie = 'Vchod' WHERE sietova_adresa = 1"));
  std::vector<QString> priebeh;
  ParametreKontrolyAktualizacie p;
  p.zbierat = true;
  SkontrolujPotrebuAktualizacie(*gGlobalnaDatabaza, p, [&](const QString& t) { priebeh.push_back(t); });
  // The text is the address and the location, given once for the one device compared.
  EXPECT_EQ(priebeh, std::vector<QString>{QStringLiteral("1 Vchod")});
}

}  // namespace
