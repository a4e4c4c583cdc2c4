// The journal viewer's listing: its address filter, the order of lines of
// the same second, the batches it is read in and its query plan.

#include <QRegularExpression>

#include "PollingFixture.h"
#include "link/ZoznamZurnalu.h"

namespace linktest {
namespace {

class JournalListTest : public LinkTest {
 public:
  // Every line, read in batches of `davka` as the grid reads them.
  QStringList list(const QString& adresa, int davka = 1000) {
    QStringList out;
    CitacOdNajnovsich citac(DotazZurnalu(adresa));
    for (int i = 0; i < 1000 && !citac.Koniec(); ++i) {
      std::vector<std::vector<QVariant>> rows;
      EXPECT_TRUE(citac.Citaj(*gGlobalnaDatabaza, davka, &rows))
          << gGlobalnaDatabaza->lastError().description.toStdString();
      EXPECT_LE(rows.size(), size_t(davka));
      for (const auto& r : rows) out << r[1].toString() + "|" + r[2].toString() + "|" + r[3].toString();
    }
    return out;
  }
};

TEST_F(JournalListTest, TheAddressFilterAppliesOnlyToANumber) {
  device(3, 1, true, false, QStringLiteral("Vchod"));
  sql(QStringLiteral("INSERT INTO zurnal (datumcas, sietova_adresa, udalost) VALUES (?, 3, 'first'), (?, 255, "
                     "'system'), (?, 3, 'third'), (?, 9, 'no device')"),
      {QDateTime(QDate(2026, 1, 1), QTime(8, 0)), QDateTime(QDate(2026, 1, 2), QTime(8, 0)),
       QDateTime(QDate(2026, 1, 3), QTime(8, 0)), QDateTime(QDate(2026, 1, 4), QTime(8, 0))});
  const QStringList all{"9||no device", "3|Vchod|third", "255||system", "3|Vchod|first"};
  struct Case {
    const char* text;
    QStringList expected;
  } cases[] = {
      {"", all},
      {"   ", all},
      {"abc", all},
      {" 3 ", {"3|Vchod|third", "3|Vchod|first"}},
      {"255", {"255||system"}},
      {"999", {}},
      {"3.5", {}},
      {"3' OR 1=1 --", all},  // no number: no filter, and never part of the query
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(list(QString::fromUtf8(c.text)), c.expected);
    EXPECT_EQ(list(QString::fromUtf8(c.text), 1), c.expected);
  }
  EXPECT_EQ(TitulkyZurnalu(), (QStringList{QString::fromUtf8("Dátum/čas"), "SA", "Umiestnenie", "Popis udalosti"}));
}

// Lines written within one second come newest written first, filtered or
// not, whichever index the query reads, and batches that end inside such a
// second go on where they ended.
TEST_F(JournalListTest, LinesOfOneSecondComeNewestWrittenFirstInEveryBatch) {
  const QDateTime t(QDate(2026, 1, 5), QTime(8, 0));
  for (int i = 0; i < 7; ++i)
    sql(QStringLiteral("INSERT INTO zurnal (datumcas, sietova_adresa, udalost) VALUES (?, ?, ?)"),
        {i < 5 ? t : t.addSecs(-1), i % 2 == 0 ? 255 : 4, QStringLiteral("line %1").arg(i)});
  for (int davka : {1, 2, 3, 100}) {
    SCOPED_TRACE(davka);
    EXPECT_EQ(list("", davka), (QStringList{"255||line 4", "4||line 3", "255||line 2", "4||line 1", "255||line 0",
                                            "255||line 6", "4||line 5"}));
    EXPECT_EQ(list("255", davka), (QStringList{"255||line 4", "255||line 2", "255||line 0", "255||line 6"}));
    EXPECT_EQ(list("4", davka), (QStringList{"4||line 3", "4||line 1", "4||line 5"}));
  }
}

// The first batch and every later one read their lines off an index in
// order: one device's lines through its (address, time) index, all lines
// through the time index; nothing is sorted on the side.
TEST_F(JournalListTest, EveryBatchReadsAnIndexInOrder) {
  struct Case {
    const char* adresa;
    const char* index;
  } cases[] = {{"255", "__jetq:zurnal:idxSietovaAdresaDatumCas"}, {"", "__jetidx:zurnal:idxDatumCas"}};
  const QDateTime t(QDate(2026, 1, 5), QTime(8, 0));
  for (const Case& c : cases) {
    for (bool dalsia : {false, true}) {
      SCOPED_TRACE(std::string(c.adresa) + (dalsia ? " later batch" : " first batch"));
      const DotazOdNajnovsich d = DotazZurnalu(QString::fromLatin1(c.adresa));
      QVariantList params = d.parametre;
      if (dalsia) params << t << t << 10;
      const QStringList plan = gGlobalnaDatabaza->QueryPlan(CitacOdNajnovsich(d).Dotaz(dalsia), params);
      const QString text = plan.join(" | ");
      ASSERT_FALSE(plan.isEmpty()) << gGlobalnaDatabaza->lastError().description.toStdString();
      EXPECT_TRUE(plan[0].startsWith("SEARCH j USING INDEX") || plan[0].startsWith("SCAN j USING INDEX"))
          << text.toStdString();
      EXPECT_TRUE(plan[0].contains(QString::fromLatin1(c.index))) << text.toStdString();
      EXPECT_FALSE(text.contains("TEMP B-TREE")) << text.toStdString();
    }
  }
}

}  // namespace
}  // namespace linktest
