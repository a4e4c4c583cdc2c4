// Saving a key: the checks in their order with their messages and focus, and
// what one transaction writes.

#include <QSignalSpy>

#include "KeysFixture.h"
#include "common/FotkaMajitela.h"
#include "keys/OznamyKlucov.h"
#include "keys/UlozenieKluca.h"

namespace keystest {
namespace {

using Priradenie = UdajeKluca::Priradenie;

// Fixture for saving keys: devices 3 and 7 and two owner groups exist, while the key register
// starts empty. Tests build a valid key with novy(), spoil or extend it, save it and read the
// tables back through the helpers.
class KeySaveTest : public KeysTest {
 public:
  void SetUp() override {
    KeysTest::SetUp();
    device(3, QStringLiteral("Vchod"));
    device(7, QStringLiteral("Garáž"));
    sql(QStringLiteral("INSERT INTO skupiny_majitelov_klucov (nazov_skupiny) VALUES ('Byt 1')"));
    sql(QStringLiteral("INSERT INTO skupiny_majitelov_klucov (nazov_skupiny) VALUES ('Správa')"));
  }
  // Gives the smallest key that passes every check without a question. It leaves the novy flag and
  // the kind of assignment at their defaults, which the tests use as a new key assigned to groups.
  UdajeKluca novy(const QString& id) {
    UdajeKluca u;
    u.identifikator = id;
    u.meno = QStringLiteral("Anna");
    u.skupiny = {QStringLiteral("Byt 1")};
    return u;
  }
  // Saves; the controls the checks sent the focus to, in order.
  bool save(const UdajeKluca& u, std::vector<PoleKluca>* fokus = nullptr, QString* id = nullptr) {
    // Collected afresh for each save, so the caller's list is replaced and never holds entries of
    // an earlier call.
    std::vector<PoleKluca> f;
    const bool ok = UlozKluc(
        u, [&](PoleKluca p) { f.push_back(p); }, id);
    if (fokus) *fokus = f;
    return ok;
  }
  QStringList memberships(const QString& id) {
    return column(QStringLiteral("SELECT nazov_skupiny FROM kluce_v_skupinach WHERE identifikator_kluca = ? "
                                 "ORDER BY nazov_skupiny"),
                  {id});
  }
  // Gives one text per device, address and zone code joined by a colon: address 3 with code 5
  // reads as "3:5". Sorting by address makes the result independent of the order of insertion.
  QStringList direct(const QString& id) {
    return column(QStringLiteral("SELECT sietova_adresa & ':' & kod_povolenych_casovych_zon FROM "
                                 "kluce_na_zariadeniach_priamo WHERE identifikator_kluca = ? ORDER BY sietova_adresa"),
                  {id});
  }
};

TEST_F(KeySaveTest, NewKeyIsStoredTrimmedInLowerCaseWithEveryField) {
  // The spy must exist before the save, because it records only signals emitted after its
  // construction.
  QSignalSpy prekreslenie(&OznamyKlucovSystemu(), &OznamyKlucov::zoznamKlucovZmeneny);
  // The blanks and the capital F are deliberate: the save has to turn this into kKlucA, which is
  // what the returned identifier, the signal and the row are compared with.
  UdajeKluca u = novy(QStringLiteral("  010203040506070F "));
  u.meno = QStringLiteral(" Anna Nová ");
  u.poradoveCislo = QStringLiteral(" 3 ");
  u.cisloBytu = QStringLiteral(" 12 ");
  u.poschodie = QStringLiteral("2 ");
  u.poznamka = QStringLiteral(" vrátnička ");
  u.alarm = u.navsteva = u.pravoNaHlasovanie = true;
  u.rozhodovaciModul = true;
  // Choice 1 with the module switched on is stored as 2 in rozhodovaci_modul; a key without the
  // module has 0 there.
  u.volbaRozhodovaciehoModulu = 1;
  // The length is given because the data begins with a zero byte; without it QByteArray would take
  // the literal as an empty string.
  u.fotka = ZlozZaznamFotky({QStringLiteral("jpeg"), QByteArray("\x00\x01\xff", 3)});
  u.skupiny = {QStringLiteral("Správa"), QStringLiteral("Byt 1")};
  QString id;
  ASSERT_TRUE(save(u, nullptr, &id));
  EXPECT_EQ(id, kKlucA);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(gZmenaPriradeniaKlucov);
  ASSERT_EQ(prekreslenie.size(), 1);
  EXPECT_EQ(prekreslenie[0][0].toString(), kKlucA);

  auto rs = gGlobalnaDatabaza->OpenRecordset(QStringLiteral("SELECT * FROM zoznam_klucov"));
  ASSERT_TRUE(rs && !rs->Eof());
  EXPECT_EQ(rs->Fields("identifikator_kluca").toString(), kKlucA);
  EXPECT_EQ(rs->Fields("meno_majitela").toString(), QStringLiteral("Anna Nová"));
  EXPECT_EQ(rs->Fields("poradove_cislo_pre_rovnake_meno").toInt(), 3);
  EXPECT_EQ(rs->Fields("cislo_bytu").toString(), QStringLiteral("12"));
  EXPECT_EQ(rs->Fields("poschodie").toString(), QStringLiteral("2"));
  EXPECT_EQ(rs->Fields("poznamka").toString(), QStringLiteral("vrátnička"));
  EXPECT_EQ(rs->Fields("typ_systemoveho_kluca").toInt(), 0);
  EXPECT_TRUE(rs->Fields("vyvolat_alarm_pri_pouziti_kluca").toBool());
  // This flag and nezaznamenat_udalosti_s_klucom were not set above, so they must come out false
  // beside their neighbours that are true. A mix-up of the columns would show here.
  EXPECT_FALSE(rs->Fields("nezahrnut_do_dochadzky").toBool());
  EXPECT_TRUE(rs->Fields("flag_navsteva").toBool());
  EXPECT_FALSE(rs->Fields("nezaznamenat_udalosti_s_klucom").toBool());
  EXPECT_TRUE(rs->Fields("pravo_na_hlasovanie").toBool());
  EXPECT_EQ(rs->Fields("rozhodovaci_modul").toInt(), 2);
  EXPECT_EQ(rs->Fields("fotka_subor").toString(),
            ZlozZaznamFotky({QStringLiteral("jpeg"), QByteArray("\x00\x01\xff", 3)}));
  EXPECT_EQ(memberships(kKlucA), (QStringList{QStringLiteral("Byt 1"), QStringLiteral("Správa")}));
  EXPECT_TRUE(direct(kKlucA).isEmpty());
}

TEST_F(KeySaveTest, ChecksInOrderWithTheirMessagesAndFocus) {
  // The one key already in the register. It supplies the duplicate identifier and the taken pair
  // of Boris and 3, and the row count below stays at 1 because of it.
  key(kKlucB, QStringLiteral("Boris"), 3);
  const QString dlzka = QStringLiteral("ID kľúča musí mať dĺžku 16 znakov");
  // Each case changes a key that would otherwise be accepted, so the message comes from the change
  // alone. The text is compared as a prefix. The serial number 3000000000 consists of digits only,
  // but lies above 2147483647, the largest 32-bit signed value.
  struct Case {
    const char* name;
    std::function<void(UdajeKluca&)> zmena;
    QString sprava;
    std::optional<PoleKluca> fokus;
  } cases[] = {
      {"short identifier", [](UdajeKluca& u) { u.identifikator = QStringLiteral("0102"); }, dlzka,
       PoleKluca::Identifikator},
      {"wrong checksum comes before everything else",
       [](UdajeKluca& u) {
         // Ends in 0e where kKlucA has 0f. The serial number is wrong as well, so the message that
         // appears tells which check ran first.
         u.identifikator = QStringLiteral("010203040506070e");
         u.poradoveCislo = QStringLiteral("x");
       },
       QStringLiteral("Kontrolná suma kľúča je zlá"), PoleKluca::Identifikator},
      {"existing identifier in another case",
       [](UdajeKluca& u) {
         // The register holds this identifier in lower case, so the check must find it regardless
         // of case. The bad serial number again proves the order.
         u.identifikator = kKlucB.toUpper();
         u.poradoveCislo = QStringLiteral("x");
       },
       QStringLiteral("Už existuje kľúč s identifikátorom:") + kKlucB + QStringLiteral("\r\nBoris"),
       PoleKluca::Identifikator},
      {"serial number with a letter", [](UdajeKluca& u) { u.poradoveCislo = QStringLiteral("3a"); },
       QStringLiteral("Poradové číslo kľúča musí byť číselná hodnota"), PoleKluca::PoradoveCislo},
      {"serial number beyond the field", [](UdajeKluca& u) { u.poradoveCislo = QStringLiteral("3000000000"); },
       QStringLiteral("Poradové číslo kľúča musí byť číselná hodnota"), PoleKluca::PoradoveCislo},
      {"serial number of another key of the owner",
       [](UdajeKluca& u) {
         // The blanks around the name must not hide the clash: the comparison has to use the
         // trimmed name, as the save stores it.
         u.meno = QStringLiteral(" Boris ");
         u.poradoveCislo = QStringLiteral("3");
       },
       QStringLiteral("Už existuje majiteľ kľúča s požadovaným poradovým číslom"), PoleKluca::PoradoveCislo},
      {"decision module without its meaning",
       [](UdajeKluca& u) {
         u.rozhodovaciModul = true;
         // -1 stands for no choice made; with the module switched on that is refused.
         u.volbaRozhodovaciehoModulu = -1;
       },
       QStringLiteral("Treba zvoliť, či tento kľúč na rozhodovacom module znamená Áno/Nie"),
       PoleKluca::RozhodovaciModul},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    boxes.answer(platform::MsgResult::OK);
    UdajeKluca u = novy(kKlucA);
    c.zmena(u);
    std::vector<PoleKluca> fokus;
    EXPECT_FALSE(save(u, &fokus));
    // Exactly one box and one focus change mean that the first failed check ends the save and
    // later ones do not run.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(c.sprava)) << boxes.shown()[0].text.toStdString();
    ASSERT_EQ(fokus.size(), 1u);
    EXPECT_EQ(fokus[0], *c.fokus);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM zoznam_klucov")).toInt(), 1);
  }
  EXPECT_FALSE(gZmenaPriradeniaKlucov);
}

TEST_F(KeySaveTest, AFailedLookUpOfACheckStopsTheSave) {
  // Each check that looks something up, with that look-up failed, while the
  // data would have made it refuse: nothing may pass on a failed read.
  key(kKlucB, QStringLiteral("Boris"), 3);
  // failCall is the database call of the save that fails. For a new key the identifier is looked
  // up first and the serial number second; an existing key skips the identifier look-up, so its
  // serial number is call 1.
  struct Case {
    const char* name;
    bool novy;
    QString identifikator;
    int failCall;
    PoleKluca fokus;
  } cases[] = {
      {"the identifier of a new key", true, kKlucB.toUpper(), 1, PoleKluca::Identifikator},
      {"the serial number of a new key", true, kKlucC, 2, PoleKluca::PoradoveCislo},
      {"the serial number of an existing key", false, kKlucA, 1, PoleKluca::PoradoveCislo},
  };
  // The third case saves kKlucA as an existing key, so it needs a row of its own.
  key(kKlucA, QStringLiteral("Anna"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    boxes.answer(platform::MsgResult::OK);
    UdajeKluca u = novy(c.identifikator);
    u.novy = c.novy;
    // Boris with number 3 belongs to kKlucB. If a failed look-up were taken as "nothing found",
    // the save would go on and store a duplicate.
    u.meno = QStringLiteral("Boris");
    u.poradoveCislo = QStringLiteral("3");
    std::vector<PoleKluca> fokus;
    jet::Database::FailNthCall(c.failCall);
    EXPECT_FALSE(save(u, &fokus));
    // The checks below query the same database, so the fault is switched off before them.
    jet::Database::FailNthCall(0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    // The error number and the critical icon tell a failed read from an ordinary refusal, which
    // shows its own message.
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("3999\r\n"))) << boxes.shown()[0].text.toStdString();
    EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Critical);
    EXPECT_EQ(fokus, std::vector<PoleKluca>{c.fokus});
    // The & operator turns a Null number into an empty text, hence "/Anna/" with nothing after the
    // last slash.
    EXPECT_EQ(column(QStringLiteral("SELECT identifikator_kluca & '/' & meno_majitela & '/' & "
                                    "poradove_cislo_pre_rovnake_meno FROM zoznam_klucov ORDER BY 1")),
              (QStringList{kKlucA + QStringLiteral("/Anna/"), kKlucB + QStringLiteral("/Boris/3")}));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM kluce_v_skupinach")).toInt(), 0);
  }
  EXPECT_FALSE(gZmenaPriradeniaKlucov);
}

TEST_F(KeySaveTest, SerialNumbers) {
  key(kKlucB, QStringLiteral("Anna"));
  // Two keys of one owner may both be without a number; a missing number is stored as missing.
  UdajeKluca u = novy(kKlucA);
  // Blanks alone count as no number. The other key of Anna has none either, and the two must not
  // be taken for a clash.
  u.poradoveCislo = QStringLiteral("  ");
  ASSERT_TRUE(save(u));
  EXPECT_TRUE(value(QStringLiteral("SELECT poradove_cislo_pre_rovnake_meno FROM zoznam_klucov WHERE "
                                   "identifikator_kluca = ?"),
                    {kKlucA})
                  .isNull());
  // Re-saving an existing key with its own number passes.
  u.novy = false;
  u.poradoveCislo = QStringLiteral("4");
  ASSERT_TRUE(save(u));
  // By now the row itself holds 4 for Anna, so the check has to leave out the key being saved, or
  // it would refuse its own number.
  u.poradoveCislo = QStringLiteral(" 4 ");
  ASSERT_TRUE(save(u));
  EXPECT_EQ(value(QStringLiteral("SELECT poradove_cislo_pre_rovnake_meno FROM zoznam_klucov WHERE "
                                 "identifikator_kluca = ?"),
                  {kKlucA})
                .toInt(),
            4);
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(KeySaveTest, EmptyAssignmentIsConfirmed) {
  struct Case {
    Priradenie priradenie;
    QString otazka;
  } cases[] = {
      {Priradenie::DoSkupiny, QStringLiteral("Kľúč nie je zaradený do žiadnej skupiny. Pokračovať?")},
      {Priradenie::NaZariadenie, QStringLiteral("Kľúč nie je priradený na žiadne zariadenie. Pokračovať?")},
  };
  for (const Case& c : cases) {
    // Yes comes last because it stores the key. After No and Cancel the register must be
    // unchanged, or the next save of the same new key would be refused as a duplicate.
    for (auto odpoved : {platform::MsgResult::No, platform::MsgResult::Cancel, platform::MsgResult::Yes}) {
      boxes.clear();
      boxes.answer(odpoved);
      UdajeKluca u = novy(kKlucA);
      u.novy = c.priradenie == Priradenie::DoSkupiny;  // stored by the first case's Yes
      u.priradenie = c.priradenie;
      // novy() puts the key into a group, so the list is emptied to provoke the question; the
      // device list is empty from the start.
      u.skupiny.clear();
      EXPECT_EQ(save(u), odpoved == platform::MsgResult::Yes);
      ASSERT_EQ(boxes.shown().size(), 1u);
      EXPECT_EQ(boxes.shown()[0].text, c.otazka);
      EXPECT_EQ(boxes.shown()[0].buttons, platform::MsgButtons::YesNoCancel);
      EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Question);
      EXPECT_EQ(boxes.shown()[0].defaultButton, 1);
    }
  }
  // Both saves answered with Yes went to the same row: the first inserted it, the second updated
  // it.
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM zoznam_klucov")).toInt(), 1);
  EXPECT_TRUE(memberships(kKlucA).isEmpty());
  EXPECT_TRUE(direct(kKlucA).isEmpty());
}

TEST_F(KeySaveTest, ExistingKeyKeepsOnlyTheVisibleKindOfAssignment) {
  // The stored key has what the save must replace: capital letters, a photo, a group membership
  // and a direct assignment with zone code 9.
  key(kKlucA.toUpper(), QStringLiteral("Anna"), {}, false, false, QStringLiteral("jpg;x"));
  sql(QStringLiteral("INSERT INTO kluce_v_skupinach (identifikator_kluca, nazov_skupiny) VALUES (?, 'Byt 1')"),
      {kKlucA.toUpper()});
  sql(QStringLiteral("INSERT INTO kluce_na_zariadeniach_priamo (identifikator_kluca, sietova_adresa, "
                     "kod_povolenych_casovych_zon) VALUES (?, 3, 9)"),
      {kKlucA.toUpper()});
  voicePrompt(kKlucA.toUpper(), 1);

  UdajeKluca u = novy(kKlucA.toUpper());
  u.novy = false;
  u.priradenie = Priradenie::NaZariadenie;
  // The number before the dash is the device address. Device 3 goes from code 9 to 5 and device 7
  // is new with code 0, so direct() gives "3:5" and "7:0", sorted in spite of the order here.
  u.zariadenia = {{QStringLiteral("7-Garáž"), 0}, {QStringLiteral("3-Vchod"), 5}};
  ASSERT_TRUE(save(u));
  // Stored in lower case now, without photo (none chosen), devices only.
  EXPECT_EQ(column(QStringLiteral("SELECT identifikator_kluca FROM zoznam_klucov")), QStringList{kKlucA});
  EXPECT_EQ(value(QStringLiteral("SELECT fotka_subor FROM zoznam_klucov")).toString(), QString());
  EXPECT_EQ(direct(kKlucA), (QStringList{QStringLiteral("3:5"), QStringLiteral("7:0")}));
  // Read without a condition on purpose: the database matches identifiers regardless of case, so
  // only the returned texts show that both rows are in lower case.
  EXPECT_EQ(column(QStringLiteral("SELECT identifikator_kluca FROM kluce_na_zariadeniach_priamo")),
            (QStringList{kKlucA, kKlucA}));
  EXPECT_TRUE(memberships(kKlucA).isEmpty());
  // The voice prompt keeps its letters and still matches.
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM hlasove_vyzvy WHERE identifikator_kluca = ?"), {kKlucA}).toInt(),
            1);

