// The read-back of key identifiers from a simulated device on a real
// pseudo-terminal: the commands and their index widths, the retry questions
// and the stop, and a register written all or nothing without duplicates.

#include "KeysFixture.h"
#include "bussim/BusSimulator.h"
#include "keys/NacitanieIdentifikatorov.h"
#include "link/KomunikacnyPort.h"
#include "link/PosliPrikaz.h"
#include "link/claComm.h"

namespace keystest {
namespace {

using platform::MsgResult;

const QString kRetryM =
    QString::fromUtf8("Nebola korektná odpoveď na príkaz o zistenie max. počtu identifikátorov.Skúsiť znova?");
const QString kRetryMComma =
    QString::fromUtf8("Nebola korektná odpoveď na príkaz o zistenie max. počtu kľúčov.Skúsiť znova?");
const QString kRetryK =
    QString::fromUtf8("Nebola korektná odpoveď na príkaz o zistenie hodnoty identifikátora.Skúsiť znova?");

class NacitanieIdentifikatorovTest : public KeysTest {
 private:
  testing_support::UlozenyStav<std::unique_ptr<claComm>, int> stavLinky_{gKomunikacnyPort, gPocitadloKomunikacie};

 public:
  void SetUp() override {
    KeysTest::SetUp();
    const QString path = sim.StartPty();
    ASSERT_FALSE(path.isEmpty());
    gKomunikacnyPort = std::make_unique<claComm>();
    gKomunikacnyPort->setPortName(path);
    ASSERT_TRUE(gKomunikacnyPort->OpenPort());
    sim.AddDevice(4, 1);
    sim.SetCapacity(4, 500);
    device(4, QStringLiteral("Vchod"));
    device(6, QStringLiteral("Garáž"));
    for (const char* g : {"Byt 1", "O'Brien"})
      sql(QStringLiteral("INSERT INTO skupiny_majitelov_klucov (nazov_skupiny) VALUES (?)"), {QString::fromUtf8(g)});
  }
  void TearDown() override {
    gKomunikacnyPort.reset();
    sim.Stop();
    KeysTest::TearDown();
  }
  // The device holds these in slots 0, 1, ...
  void holds(const QList<QByteArray>& ids) {
    for (int i = 0; i < ids.size(); ++i) sim.SetKey(4, i, ids[i]);
  }
  QList<QByteArray> sent() {
    QList<QByteArray> out;
    for (const QByteArray& p : sim.Payloads(4)) out << p;
    return out;
  }
  PoziadavkaNacitania toGroups(const QStringList& groups) { return {4, groups, {}}; }
  int count(const QString& table) { return value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }
  // The device answers this command once with these bytes instead.
  static bussim::Fault Replace(const QByteArray& command, const QByteArray& reply) {
    bussim::Fault f;
    f.kind = bussim::FaultKind::Replace;
    f.address = 4;
    f.bytes = reply;
    f.command = command;
    return f;
  }

  bussim::BusSimulator sim;
};

TEST_F(NacitanieIdentifikatorovTest, TheIndexWidthFollowsTheCapacity) {
  const struct {
    int capacity;
    QList<QByteArray> commands;
  } cases[] = {
      {500, {"M?", "K000?", "K001?", "K002?"}},
      {999, {"M?", "K000?", "K001?", "K002?"}},
      {1000, {"M?", "K0000?", "K0001?", "K0002?"}},
      {4000, {"M?", "K0000?", "K0001?", "K0002?"}},
  };
  holds({kKlucA.toLatin1(), kKlucB.toLatin1(), kKlucC.toLatin1()});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.capacity);
    sim.SetCapacity(4, c.capacity);
    sim.ClearLog();
    const VysledokNacitania v = NacitanieIdentifikatorovZoZariadeni(toGroups({QStringLiteral("Byt 1")}));
    EXPECT_TRUE(v.ulozene);
    EXPECT_EQ(sent(), c.commands);
    EXPECT_EQ(v.identifikatory, (QStringList{kKlucA, kKlucB, kKlucC}));
  }
  EXPECT_EQ(gPocitadloKomunikacie, 0);
}

