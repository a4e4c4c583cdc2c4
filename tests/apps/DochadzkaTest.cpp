/*
 * Checks the attendance report from the pairing of single events up to the finished file. The
 * first tests pass hand-made event lists to DochadzkaKluca, which returns the text of one key's
 * block, and need no database. The DochadzkaTest fixture then fills a database with devices, keys
 * and events, and GenerujDochadzku turns a request typed as text into dochadzka.txt, an opened
 * file and a message box, or into a refusal. Two later tests call ZapisDochadzku directly, below
 * those checks, to compare both ways of reading the events. The write fault and the time zone that
 * two tests set outlive a single call, so they have to be put back for the tests that follow.
 */
#include <QDir>
#include <QFile>
#include <cerrno>
#include <ctime>

#include "AppsFixture.h"
#include "apps/Dochadzka.h"
#include "common/VystupnySubor.h"

namespace appstest {
namespace {

// The last field, the name of the code, stays empty, so the report falls back to writing the
// code's number.
UdalostDochadzky E(const QDateTime& kedy, int kod) { return {kedy, kod, QStringLiteral("1 Vchod"), {}}; }

// The expected event line when the device column is left out: At(4, 8) with code 1 gives
// "po-4.5.2026 8:00:00", a tab, "1", a tab and the line end.
QString Line(const QDateTime& kedy, int kod) {
  return DenADatumDochadzky(kedy) + '\t' + QString::number(kod) + "\t\r\n";
}

// Closes a key's block: the first break ends the line of sums, the other two leave two blank lines
// before the next key.
const QString kKoniecKluca = QStringLiteral("\r\n\r\n\r\n");

struct Pripad {
  const char* nazov;
  std::vector<UdalostDochadzky> udalosti;
  QString ocakavane;
};

// The pairing of one key's events day by day, as the report writes it.
TEST(DochadzkaKlucaTest, PairsEntriesWithExitsDayByDay) {
  // Presence adds up the closed pairs and belongs to the day of the exit. The total runs from the
  // first entry to the exit that closes the last pair, breaks included, and is written just when
  // it differs from the presence. Entries at 8:00 and 12:30 with exits at 12:00 and 16:30 give 4 +
  // 4 = 8 hours of presence and a total of 8:30. Where a day begins with an exit, the total
  // reaches back to an earlier day's entry: 8:00 on the 4th to 16:00 on the 5th is 32 hours, and
  // with the first day's 8 the closing sum is 40.
  const std::vector<Pripad> pripady = {
      {"no event in the period", {}, "** Prítomnosť: 00:00:00 **" + kKoniecKluca},
      {"one pair: presence equals the total, which is left out",
       {E(At(4, 8), 1), E(At(4, 16), 2)},
       Line(At(4, 8), 1) + Line(At(4, 16), 2) + "\tPrítomnosť: 08:00:00\r\n\r\n" + "** Prítomnosť: 08:00:00 **" +
           kKoniecKluca},
      {"two pairs with a break: both shown",
       {E(At(4, 8), 1), E(At(4, 12), 2), E(At(4, 12, 30), 1), E(At(4, 16, 30), 2)},
       Line(At(4, 8), 1) + Line(At(4, 12), 2) + Line(At(4, 12, 30), 1) + Line(At(4, 16, 30), 2) +
           "\tPrítomnosť: 08:00:00\tCelkový čas: 08:30:00\r\n\r\n" +
           "** Prítomnosť: 08:00:00 **\t** Celkový čas: 08:30:00 **" + kKoniecKluca},
      {"two entries and one exit: the pair starts at the second entry",
       {E(At(4, 8), 1), E(At(4, 9), 1), E(At(4, 17), 2)},
       Line(At(4, 8), 1) + Line(At(4, 9), 1) + Line(At(4, 17), 2) +
           "\tPrítomnosť: 08:00:00\tCelkový čas: 09:00:00\r\n\r\n" +
           "** Prítomnosť: 08:00:00 **\t** Celkový čas: 09:00:00 **" + kKoniecKluca},
      {"one entry and two exits: only the first exit closes a pair",
       {E(At(4, 8), 1), E(At(4, 16), 2), E(At(4, 17), 2)},
       Line(At(4, 8), 1) + Line(At(4, 16), 2) + Line(At(4, 17), 2) + "\tPrítomnosť: 08:00:00\r\n\r\n" +
           "** Prítomnosť: 08:00:00 **" + kKoniecKluca},
      {"night shift: counted on the day of the exit",
       {E(At(4, 22), 1), E(At(5, 6), 2)},
       Line(At(4, 22), 1) + "\tPrítomnosť: 00:00:00\r\n\r\n" + Line(At(5, 6), 2) + "\tPrítomnosť: 08:00:00\r\n\r\n" +
           "** Prítomnosť: 08:00:00 **" + kKoniecKluca},
      {"the first day begins with an exit: no reference entry, total 0",
       {E(At(4, 7), 2), E(At(4, 8), 1), E(At(4, 16), 2)},
       Line(At(4, 7), 2) + Line(At(4, 8), 1) + Line(At(4, 16), 2) +
           "\tPrítomnosť: 08:00:00\tCelkový čas: 00:00:00\r\n\r\n" +
           "** Prítomnosť: 08:00:00 **\t** Celkový čas: 00:00:00 **" + kKoniecKluca},
      {"two days begin with an exit: the first day is neither written nor summed",
       {E(At(4, 7), 2), E(At(4, 8), 1), E(At(4, 16), 2), E(At(5, 7), 2), E(At(5, 8), 1), E(At(5, 16), 2)},
       Line(At(4, 7), 2) + Line(At(4, 8), 1) + Line(At(4, 16), 2) + Line(At(5, 7), 2) + Line(At(5, 8), 1) +
           Line(At(5, 16), 2) + "\tPrítomnosť: 08:00:00\tCelkový čas: 00:00:00\r\n\r\n" +
           "** Prítomnosť: 08:00:00 **\t** Celkový čas: 00:00:00 **" + kKoniecKluca},
      {"a day beginning with an exit runs its total from an earlier day's entry",
       {E(At(4, 8), 1), E(At(4, 16), 2), E(At(5, 7), 2), E(At(5, 8), 1), E(At(5, 16), 2)},
       Line(At(4, 8), 1) + Line(At(4, 16), 2) + "\tPrítomnosť: 08:00:00\r\n\r\n" + Line(At(5, 7), 2) +
           Line(At(5, 8), 1) + Line(At(5, 16), 2) + "\tPrítomnosť: 08:00:00\tCelkový čas: 32:00:00\r\n\r\n" +
           "** Prítomnosť: 16:00:00 **\t** Celkový čas: 40:00:00 **" + kKoniecKluca},
      {"other codes are listed and change nothing; 101 to 109 are exits",
       {E(At(4, 8), 1), E(At(4, 9), 10), E(At(4, 10), 11), E(At(4, 11), 50), E(At(4, 12), 52), E(At(4, 16), 105),
        E(At(4, 17), 109)},
       Line(At(4, 8), 1) + Line(At(4, 9), 10) + Line(At(4, 10), 11) + Line(At(4, 11), 50) + Line(At(4, 12), 52) +
           Line(At(4, 16), 105) + Line(At(4, 17), 109) + "\tPrítomnosť: 08:00:00\r\n\r\n" +
           "** Prítomnosť: 08:00:00 **" + kKoniecKluca},
      {"a sum of 100 hours or more has three-digit hours",
       {E(At(4, 8), 1), E(At(8, 13), 2)},
       Line(At(4, 8), 1) + "\tPrítomnosť: 00:00:00\r\n\r\n" + Line(At(8, 13), 2) + "\tPrítomnosť: 101:00:00\r\n\r\n" +
           "** Prítomnosť: 101:00:00 **" + kKoniecKluca},
  };
  // The first flag asks for the summary alone, the second for the device column; both are off,
  // which is why Line has no device in it.
  for (const Pripad& p : pripady) EXPECT_EQ(DochadzkaKluca(p.udalosti, false, false), p.ocakavane) << p.nazov;
}

// The night pair of 8 hours counts on the 5th, with two pairs of 4 hours after it: 16 in all. The
// total runs from 22:00 to 16:30 the next day, 18:30. The 4th has just an open entry and still
// gets its line with zero. In the summary one more line break separates the days than in the full
// listing.
TEST(DochadzkaKlucaTest, SummaryOnlyWritesNoEventLines) {
  EXPECT_EQ(DochadzkaKluca({E(At(4, 22), 1), E(At(5, 6), 2), E(At(5, 8), 1), E(At(5, 12), 2), E(At(5, 12, 30), 1),
                            E(At(5, 16, 30), 2)},
                           true, true),
            QStringLiteral("\tPrítomnosť: 00:00:00\r\n\r\n\r\n"
                           "\tPrítomnosť: 16:00:00\tCelkový čas: 18:30:00\r\n\r\n"
                           "** Prítomnosť: 16:00:00 **\t** Celkový čas: 18:30:00 **\r\n\r\n\r\n"));
}

TEST(DochadzkaKlucaTest, TheDeviceColumnIsCutOrPaddedToTwenty) {
  // "1 Vchod" has 7 characters and gets 13 spaces; the longer name below is cut after "12 Zadný
  // vchod hlavn", which is exactly 20.
  UdalostDochadzky kratky = E(At(4, 8), 1);
  // A named code shows its name in place of the number, but pairing still goes by the code: this 2
  // closes the entry of 8:00 and gives 8 hours.
  UdalostDochadzky dlhy{At(4, 16), 2, QStringLiteral("12 Zadný vchod hlavnej budovy"), QStringLiteral("Odchod")};
  EXPECT_EQ(DochadzkaKluca({kratky, dlhy}, false, true),
            DenADatumDochadzky(At(4, 8)) + "\t1 Vchod             \t1\t\r\n" + DenADatumDochadzky(At(4, 16)) +
                "\t12 Zadný vchod hlavn\tOdchod\t\r\n" + "\tPrítomnosť: 08:00:00\r\n\r\n" +
                "** Prítomnosť: 08:00:00 **" + kKoniecKluca);
}

TEST(DochadzkaPomockyTest, DurationsPeriodAndProgress) {
  EXPECT_EQ(TrvanieDochadzky(0), "00:00:00");
  // Hours run on past 24 instead of turning into days: 123 hours and 61 seconds are 123:01:01.
  EXPECT_EQ(TrvanieDochadzky(3600 * 123 + 61), "123:01:01");
  // The hour has no leading zero, minutes and seconds do. Exactly at midnight the time is left out
  // altogether, as the next line shows.
  EXPECT_EQ(DenADatumDochadzky(At(4, 7, 58, 3)), "po-4.5.2026 7:58:03");
  EXPECT_EQ(DenADatumDochadzky(At(10, 0)), "ne-10.5.2026");

  // The default period is the whole previous month up to its last second; from January it must
  // step back into December of the year before.
  const ObdobieDochadzky januar = PredvoleneObdobieDochadzky(QDateTime(QDate(2026, 1, 15), QTime(10, 0)));
  EXPECT_EQ(januar.zaciatok, QDateTime(QDate(2025, 12, 1), QTime(0, 0)));
  EXPECT_EQ(januar.koniec, QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)));

