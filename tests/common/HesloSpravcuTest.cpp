/*
 * Checks how the administrator's password is derived, stored, compared and kept in the ini file.
 * UlozenyTvar makes a text of four parts joined by '$', and Over tests a typed password against
 * such a text. JeUlozenyTvar tells that form from a password kept as plain text, which Over
 * accepts too. The last test follows the value through the ini file, where the first read of a
 * text password replaces it with its hash.
 */
#include <gtest/gtest.h>

#include "common/CVexIni.h"
#include "common/HesloSpravcu.h"
#include "platform/Cp1250.h"
#include "support/Harness.h"

namespace {

// HMAC-SHA-256 gives 32 bytes a block, so 64 bytes need two blocks and 40 need one whole block and
// 8 bytes of the next. The different iteration counts show a loop that runs once too often or too
// seldom.
TEST(HesloSpravcu, Pbkdf2MatchesPublishedVectors) {
  struct Case {
    QByteArray heslo, sol;
    int iteracie, dlzka;
    const char* hex;
  } cases[] = {
      {"passwd", "salt", 1, 64,
       "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef317c71b845b1e30b"
       "d509112041d3a19783"},
      {"Password", "NaCl", 80000, 64,
       "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56a1d425a1225833549adb841b51c9b3176a272bdebba1d0"
       "78478f62b397f33c8d"},
      // A key longer than one block is hashed first; a length that is not a
      // whole number of blocks is cut.
      {QByteArray(100, 'K'), "salt", 3, 40,
       "8520d4fe91e588fcf0991efb128b6b085b83714edb235ea32155da699bfc8bc75d8ad292f331cc51"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(heslo::Pbkdf2Sha256(c.heslo, c.sol, c.iteracie, c.dlzka).toHex(), QByteArray(c.hex)) << c.iteracie;
}

TEST(HesloSpravcu, StoredFormNamesItsWorkAndSaltAndNeverTheText) {
  // Both texts are the same password once blanks and letter case are ignored, so only the salt can
  // make the two results differ.
  const QString a = heslo::UlozenyTvar(QStringLiteral(" tajne "));
  const QString b = heslo::UlozenyTvar(QStringLiteral("TAJNE"));
  const QStringList casti = a.split('$');
  // Fatal, because the checks below index all four parts.
  ASSERT_EQ(casti.size(), 4);
  EXPECT_EQ(casti[0], "pbkdf2-sha256");
  EXPECT_EQ(casti[1].toInt(), heslo::kIteracie);
  EXPECT_EQ(QByteArray::fromBase64(casti[2].toLatin1()).size(), 16);
  EXPECT_EQ(QByteArray::fromBase64(casti[3].toLatin1()).size(), 32);
  EXPECT_NE(a, b);  // a new salt every time
  EXPECT_FALSE(a.contains("tajne", Qt::CaseInsensitive));
  // Only visible ASCII, codes 33 to 126: it reads the same in cp1250, and there is no blank at the
  // ends that trimming could remove.
  for (const QChar c : a) EXPECT_TRUE(c.unicode() > 32 && c.unicode() < 127) << a.toStdString();
  EXPECT_TRUE(heslo::JeUlozenyTvar(a));
}

TEST(HesloSpravcu, CheckIgnoresBlanksAroundAndLetterCase) {
  // Made with 1000 iterations, not kIteracie. Over is not told the number, so it has to take it
  // from the stored text. Blanks inside the password and the accents still count.
  const QString ulozene = heslo::UlozenyTvar(QString::fromUtf8("Žltý kôň"), 1000);
  struct Case {
    const char* zadane;
    bool prijate;
  } cases[] = {{"Žltý kôň", true},   {"  ŽLTÝ KÔŇ  ", true}, {"žltý kôň", true},
               {"Žltý  kôň", false}, {"Zlty kon", false},    {"", false}};
  for (const auto& c : cases) EXPECT_EQ(heslo::Over(QString::fromUtf8(c.zadane), ulozene), c.prijate) << c.zadane;
}

TEST(HesloSpravcu, ValuesNotInTheHashFormAreTextPasswords) {
  const QString dobre = heslo::UlozenyTvar("x", 10);
  const QStringList casti = dobre.split('$');
  // Valid base64 of 8 bytes, so that this entry can fail only for its length.
  const QString kratkaSol = QString::fromLatin1(QByteArray(8, 'a').toBase64());
  // Each entry but the first is the valid form with one thing changed. 99999999999 does not fit
  // into a 32-bit int.
  const QStringList zle = {
      "heslo",
      "pbkdf2-sha256$10$" + casti[2],                            // three parts
      "pbkdf2-sha1$10$" + casti[2] + '$' + casti[3],             // another function
      "pbkdf2-sha256$0$" + casti[2] + '$' + casti[3],            // no work
      "pbkdf2-sha256$99999999999$" + casti[2] + '$' + casti[3],  // too much work
      "pbkdf2-sha256$10$" + kratkaSol + '$' + casti[3],          // salt too short
      "pbkdf2-sha256$10$" + casti[2] + "$!!!",                   // not base64
  };
  for (const QString& z : zle) {
    EXPECT_FALSE(heslo::JeUlozenyTvar(z)) << z.toStdString();
    // A value refused as a hash is itself the password, again without regard to blanks around it
    // or letter case.
    EXPECT_TRUE(heslo::Over(" " + z.toLower() + " ", z)) << z.toStdString();
  }
  // The unchanged form passes, so the refusals above come from the changes and not from the low
  // count of 10.
  EXPECT_TRUE(heslo::JeUlozenyTvar(dobre));
}

TEST(HesloSpravcu, ConstantTimeComparisonStillCompares) {
  EXPECT_TRUE(heslo::RovnakeVKonstantnomCase("abc", "abc"));
  EXPECT_FALSE(heslo::RovnakeVKonstantnomCase("abc", "abd"));
  // A text that only begins with the other one must not count as equal.
  EXPECT_FALSE(heslo::RovnakeVKonstantnomCase("abc", "abcd"));
  EXPECT_TRUE(heslo::RovnakeVKonstantnomCase("", ""));
}

TEST(HesloSpravcu, IniHoldsOnlyTheHashAndConvertsATextPasswordOnFirstRead) {
  testing_support::TempProgramFolder folder;
  CVexIni ini;
  ini.setFileName(folder.file("kalvort.ini"));
  const QString kluc = QStringLiteral("HESLO_PRE_ADMINISTRATIVNY_MOD");

  ZapisHesloSpravcu(ini, QStringLiteral("  Brana7 "));
  // Read from the disk and not through CVexIni, to see what the file really holds.
  QString subor = platform::fromCp1250(folder.read("kalvort.ini"));
  EXPECT_FALSE(subor.contains("brana7", Qt::CaseInsensitive));
  EXPECT_TRUE(heslo::Over("BRANA7", ini.IniString("MAIN", kluc)));

  // A password of blanks only is stored as an empty value, not as the hash of an empty text, and
  // reads back empty.
  ZapisHesloSpravcu(ini, QStringLiteral("   "));
  EXPECT_EQ(ini.IniString("MAIN", kluc), "");
  EXPECT_EQ(CitajHesloSpravcu(ini), "");

  // An older version kept the password as text.
  ini.setIniString("MAIN", kluc, " Stary Zamok ");
  const QString prevedene = CitajHesloSpravcu(ini);
  EXPECT_TRUE(heslo::JeUlozenyTvar(prevedene));
  // Reading also writes: the returned hash is the one now stored, so a second read finds the hash
  // form and has nothing to convert.
  EXPECT_EQ(ini.IniString("MAIN", kluc), prevedene);
  subor = platform::fromCp1250(folder.read("kalvort.ini"));
  EXPECT_FALSE(subor.contains("zamok", Qt::CaseInsensitive));
  EXPECT_TRUE(heslo::Over("stary zamok", prevedene));
  // Read again, the hash stays as it is.
  EXPECT_EQ(CitajHesloSpravcu(ini), prevedene);
}

}  // namespace
