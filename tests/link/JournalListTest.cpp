// The journal viewer's listing and its address filter.

#include "PollingFixture.h"
#include "link/ZoznamZurnalu.h"

namespace linktest {
namespace {

class JournalListTest : public LinkTest {
 public:
  QStringList list(const QString& adresa) {
    QStringList out;
    auto rs = OtvorZurnal(adresa);
    EXPECT_TRUE(rs);
    for (; rs && !rs->Eof(); rs->MoveNext())
      out << rs->Fields(1).toString() + "|" + rs->Fields(2).toString() + "|" + rs->Fields(3).toString();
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
  }
  EXPECT_EQ(TitulkyZurnalu(), (QStringList{QString::fromUtf8("Dátum/čas"), "SA", "Umiestnenie", "Popis udalosti"}));
}

}  // namespace
}  // namespace linktest