  // The first argument counts finished keys from zero, so 0 of 3 means one third done. 2 of 3
  // would give 100 and is held at 99.
  EXPECT_EQ(PercentoDochadzky(0, 3), 33);
  EXPECT_EQ(PercentoDochadzky(1, 3), 67);
  EXPECT_EQ(PercentoDochadzky(2, 3), 99);  // never 100
  EXPECT_EQ(PercentoDochadzky(0, 1), 99);
}

// Two keys are meant to reach the report, Novák and Adam. The others each miss one condition:
// excluded from attendance, held by a device outside the request, or absent from the register.
class DochadzkaTest : public AppsTest {
 public:
  void SetUp() override {
    AppsTest::SetUp();
    device(1, QStringLiteral("Vchod"));
    device(2, QStringLiteral("Zadný vchod hlavnej budovy"));
    device(3, QStringLiteral("Sklad"));
    // The stored name ends in a space and the owner has number 2; the report must write "Novák 2"
    // with a single space between them.
    key(kNovak, QStringLiteral("Novák "), 2);
    key(kAdam, QStringLiteral("Adam"));
    key(kVynechany, QStringLiteral("Bystrý"));
    // key() stores every key as included in attendance, so the exclusion has to be set afterwards.
    // This key is held by a chosen device and has an event in the period, so the flag alone keeps
    // it out.
    sql(QStringLiteral("UPDATE zoznam_klucov SET nezahrnut_do_dochadzky = True WHERE identifikator_kluca = ?"),
        {kVynechany});
    key(kInde, QStringLiteral("Cibula"));
    loaded(1, kNovak);
    // Novák's key is now on both chosen devices, yet it must be counted and listed once.
    loaded(2, kNovak);
    loaded(2, kAdam);
    loaded(1, kVynechany);
    loaded(3, kInde);
    loaded(1, QStringLiteral("0000000000000000"));  // held by the device, missing from the register
    // Names code 1 at device 1 alone. The exit at device 2 has no name and is therefore written as
    // 2.
    sql(QStringLiteral("INSERT INTO pomenovanie_dp (sietova_adresa, index_dp, pomenovanie) VALUES (1, 1, 'Príchod')"));
    event(1, At(30, 8, 0, 0, 4), kNovak, 1);  // before the period
    event(1, At(4, 8), kNovak, 1);
    // Were this exit read, it would close the entry of 8:00 after 2 hours. The expected 4 hours
    // come from the exit at 12:00 on device 2.
    event(3, At(4, 10), kNovak, 2);  // at a device not chosen
    event(2, At(4, 12), kNovak, 2);
    event(1, At(4, 8), kVynechany, 1);
  }
  // A valid request that tests take as it is or change in a few fields. Dates are text as a user
  // would type them: the start without a time means midnight, while the end needs its 23:59:59 to
  // take in the whole last day.
  PoziadavkaDochadzky maj() {
    PoziadavkaDochadzky p;
    p.zaciatok = QStringLiteral("1.5.2026");
    p.koniec = QStringLiteral("31.5.2026 23:59:59");
    p.zariadenia = QStringList{QStringLiteral("1-Vchod"), QStringLiteral("2-Zadný vchod hlavnej budovy")};
    return p;
  }
  // Fixes the current time, which the report writes into its first line, so that the whole file
  // can be compared.
  testing_support::TestClock clock{QDateTime(QDate(2026, 6, 1), QTime(10, 0))};
  const QString kNovak = QStringLiteral("010203040506070f");
  const QString kAdam = QStringLiteral("0a0b0c0d0e0f10be");
  const QString kVynechany = QStringLiteral("aabbccddeeff0021");
  const QString kInde = QStringLiteral("11223344556677ff");
};

