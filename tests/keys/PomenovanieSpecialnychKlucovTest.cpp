// The names of the special keys: read trimmed, saved together in one
// transaction or not at all, a missing row put back, and the messages.

#include "KeysFixture.h"
#include "db/PredvoleneZaznamy.h"
#include "keys/PomenovanieSpecialnychKlucov.h"

namespace keystest {
namespace {

// Fixture for the two special keys: their rows start with the default names, so a refused or
// failed save can be recognised by the old name still being there.
class PomenovanieSpecialnychKlucovTest : public KeysTest {
 public:
  // The base class has to run first, since it opens the database and then empties zoznam_klucov;
  // the default rows go in after that.
  void SetUp() override {
    KeysTest::SetUp();
    DoplnPredvoleneZaznamy();  // the special keys' rows as every database has them
  }
  // Reads the column as stored, without trimming, so blanks around a name stay visible. A missing
  // row gives an empty text.
  QString name(const QString& id) {
    return value(QStringLiteral("SELECT meno_majitela FROM zoznam_klucov WHERE identifikator_kluca = ?"), {id})
        .toString();
  }
  // The position in this list is the index the focus callback reports: 0 for kVlamanie, 1 for
  // kDvere.
  std::vector<OznacenieKluca> names(const QString& a, const QString& b) { return {{kVlamanie, a}, {kDvere, b}}; }

  const QString kVlamanie = QStringLiteral("1111111111111111");
  const QString kDvere = QStringLiteral("2222222222222222");
};

TEST_F(PomenovanieSpecialnychKlucovTest, TheTwoKeysAndTheirStoredNames) {
  EXPECT_EQ(SpecialneKluce(), (QStringList{kVlamanie, kDvere}));
  EXPECT_EQ(NazovSpecialnehoKluca(kVlamanie), QStringLiteral("!!! Násilné vlámanie !!!"));
  // The doubled quote is one apostrophe inside the SQL literal. The row gets blanks on both sides
  // of the name, and reading it removes just those outer ones.
  sql(QStringLiteral("UPDATE zoznam_klucov SET meno_majitela = '  Dvere '' B ' WHERE identifikator_kluca = ?"),
      {kDvere});
  EXPECT_EQ(NazovSpecialnehoKluca(kDvere), QStringLiteral("Dvere ' B"));
  sql(QStringLiteral("DELETE FROM zoznam_klucov WHERE identifikator_kluca = ?"), {kDvere});
  EXPECT_EQ(NazovSpecialnehoKluca(kDvere), QString());
}

TEST_F(PomenovanieSpecialnychKlucovTest, BothNamesAreSavedAsTyped) {
  EXPECT_TRUE(UlozNazvySpecialnychKlucov(names(QStringLiteral(" Vlámanie O'Hara "), QStringLiteral("Dvere")), {}));
  EXPECT_EQ(name(kVlamanie), QStringLiteral(" Vlámanie O'Hara "));
  EXPECT_EQ(name(kDvere), QStringLiteral("Dvere"));
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(gGlobalnaDatabaza->TransactionLevel(), 0);
}

TEST_F(PomenovanieSpecialnychKlucovTest, ABlankNameStoresNothing) {
  int fokus = -1;
  boxes.answer(platform::MsgResult::OK);
  // Only the second name is blank, so the unchanged first name shows that one refused name keeps
  // the other from being stored too.
  EXPECT_FALSE(
      UlozNazvySpecialnychKlucov(names(QStringLiteral("Nový"), QStringLiteral("   ")), [&](int i) { fokus = i; }));
  EXPECT_EQ(fokus, 1);
  EXPECT_EQ(name(kVlamanie), QStringLiteral("!!! Násilné vlámanie !!!"));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Treba zadať označenie kľúča\r\n2222222222222222"));
  EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Exclamation);
  EXPECT_EQ(gGlobalnaDatabaza->TransactionLevel(), 0);
}

TEST_F(PomenovanieSpecialnychKlucovTest, AFailedWriteStoresNothing) {
  int fokus = -1;
  boxes.answer(platform::MsgResult::OK);
  // The first name is acceptable and the database refuses the 51 characters of the second, so the
  // first update has to be undone.
  EXPECT_FALSE(UlozNazvySpecialnychKlucov(names(QStringLiteral("Nový"), QString(51, u'x')), [&](int i) { fokus = i; }));
  EXPECT_EQ(fokus, 1);
  EXPECT_EQ(name(kVlamanie), QStringLiteral("!!! Násilné vlámanie !!!"));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(
      QStringLiteral("Nie je možné zmodifikovať označenie kľúča\r\n2222222222222222\r\n")))
      << boxes.shown()[0].text.toStdString();
  // The fixed part has 41 + 2 + 16 + 2 = 61 characters, line breaks included, so a longer text
  // must carry a description.
  EXPECT_GT(boxes.shown()[0].text.size(), 62);  // the database's description follows

  // A failing commit: nothing stored either.
  boxes.clear();
  boxes.answer(platform::MsgResult::OK);
  jet::Database::FailNthCall(4);  // begin, two updates, commit
  EXPECT_FALSE(UlozNazvySpecialnychKlucov(names(QStringLiteral("A"), QStringLiteral("B")), {}));
  jet::Database::FailNthCall(0);
  EXPECT_EQ(name(kVlamanie), QStringLiteral("!!! Násilné vlámanie !!!"));
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(gGlobalnaDatabaza->TransactionLevel(), 0);
}

TEST_F(PomenovanieSpecialnychKlucovTest, AMissingRowIsPutBackWithItsName) {
  sql(QStringLiteral("DELETE FROM zoznam_klucov WHERE identifikator_kluca = ?"), {kDvere});
  EXPECT_TRUE(UlozNazvySpecialnychKlucov(names(QStringLiteral("Vlámanie"), QStringLiteral("Nezatvorené")), {}));
  EXPECT_EQ(name(kDvere), QStringLiteral("Nezatvorené"));
  EXPECT_EQ(
      value(QStringLiteral("SELECT typ_systemoveho_kluca FROM zoznam_klucov WHERE identifikator_kluca = ?"), {kDvere})
          .toInt(),
      2);
  // Two rows were left after the deletion, so three means the missing key was added exactly once.
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM zoznam_klucov")).toInt(), 3);
}

}  // namespace
}  // namespace keystest