  // The device list is still filled in u, yet the kind of assignment decides: the group from
  // novy() is written and the direct rows disappear.
  u.priradenie = Priradenie::DoSkupiny;
  ASSERT_TRUE(save(u));
  EXPECT_EQ(memberships(kKlucA), QStringList{QStringLiteral("Byt 1")});
  EXPECT_TRUE(direct(kKlucA).isEmpty());
}

TEST_F(KeySaveTest, FailedTransactionLeavesEverythingAsItWas) {
  key(kKlucA, QStringLiteral("Anna"), 2);
  sql(QStringLiteral("INSERT INTO kluce_v_skupinach (identifikator_kluca, nazov_skupiny) VALUES (?, 'Byt 1')"),
      {kKlucA});
  UdajeKluca u = novy(kKlucA);
  u.novy = false;
  u.meno = QStringLiteral("Zmenená");
  u.priradenie = Priradenie::NaZariadenie;
  // Two devices make two insertions, which gives the eight calls below. No serial number is set in
  // u, so its check adds no look-up before the transaction.
  u.zariadenia = {{QStringLiteral("3-Vchod"), 1}, {QStringLiteral("7-Garáž"), 2}};
  // Begin, open, update, two deletions, two insertions, commit: each may fail.
  for (int n : {1, 2, 3, 4, 5, 6, 7, 8}) {
    SCOPED_TRACE(n);
    boxes.clear();
    boxes.answer(platform::MsgResult::OK);
    jet::Database::FailNthCall(n);
    EXPECT_FALSE(save(u));
    jet::Database::FailNthCall(0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("3999\r\n"))) << boxes.shown()[0].text.toStdString();
    EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Critical);
    // The old name, group and empty device list must survive a failure at each step, even at the
    // commit when all changes were already made. The next round relies on this same starting
    // state.
    EXPECT_EQ(value(QStringLiteral("SELECT meno_majitela FROM zoznam_klucov")).toString(), QStringLiteral("Anna"));
    EXPECT_EQ(memberships(kKlucA), QStringList{QStringLiteral("Byt 1")});
    EXPECT_TRUE(direct(kKlucA).isEmpty());
    // A transaction left open would carry over into the next round and shift what its begin and
    // commit do.
    EXPECT_EQ(gGlobalnaDatabaza->TransactionLevel(), 0);
  }
  EXPECT_FALSE(gZmenaPriradeniaKlucov);
  // An existing-key save of a key that is not in the register fails the same way.
  boxes.clear();
  boxes.answer(platform::MsgResult::OK);
  // A valid identifier without a row: the save opens an empty recordset and reports 3021, the Jet
  // data access error for no current record, instead of inserting the key.
  u.identifikator = kKlucC;
  EXPECT_FALSE(save(u));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("3021\r\n")));
}

}  // namespace
}  // namespace keystest