TEST_F(DochadzkaTest, WritesTheReportOpensItAndSaysWhere) {
  std::vector<int> percenta;
  PriebehDochadzky priebeh;
  priebeh.percento = [&](int p) { percenta.push_back(p); };
  boxes.answer(platform::MsgResult::OK);
  ASSERT_TRUE(GenerujDochadzku(maj(), priebeh));

  // Keys are listed by owner name: Adam comes first although Novák was stored before him and has
  // the lower identifier. Adam has no events and still gets a block with zero presence.
  EXPECT_EQ(file("dochadzka.txt"),
            QStringLiteral("Dochádzka generovaná: po-1.6.2026 10:00:00\r\n"
                           "Na zariadeniach:\r\n"
                           " 1-Vchod\r\n"
                           " 2-Zadný vchod hlavnej budovy\r\n"
                           "\r\n"
                           "Od: pi-1.5.2026\r\n"
                           "Do: ne-31.5.2026 23:59:59\r\n"
                           "\r\n"
                           "Počet rôznych kľúčov na zvolených zariadeniach ktoré majú byť zahrnuté do dochádzky: 2\r\n"
                           "\r\n"
                           "#1\r\n"
                           "Adam\r\n"
                           "(0a0b0c0d0e0f10be)\r\n"
                           "\r\n"
                           "** Prítomnosť: 00:00:00 **\r\n"
                           "\r\n"
                           "\r\n"
                           "#2\r\n"
                           "Novák 2\r\n"
                           "(010203040506070f)\r\n"
                           "\r\n"
                           "po-4.5.2026 8:00:00\t1 Vchod             \tPríchod\t\r\n"
                           "po-4.5.2026 12:00:00\t2 Zadný vchod hlavne\t2\t\r\n"
                           "\tPrítomnosť: 04:00:00\r\n"
                           "\r\n"
                           "** Prítomnosť: 04:00:00 **\r\n"
                           "\r\n"
                           "\r\n"));
  // One report of progress per key: the first of two gives 50, the second would be 100 and is held
  // at 99.
  EXPECT_EQ(percenta, (std::vector<int>{50, 99}));
  EXPECT_EQ(desktop.files, QStringList{CestaDochadzky()});
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text,
            "Dochádzka bola uložená do súboru \r\n" + QDir::toNativeSeparators(CestaDochadzky()));
  EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Information);
}

