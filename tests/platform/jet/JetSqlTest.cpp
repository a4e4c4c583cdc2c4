// The dialect translator and the text rules, without a database file.

#include <gtest/gtest.h>

#include "platform/jet/Jet.h"
#include "platform/jet/JetText.h"

namespace {

// One row of the translation table: the statement in the engine's dialect and the SQLite text
// expected from it. The name only labels a failure. Both texts go through Normal before they are
// compared, so the blanks of a row need not match the translator's output exactly.
struct TranslateCase {
  const char* name;
  const char* jet;
  const char* sqlite;
};

// Blanks next to brackets and commas carry no meaning.
std::string Normal(QString s) {
  // Runs of white space become one blank first, so the three two-character patterns below are
  // enough. "jetcat( a , b )" becomes "jetcat(a , b )", then "jetcat(a , b)", then "jetcat(a, b)".
  // A blank after a comma is kept, so "a,b" and "a, b" still differ.
  s = s.simplified();
  for (const char* p : {"( ", " )", " ,"}) s.replace(QString::fromLatin1(p), QString::fromLatin1(p).trimmed());
  return s.toStdString();
}

TEST(JetTranslate, ConstructsBecomeSqlite) {
  const TranslateCase cases[] = {
      {"plain select unchanged", "SELECT a FROM t WHERE b=1", "SELECT a FROM t WHERE b=1"},
      {"& becomes jetcat", "SELECT a & b FROM t", "SELECT jetcat(a, b) FROM t"},
      {"& with three operands and literal", "SELECT a & ' - ' & b FROM t", "SELECT jetcat(a, ' - ', b) FROM t"},
      {"& binds looser than +", "SELECT a & b + 1 FROM t", "SELECT jetcat(a, b + 1) FROM t"},
      {"& tighter than =", "SELECT * FROM t WHERE a & b = 'xy'", "SELECT * FROM t WHERE jetcat(a, b) = 'xy'"},
      {"& inside function args", "SELECT Left(a & b, 2) FROM t", "SELECT jetleft(jetcat(a, b), 2) FROM t"},
      {"& in string untouched", "SELECT 'a & b' FROM t", "SELECT 'a & b' FROM t"},
      {"* # ' in string untouched", "SELECT * FROM t WHERE a='x*#''y'", "SELECT * FROM t WHERE a='x*#''y'"},
      {"double-quoted string", "SELECT * FROM t WHERE a=\"it's\"", "SELECT * FROM t WHERE a='it''s'"},
      {"bracket name", "SELECT [my field] FROM [my table]", "SELECT \"my field\" FROM \"my table\""},
      {"bracket name with & and #", "SELECT [a&b#] FROM t", "SELECT \"a&b#\" FROM t"},
      {"TOP n to LIMIT", "SELECT TOP 1 a FROM t ORDER BY a DESC", "SELECT a FROM t ORDER BY a DESC LIMIT 1"},
      {"TOP in subquery", "SELECT * FROM t WHERE a IN (SELECT TOP 2 a FROM u)",
       "SELECT * FROM t WHERE a IN (SELECT a FROM u LIMIT 2)"},
      {"TOP before UNION", "SELECT TOP 1 a FROM t UNION SELECT b FROM u",
       "SELECT * FROM (SELECT a FROM t LIMIT 1) UNION SELECT b FROM u"},
      {"date literal as written by the helper", "SELECT * FROM t WHERE d>=#2004-3-5 7:8:9#",
       "SELECT * FROM t WHERE d>='2004-03-05 07:08:09'"},
      {"US date literal", "SELECT * FROM t WHERE d<#12/31/2004#", "SELECT * FROM t WHERE d<'2004-12-31 00:00:00'"},
      {"US date-time literal", "SELECT * FROM t WHERE d=#3/5/2004 23:59:00#",
       "SELECT * FROM t WHERE d='2004-03-05 23:59:00'"},
      {"True and False", "UPDATE t SET a=True, b=False", "UPDATE t SET a=-1, b=0"},
      {"DELETE * FROM", "DELETE * FROM t WHERE a=1", "DELETE FROM t WHERE a=1"},
      {"DELETE FROM stays", "DELETE FROM t", "DELETE FROM t"},
      {"DISTINCTROW dropped", "SELECT DISTINCTROW a FROM t", "SELECT a FROM t"},
      {"Mod", "SELECT a Mod 7 FROM t", "SELECT a % 7 FROM t"},
      {"<> and Is Null and Not", "SELECT * FROM t WHERE a<>1 AND NOT b Is Null",
       "SELECT * FROM t WHERE a<>1 AND NOT b Is Null"},
      {"IIf passes", "SELECT IIf(a=True,'y','n') FROM t", "SELECT IIf(a=-1,'y','n') FROM t"},
      {"LIKE pattern untouched", "SELECT * FROM t WHERE a LIKE '*[0-9]#?'", "SELECT * FROM t WHERE a LIKE '*[0-9]#?'"},
      {"parameter", "SELECT * FROM t WHERE a=? AND b=?", "SELECT * FROM t WHERE a=? AND b=?"},
      {"LEFT JOIN stays a join", "SELECT * FROM t LEFT JOIN u ON t.a=u.a", "SELECT * FROM t LEFT JOIN u ON t.a=u.a"},
      {"text-returning $ forms", "SELECT Left$(a, 2), Trim$(b) FROM t", "SELECT jetleft(a, 2), Trim(b) FROM t"},
      {"no comments in the dialect", "SELECT a--1, b/*2 FROM t", "SELECT a- -1, b/ *2 FROM t"},
      {"IsNull is a function", "SELECT IsNull(a) FROM t", "SELECT jetisnull(a) FROM t"},
      {"name after dot is not a keyword", "SELECT t.True FROM t", "SELECT t.True FROM t"},
  };
  for (const auto& c : cases) {
    QString out;
    jet::Error err;
    // A refused statement ends the test here, because there is no translation to compare; a wrong
    // translation below is only noted and the remaining rows still run.
    ASSERT_TRUE(jet::TranslateSql(QString::fromUtf8(c.jet), &out, &err))
        << c.name << ": " << err.description.toStdString();
    EXPECT_EQ(Normal(out), Normal(QString::fromUtf8(c.sqlite))) << c.name;
  }
}

// Text that cannot be read must be refused by the translator itself, before SQLite sees it, and
// with the syntax error number rather than just a false result.
TEST(JetTranslate, BrokenTextIsASyntaxError) {
  const char* cases[] = {
      "SELECT 'open",                          // unterminated literal
      "SELECT [open FROM t",                   // unterminated bracket
      "SELECT * FROM t WHERE d=#2004-13-45#",  // no such date
      "SELECT * FROM t WHERE d=#2004-1-1",     // unterminated date
      "SELECT (a FROM t",                      // missing )
      "SELECT a & FROM t",                     // & without operand
  };
  for (const char* sql : cases) {
    QString out;
    // The error is new for each statement, so a number left by the previous one cannot satisfy the
    // check.
    jet::Error err;
    EXPECT_FALSE(jet::TranslateSql(QString::fromUtf8(sql), &out, &err)) << sql;
    EXPECT_EQ(err.number, jet::kErrSyntax) << sql;
  }
}

// A date literal given as a serial number outside the engine's years 100 to
// 9999 is no date: it used to overflow the conversion to whole days.
TEST(JetTranslate, SerialDatesOutsideTheEnginesYearsAreNoDates) {
  // The first two numbers are far out of range; 88888888888804113188 does not even fit a 64-bit
  // integer. The last two test the edges: 2958465 is 9999-12-31 and -657434 is 0100-01-01, so each
  // value here is one day beyond its limit.
  for (const char* sql : {"SELECT * FROM t WHERE d=#88888888888804113188#", "SELECT * FROM t WHERE d=#-1e300#",
                          "SELECT * FROM t WHERE d=#2958466#", "SELECT * FROM t WHERE d=#-657435#"}) {
    QString out;
    jet::Error err;
    EXPECT_FALSE(jet::TranslateSql(QString::fromUtf8(sql), &out, &err)) << sql;
    EXPECT_EQ(err.number, jet::kErrSyntax) << sql;
  }
  // Serials that must still be accepted, with the quoted text they become. Day 0 is 1899-12-30, so
  // 2 gives 1900-01-01; the fraction is the part of the day, so .5 on the last permitted day gives
  // noon.
  const struct {
    const char* literal;
    const char* stored;
  } inRange[] = {{"#2#", "'1900-01-01 00:00:00'"},
                 {"#2958465.5#", "'9999-12-31 12:00:00'"},
                 {"#-657434#", "'0100-01-01 00:00:00'"}};
  for (const auto& c : inRange) {
    QString out;
    ASSERT_TRUE(jet::TranslateSql(QStringLiteral("SELECT * FROM t WHERE d=") + QLatin1String(c.literal), &out))
        << c.literal;
    // The date is the last thing in the statement, so comparing the end of the output checks the
    // literal, its apostrophes included.
    EXPECT_TRUE(out.endsWith(QLatin1String(c.stored))) << out.toStdString();
  }
}

TEST(JetTranslate, QuoteDoublesApostrophes) {
  EXPECT_EQ(jet::Quote(QStringLiteral("it's")), QStringLiteral("'it''s'"));
  EXPECT_EQ(jet::Quote(QString()), QStringLiteral("''"));
  // The apostrophe that opens the text is doubled and the enclosing one comes before it, which
  // makes three at the start. The rest, semicolon and dashes included, stays inside one literal.
  EXPECT_EQ(jet::Quote(QStringLiteral("'; DROP TABLE t; --")), QStringLiteral("'''; DROP TABLE t; --'"));
}

// Case is ignored but an accent makes a different letter, under both sort orders. The rows with a
// long common start make sure that a difference after many equal characters, or a text that ends
// early, is still seen.
TEST(JetText, EqualityIgnoresCaseNotAccents) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"Čaba", "čaba", true},
      {"ČABA", "čaba", true},
      {"Ľudovít Štúr", "ľudovít ŠTÚR", true},
      {"Čaba", "Caba", false},
      {"ŽENA", "žena", true},
      {"abc", "abd", false},
      {"", "", true},
      {"a", "", false},
      {"Ä", "ä", true},
      // a long common start, as neighbouring index keys have
      {"0100000000000ABC", "0100000000000abc", true},
      {"0100000000000abc", "0100000000000abd", false},
      {"0100000000000abc", "0100000000000ab", false},
      {"Novák Čaba", "Novák čaba", true},
  };
  for (const auto& c : cases) {
    for (jet::SortOrder order : {jet::SortOrder::General, jet::SortOrder::Czech}) {
      const int r = jet::CompareText(order, QString::fromUtf8(c.a), QString::fromUtf8(c.b));
      EXPECT_EQ(r == 0, c.equal) << c.a << " vs " << c.b;
      // Swapping the arguments must give exactly the negated result, not merely the opposite sign,
      // so a change to the values CompareText returns has to keep them symmetric.
      EXPECT_EQ(jet::CompareText(order, QString::fromUtf8(c.b), QString::fromUtf8(c.a)), -r) << c.a << " vs " << c.b;
    }
  }
}

