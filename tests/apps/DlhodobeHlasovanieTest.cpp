// Evaluation of a long-term vote: the default period, who counts, which
// answer counts, and the result file.

#include "VotingFixture.h"
#include "apps/DlhodobeHlasovanie.h"
#include "apps/ZostavyAplikacii.h"

namespace votingtest {
namespace {

// Month comes before day here, the reverse of At in appstest: At(2, 28) is 28 February. Without a
// time it gives midnight.
QDateTime At(int m, int d, int h = 0, int min = 0, int s = 0) { return QDateTime(QDate(2026, m, d), QTime(h, min, s)); }

class DlhodobeHlasovanieTest : public VotingTest {
 public:
  // Locks 3 and 5 marked, 7 not; February 2026.
  void SetUp() override {
    VotingTest::SetUp();
    // The addresses go in as 5, 3, 7, so a list that comes back as 3, 5, 7 was sorted and did not
    // just follow the order of insertion.
    device(5, QStringLiteral("Vchod"));
    device(3, QStringLiteral("Sála"));
    device(7, QStringLiteral("Dvor"));
    // Of type 3, unlike the three above; the lock list is expected to leave it out.
    device(9, QStringLiteral("Dochádzka"), 3);
  }
  // Both ends belong to the period: a vote at exactly od and one at exactly doKedy are counted
  // below.
  const QDateTime od = At(2, 1), doKedy = At(2, 28, 23, 59, 59);
  const QStringList zamky = {QStringLiteral("3-Sála"), QStringLiteral("5-Vchod")};
};

// Besides a plain month, the cases cross a year and a leap day: 10 January 2026 must give December
// 2025, and 1 March 2024 must end on 29 February.
TEST_F(DlhodobeHlasovanieTest, TheDefaultPeriodIsThePreviousMonth) {
  struct Case {
    QDate dnes;
    QString od, doKedy;
  } cases[] = {
      {QDate(2026, 3, 15), "1.2.2026 0:00:00", "28.2.2026 23:59:59"},
      {QDate(2024, 3, 1), "1.2.2024 0:00:00", "29.2.2024 23:59:59"},
      {QDate(2026, 1, 10), "1.12.2025 0:00:00", "31.12.2025 23:59:59"},
  };
  for (const Case& c : cases) {
    const ObdobieHlasovania o = PredvoleneObdobieHlasovania(c.dnes);
    EXPECT_EQ(zostavy::TextDatumuCasu(o.od), c.od);
    EXPECT_EQ(zostavy::TextDatumuCasu(o.doKedy), c.doKedy);
  }
}

TEST_F(DlhodobeHlasovanieTest, TheLockListHoldsTheNetworkLocksByAddress) {
  EXPECT_EQ(ZaznamySietovychZamkov(), (QStringList{"3-Sála", "5-Vchod", "7-Dvor"}));
}

// Code 10 is answer A and 11 is B. Adam, Beata and the nameless owner of key c are left to count,
// which makes 3 votes: two for A and one for B.
TEST_F(DlhodobeHlasovanieTest, EachVoterCountsOnceWithTheLastAnswerAtTheMarkedLocksInThePeriod) {
  const QString a = QStringLiteral("010203040506070f"), b = QStringLiteral("0a0b0c0d0e0f10be"),
                c = QStringLiteral("aabbccddeeff0021"), d = QStringLiteral("11223344556677ff"),
                e = QStringLiteral("1111222233334444"), f = QStringLiteral("5555666677778888");
  // The register holds this key in capitals while its events carry small letters, so owner and
  // events must be matched without regard to case.
  owner(a.toUpper(), QStringLiteral("Adam"));
  owner(b, QStringLiteral("Beata"), 2);
  owner(c, QString());                                   // no name: listed by the key
  owner(d, QStringLiteral("Cyril"), {}, {}, {}, false);  // no voting right
  owner(f, QStringLiteral("Dana"));                      // no A or B answer
  // Adam answers A, B and A again at marked locks. He must add one vote for A, not three votes;
  // the two B answers further down would turn him to B if the lock or the period were ignored.
  event(3, At(2, 2, 10), a, 10);
  event(5, At(2, 3, 10), a, 11);
  event(3, At(2, 4, 10), a, 10);       // Adam's last answer: A
  event(7, At(2, 5, 10), a, 11);       // unmarked lock
  event(3, At(3, 1, 0, 0, 1), a, 11);  // after the period
  event(5, od, b, 11);                 // exactly at the start
  event(3, doKedy, c, 10);             // exactly at the end
  event(3, At(2, 6), d, 10);
  event(3, At(2, 6), e, 10);  // no owner row
  event(3, At(2, 7), f, 1);
  folder.write(QStringLiteral("dlhodobe_hlasovanie_vysledok.txt"), "stary vysledok\r\n");

  const ChybaSuboru chyba = VyhodnotDlhodobeHlasovanie(od, doKedy, zamky);
  ASSERT_FALSE(chyba.failed()) << chyba.Popis().toStdString();
  // Rows go by answer first, so Beata's B comes last, and within A the nameless key stands before
  // Adam. Beata's number 2 is joined to her name. The start falls on midnight and is written
  // without a time, the end with one.
  EXPECT_EQ(text(QStringLiteral("dlhodobe_hlasovanie_vysledok.txt")), QStringLiteral("Hlasovanie\r\n"
                                                                                     "Od: 1.2.2026\r\n"
                                                                                     "Do: 28.2.2026 23:59:59\r\n"
                                                                                     "Na zámkoch\r\n"
                                                                                     " 3-Sála\r\n"
                                                                                     " 5-Vchod\r\n"
                                                                                     "\r\n"
                                                                                     "Celkový počet hlasov: 3\r\n"
                                                                                     "Možnosť A: 2\r\n"
                                                                                     "Možnosť B: 1\r\n"
                                                                                     "\r\n"
                                                                                     "1\tA\t") +
                                                                          c +
                                                                          QStringLiteral("\t\r\n"
                                                                                         "2\tA\tAdam\t\r\n"
                                                                                         "3\tB\tBeata 2\t\r\n"));
}

TEST_F(DlhodobeHlasovanieTest, AFailedQueryLeavesTheOldResultAndSaysWhy) {
  folder.write(QStringLiteral("dlhodobe_hlasovanie_vysledok.txt"), "stary vysledok\r\n");
  // Without the event table the evaluation cannot read a single vote. The earlier result must then
  // survive byte for byte, so the file may not be emptied or replaced before the query has
  // succeeded.
  sql(QStringLiteral("DROP TABLE udalosti_s_klucami"));
  const ChybaSuboru chyba = VyhodnotDlhodobeHlasovanie(od, doKedy, zamky);
  EXPECT_TRUE(chyba.failed());
  EXPECT_EQ(folder.read(QStringLiteral("dlhodobe_hlasovanie_vysledok.txt")), QByteArray("stary vysledok\r\n"));
}

}  // namespace
}  // namespace votingtest