TEST_F(DochadzkaTest, TheGroupFilterKeepsMembersAndNamesTheGroups) {
  group(QStringLiteral("Kancelária"));
  group(QStringLiteral("Sklad"));
  // Both keys are on device 2, so the group alone decides. Adam stays, Novák is dropped, and the
  // count of keys in the heading falls to 1 with him.
  member(kAdam, QStringLiteral("Kancelária"));
  member(kNovak, QStringLiteral("Sklad"));
  PoziadavkaDochadzky p = maj();
  p.zariadenia = QStringList{QStringLiteral("2-Zadný vchod hlavnej budovy")};
  p.filterSkupin = true;
  p.skupiny = QStringList{QStringLiteral("Kancelária")};
  p.lenSumar = true;
  boxes.answer(platform::MsgResult::OK);
  ASSERT_TRUE(GenerujDochadzku(p));
  EXPECT_EQ(file("dochadzka.txt"),
            QStringLiteral("Dochádzka generovaná: po-1.6.2026 10:00:00\r\n"
                           "Na zariadeniach:\r\n"
                           " 2-Zadný vchod hlavnej budovy\r\n"
                           "\r\n"
                           "S kľúčmi zo skupín:\r\n"
                           " Kancelária\r\n"
                           "\r\n"
                           "Od: pi-1.5.2026\r\n"
                           "Do: ne-31.5.2026 23:59:59\r\n"
                           "\r\n"
                           "Počet rôznych kľúčov na zvolených zariadeniach ktoré majú byť zahrnuté do dochádzky: 1\r\n"
                           "\r\n"
                           "#1\r\n"
                           "Adam\r\n"
                           "(0a0b0c0d0e0f10be)\r\n"
                           "\r\n"
                           "** Prítomnosť: 00:00:00 **\r\n"
                           "\r\n"
                           "\r\n"));
}

