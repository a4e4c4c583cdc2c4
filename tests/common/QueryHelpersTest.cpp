// One value from a query, with its defaults.

#include <gtest/gtest.h>

#include "common/GlobalnaDatabaza.h"
#include "common/QueryHelpers.h"
#include "platform/jet/JetFixture.h"

namespace {

using jettest::JetDb;

// The only row has the id 'a', the text "12" as meno and no poradie, so MAX(poradie) is Null.
// Null, no row and a failed query all give the default: always 0 for a number, the caller's own
// text for a text. Halves round to the even neighbour, 2.5 to 2 and 3.5 to 4.
TEST_F(JetDb, QueryHelpersGiveDefaultsOnFailure) {
  ASSERT_TRUE(Insert(QStringLiteral("a"), QStringLiteral("12")));
  struct Case {
    const char* sql;
    int number;
    const char* text;
  } cases[] = {
      {"SELECT COUNT(*) FROM kluce", 1, "1"},
      {"SELECT MAX(poradie) FROM kluce", 0, "-"},  // Null
      {"SELECT meno FROM kluce", 12, "12"},        // a text that reads as a number
      {"SELECT id FROM kluce", 0, "a"},
      {"SELECT id FROM kluce WHERE id='nic'", 0, "-"},
      {"SELECT nic FROM nikde", 0, "-"},
      {"SELECT 2.5", 2, "2.5"},
      {"SELECT 3.5", 4, "3.5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VratCisloZoSQL(*db_, QString::fromUtf8(c.sql)), c.number) << c.sql;
    EXPECT_EQ(VratTextZoSQL(*db_, QString::fromUtf8(c.sql), QStringLiteral("-")).toStdString(), c.text) << c.sql;
  }
  // the global forms with no open database
  gGlobalnaDatabaza.reset();
  // Without a database even a query that needs no table gives the default, 0 and not 1.
  EXPECT_EQ(VratCisloZoSQL(QStringLiteral("SELECT 1")), 0);
  EXPECT_EQ(VratTextZoSQL(QStringLiteral("SELECT 1"), QStringLiteral("d")), QStringLiteral("d"));
}

TEST_F(JetDb, QueryHelpersShowDatesInTheShortDateTimeFormat) {
  ASSERT_TRUE(db_->Execute(QStringLiteral("INSERT INTO kluce (id, typ, datum) VALUES ('b', 1, #2004-12-31 23:59:0#)")));
  // The value has to stay a date through MAX to be shown this way. The seconds appear even when
  // they are zero.
  EXPECT_EQ(VratTextZoSQL(*db_, QStringLiteral("SELECT MAX(datum) FROM kluce"), QString()),
            QStringLiteral("31.12.2004 23:59:00"));
}

}  // namespace