TEST_F(NacitanieIdentifikatorovTest, NewKeysAreAddedAndEveryIdentifierJoinsTheChosenGroupsOnce) {
  // Slot 0 as a lock keeps it (identifier and zone code), slot 1 in upper
  // case, slot 2 a key the register holds under another spelling, slot 3 the
  // first one again.
  key(kKlucC.toUpper(), QStringLiteral("Eva"));
  sql(QStringLiteral("INSERT INTO kluce_v_skupinach (identifikator_kluca, nazov_skupiny) VALUES (?, 'Byt 1')"),
      {kKlucC.toUpper()});
  holds({kKlucA.toLatin1() + "03", kKlucB.toUpper().toLatin1(), kKlucC.toLatin1(), kKlucA.toLatin1()});
  QStringList stav;
  PriebehNacitania priebeh;
  priebeh.stav = [&](const QString& t) { stav << t; };
  VysledokNacitania v =
      NacitanieIdentifikatorovZoZariadeni(toGroups({QStringLiteral("Byt 1"), QStringLiteral("O'Brien")}), priebeh);
  ASSERT_TRUE(v.ulozene);
  EXPECT_EQ(v.novych, 2);
  EXPECT_EQ(v.odmietnutych, 0);
  EXPECT_TRUE(gZmenaPriradeniaKlucov);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(stav.first(), QString::fromUtf8("Zistenie max. počtu identifikátorov"));
  EXPECT_TRUE(stav.contains(QString::fromUtf8("Zistenie identifikátora 4/4")));
  EXPECT_EQ(stav.last(), QString::fromUtf8("Vloženie identifikátora do DB 4/4"));

  // New keys in lower case with every field set; the known one keeps its row and spelling.
  EXPECT_EQ(column(QStringLiteral("SELECT identifikator_kluca & '|' & meno_majitela & '|' & "
                                  "IIf(IsNull(poradove_cislo_pre_rovnake_meno), 'prazdne', 'cislo') & '|' & "
                                  "fotka_subor & '|' & rozhodovaci_modul & '|' & typ_systemoveho_kluca & '|' & "
                                  "pravo_na_hlasovanie FROM zoznam_klucov ORDER BY identifikator_kluca")),
            (QStringList{kKlucA + QStringLiteral("||prazdne||0|0|0"), kKlucB + QStringLiteral("||prazdne||0|0|0"),
                         kKlucC.toUpper() + QStringLiteral("|Eva|prazdne||0|0|0")}));
  const QStringList clenstva{
      kKlucA + QStringLiteral(">Byt 1"),           kKlucA + QStringLiteral(">O'Brien"),
      kKlucB + QStringLiteral(">Byt 1"),           kKlucB + QStringLiteral(">O'Brien"),
      kKlucC.toUpper() + QStringLiteral(">Byt 1"), kKlucC.toUpper() + QStringLiteral(">O'Brien")};
  const QString clenstvaSql = QStringLiteral(
      "SELECT identifikator_kluca & '>' & nazov_skupiny FROM kluce_v_skupinach ORDER BY identifikator_kluca, "
      "nazov_skupiny");
  EXPECT_EQ(column(clenstvaSql), clenstva);
  EXPECT_EQ(count(QStringLiteral("kluce_na_zariadeniach_priamo")), 0);

  // The same read-back again writes nothing new.
  gZmenaPriradeniaKlucov = false;
  v = NacitanieIdentifikatorovZoZariadeni(toGroups({QStringLiteral("Byt 1"), QStringLiteral("O'Brien")}));
  EXPECT_TRUE(v.ulozene);
  EXPECT_EQ(v.novych, 0);
  EXPECT_EQ(column(clenstvaSql), clenstva);
  EXPECT_EQ(count(QStringLiteral("zoznam_klucov")), 3);
}