TEST_F(DochadzkaTest, AKeyUnderTwoOwnerNamesGivesTwoEntries) {
  key(kAdam, QStringLiteral("Zuzana"));  // the same identifier under a second name
  PoziadavkaDochadzky p = maj();
  p.zariadenia = QStringList{QStringLiteral("2-Zadný vchod hlavnej budovy")};
  p.lenSumar = true;
  boxes.answer(platform::MsgResult::OK);
  ASSERT_TRUE(GenerujDochadzku(p));
  const QString text = file("dochadzka.txt");
  // Device 2 holds two identifiers, but the count goes by owner entries: Adam, Novák and Zuzana
  // make 3. Zuzana comes last by name, with the same identifier as Adam.
  EXPECT_TRUE(text.contains("dochádzky: 3\r\n"));
  EXPECT_TRUE(text.contains("#3\r\nZuzana\r\n(0a0b0c0d0e0f10be)\r\n"));
}

TEST_F(DochadzkaTest, EachFailedCheckSaysWhyAndWritesNothing) {
  struct Chyba {
    QString zaciatok, koniec;
    bool zariadenie, filter;
    PoleDochadzky pole;
    QString text;
  };
  // Each case breaks one rule and leaves the rest valid, so message and focused field point to
  // that rule. In the third, "8:00" and "8:00:00" are different texts for the same moment: the
  // ends must be compared as times, and equal ends are refused too.
  const std::vector<Chyba> chyby = {
      {"", "31.5.2026", true, false, PoleDochadzky::Zaciatok, "Začiatočný dátum/čas nie je korektný"},
      {"1.5.2026", "31.13.2026", true, false, PoleDochadzky::Koniec, "Koncový dátum/čas nie je korektný"},
      {"1.5.2026 8:00", "1.5.2026 8:00:00", true, false, PoleDochadzky::Zaciatok,
       "Začiatočný dátum/čas musí byť menší ako koncový dátum/čas"},
      {"1.5.2026", "31.5.2026", false, false, PoleDochadzky::Zariadenia,
       "Treba si zvoliť zámok, na ktorom má byť vygenerovaná dochádzka"},
      {"1.5.2026", "31.5.2026", true, true, PoleDochadzky::Skupiny,
       "Treba si zvoliť skupinu, pre ktorú má byť vygenerovaná dochádzka"},
  };
  for (const Chyba& c : chyby) {
    // Drops the box of the previous case; otherwise the comparison with a single text would fail
    // from the second case on.
    boxes.clear();
    boxes.answer(platform::MsgResult::OK);
    PoziadavkaDochadzky p;
    p.zaciatok = c.zaciatok;
    p.koniec = c.koniec;
    if (c.zariadenie) p.zariadenia << QStringLiteral("1-Vchod");
    p.filterSkupin = c.filter;
    std::vector<PoleDochadzky> fokus;
    PriebehDochadzky priebeh;
    // The report asks the caller to move the focus to the offending field. The list must hold
    // exactly one field, so a refusal may not go on to a second check.
    priebeh.presunFokus = [&](PoleDochadzky pole) { fokus.push_back(pole); };
    EXPECT_FALSE(GenerujDochadzku(p, priebeh)) << c.text.toStdString();
    ASSERT_EQ(boxes.texts(), QStringList{c.text});
    EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Exclamation);
    EXPECT_EQ(fokus, std::vector<PoleDochadzky>{c.pole}) << c.text.toStdString();
  }
  EXPECT_FALSE(QFile::exists(CestaDochadzky()));
  EXPECT_TRUE(desktop.files.isEmpty());
}

