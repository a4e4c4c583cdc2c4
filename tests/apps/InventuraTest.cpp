/*
 * Checks the key inventory report: a request with a period and a scope goes into GenerujInventuru,
 * and the text file it writes is compared whole with the expected report. The fixture seeds one
 * small set of devices, keys and events, and the scope tests read different parts of it, so a
 * changed seed row can shift the counts in several expected texts. Message boxes are answered in
 * advance and their texts read back afterwards. The last test calls the label, padding and default
 * period helpers directly and needs no seeded data.
 */
#include <QDir>
#include <QFile>

#include "AppsFixture.h"
#include "apps/Inventura.h"

namespace appstest {
namespace {

using Rozsah = PoziadavkaInventury::Rozsah;

const QString kNovak = QStringLiteral("010203040506070f");
const QString kAdam = QStringLiteral("0a0b0c0d0e0f10be");
const QString kHost = QStringLiteral("aabbccddeeff0021");
// Stands in an event where a key's identifier would be. It gets no key row here, yet the report
// prints a label of its own for it.
const QString kDvere = QStringLiteral("2222222222222222");

class InventuraTest : public AppsTest {
 public:
  void SetUp() override {
    AppsTest::SetUp();
    device(1, QStringLiteral("Vchod"));
    device(2, QStringLiteral("Garáž"));
    // The third argument is the number printed after the owner's name, so this key reads "Novák 2"
    // while Adam, given none, shows the name alone. The fourth puts Hosť among the visitors.
    key(kNovak, QStringLiteral("Novák"), 2);
    key(kAdam, QStringLiteral("Adam"));
    key(kHost, QStringLiteral("Hosť"), 1, true);
    // Adam is loaded only at device 2, so a report limited to device 1 must leave him out even of
    // the unused keys.
    loaded(1, kNovak);
    loaded(2, kAdam);
    loaded(1, kHost);
    group(QStringLiteral("Byt 1"));
    member(kNovak, QStringLiteral("Byt 1"));
    // Adam's only event: a report that ignored the start of the period would list him as used.
    event(1, At(30, 9, 0, 0, 4), kAdam, 1);  // before the period
    // Adam's April event happened at device 1, so a search for the previous key that ignored the
    // device would name him here.
    event(2, At(3, 9), kDvere, 0);           // nothing earlier at the device
    event(1, At(4, 9), kNovak, 1);
    event(1, At(4, 10), kDvere, 0);
    event(1, At(4, 10, 5), kDvere, 0);  // right after another: the pseudo-key is the one before
    // Novák's one use at device 2. It brings his count to three, and must do so even when only
    // device 1 is selected.
    event(2, At(4, 11), kNovak, 2);
    event(1, At(5, 8), kNovak, 1);
    event(2, At(6, 8), kHost, 1);
  }
  // The end carries its time because a bare date is taken as midnight, which would cut off the
  // last day. The dates must stay in step with hlavicka.
  PoziadavkaInventury maj(Rozsah rozsah) {
    PoziadavkaInventury p;
    p.od = QStringLiteral("1.5.2026");
    p.po = QStringLiteral("31.5.2026 23:59:59");
    p.rozsah = rozsah;
    return p;
  }
  // The box is answered beforehand because a successful run reports where the file was saved.
  // EXPECT is used since ASSERT cannot return from a function that has a result.
  QString run(const PoziadavkaInventury& p) {
    boxes.clear();
    boxes.answer(platform::MsgResult::OK);
    EXPECT_TRUE(GenerujInventuru(p));
    return file(QStringLiteral("inventura_klucov.txt"));
  }
  const QString hlavicka = QStringLiteral(
      "Inventúra kľúčov\r\n"
      "\r\n"
      "Od: 1. mája 2026 0:00:00\r\n"
      "Do: 31. mája 2026 23:59:59\r\n"
      "\r\n");
};

TEST_F(InventuraTest, AllKeysWithTheUnclosedDoorsAndTheKeyUsedBefore) {
  QStringList stavy;
  PriebehInventury priebeh;
  priebeh.stav = [&](const QString& s) { stavy << s; };
  boxes.answer(platform::MsgResult::OK);
  ASSERT_TRUE(GenerujInventuru(maj(Rozsah::Vsetky), priebeh));
  // Each door line pads its time to column 29: "4.5.2026 10:00:00" has 17 characters and gets 11
  // spaces. What follows is the previous key at the same device, blank for 3 May, Novák for 10:00,
  // and for 10:05 the door event of five minutes before.
  EXPECT_EQ(file("inventura_klucov.txt"),
            hlavicka + QStringLiteral("Vlastníci\r\n"
                                      "\r\n"
                                      "Použité kľúče(1):\r\n"
                                      "Novák 2(010203040506070f) 3x\r\n"
                                      "\r\n"
                                      "Nepoužité kľúče(1):\r\n"
                                      "Adam (0a0b0c0d0e0f10be)\r\n"
                                      "\r\n"
                                      "****************\r\n"
                                      "\r\n"
                                      "Návštevy\r\n"
                                      "\r\n"
                                      "Použité kľúče(1):\r\n"
                                      "Hosť 1(aabbccddeeff0021) 1x\r\n"
                                      "\r\n"
                                      "Nepoužité kľúče(0)\r\n"
                                      "\r\n"
                                      "\r\n"
                                      "****************\r\n"
                                      "\r\n"
                                      "\r\n"
                                      "Nezatvorené dvere(3)\r\n"
                                      "3.5.2026 9:00:00            \r\n"
                                      "4.5.2026 10:00:00           Novák 2(010203040506070f)\r\n"
                                      "4.5.2026 10:05:00           !!! Nezabuchnuté dvere !!!"
                                      "(2222222222222222)\r\n"));
  // Each category has one used key, hence "1/1" twice. The closing empty text leaves no stale
  // progress message behind.
  EXPECT_EQ(stavy, (QStringList{"Generovanie zoznamu použitých kľúčov vlastníkov...", "Zistenie počtov: 1/1",
                                "Generovanie zoznamu nepoužitých kľúčov vlastníkov...",
                                "Generovanie zoznamu použitých kľúčov návštevy...", "Zistenie počtov: 1/1",
                                "Generovanie zoznamu nepoužitých kľúčov návštevy...",
                                "Preverenie nezatvorených dverí...", ""}));
  EXPECT_EQ(desktop.files, QStringList{CestaInventury()});
  EXPECT_EQ(boxes.texts(),
            QStringList{"Inventúra bola uložená do súboru\r\n" + QDir::toNativeSeparators(CestaInventury()) + "\r\n"});
}

TEST_F(InventuraTest, TheDevicesScopeCountsEventsAtEveryDeviceAndChecksOnlyItsDoors) {
  PoziadavkaInventury p = maj(Rozsah::Zariadenia);
  // Entries have the form address-name. The door event at device 2 drops out, so two of the three
  // remain.
  p.zariadenia = QStringList{QStringLiteral("1-Vchod")};
  EXPECT_EQ(run(p), hlavicka + QStringLiteral("Kľúče sú na zariadeniach:\r\n"
                                              " 1-Vchod\r\n"
                                              "\r\n"
                                              "\r\n"
                                              "Vlastníci\r\n"
                                              "\r\n"
                                              "Použité kľúče(1):\r\n"
                                              "Novák 2(010203040506070f) 3x\r\n"
                                              "\r\n"
                                              "Nepoužité kľúče(0)\r\n"
                                              "\r\n"
                                              "****************\r\n"
                                              "\r\n"
                                              "Návštevy\r\n"
                                              "\r\n"
                                              "Použité kľúče(1):\r\n"
                                              "Hosť 1(aabbccddeeff0021) 1x\r\n"
                                              "\r\n"
                                              "Nepoužité kľúče(0)\r\n"
                                              "\r\n"
                                              "\r\n"
                                              "****************\r\n"
                                              "\r\n"
                                              "\r\n"
                                              "Nezatvorené dvere(2)\r\n"
                                              "4.5.2026 10:00:00           Novák 2(010203040506070f)\r\n"
                                              "4.5.2026 10:05:00           !!! Nezabuchnuté dvere !!!"
                                              "(2222222222222222)\r\n"));
}

// The two owner names sharing one identifier must stay two separate rows, giving two unused keys
// from a single group member.
TEST_F(InventuraTest, TheGroupsScopeHasNoDoorsAndAReversedPeriodUsesNothing) {
  key(kNovak, QStringLiteral("Zuzana"));  // the same identifier under a second owner name
  PoziadavkaInventury p = maj(Rozsah::Skupiny);
  p.skupiny = QStringList{QStringLiteral("Byt 1")};
  // A reversed period is not refused: the report is still written. Novák's three events lie
  // between the two dates, but none is both after the start and before the end.
  p.od = QStringLiteral("31.5.2026");
  p.po = QStringLiteral("1.5.2026");
  EXPECT_EQ(run(p), QStringLiteral("Inventúra kľúčov\r\n"
                                   "\r\n"
                                   "Od: 31. mája 2026 0:00:00\r\n"
                                   "Do: 1. mája 2026 0:00:00\r\n"
                                   "\r\n"
                                   "Kľúče sú zo skupín:\r\n"
                                   " Byt 1\r\n"
                                   "\r\n"
                                   "\r\n"
                                   "Vlastníci\r\n"
                                   "\r\n"
                                   "Použité kľúče(0)\r\n"
                                   "\r\n"
                                   "Nepoužité kľúče(2):\r\n"
                                   "Novák 2(010203040506070f)\r\n"
                                   "Zuzana (010203040506070f)\r\n"
                                   "\r\n"
                                   "****************\r\n"
                                   "\r\n"
                                   "Návštevy\r\n"
                                   "\r\n"
                                   "Použité kľúče(0)\r\n"
                                   "\r\n"
                                   "Nepoužité kľúče(0)\r\n"));
}

TEST_F(InventuraTest, EachFailedCheckSaysWhyAndWritesNothing) {
  struct Chyba {
    QString od, po;
    Rozsah rozsah;
    // Stays empty for the missing group and device selections, where only the message is expected
    // and no focus move.
    std::vector<PoleInventury> fokus;
    QString text;
  };
  // Each row breaks a single condition and keeps the rest valid, so exactly one message can be
  // expected; 32 May, for instance, has the right shape but is no real day.
  const std::vector<Chyba> chyby = {
      {"", "31.5.2026", Rozsah::Vsetky, {PoleInventury::Od}, "Treba zadať korektný začiatočný dátum"},
      {"1.5.2026", "32.5.2026", Rozsah::Vsetky, {PoleInventury::Po}, "Treba zadať korektný koncový dátum"},
      {"1.5.2026", "31.5.2026", Rozsah::Skupiny, {}, "Treba označiť aspoň jednu skupinu"},
      {"1.5.2026", "31.5.2026", Rozsah::Zariadenia, {}, "Treba označiť aspoň jedno zariadenie"},
      {"1.5.2026", "31.5.2026", Rozsah::Ziadny, {PoleInventury::Rozsah}, "Treba zvoliť kategóriu kľúčov na inventúru"},
  };
  for (const Chyba& c : chyby) {
    boxes.clear();
    boxes.answer(platform::MsgResult::OK);
    // The two empty lists are the groups and devices, and they are what makes the third and fourth
    // rows fail.
    PoziadavkaInventury p{c.od, c.po, c.rozsah, {}, {}};
    std::vector<PoleInventury> fokus;
    PriebehInventury priebeh;
    priebeh.presunFokus = [&](PoleInventury pole) { fokus.push_back(pole); };
    EXPECT_FALSE(GenerujInventuru(p, priebeh));
    EXPECT_EQ(boxes.texts(), QStringList{c.text});
    EXPECT_EQ(fokus, c.fokus) << c.text.toStdString();
  }
  // One check after the loop covers all five requests, since a file left by any of them would
  // still be there.
  EXPECT_FALSE(QFile::exists(CestaInventury()));
}

TEST(InventuraPomockyTest, LabelsZonesAndPeriod) {
  // A missing number keeps the space before the bracket, while a missing name and number leave the
  // bracket alone with no leading space.
  EXPECT_EQ(NazovKlucaInventury(QStringLiteral("Novák"), 2, "ab"), "Novák 2(ab)");
  EXPECT_EQ(NazovKlucaInventury(QStringLiteral("Novák"), QVariant(), "ab"), "Novák (ab)");
  EXPECT_EQ(NazovKlucaInventury(QVariant(), QVariant(), "ab"), "(ab)");
  EXPECT_EQ(DoDalsejZony("1.5.2026"), "1.5.2026      ");        // 8 characters: column 15
  EXPECT_EQ(DoDalsejZony("12345678901234"), "12345678901234");  // ends at 14: column 15
  // Zones are 14 characters wide. Fifteen characters overrun the first, so the text is filled up
  // to 28 and the next one starts at column 29.
  EXPECT_EQ(DoDalsejZony("123456789012345"), QString(15, '1').left(0) + "123456789012345             ");
  // The default period starts at midnight on the first day of the month two months back and ends
  // at the given moment, time included.
  const ObdobieInventury maj = PredvoleneObdobieInventury(QDateTime(QDate(2026, 5, 20), QTime(9, 30)));
  EXPECT_EQ(maj.od, QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
  EXPECT_EQ(maj.po, QDateTime(QDate(2026, 5, 20), QTime(9, 30)));
  // Two months back from January crosses the year: 5 January 2026 gives 1 November 2025.
  EXPECT_EQ(PredvoleneObdobieInventury(QDateTime(QDate(2026, 1, 5), QTime(0, 0))).od,
            QDateTime(QDate(2025, 11, 1), QTime(0, 0)));
}

}  // namespace
}  // namespace appstest