TEST_F(NacitanieIdentifikatorovTest, DirectAssignmentGetsNoZoneAndInvalidIdentifiersAreSkipped) {
  // An empty slot reads as sixteen F, whose check byte is wrong; "zz" is no hex.
  sim.SetKey(4, 0, kKlucA.toLatin1());
  sim.SetKey(4, 2, "0a0b0c0d0e0fzzbe");
  sim.SetKey(4, 3, kKlucD.toLatin1());  // "M=" counts 3: slots 0-2 are read
  sql(QStringLiteral("INSERT INTO kluce_na_zariadeniach_priamo (identifikator_kluca, sietova_adresa, "
                     "kod_povolenych_casovych_zon) VALUES (?, 6, 5)"),
      {kKlucA});
  boxes.answer(MsgResult::OK);
  const VysledokNacitania v = NacitanieIdentifikatorovZoZariadeni({4, {}, {4, 6}});
  ASSERT_TRUE(v.ulozene);
  EXPECT_EQ(v.identifikatory.size(), 3);
  EXPECT_EQ(v.odmietnutych, 2);
  EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8("Počet odmietnutých identifikátorov: 2")});
  EXPECT_EQ(column(QStringLiteral("SELECT identifikator_kluca FROM zoznam_klucov")), QStringList{kKlucA});
  // The existing row keeps its zones; the missing one comes with code 0.
  EXPECT_EQ(column(QStringLiteral("SELECT sietova_adresa & '/' & kod_povolenych_casovych_zon FROM "
                                  "kluce_na_zariadeniach_priamo ORDER BY sietova_adresa")),
            (QStringList{QStringLiteral("4/0"), QStringLiteral("6/5")}));
}

TEST_F(NacitanieIdentifikatorovTest, AWrongReplyIsAskedAboutAndNoEndsWithNothingWritten) {
  holds({kKlucA.toLatin1(), kKlucB.toLatin1()});
  // "M?": a reply that is no count, then one without a comma, then a count
  // beyond the capacity; each time Yes or Cancel asks again.
  sim.AddFault(Replace("M?", "X=1"));
  sim.AddFault(Replace("M?", "M=2"));
  sim.AddFault(Replace("M?", "M=600,500"));
  // "K001?": 15 characters, then the reply for another index; No ends it.
  sim.AddFault(Replace("K001?", "K001=0a0b0c0d0e0f10b"));
  sim.AddFault(Replace("K001?", QByteArray("K002=") + kKlucB.toLatin1()));
  boxes.answer(MsgResult::Yes).answer(MsgResult::Cancel).answer(MsgResult::Yes);
  boxes.answer(MsgResult::Yes).answer(MsgResult::No);
  PriebehNacitania priebeh;
  priebeh.prerusene = [] { return false; };
  const VysledokNacitania v = NacitanieIdentifikatorovZoZariadeni(toGroups({QStringLiteral("Byt 1")}), priebeh);
  EXPECT_FALSE(v.ulozene);
  EXPECT_EQ(boxes.texts(), (QStringList{kRetryM, kRetryMComma, kRetryM, kRetryK, kRetryK}));
  for (const auto& b : boxes.shown()) {
    EXPECT_EQ(b.buttons, platform::MsgButtons::YesNoCancel);
    EXPECT_EQ(b.icon, platform::MsgIcon::Exclamation);
    EXPECT_EQ(b.defaultButton, 0);
  }
  EXPECT_EQ(sent(), (QList<QByteArray>{"M?", "M?", "M?", "M?", "K000?", "K001?", "K001?"}));
  EXPECT_EQ(count(QStringLiteral("zoznam_klucov")), 0);
  EXPECT_EQ(count(QStringLiteral("kluce_v_skupinach")), 0);
  EXPECT_FALSE(gZmenaPriradeniaKlucov);
  EXPECT_EQ(gPocitadloKomunikacie, 0);
}