TEST_F(DochadzkaTest, AFileNotWrittenWholeIsReportedAndTheOldOneStays) {
  folder.write(QStringLiteral("dochadzka.txt"), "predosla");
  // The hook is asked at each step of writing, and a value other than zero makes that step fail
  // with that system error. Here just the writing itself fails, as on a full disk.
  NastavPoruchuZapisuPreTest([](KrokZapisu krok, const QString&) { return krok == KrokZapisu::Zapis ? ENOSPC : 0; });
  boxes.answer(platform::MsgResult::OK);
  EXPECT_FALSE(GenerujDochadzku(maj()));
  // Takes the fault away again before anything else writes a file.
  NastavPoruchuZapisuPreTest({});
  // The earlier report must stay whole, so new content may not go over it before all of it has
  // been written.
  EXPECT_EQ(folder.read(QStringLiteral("dochadzka.txt")), "predosla");
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Critical);
  EXPECT_TRUE(boxes.shown()[0].text.contains("Na disku nie je dosť miesta"));
  EXPECT_TRUE(desktop.files.isEmpty());
}

// The report reads a key's events either by one walk along the period or by
// a search per key: both must write the same file, for every choice.
TEST_F(DochadzkaTest, BothWaysOfReadingTheEventsWriteTheSameFile) {
  const QString kVelke = QStringLiteral("0A0B0C0D0E0F10BE");  // kAdam as a device may store it
  // Turns just the leading "0a" into capitals, giving 0A0b0c0d0e0f10be: a third spelling of Adam's
  // identifier, under a third owner name. The device mirror gets the same spelling next.
  key(kVelke.toLower().replace(QStringLiteral("0a"), QStringLiteral("0A")), QStringLiteral("Erik"));  // mixed case
  loaded(2, QStringLiteral("0A0b0c0d0e0f10be"));
  key(kAdam, QStringLiteral("Zuzana"));  // the same identifier under a second name
  group(QStringLiteral("Kancelária"));
  member(kAdam, QStringLiteral("Kancelária"));
  device(4, QVariant());  // no location
  loaded(4, kNovak);
  sql(QStringLiteral("INSERT INTO pomenovanie_dp (sietova_adresa, index_dp, pomenovanie) VALUES (2, 2, 'Odchod')"));
  // With this row the names of codes come in three kinds: filled, empty and missing. Both ways of
  // reading have to treat them alike.
  sql(QStringLiteral("INSERT INTO pomenovanie_dp (sietova_adresa, index_dp, pomenovanie) VALUES (2, 1, '')"));
  event(2, At(5, 7, 30), kVelke, 1);
  event(1, At(5, 7, 30), kAdam, 50);  // the same moment: the order they were written in
  event(2, At(5, 16, 45, 9), kAdam, 2);
  event(2, At(6, 22), kAdam, 1);
  event(4, At(7, 6), kAdam, 105);
  event(4, At(7, 6, 0, 1), kNovak, 1);
  event(5, At(7, 7), kNovak, 2);  // a device neither chosen nor in the register
  event(1, At(8, 0), kNovak, 2);
  // Falls on the last second of the period and must still be read; the event after it is one
  // second too late.
  event(1, At(31, 23, 59, 59), kNovak, 11);
  event(1, At(1, 0, 0, 0, 6), kNovak, 1);  // after the period
  sql(QStringLiteral("INSERT INTO udalosti_s_klucami (sietova_adresa, datumcas, identifikator_kluca) "
                     "VALUES (4, ?, ?)"),
      {At(9, 9), kNovak});  // no code

  struct Volba {
    const char* nazov;
    QStringList zariadenia;
    bool skupiny, lenSumar;
  };
  // The first choice includes addresses 4 and 5: device 4 has no location, hence "4-", and 5 has
  // no device row at all, just an event in the log. The other two cover a single device and the
  // group filter.
  const std::vector<Volba> volby = {
      {"all devices", {"1-Vchod", "2-Zadný vchod hlavnej budovy", "3-Sklad", "4-", "5-Iné"}, false, false},
      {"one device", {"2-Zadný vchod hlavnej budovy"}, false, false},
      {"a group, summary only", {"1-Vchod", "2-Zadný vchod hlavnej budovy", "4-"}, true, true},
  };
  for (const Volba& v : volby) {
    SCOPED_TRACE(v.nazov);
    // ZapisDochadzku takes parameters already checked: real date-times, and numeric addresses next
    // to the texts printed in the heading.
    ParametreDochadzky p;
    p.zaciatok = At(1, 0);
    p.koniec = At(31, 23, 59, 59);
    p.zariadenia = v.zariadenia;
    // The address is the part before the first hyphen: "2-Zadný vchod hlavnej budovy" gives 2 and
    // "4-" gives 4.
    for (const QString& z : v.zariadenia) p.adresy.push_back(z.section(QLatin1Char('-'), 0, 0).toInt());
    p.filterSkupin = v.skupiny;
    if (v.skupiny) p.skupiny = QStringList{QStringLiteral("Kancelária")};
    p.lenSumar = v.lenSumar;
    QByteArray subory[2];
    const ParametreDochadzky::Citanie citania[2] = {ParametreDochadzky::Citanie::PoKlucoch,
                                                    ParametreDochadzky::Citanie::CeleObdobie};
    for (int i = 0; i < 2; ++i) {
      p.citanie = citania[i];
      // Each way writes a file of its own, and both get the same clock time, so the line with the
      // time of generation cannot differ.
      const QString cesta = folder.file(QStringLiteral("dochadzka%1.txt").arg(i));
      VystupnySubor subor(cesta);
      ZapisDochadzku(subor, p, clock.now());
      ASSERT_TRUE(subor.Dokonci());
      subory[i] = folder.read(QStringLiteral("dochadzka%1.txt").arg(i));
    }
    EXPECT_EQ(platform::fromCp1250(subory[1]), platform::fromCp1250(subory[0]));
    // Equal files would also come out if both ways lost the owner stored in mixed case, so his
    // presence is checked separately. The group choice is left out of this check.
    if (!v.skupiny) {
      EXPECT_TRUE(subory[0].contains("Erik")) << subory[0].toStdString();
    }
  }
}

