// The live voting's rules: the panel's texts, the presentation start with its
// topic list, the voter choice, the protocol and the secret ballot.

#include <sqlite3.h>

#include <QDir>
#include <QTest>
#include <cerrno>
#include <functional>

#include "VotingFixture.h"
#include "apps/ModuleHlasovanie.h"
#include "apps/ZostavyAplikacii.h"
#include "bussim/BusSimulator.h"
#include "link/KomunikacnyPort.h"
#include "link/PosliPrikaz.h"
#include "link/StavVypytovania.h"
#include "link/VotingState.h"
#include "link/Vypytovanie.h"
#include "link/claComm.h"
#include "support/FailingDisk.h"

namespace votingtest {
namespace {

const QString kA = QStringLiteral("010203040506070F");
const QString kB = QStringLiteral("0A0B0C0D0E0F10BE");
const QString kC = QStringLiteral("AABBCCDDEEFF0021");
const QString kD = QStringLiteral("11223344556677FF");

// The bus simulator on a pseudo-terminal as the program's bus port, for as
// long as the object lives, and the polling stepped on the test's clock.
class Zbernica {
  testing_support::UlozenyStav<std::unique_ptr<claComm>, int, QDateTime, bool, bool> stav_{
      gKomunikacnyPort, gPocitadloKomunikacie, gCasSynchronizacie, gPrvyCyklusVypytovania, gNacitavanieStarychZaznamov};

 public:
  explicit Zbernica(testing_support::TestClock& hodiny) : hodiny_(hodiny) {
    gCasSynchronizacie = QDateTime(QDate(2100, 1, 1), QTime(0, 0));
    VynulujVypytovanie();
    const QString cesta = sim.StartPty();
    EXPECT_FALSE(cesta.isEmpty());
    gKomunikacnyPort = std::make_unique<claComm>();
    gKomunikacnyPort->setPortName(cesta);
    EXPECT_TRUE(gKomunikacnyPort->OpenPort()) << gKomunikacnyPort->Err().description.toStdString();
  }
  ~Zbernica() {
    VynulujVypytovanie();
    ZahodOdlozeneUkazovatele();  // the replies held in memory alone too
    gKomunikacnyPort.reset();
  }
  // Polling steps, the clock moved on a little at each, until the condition
  // holds; false when it did not within a few seconds.
  bool vypytujKym(const std::function<bool()>& hotovo) {
    for (int i = 0; i < 3000 && !hotovo(); ++i) {
      hodiny_.advanceMs(5);
      KrokVypytovania();
      QTest::qWait(1);
    }
    return hotovo();
  }
  bussim::BusSimulator sim;

