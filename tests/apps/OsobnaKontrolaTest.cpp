/*
 * These tests cover the personal check of key owners at one device. SkontrolujStartOsobnejKontroly
 * finds the YES and NO keys of the chosen device or refuses the start with a message.
 * StavOsobnejKontroly then takes the keys applied there one by one: an owner's key shows the data
 * and poses a question, a YES or NO key answers it, and 15 seconds after the last key the
 * invitation is due again. The caller asks NavratNaRade for that moment and confirms it with
 * Pozvanka.
 */
#include "AppsFixture.h"
#include "apps/OsobnaKontrola.h"
#include "apps/ZostavyAplikacii.h"

namespace appstest {
namespace {

const QString kDruhyAno = QStringLiteral("11223344556677ff");

class OsobnaKontrolaTest : public AppsTest {
 public:
  void SetUp() override {
    AppsTest::SetUp();
    station();
    // The flat number is stored with blanks around it, while the expected text has plain "12", so
    // the display must trim it.
    sql(QStringLiteral("UPDATE zoznam_klucov SET poschodie = '3', cislo_bytu = ' 12 ' WHERE identifikator_kluca = ?"),
        {kKlucNovaka});
  }
  // Queues one OK because a refusal shows one box. After a success the unused answer is dropped;
  // after a refusal the box stays for the test to read.
  std::optional<KluceRozhodovania> start(const QStringList& vybrane) {
    boxes.clear();
    boxes.answer(platform::MsgResult::OK);
    auto k = SkontrolujStartOsobnejKontroly(vybrane);
    if (k) boxes.clear();
    return k;
  }
  testing_support::TestClock clock;
};

TEST_F(OsobnaKontrolaTest, TheStartChecksTheDevicesDecisionKeys) {
  // The entries are sorted as text, so "12-" comes before "4-".
  EXPECT_EQ(zostavy::ZaznamyZariadeni(true), (QStringList{"12-Vchod", "4-Vrátnica"}));
  int adresa = 0;
  const auto k = SkontrolujStartOsobnejKontroly({"4-Vrátnica"}, &adresa);
  // The lines below dereference the result, so the test must stop here if the start was refused.
  ASSERT_TRUE(k);
  EXPECT_EQ(k->ano, kKlucAno);
  EXPECT_EQ(k->nie, kKlucNie);
  EXPECT_EQ(adresa, 4);

  int fokus = 0;
  boxes.answer(platform::MsgResult::OK);
  EXPECT_FALSE(SkontrolujStartOsobnejKontroly({}, nullptr, [&] { ++fokus; }));
  EXPECT_EQ(fokus, 1);
  EXPECT_EQ(boxes.texts(), QStringList{"Treba si zvoliť jedno zariadenie, na ktorom bude vykonaná osobná kontrola"});

  // The register holds the YES key, but the device does not.
  EXPECT_FALSE(start({"12-Vchod"}));
  EXPECT_EQ(boxes.texts(), QStringList{"V zozname kľúčov nie je skonfigurovaný kľúč pre rozhodovací modul pripojený "
                                       "k zariadeniu s funkciou ÁNO"});
  // The last argument is the role: 1 for YES, 2 for NO. Being in the register is not enough, as
  // the previous case shows, so the key is also loaded into device 4, which then has two YES keys.
  key(kDruhyAno, QStringLiteral("ÁNO 2"), {}, false, 1);
  loaded(4, kDruhyAno);
  EXPECT_FALSE(start({"4-Vrátnica"}));
  EXPECT_EQ(boxes.texts(), QStringList{"V zozname kľúčov je skonfigurovaných viac kľúčov pre rozhodovací modul "
                                       "pripojený k zariadeniu s funkciou ÁNO"});
}

TEST_F(OsobnaKontrolaTest, OneIdentifierInBothRolesIsRefused) {
  sql(QStringLiteral("DELETE FROM zoznam_klucov WHERE identifikator_kluca = ?"), {kKlucNie});
  // Both roles now have exactly one key, so neither the missing nor the doubled key check applies
  // and the comparison of the two identifiers has to refuse. The identifier is already loaded in
  // device 4.
  key(kKlucAno, QStringLiteral("NIE"), {}, false, 2);  // the same identifier under a second name
  EXPECT_FALSE(start({"4-Vrátnica"}));
  EXPECT_EQ(boxes.texts(), QStringList{"Hlasovací kľúč ÁNO nemôže byť totožný s hlasovacím kľúčom NIE"});
}

TEST_F(OsobnaKontrolaTest, AnInvalidDecisionKeyIsRefused) {
  // Taking the role from the old NO key leaves the one added below as the sole NO key, so its
  // identifier is what gets judged and not the number of keys.
  sql(QStringLiteral("UPDATE zoznam_klucov SET rozhodovaci_modul = 0 WHERE identifikator_kluca = ?"), {kKlucNie});
  key("0000000000000001", QStringLiteral("NIE zlý"), {}, false, 2);
  loaded(4, "0000000000000001");
  EXPECT_FALSE(start({"4-Vrátnica"}));
  EXPECT_EQ(boxes.texts(),
            QStringList{"Treba zadať korektný identifikátor kľúča pri hlasovaní NIE pre zvolené zariadenie"});
}

// The look-up made at every key event searches the register by its key.
TEST_F(OsobnaKontrolaTest, TheKeysDataAreSearchedByTheKey) {
  // SQLite's plan says SEARCH when an index leads to the row and SCAN when the table is read
  // through. The steps are joined so that one search of the text covers the whole plan.
  const QString plan = gGlobalnaDatabaza->QueryPlan(DotazUdajovKluca(), {kKlucNovaka}).join(QLatin1String(" | "));
  EXPECT_TRUE(plan.contains(QLatin1String("SEARCH zoznam_klucov USING INDEX"))) << plan.toStdString();
}

TEST_F(OsobnaKontrolaTest, KeysAtTheStationGetTheirMessagesAndTheReturnAfter15s) {
  StavOsobnejKontroly s(4, kKlucAno, kKlucNie);
  // Floor and flat come from the fixture's update; 2 is the number told apart by equal names.
  const QString udaje = QStringLiteral(
      "Meno: Ján Novák\r\nPoradové číslo: 2\r\nPoschodie: 3\r\nČ.bytu: 12\r\n\r\n(Ak súhlasíte, zvoľte Áno,\r\n"
      "ináč zvoľte Nie)\r\n");
  const QString dakujeme = QStringLiteral("Ďakujeme Vám\r\nza spoluprácu.");

  // Another device: nothing.
  EXPECT_FALSE(s.PrilozenieKluca(12, kKlucNovaka).spracovana);
  EXPECT_FALSE(s.NavratCaka());

  // YES with no question pending: the text stays, the period starts.
  auto r = s.PrilozenieKluca(4, kKlucAno);
  EXPECT_TRUE(r.spracovana);
  // An empty optional means that the shown text is left as it is, which differs from showing an
  // empty text.
  EXPECT_FALSE(r.text);
  EXPECT_FALSE(r.fotkaKluca);
  EXPECT_TRUE(s.NavratCaka());

  // Identifiers are matched without regard to letter case, for owners and for the decision keys
  // alike.
  r = s.PrilozenieKluca(4, kKlucNovaka.toUpper());
  EXPECT_EQ(r.text, udaje);
  EXPECT_TRUE(r.fotkaKluca);
  EXPECT_TRUE(s.OtazkaPolozena());
  r = s.PrilozenieKluca(4, kKlucAno.toUpper());
  EXPECT_EQ(r.text, dakujeme);
  // An answer uses up the question, so a repeated YES has nothing to answer. The NO below
  // therefore needs the owner's key applied first.
  EXPECT_FALSE(s.OtazkaPolozena());
  EXPECT_FALSE(s.PrilozenieKluca(4, kKlucAno).text);  // a second YES shows nothing new

  s.PrilozenieKluca(4, kKlucNovaka);
  EXPECT_EQ(s.PrilozenieKluca(4, kKlucNie).text,
            "Nechajte prosím\r\nv schránke odkaz\r\ns korektnými údajmi.\r\nĎakujeme Vám\r\nza spoluprácu.");

  // An unknown key gets a message and still asks for its photo, but poses no question.
  r = s.PrilozenieKluca(4, "ffffffffffffffff");
  EXPECT_EQ(r.text, "Žiaľ, Váš kľúč\r\nsa nenachádza v databáze");
  EXPECT_TRUE(r.fotkaKluca);
  EXPECT_FALSE(s.OtazkaPolozena());

  // The pseudo-key of the device's own alarm shows its register row.
  EXPECT_EQ(s.PrilozenieKluca(4, "2222222222222222").text,
            "Meno: !!! Nezabuchnuté dvere !!!\r\n\r\n(Ak súhlasíte, zvoľte Áno,\r\nináč zvoľte Nie)\r\n");

  // Every event restarts the 15 s; the first moment after them returns.
  clock.advanceSecs(10);
  // Starts the period anew 10 seconds into the old one. After 14 more seconds the old period would
  // have run out at 24, yet the return is not due.
  s.PrilozenieKluca(4, kKlucNovaka);
  clock.advanceSecs(14);
  EXPECT_FALSE(s.NavratNaRade());
  clock.advanceSecs(1);
  EXPECT_FALSE(s.NavratNaRade());  // exactly 15 s: not later yet
  // The comparison is strict: 15.000 s is too early and 15.001 s is due.
  clock.advanceMs(1);
  EXPECT_TRUE(s.NavratNaRade());
  // The return stays pending until the invitation is confirmed here.
  s.Pozvanka();
  EXPECT_FALSE(s.NavratCaka());
  EXPECT_EQ(TextPozvanky(), "Priložte Váš kľúč\r\nk dotykovej ploche,\r\naby ste mohli\r\npreveriť údaje.");
}

}  // namespace
}  // namespace appstest
