/*
 * These tests run the meal order summary against a small database of terminals, menu names, keys
 * and events. GenerujSumarObedov checks the request, picks the last choice of a key in the period,
 * writes the tally and the breakdown to a file in EXPORT, opens that file and reports it in a box.
 * The fixture's events are chosen so that each sits on one edge of those rules. Later tests change
 * the request, the data or the file writing and look at what remains.
 */
#include <QDir>
#include <QFile>
#include <cerrno>
#include <tuple>

#include "AppsFixture.h"
#include "apps/Obedy.h"
#include "common/VystupnySubor.h"

namespace appstest {
namespace {

// This key is registered with an empty name, so the breakdown must fall back to printing the
// identifier.
const QString kBezMena = QStringLiteral("0000000000000a0a");

class ObedyTest : public AppsTest {
 public:
  void SetUp() override {
    AppsTest::SetUp();
    // Device 8 has no place and is listed as "8 -". It is added before 7 to show that the terminal
    // list is sorted. Type 2 makes a device a meal terminal; device 9 has type 1 and is left out.
    device(8, QVariant(), 2);
    device(7, QStringLiteral("Jedáleň"), 2);
    device(9, QStringLiteral("Vchod"), 1);
    // The columns are address, menu code and name. A code has a meaning only together with its
    // terminal: code 3 is "Vegetariánske" at 7 but "menu a" at 8.
    for (const auto& [adresa, kod, nazov] : std::vector<std::tuple<int, int, QString>>{
             {7, 1, "Menu A"}, {7, 3, "Vegetariánske"}, {8, 1, "Menu A"}, {8, 2, "Polievka + A"}, {8, 3, "menu a"}})
      sql(QStringLiteral("INSERT INTO pomenovanie_dp (sietova_adresa, index_dp, pomenovanie) VALUES (?, ?, ?)"),
          {adresa, kod, nazov});
    // The number 1 belongs to the name and is printed after it, as "Adam 1".
    key("a1", QStringLiteral("Adam"), 1);
    key("b1", QStringLiteral("Bárta"));
    key("c1", QStringLiteral("Cibula"));
    key("d1", QStringLiteral("Dvořák"));
    key("e1", QStringLiteral("Eliáš"));
    key(kBezMena, QStringLiteral(""));     // the register keeps an empty name, never none
    event(7, At(3, 23, 59, 59), "c1", 1);  // before the start
    // Both ends of the period count: this event at midnight and the one of d1 at 14:00:00 are
    // inside, while 23:59:59 the day before and 14:00:01 are outside.
    event(7, At(4, 0), "a1", 1);           // exactly at the start
    event(7, At(4, 9), "a1", 3);           // the later choice counts
    event(7, At(4, 9), "b1", 1);
    event(8, At(4, 10), "b1", 1);  // a later choice at another terminal naming the menu alike
    event(7, At(4, 11), "c1", 5);  // a menu the terminal has no name for
    event(7, At(4, 14), "d1", 1);  // exactly at the end
    event(7, At(4, 14, 0, 1), "d1", 3);
    event(8, At(4, 13), "e1", 3);  // "menu a": a name differing only in letter case is another meal
    event(8, At(4, 12), kBezMena, 2);
    event(9, At(4, 12), "c1", 1);                                // not a terminal
    event(7, At(4, 12), QStringLiteral("2222222222222222"), 0);  // a system key
    event(7, At(4, 12), QStringLiteral("ffffffffffffffff"), 1);  // not in the register
  }
  // The start is given without a time and means midnight; the end has its hour. The terminals are
  // passed as the list texts, with the address in front.
  PoziadavkaObedov den() {
    return {QStringLiteral("4.5.2026"), QStringLiteral("4.5.2026 14:00"),
            QStringList{QStringLiteral("7 - Jedáleň"), QStringLiteral("8 -")}};
  }
  // The name is built from both ends of the period as year to second, so another period gives
  // another file.
  QString subor() const { return QStringLiteral("EXPORT/obed.20260504000000_20260504140000.txt"); }
};

// Six keys remain, one order apiece. Adam's later code 3 gives "Vegetariánske". Bárta's choice at
// 8 and Dvořák's at 7 are both named "Menu A" and are tallied together as 2. Cibula's code 5 has
// no name and forms a meal with an empty name. The sum 1+1+2+1+1 is the printed 6. The tally
// follows the order in which the breakdown first mentions a meal, not the alphabet.
TEST_F(ObedyTest, CountsEachKeyOnceWithItsLastChoiceAndTalliesTheMeals) {
  EXPECT_EQ(TerminalyObedov(), (QStringList{"7 - Jedáleň", "8 -"}));
  boxes.answer(platform::MsgResult::OK);
  ASSERT_TRUE(GenerujSumarObedov(den()));
  EXPECT_EQ(file(subor()), QStringLiteral("Objednávky obedov\r\n"
                                          "Od: 4. mája 2026 0:00:00\r\n"
                                          "Do: 4. mája 2026 14:00:00\r\n"
                                          "\r\n"
                                          "Zariadenia(2):\r\n"
                                          "7 - Jedáleň\r\n"
                                          "8 -\r\n"
                                          "\r\n"
                                          "*** Sumár objednaných obedov ***\r\n"
                                          "#1\t1\tPolievka + A\r\n"
                                          "#2\t1\tVegetariánske\r\n"
                                          "#3\t2\tMenu A\r\n"
                                          "#4\t1\t\r\n"
                                          "#5\t1\tmenu a\r\n"
                                          "Celkový počet objednávok: 6\r\n"
                                          "\r\n"
                                          "*** Rozpis objednávok ***\r\n"
                                          "#1\tPolievka + A\t\t0000000000000a0a\r\n"
                                          "#2\tVegetariánske\t\tAdam 1\r\n"
                                          "#3\tMenu A\t\tBárta\r\n"
                                          "#4\t\t\tCibula\r\n"
                                          "#5\tMenu A\t\tDvořák\r\n"
                                          "#6\tmenu a\t\tEliáš\r\n"));
  const QString cesta = folder.file(subor());
  // The desktop gets the path with Qt's separators, whereas the box shows it with those of the
  // platform.
  EXPECT_EQ(desktop.files, QStringList{cesta});
  EXPECT_EQ(boxes.texts(),
            QStringList{"Objednávky obedov boli uložené do súboru\r\n" + QDir::toNativeSeparators(cesta)});
  // The temporary file must be gone once the result stands under its final name.
  EXPECT_FALSE(QFile::exists(folder.file("objednavky.tmp")));
}

TEST_F(ObedyTest, TwoTerminalsNamingAMenuDifferentlyGiveTwoEntriesAndARunReplacesTheFile) {
  // Code 1 now has a different name at each terminal, so orders for it are no longer one meal.
  sql(QStringLiteral("UPDATE pomenovanie_dp SET pomenovanie = 'Menu A (8)' WHERE sietova_adresa = 8 AND index_dp = 1"));
  PoziadavkaObedov p = den();
  // Both runs end with a message, so two answers are queued.
  boxes.answer(platform::MsgResult::OK).answer(platform::MsgResult::OK);
  ASSERT_TRUE(GenerujSumarObedov(p));
  // Both events of b1 stay: terminal 7 at 9:00 and terminal 8 at 10:00. The later one counts, so
  // the second run has a single order under the name used at 8.
  sql(QStringLiteral("DELETE FROM udalosti_s_klucami WHERE identifikator_kluca <> 'b1'"));
  ASSERT_TRUE(GenerujSumarObedov(p));
  EXPECT_TRUE(
      file(subor()).endsWith("*** Sumár objednaných obedov ***\r\n"
                             "#1\t1\tMenu A (8)\r\n"
                             "Celkový počet objednávok: 1\r\n"
                             "\r\n"
                             "*** Rozpis objednávok ***\r\n"
                             "#1\tMenu A (8)\t\tBárta\r\n"));
}

// A period without events is not an error: the file is still written, with both headings and a
// count of 0.
TEST_F(ObedyTest, NoOrderGivesAnEmptyTally) {
  PoziadavkaObedov p = den();
  p.od = "1.1.2026";
  p.po = "2.1.2026";
  boxes.answer(platform::MsgResult::OK);
  ASSERT_TRUE(GenerujSumarObedov(p));
  EXPECT_TRUE(file("EXPORT/obed.20260101000000_20260102000000.txt")
                  .endsWith("*** Sumár objednaných obedov ***\r\n"
                            "Celkový počet objednávok: 0\r\n"
                            "\r\n"
                            "*** Rozpis objednávok ***\r\n"));
}

TEST_F(ObedyTest, EachFailedCheckMovesTheFocusAndSaysWhy) {
  struct Chyba {
    PoziadavkaObedov p;
    PoleObedov pole;
    QString text;
  };
  // Each request has one thing wrong, so the message shows which check refused it. A date without
  // its year is not accepted, and the end must be strictly later than the start: 8:00 to 8:00 is
  // refused.
  const std::vector<Chyba> chyby = {
      {{"4.5.2026", "5.5.2026", {}}, PoleObedov::Terminaly, "Treba označiť aspoň jedno zariadenie"},
      {{"4.5.", "5.5.2026", {"7 - Jedáleň"}}, PoleObedov::Od, "Treba zadať dátum/čas začiatku objednávania"},
      {{"4.5.2026", "", {"7 - Jedáleň"}}, PoleObedov::Po, "Treba zadať dátum/čas ukončenia objednávania"},
      {{"4.5.2026 8:00", "4.5.2026 8:00", {"7 - Jedáleň"}},
       PoleObedov::Po,
       "Koncový dátum/čas musí byť neskôr ako začiatočný dátum/čas"},
  };
  for (const Chyba& c : chyby) {
    // Texts and answers of the previous case are dropped, so the comparison below sees one box.
    boxes.clear();
    boxes.answer(platform::MsgResult::OK);
    std::vector<PoleObedov> fokus;
    EXPECT_FALSE(GenerujSumarObedov(c.p, [&](PoleObedov pole) { fokus.push_back(pole); }));
    EXPECT_EQ(boxes.texts(), QStringList{c.text});
    EXPECT_EQ(fokus, std::vector<PoleObedov>{c.pole});
  }
  // A refused request leaves no file: EXPORT is either absent or empty.
  EXPECT_FALSE(QDir(folder.file("EXPORT")).exists() && !QDir(folder.file("EXPORT")).isEmpty());
}

TEST_F(ObedyTest, AFileNotWrittenIsReportedWithItsCauseAndNotOpened) {
  // The hook is asked at the steps of writing and returns an error number, with 0 for no failure.
  // Here the renaming alone fails, that is, after the content was written but before the final
  // name exists.
  NastavPoruchuZapisuPreTest(
      [](KrokZapisu krok, const QString&) { return krok == KrokZapisu::Premenovanie ? EACCES : 0; });
  boxes.answer(platform::MsgResult::OK);
  EXPECT_FALSE(GenerujSumarObedov(den()));
  // The hook outlives the call, so it is taken off before the ASSERT below, which could leave the
  // test early and let the failure reach later tests.
  NastavPoruchuZapisuPreTest({});
  // Must stop the test when no box was shown, as the next lines index the list.
  ASSERT_EQ(boxes.texts().size(), 1);
  EXPECT_TRUE(boxes.texts()[0].startsWith("Chyba bola počas exportovania údajov do súboru\r\n"));
  EXPECT_TRUE(boxes.texts()[0].contains("Prístup odmietnutý"));
  EXPECT_FALSE(QFile::exists(folder.file(subor())));
  EXPECT_TRUE(desktop.files.isEmpty());
}

}  // namespace
}  // namespace appstest