 private:
  testing_support::TestClock& hodiny_;
};

class ModuleHlasovanieTest : public VotingTest {
 public:
  QStringList topics() {
    QStringList t;
    for (int i = 1; i <= 10; ++i) t << gIniSubor.IniString(QStringLiteral("TEMY_HLASOVANI"), QString::number(i));
    return t;
  }
  void setTopics(const QStringList& t) {
    for (int i = 0; i < t.size(); ++i) ini(QString::number(i + 1).toLatin1().constData(), t[i], "TEMY_HLASOVANI");
  }
  // "<file> holds <identifier>" for each file of the program folder that holds
  // one of the identifiers in its bytes, in whatever letter case.
  QStringList foundInTheFiles(const QStringList& identifikatory) {
    QStringList najdene;
    const QStringList subory = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_TRUE(subory.contains(QStringLiteral("kalvort.mdb"))) << subory.join(' ').toStdString();
    for (const QString& nazov : subory) {
      const QByteArray obsah = folder.read(nazov).toLower();
      for (const QString& id : identifikatory)
        if (obsah.contains(id.toLower().toLatin1())) najdene << nazov + QStringLiteral(" holds ") + id;
    }
    return najdene;
  }
};

TEST_F(ModuleHlasovanieTest, ThePanelFollowsTheStateWithItsTextsAndButtons) {
  ini("1", QStringLiteral("Rozpočet"), "TEMY_HLASOVANI");
  presentee(kA);
  presentee(kB);
  voter(kA, 0);
  const QString tema = QStringLiteral("Téma: Rozpočet");
  struct Case {
    const char* stored;
    QString tema, stav, log;
    bool prezentacia, ukonceniePrezentacie, zaciatokHlasovania, ukoncenieHlasovania;
  } cases[] = {
      {"", {}, QStringLiteral("Neprebieha hlasovanie"), {}, true, false, false, false},
      {"0", {}, QStringLiteral("Neprebieha hlasovanie"), {}, true, false, false, false},
      {"nie", {}, QStringLiteral("Neprebieha hlasovanie"), {}, true, false, false, false},
      {"1", tema, QStringLiteral("PREZENTÁCIA"), QStringLiteral("Počet prezentovaných: 2\r\n"), false, true, false,
       true},
      {"2", tema, QStringLiteral("Prezentácia ukončená"), QStringLiteral("Počet prezentovaných: 2\r\n"), false, false,
       true, true},
      {"3", tema, QStringLiteral("PREBIEHA HLASOVANIE"),
       QStringLiteral("Prezentovali sa: 1\r\nZ toho ešte nehlasovali:    1 - 100,00%\r\n\r\nÁno:    0 -   0,00%\r\n"
                      "Nie:    0 -   0,00%\r\n"),
       false, false, false, true},
      // Outside 0 to 3: the topic, no state, only the ending button.
      {"7", tema, {}, {}, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    ini("STATUS_HLASOVACIEHO_SYSTEMU", QString::fromLatin1(c.stored));
    const TextPanelaHlasovania t = VypisStavuHlasovania();
    EXPECT_EQ(t.tema, c.tema);
    EXPECT_EQ(t.stav, c.stav);
    EXPECT_EQ(t.log, c.log);
    EXPECT_EQ(t.prezentacia, c.prezentacia);
    EXPECT_EQ(t.ukonceniePrezentacie, c.ukonceniePrezentacie);
    EXPECT_EQ(t.zaciatokHlasovania, c.zaciatokHlasovania);
    EXPECT_EQ(t.ukoncenieHlasovania, c.ukoncenieHlasovania);
  }
  ini("TAJNE_HLASOVANIE", QStringLiteral("TRUE"));
  state(1);
  EXPECT_EQ(VypisStavuHlasovania().tema, QStringLiteral("Téma: Rozpočet\n(Tajné hlasovanie)"));
}

TEST_F(ModuleHlasovanieTest, TheCountsLineUpInFixedFieldsWithADecimalComma) {
  state(3);
  int n = 0;
  const auto voters = [&](int pocet, int status) {
    for (int i = 0; i < pocet; ++i) voter(QStringLiteral("%1").arg(++n, 16, 10, QLatin1Char('0')), status);
  };
  voters(2, 0);
  voters(5, 1);
  voters(3, 2);
  EXPECT_EQ(VypisStavuHlasovania().log, QStringLiteral("Prezentovali sa: 10\r\n"
                                                       "Z toho ešte nehlasovali:    2 -  20,00%\r\n"
                                                       "\r\n"
                                                       "Áno:    5 -  50,00%\r\n"
                                                       "Nie:    3 -  30,00%\r\n"));
  sql(QStringLiteral("UPDATE hlasovanie SET status = 1 WHERE status = 0"));
  sql(QStringLiteral("DELETE FROM hlasovanie WHERE status = 2 AND identifikator_kluca <> '0000000000000010'"));
  EXPECT_EQ(VypisStavuHlasovania().log, QStringLiteral("Prezentovali sa: 8\r\n"
                                                       "** Všetci vyjadrili svoj názor **\r\n"
                                                       "\r\n"
                                                       "Áno:    7 -  87,50%\r\n"
                                                       "Nie:    1 -  12,50%\r\n"));
  // No voter at all: nobody is left, and no share can be computed.
  sql(QStringLiteral("DELETE FROM hlasovanie"));
  EXPECT_EQ(VypisStavuHlasovania().log,
            QStringLiteral("Prezentovali sa: 0\r\n** Všetci vyjadrili svoj názor **\r\n\r\n"));
  EXPECT_EQ(PocetAPodiel(2, 3), QStringLiteral("   2 -  66,67%"));
  EXPECT_EQ(PocetAPodiel(12345, 12345), QStringLiteral("12345 - 100,00%"));  // a longer text stays whole
}

TEST_F(ModuleHlasovanieTest, SettingTheStateWritesItAndTellsTheListeners) {
  std::vector<int> told;
  QObject listener;
  QObject::connect(&OznamyHlasovaniaSystemu(), &OznamyHlasovania::stavNastaveny, &listener,
                   [&](int s) { told.push_back(s); });
  NastavStatusHlasovaciehoSystemu(3);
  EXPECT_EQ(gIniSubor.IniString(QStringLiteral("MAIN"), QStringLiteral("STATUS_HLASOVACIEHO_SYSTEMU")),
            QStringLiteral("3"));
  EXPECT_EQ(ZistiStatusHlasovaciehoSystemu(), 3);
  NastavStatusHlasovaciehoSystemu(0);
  EXPECT_EQ(told, (std::vector<int>{3, 0}));
}

TEST_F(ModuleHlasovanieTest, TheTopicRotatesThroughItsTenKeys) {
  // A known topic in another letter case swaps places with key 1.
  setTopics({"A", "B", "C", "D"});
  UlozTemuHlasovania(QStringLiteral("c"));
  EXPECT_EQ(topics().mid(0, 5), (QStringList{"c", "B", "A", "D", ""}));
  // Key 1 itself: only its letter case changes.
  UlozTemuHlasovania(QStringLiteral("C"));
  EXPECT_EQ(topics().mid(0, 4), (QStringList{"C", "B", "A", "D"}));
  // Ten topics and a new one: the tenth is lost.
  setTopics({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
  UlozTemuHlasovania(QStringLiteral("nová"));
  EXPECT_EQ(topics(), (QStringList{"nová", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
}

TEST_F(ModuleHlasovanieTest, TheFirstTopicIsStoredAloneAndTheListStopsAtTheFirstEmptyKey) {
  UlozTemuHlasovania(QStringLiteral("Prvá"));
  EXPECT_EQ(topics(), (QStringList{"Prvá", "", "", "", "", "", "", "", "", ""}));
  EXPECT_EQ(TemyHlasovania(), QStringList{"Prvá"});
  setTopics({" A ", "B", "", "D"});
  EXPECT_EQ(TemyHlasovania(), (QStringList{"A", "B"}));
}

TEST_F(ModuleHlasovanieTest, LockEntriesSortByTextAndTheStoredListMarksExactAddresses) {
  device(3, QStringLiteral("Sála"));
  device(12, QStringLiteral("Vchod"));
  device(1, QStringLiteral("Brána"), 3);
  device(11, QStringLiteral("Dvor"));
  const QStringList zaznamy = zostavy::ZaznamyZariadeni(true);
  EXPECT_EQ(zaznamy, (QStringList{"1-Brána", "11-Dvor", "12-Vchod", "3-Sála"}));
  EXPECT_EQ(OznaceneZamky(zaznamy, QStringLiteral("12,3")), (std::vector<int>{2, 3}));
  EXPECT_EQ(OznaceneZamky(zaznamy, QStringLiteral("1")), std::vector<int>{0});
  EXPECT_EQ(OznaceneZamky(zaznamy, QStringLiteral(" 11 ,,9")), std::vector<int>{1});
  EXPECT_EQ(OznaceneZamky(zaznamy, QString()), std::vector<int>{});
  EXPECT_EQ(AdresaZaznamu(QStringLiteral("12-Vchod - zadný")), QStringLiteral("12"));
}

TEST_F(ModuleHlasovanieTest, StartingThePresentationStoresItsChoicesAndEmptiesThePresentees) {
  presentee(kA);
  setTopics({"A"});
  std::vector<int> told;
  QObject listener;
  QObject::connect(&OznamyHlasovaniaSystemu(), &OznamyHlasovania::stavNastaveny, &listener,
                   [&](int s) { told.push_back(s); });
  StartujPrezentaciu(QStringLiteral("Rozpočet"), {QStringLiteral("12"), QStringLiteral("3")}, true);
  EXPECT_EQ(topics().mid(0, 2), (QStringList{"Rozpočet", "A"}));
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM prezentacia")), 0);
  EXPECT_EQ(gIniSubor.IniString(QStringLiteral("MAIN"), QStringLiteral("SIETOVE_ADRESY_ZAMOK_NA_HLASOVANIE")),
            QStringLiteral("12,3"));
  EXPECT_EQ(gIniSubor.IniString(QStringLiteral("MAIN"), QStringLiteral("TAJNE_HLASOVANIE")), QStringLiteral("TRUE"));
  EXPECT_EQ(ZistiStatusHlasovaciehoSystemu(), 1);
  EXPECT_EQ(told, std::vector<int>{1});
}

TEST_F(ModuleHlasovanieTest, PresenteesAreLabelledByTheirOwnersAndSplitByTheVotingRight) {
  owner(kA, QStringLiteral("X"), {}, QStringLiteral("3"), {}, true);
  owner(kB, QStringLiteral(" Beata "), 2, QStringLiteral("1"), QStringLiteral("12"), false);
  owner(kD, QStringLiteral("Dana"), 1, QStringLiteral("4"), QStringLiteral("7"), true);
  owner(kD, QStringLiteral("Dušan"), 1, QStringLiteral("4"), QStringLiteral("7"), true);
  presentee(kA.toLower());
  presentee(kB);
  presentee(kC);  // no owner row
  presentee(kD);
  std::vector<std::pair<QString, bool>> got;
  for (const Prezentovany& p : NacitajPrezentovanych()) got.emplace_back(p.zaznam, p.pravo);
  const std::vector<std::pair<QString, bool>> expected = {
      {QStringLiteral(" -") + kC, false},
      {QStringLiteral("1 12 Beata 2 -") + kB, false},
      {QStringLiteral("3  X -") + kA.toLower(), true},
      {QStringLiteral("4 7 Dana 1 -") + kD, true},
      {QStringLiteral("4 7 Dušan 1 -") + kD, true},
  };
  EXPECT_EQ(got, expected);
  EXPECT_EQ(IdentifikatorZaznamu(QStringLiteral("3  X-Y -") + kA), kA);
}

TEST_F(ModuleHlasovanieTest, StartingTheVoteFillsTheVotersInOneTransaction) {
  state(2);
  voter(kC, 1);  // the previous vote
  // A key marked twice breaks the unique index: everything is rolled back.
  const jet::Error chyba = ZacniHlasovanie({kA, kD, kD});
  EXPECT_TRUE(chyba.failed());
  EXPECT_FALSE(chyba.description.isEmpty());
  EXPECT_EQ(column(QStringLiteral("SELECT identifikator_kluca FROM hlasovanie")), QStringList{kC});
  EXPECT_EQ(ZistiStatusHlasovaciehoSystemu(), 2);
  EXPECT_EQ(gGlobalnaDatabaza->TransactionLevel(), 0);

  ASSERT_FALSE(ZacniHlasovanie({kA, kD}).failed());
  EXPECT_EQ(column(QStringLiteral("SELECT identifikator_kluca & ':' & status FROM hlasovanie ORDER BY 1")),
            (QStringList{kA + ":0", kD + ":0"}));
  EXPECT_EQ(ZistiStatusHlasovaciehoSystemu(), 3);
  EXPECT_EQ(VypisStavuHlasovania().log.section(QStringLiteral("\r\n"), 0, 1),
            QStringLiteral("Prezentovali sa: 2\r\nZ toho ešte nehlasovali:    2 - 100,00%"));
}

class ProtocolTest : public ModuleHlasovanieTest {
 public:
  void SetUp() override {
    ModuleHlasovanieTest::SetUp();
    ini("1", QStringLiteral("Rozpočet"), "TEMY_HLASOVANI");
    state(3);
    owner(kA, QStringLiteral("Adam"), 1, QStringLiteral("2"), QStringLiteral("5"));
    owner(kB, QStringLiteral("Beata"));
    voter(kA, 1);
    voter(kB, 0);
    voter(kC, 2);  // no owner row
  }
  const QString log = QStringLiteral(
      "Prezentovali sa: 3\r\nZ toho ešte nehlasovali:    1 -  33,33%\r\n\r\nÁno:    1 -  33,33%\r\n"
      "Nie:    1 -  33,33%\r\n");
};

TEST_F(ProtocolTest, AnOpenBallotListsEveryVoterAfterTheOldProtocols) {
  ASSERT_EQ(VypisStavuHlasovania().log, log);
  folder.write(QStringLiteral("hlasovania.txt"), "OLD\r\n");
  const ChybaSuboru chyba = UlozProtokolOHlasovani(VypisStavuHlasovania().tema, log);
  ASSERT_FALSE(chyba.failed()) << chyba.Popis().toStdString();
  EXPECT_EQ(text(QStringLiteral("hlasovania.txt")), QStringLiteral("OLD\r\n"
                                                                   "Téma: Rozpočet\r\n"
                                                                   "Dátum/čas: 15.3.2026 14:05:09\r\n"
                                                                   "\r\n") +
                                                        log +
                                                        QStringLiteral("\r\n"
                                                                       "\r\n"
                                                                       "1\t") +
                                                        kC + QStringLiteral("\t\tNie\r\n2\t") + kA +
                                                        QStringLiteral("\tAdam 1 2 5\tÁno\r\n3\t") + kB +
                                                        QStringLiteral("\tBeata\tnehlasoval\r\n"
                                                                       "------------------------------\r\n"
                                                                       "\r\n"));
}

TEST_F(ProtocolTest, AKeyWithTwoOwnersIsWrittenTwiceWithTheSameAnswer) {
  owner(kA, QStringLiteral("Alena"), {}, {}, {});
  ASSERT_FALSE(UlozProtokolOHlasovani(QStringLiteral("Téma: X"), log).failed());
  const QStringList riadky = text(QStringLiteral("hlasovania.txt")).split(QStringLiteral("\r\n"));
  EXPECT_TRUE(riadky.contains(QStringLiteral("2\t") + kA + QStringLiteral("\tAdam 1 2 5\tÁno")))
      << riadky.join('|').toStdString();
  EXPECT_TRUE(riadky.contains(QStringLiteral("3\t") + kA + QStringLiteral("\tAlena\tÁno")))
      << riadky.join('|').toStdString();
}

TEST_F(ProtocolTest, ASecretBallotKeepsOnlyItsCountsOnceTheResultIsTaken) {
  ini("TAJNE_HLASOVANIE", QStringLiteral("TRUE"));
  const TextPanelaHlasovania panel = VypisStavuHlasovania();
  ASSERT_TRUE(ZabudniKtoAkoHlasoval());
  // Same counts, no voter's identifier, rows grouped by answer.
  EXPECT_EQ(VypisStavuHlasovania().log, log);
  EXPECT_EQ(
      count(QStringLiteral("SELECT COUNT(*) FROM hlasovanie WHERE identifikator_kluca IN (?, ?, ?)"), {kA, kB, kC}), 0);
  EXPECT_EQ(column(QStringLiteral("SELECT status FROM hlasovanie ORDER BY identifikator_kluca")),
            (QStringList{"0", "1", "2"}));
  ASSERT_FALSE(UlozProtokolOHlasovani(panel.tema, panel.log).failed());
  EXPECT_EQ(text(QStringLiteral("hlasovania.txt")), QStringLiteral("Téma: Rozpočet\r\n"
                                                                   "(Tajné hlasovanie)\r\n"
                                                                   "Dátum/čas: 15.3.2026 14:05:09\r\n"
                                                                   "\r\n") +
                                                        log +
                                                        QStringLiteral("\r\n"
                                                                       "(Tajné hlasovanie)\r\n"
                                                                       "------------------------------\r\n"
                                                                       "\r\n"));
}

// Once the result of a secret ballot is taken, no file in the program folder
// (the database, its log and any other file of it, the INI file) holds a
// voter's identifier any more, in whatever letter case: not in a deleted
// row left in its page, not in the log's earlier frames, not in the
// polling's last reply of a voting lock, written or not yet written, nor in
// the reply of a vote that arrives while the result is still open. (The
// voters here own no key row, which would name them for reasons of its own.)
TEST_F(ModuleHlasovanieTest, ASecretBallotLeavesNoVoterInTheProgramsFiles) {
  // This SQLite overwrites deleted rows by default; one that does not must
  // leave no more.
  ASSERT_TRUE(gGlobalnaDatabaza->OpenRecordset(QStringLiteral("PRAGMA secure_delete=OFF")))
      << gGlobalnaDatabaza->lastError().description.toStdString();
  state(3);
  ini("TAJNE_HLASOVANIE", QStringLiteral("TRUE"));
  ini("SIETOVE_ADRESY_ZAMOK_NA_HLASOVANIE", QStringLiteral("5,7"));
  // A hall of voters: their rows fill many pages of the table and its indexes.
  QStringList volici{kA, kB, kC};
  for (int i = 0; i < 400; ++i) volici << QStringLiteral("5A%1").arg(i, 14, 10, QLatin1Char('0'));
  ASSERT_TRUE(gGlobalnaDatabaza->BeginTrans());
  for (const QString& id : volici) voter(id, 0);
  ASSERT_TRUE(gGlobalnaDatabaza->CommitTrans());
  // The votes as they came in, the first ones copied into the file already.
  for (int i = 0; i < volici.size(); i += 2)
    sql(QStringLiteral("UPDATE hlasovanie SET status = ? WHERE identifikator_kluca = ?"), {1 + i % 4 / 2, volici[i]});
  ASSERT_TRUE(gGlobalnaDatabaza->CheckpointLog());
  sql(QStringLiteral("UPDATE hlasovanie SET status = 1 WHERE identifikator_kluca = ?"), {kA});
  sql(QStringLiteral("UPDATE hlasovanie SET status = 2 WHERE identifikator_kluca = ?"), {kC});
  const QString ineho = QStringLiteral("P0003=095AB0A0") + kD + QStringLiteral("1");
  gIniSubor.setIniStrings({{QStringLiteral("POSLEDNE_ZAZNAMY"), QStringLiteral("5"),
                            QStringLiteral("P0012=095AB0A0") + kA.toLower() + QStringLiteral("1")},
                           {QStringLiteral("POSLEDNE_ZAZNAMY"), QStringLiteral("7"),
                            QStringLiteral("P0040=095AB0B0") + kC.toLower() + QStringLiteral("2")},
                           {QStringLiteral("POSLEDNE_ZAZNAMY"), QStringLiteral("9"), ineho}});
  const QString pocty = VypisStavuHlasovania().log;
  // The voting locks on the bus: 5 a network lock, 7 an attendance module.
  // Lock 7 has just given a record (of a key that is no voter's), its reply
  // not yet written.
  Zbernica zbernica(clock);
  device(5, QStringLiteral("Sála"), 1);
  device(7, QStringLiteral("Dochádzka"), 3);
  zbernica.sim.AddDevice(5, 1);
  zbernica.sim.AddDevice(7, 3);
  zbernica.sim.AddEvent(7, clock.now().addSecs(-60), kD.toLatin1(), '1');
  ASSERT_TRUE(zbernica.vypytujKym(
      [&] { return count(QStringLiteral("SELECT COUNT(*) FROM udalosti_s_klucami WHERE sietova_adresa = 7")) == 1; }));

  ASSERT_TRUE(ZabudniKtoAkoHlasoval()) << gGlobalnaDatabaza->lastError().description.toStdString();
  EXPECT_EQ(VypisStavuHlasovania().log, pocty);
  // A voter's answer arrives while the result is open; then the vote ends.
  zbernica.sim.AddEvent(5, clock.now().addSecs(-30), kB.toLatin1(), '2');
  ASSERT_TRUE(zbernica.vypytujKym([] {
    const QString ukazovatele = QStringLiteral("IDENTIFIKATORY_ZAZNAMOV");
    return gIniSubor.IniString(ukazovatele, QStringLiteral("5")) == QStringLiteral("1") &&
           gIniSubor.IniString(ukazovatele, QStringLiteral("7")) == QStringLiteral("1");
  }));
  EXPECT_EQ(VypisStavuHlasovania().log, pocty);
  state(0);
  ASSERT_TRUE(UlozOdlozeneUkazovatele());
  EXPECT_EQ(foundInTheFiles(volici), QStringList());
  // The other devices' last replies stay, the voting locks' are empty.
  EXPECT_EQ(gIniSubor.IniString(QStringLiteral("POSLEDNE_ZAZNAMY"), QStringLiteral("9")), ineho);
  for (const char* zamok : {"5", "7"})
    EXPECT_EQ(gIniSubor.IniString(QStringLiteral("POSLEDNE_ZAZNAMY"), QString::fromLatin1(zamok)), QString()) << zamok;
  // The database goes on as before.
  voter(kD, 1);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM hlasovanie")), volici.size() + 1);
}

// A new vote takes the place of a secret ballot's voters only once they are
// erased (a plain delete would leave them in the file): an erase the disk
// refuses refuses the start and says why. A secret vote is marked as not
// erased from its start, while the disk still takes the mark; an open one
// is not.
TEST_F(ModuleHlasovanieTest, ANewVoteStartsOnlyOnceTheVotersOfASecretBallotAreErased) {
  testing_support::FailingDisk disk;
  gGlobalnaDatabaza->Close();
  ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
  ASSERT_TRUE(gGlobalnaDatabaza->OpenRecordset(QStringLiteral("PRAGMA secure_delete=OFF")));
  state(2);
  ini("TAJNE_HLASOVANIE", QStringLiteral("TRUE"));
  ini("TAJNE_HLASOVANIE_NEVYMAZANE", QStringLiteral("TRUE"));
  voter(kA, 1);
  voter(kB, 2);
  disk.setError(SQLITE_FULL);
  disk.failAllFiles(true);
  const jet::Error chyba = ZacniHlasovanie({kC});
  disk.failAllFiles(false);
  EXPECT_TRUE(chyba.failed());
  EXPECT_TRUE(chyba.description.startsWith(
      QStringLiteral("Záznam o tom, kto ako hlasoval v tajnom hlasovaní, sa nepodarilo vymazať:\r\n")))
      << chyba.description.toStdString();
  EXPECT_EQ(ZistiStatusHlasovaciehoSystemu(), 2);
  EXPECT_EQ(column(QStringLiteral("SELECT identifikator_kluca FROM hlasovanie ORDER BY identifikator_kluca")),
            (QStringList{kA, kB}));

  ASSERT_FALSE(ZacniHlasovanie({kC}).failed());
  EXPECT_EQ(column(QStringLiteral("SELECT identifikator_kluca & ':' & status FROM hlasovanie")),
            QStringList{kC + ":0"});
  EXPECT_EQ(foundInTheFiles({kA, kB}), QStringList());
  EXPECT_TRUE(JeTajneHlasovanieNevymazane());

  ASSERT_TRUE(ZabudniKtoAkoHlasoval());
  ini("TAJNE_HLASOVANIE", QStringLiteral("FALSE"));
  state(2);
  ASSERT_FALSE(ZacniHlasovanie({kD}).failed());
  EXPECT_FALSE(JeTajneHlasovanieNevymazane());
  gGlobalnaDatabaza->Close();
  gGlobalnaDatabaza.reset();
}

TEST_F(ProtocolTest, AFailedWriteLeavesTheOldFileAndSaysWhy) {
  folder.write(QStringLiteral("hlasovania.txt"), "OLD\r\n");
  NastavPoruchuZapisuPreTest([](KrokZapisu krok, const QString&) { return krok == KrokZapisu::Zapis ? ENOSPC : 0; });
  const ChybaSuboru chyba = UlozProtokolOHlasovani(QStringLiteral("Téma: X"), log);
  NastavPoruchuZapisuPreTest({});
  EXPECT_TRUE(chyba.failed());
  EXPECT_EQ(chyba.pricina, QStringLiteral("Na disku nie je dosť miesta"));
  EXPECT_EQ(folder.read(QStringLiteral("hlasovania.txt")), QByteArray("OLD\r\n"));
  EXPECT_EQ(TextChybyZapisu(CestaProtokoluHlasovania(), chyba), QStringLiteral("Nebolo možné písať do súboru\n") +
                                                                    folder.file(QStringLiteral("hlasovania.txt")) +
                                                                    QStringLiteral("\nNa disku nie je dosť miesta"));
  // A later successful save appends a whole protocol after the old content.
  ASSERT_FALSE(UlozProtokolOHlasovani(QStringLiteral("Téma: X"), log).failed());
  EXPECT_TRUE(text(QStringLiteral("hlasovania.txt")).startsWith(QStringLiteral("OLD\r\nTéma: X\r\n")));
}

TEST_F(ModuleHlasovanieTest, AStateLeftRunningIsToldAtStartUp) {
  for (const char* stored : {"", "0", "x"}) {
    ini("STATUS_HLASOVACIEHO_SYSTEMU", QString::fromLatin1(stored));
    EXPECT_TRUE(OznamHlasovaniaPriStarte().isEmpty()) << stored;
  }
  for (const char* stored : {"1", "3", "9"}) {
    ini("STATUS_HLASOVACIEHO_SYSTEMU", QString::fromLatin1(stored));
    EXPECT_TRUE(OznamHlasovaniaPriStarte().startsWith(QStringLiteral("Hlasovací systém je aktívny.\r\n"))) << stored;
  }
}

}  // namespace
}  // namespace votingtest