TEST_F(NacitanieIdentifikatorovTest, ASilentDeviceAndAStopEndTheReadingWithNothingWritten) {
  holds({kKlucA.toLatin1(), kKlucB.toLatin1()});
  // No reply at all (three tries) is a wrong reply.
  bussim::Fault ticho;
  ticho.kind = bussim::FaultKind::NoAnswer;
  ticho.address = 4;
  ticho.count = 3;
  sim.AddFault(ticho);
  boxes.answer(MsgResult::No);
  EXPECT_FALSE(NacitanieIdentifikatorovZoZariadeni(toGroups({QStringLiteral("Byt 1")})).ulozene);
  EXPECT_EQ(boxes.texts(), QStringList{kRetryM});
  EXPECT_EQ(sent(), (QList<QByteArray>{"M?", "M?", "M?"}));

  // A stop asked for while "K000?" waits ends the reading after it.
  boxes.clear();
  sim.ClearLog();
  int odpovedi = 0;
  PriebehNacitania priebeh;
  priebeh.prerusene = [&] { return ++odpovedi == 2; };
  const VysledokNacitania v = NacitanieIdentifikatorovZoZariadeni(toGroups({QStringLiteral("Byt 1")}), priebeh);
  EXPECT_FALSE(v.ulozene);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(sent(), (QList<QByteArray>{"M?", "K000?"}));
  EXPECT_EQ(count(QStringLiteral("zoznam_klucov")), 0);
  EXPECT_EQ(gPocitadloKomunikacie, 0);
}

TEST_F(NacitanieIdentifikatorovTest, ADatabaseFailureRollsTheWholeRunBack) {
  holds({kKlucA.toLatin1(), kKlucB.toLatin1()});
  boxes.answer(MsgResult::OK);
  // Begin, then per identifier: its lookup and insert, the group's lookup and
  // insert; the fault hits the second identifier's lookup.
  jet::Database::FailNthCall(6);
  const VysledokNacitania v = NacitanieIdentifikatorovZoZariadeni(toGroups({QStringLiteral("Byt 1")}));
  jet::Database::FailNthCall(0);
  EXPECT_FALSE(v.ulozene);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("3999\r\n")));
  EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Critical);
  EXPECT_EQ(count(QStringLiteral("zoznam_klucov")), 0);
  EXPECT_EQ(count(QStringLiteral("kluce_v_skupinach")), 0);
  EXPECT_EQ(gGlobalnaDatabaza->TransactionLevel(), 0);
  EXPECT_FALSE(gZmenaPriradeniaKlucov);
}

TEST_F(NacitanieIdentifikatorovTest, AnEmptyDeviceCommitsAnEmptyRun) {
  const VysledokNacitania v = NacitanieIdentifikatorovZoZariadeni(toGroups({QStringLiteral("Byt 1")}));
  EXPECT_TRUE(v.ulozene);
  EXPECT_EQ(sent(), QList<QByteArray>{"M?"});
  EXPECT_TRUE(gZmenaPriradeniaKlucov);
}

TEST(PlatnyPocetIdentifikatorov, TheCountMustFitTheCapacity) {
  EXPECT_EQ(PlatnyPocetIdentifikatorov("M=3,500")->pocet, 3);
  EXPECT_EQ(PlatnyPocetIdentifikatorov("M=3,500")->kapacita, 500);
  EXPECT_EQ(PlatnyPocetIdentifikatorov("M=0,0")->pocet, 0);
  EXPECT_EQ(PlatnyPocetIdentifikatorov("M=x,y")->pocet, 0);  // no digits read as 0
  EXPECT_FALSE(PlatnyPocetIdentifikatorov("M=501,500"));
  EXPECT_FALSE(PlatnyPocetIdentifikatorov("M=10001,20000"));
  EXPECT_EQ(PlatnyPocetIdentifikatorov("M=10000,99999999999999999999")->pocet, 10000);
  EXPECT_FALSE(PlatnyPocetIdentifikatorov("M=3"));
  EXPECT_FALSE(PlatnyPocetIdentifikatorov("K=3,4"));
  EXPECT_FALSE(PlatnyPocetIdentifikatorov(""));
}

}  // namespace
}  // namespace keystest