// The log keeps the devices' local time as it was stored; a time in the hour
// that the change to summer time skips is read as a local date-time of it
// reads (moved past the change), whichever way the events are read.
TEST_F(DochadzkaTest, ATimeInTheSkippedHourIsReadAsALocalDateTimeOfIt) {
  // A null value means the variable was not set, which is different from set but empty; the end of
  // the test relies on that to restore the right state.
  const QByteArray predosla = qgetenv("TZ");
  qputenv("TZ", "Europe/Bratislava");
  // Makes the C library take over the changed variable; it is called again after the variable has
  // been put back.
  tzset();
  const QDateTime skok(QDate(2026, 3, 29), QTime(2, 30));  // 2:00 became 3:00 that night
  event(1, skok, kNovak, 1);
  event(1, QDateTime(QDate(2026, 3, 29), QTime(4, 0)), kNovak, 2);
  for (auto citanie : {ParametreDochadzky::Citanie::PoKlucoch, ParametreDochadzky::Citanie::CeleObdobie}) {
    ParametreDochadzky p;
    p.zaciatok = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
    p.koniec = QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59));
    p.zariadenia = QStringList{QStringLiteral("1-Vchod")};
    p.adresy = {1};
    p.citanie = citanie;
    VystupnySubor subor(CestaDochadzky());
    ZapisDochadzku(subor, p, clock.now());
    ASSERT_TRUE(subor.Dokonci());
    // Novák's is the one key on device 1 that counts for attendance, so its block ends the file.
    // The expected block is built from the same local date-times. With a single device chosen the
    // report has no device column, hence the last false.
    EXPECT_TRUE(
        file("dochadzka.txt")
            .endsWith(DochadzkaKluca({{skok, 1, QStringLiteral("1 Vchod"), QStringLiteral("Príchod")},
                                      {QDateTime(QDate(2026, 3, 29), QTime(4, 0)), 2, QStringLiteral("1 Vchod"), {}}},
                                     false, false)))
        << file("dochadzka.txt").toStdString();
  }
  if (predosla.isNull())
    qunsetenv("TZ");
  else
    qputenv("TZ", predosla);
  tzset();
}