// The same pairs under both orders. Czech treats "ch" as one letter after h: "kocha" and "kocka"
// share "ko", then "ch" meets "c" and "kocha" comes later, while General compares h with k and
// puts it first. Digits compare as text, so "10" comes before "9".
TEST(JetText, OrderDependsOnLocale) {
  struct Case {
    const char* a;
    const char* b;
    int general;  // sign of a vs b
    int czech;
  } cases[] = {
      {"čaba", "cudzí", -1, 1},  // General: č sorts as c; Czech: č after all c
      {"chata", "hrad", -1, 1},  // Czech: ch after h
      {"šimon", "sova", -1, 1},
      {"Zuzana", "žena", 1, -1},
      {"ábel", "adam", -1, -1},
      {"Adam", "boris", -1, -1},
      {"10", "9", -1, -1},
      {"a", "B", -1, -1},
      // a common start that ends in "c": "ch" on one side only
      {"kocha", "kocka", -1, 1},
      {"Kocka", "kocha", 1, -1},
      {"xcc", "xcch", -1, -1},
      {"0100000000000abc", "0100000000000abd", -1, -1},
  };
  for (const auto& c : cases) {
    // Only the direction matters here, so the result is reduced to -1, 0 or 1 before it meets the
    // table.
    auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
    EXPECT_EQ(sign(jet::CompareText(jet::SortOrder::General, QString::fromUtf8(c.a), QString::fromUtf8(c.b))),
              c.general)
        << c.a << " vs " << c.b;
    EXPECT_EQ(sign(jet::CompareText(jet::SortOrder::Czech, QString::fromUtf8(c.a), QString::fromUtf8(c.b))), c.czech)
        << c.a << " vs " << c.b;
  }
}

// The pattern has to cover the whole text: "*a*b" matches "xxaxxb" but not "xxaxxbx". A star also
// matches nothing, ? needs exactly one character, # one digit, and a star in brackets is a plain
// star. SQL's own % and _ are ordinary characters here. Case is ignored and accents are not, as in
// CompareText.
TEST(JetText, LikePatterns) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  } cases[] = {
      {"*ča*", "ČABA", true},  {"*ca*", "ČABA", false}, {"a?c", "abc", true},     {"a?c", "ac", false},
      {"#12", "512", true},    {"#12", "x12", false},   {"[a-c]x", "bx", true},   {"[!a-c]x", "bx", false},
      {"[!a-c]x", "dx", true}, {"*", "", true},         {"a*", "A", true},        {"*.txt", "x.TXT", true},
      {"100%", "100%", true},  {"100%", "1000", false}, {"a_b", "a_b", true},     {"a_b", "axb", false},
      {"[*]a", "*a", true},    {"[*]a", "ba", false},   {"*a*b", "xxaxxb", true}, {"*a*b", "xxaxxbx", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(jet::LikeMatch(QString::fromUtf8(c.pattern), QString::fromUtf8(c.text)), c.match)
        << c.pattern << " on " << c.text;
  }
}

}  // namespace