TEST_F(DochadzkaTest, OffersLocksAndModulesByAddressWithTheirMarks) {
  // Address 7 is stored before 5 and 6, and without a location; it must come last and read "7-".
  // The device of type 5 is not offered, those of types 3 and 4 are.
  device(7, QVariant(), 3);
  device(5, QStringLiteral("Obedy"), 5);
  device(6, QStringLiteral("Batéria"), 4);
  sql(
      QStringLiteral("INSERT INTO parametre_zamkov (sietova_adresa, ponuknut_pri_generovani_dochadzky) "
                     "VALUES (2, True)"));
  // An explicit False must give the same mark as having no parameter row, which is the state of
  // devices 1, 3 and 7. Device 2 alone is marked.
  sql(
      QStringLiteral("INSERT INTO parametre_zamkov (sietova_adresa, ponuknut_pri_generovani_dochadzky) "
                     "VALUES (6, False)"));
  QStringList texty;
  QList<bool> znacky;
  for (const ZariadenieDochadzky& z : ZariadeniaDochadzky()) {
    texty << z.text;
    znacky << z.ponuknut;
  }
  EXPECT_EQ(texty, (QStringList{"1-Vchod", "2-Zadný vchod hlavnej budovy", "3-Sklad", "6-Batéria", "7-"}));
  EXPECT_EQ(znacky, (QList<bool>{false, true, false, false, false}));
}

}  // namespace
}  // namespace appstest
