// The owner's photo record: its parts, the photo of a picture file, and which
// photo belongs to an identifier.

#include <gtest/gtest.h>

#include <memory>

#include "common/FotkaMajitela.h"
#include "common/GlobalnaDatabaza.h"
#include "platform/Cp1250.h"
#include "platform/jet/Jet.h"
#include "support/Harness.h"
#include "support/UlozenyStav.h"

namespace {

// Gives each byte value once, 0 to 255 in order. That includes the zero byte and 0x3B, the ';'
// that separates the parts of a record, so a text that ends early or is split at the wrong place
// shows up as a difference.
QByteArray AllBytes() {
  QByteArray b;
  // The counter is an int because a char could not reach 256 and the loop would not end. Appending
  // a single char also keeps the zero byte of the first round, which a C string would lose.
  for (int i = 0; i < 256; ++i) b += static_cast<char>(i);
  return b;
}

// A record is the extension, the first ';' and the picture bytes, each byte held as one cp1250
// character. The extension may be empty or up to four letters long and keeps its letter case. A
// record without ';' or without bytes after it gives no photo.
TEST(PhotoRecordTest, Parts) {
  struct Case {
    const char* name;
    QString zaznam;
    std::optional<FotkaMajitela> fotka;
  } cases[] = {
      {"three letters", QStringLiteral("jpg;") + platform::fromCp1250("\xff\xd8"), FotkaMajitela{"jpg", "\xff\xd8"}},
      {"four letters", QStringLiteral("jpeg;data"), FotkaMajitela{"jpeg", "data"}},
      {"upper case", QStringLiteral("TIFF;data"), FotkaMajitela{"TIFF", "data"}},
      {"no extension", QStringLiteral(";data"), FotkaMajitela{"", "data"}},
      {"a later ';' belongs to the data", QStringLiteral("gif;a;b"), FotkaMajitela{"gif", "a;b"}},
      {"five letters", QStringLiteral("jpegx;data"), std::nullopt},
      {"no ';'", QStringLiteral("nothing"), std::nullopt},
      {"no bytes", QStringLiteral("jpg;"), std::nullopt},
      {"empty", QString(), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RozlozZaznamFotky(c.zaznam), c.fotka);
  }
  // Every byte value survives the record.
  const FotkaMajitela vsetky{QStringLiteral("bmp"), AllBytes()};
  // The data holds a ';' of its own at position 59, so this passes only if the split is made at
  // the first one.
  EXPECT_EQ(RozlozZaznamFotky(ZlozZaznamFotky(vsetky)), vsetky);
}

// Gives each test a new database behind the global pointer that NajdiFotkuMajitela reads, since
// that function is handed no database. The tables hold only the columns these tests need.
class PhotoLookupTest : public ::testing::Test {
 protected:
  testing_support::UlozenyStav<std::unique_ptr<jet::Database>> stav{gGlobalnaDatabaza};
  testing_support::TempProgramFolder folder;

  void SetUp() override {
    jet::Error e;
    gGlobalnaDatabaza = jet::Database::CreateDatabase(folder.file("kalvort.mdb"), jet::kLocaleGeneral, &e);
    // A failure here ends SetUp and gtest skips the test body, but TearDown still runs. That is
    // one reason why TearDown tests the pointer before closing.
    ASSERT_TRUE(gGlobalnaDatabaza) << e.description.toStdString();
    using jet::FieldType;
    ASSERT_TRUE(gGlobalnaDatabaza->CreateTableDef({"zoznam_klucov",
                                                   {{"identifikator_kluca", FieldType::Text, 16, true},
                                                    {"meno_majitela", FieldType::Text, 50, false, true},
                                                    {"fotka_subor", FieldType::Memo, 0, false, true}},
                                                   {}}));
    // A phone is told apart by address and code together: below, code 12 stands under both 255 and
    // 5 with different photos.
    ASSERT_TRUE(gGlobalnaDatabaza->CreateTableDef({"zoznam_telefonov",
                                                   {{"sietova_adresa", FieldType::Byte},
                                                    {"kod_telefonu", FieldType::Long},
                                                    {"fotka_subor", FieldType::Memo, 0, false, true}},
                                                   {}}));
  }
  // Runs before the members are destroyed, so the database is closed while its folder still
  // exists. The pointer is null when SetUp failed or when the test has reset it.
  void TearDown() override {
    if (gGlobalnaDatabaza) gGlobalnaDatabaza->Close();
  }
  // A failed ASSERT leaves only this helper. The test is marked as failed but goes on with the row
  // missing.
  void sql(const QString& s, const QVariantList& params = {}) {
    ASSERT_TRUE(gGlobalnaDatabaza->Execute(s, params)) << gGlobalnaDatabaza->lastError().description.toStdString();
  }
  // The photo is a QVariant so that a Null can be stored, which stands for a key without a photo.
  void key(const QString& id, const QVariant& fotka) {
    sql(QStringLiteral(
            "INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, fotka_subor) VALUES (?, 'x', ?)"),
        {id, fotka});
  }
  void phone(int adresa, int kod, const QString& fotka) {
    sql(QStringLiteral("INSERT INTO zoznam_telefonov (sietova_adresa, kod_telefonu, fotka_subor) VALUES (?, ?, ?)"),
        {adresa, kod, fotka});
  }
};

// The extension comes from the file name and the bytes from its content, unchanged. The error text
// is optional, as the first call shows.
TEST_F(PhotoLookupTest, PhotoOfAPictureFile) {
  folder.write("p/foto.jpeg", AllBytes());
  EXPECT_EQ(FotkaZoSuboru(folder.file("p/foto.jpeg")), (FotkaMajitela{"jpeg", AllBytes()}));
  QString chyba;
  EXPECT_EQ(FotkaZoSuboru(folder.file("p/gone.jpg"), &chyba), std::nullopt);
  EXPECT_FALSE(chyba.isEmpty());
  // Cleared so that the text left by the missing file cannot satisfy the check for the folder.
  chyba.clear();
  EXPECT_EQ(FotkaZoSuboru(folder.file("p"), &chyba), std::nullopt);  // a folder cannot be read
  EXPECT_FALSE(chyba.isEmpty());
}

// An identifier is looked for among the registered keys, as an intercom address or as a lock
// phone. The table fixes which one applies, and that a registered key beginning with d100 keeps
// its own photo even when it comes from address 255.
TEST_F(PhotoLookupTest, PhotoOfAnIdentifier) {
  const QString a = QStringLiteral("0123456789abcdef"), b = QStringLiteral("00000000000000aa"),
                d100 = QStringLiteral("d100000000000077");
  key(a, ZlozZaznamFotky({"jpg", AllBytes()}));
  key(b, QVariant());
  key(QStringLiteral("00000000000000bb"), QStringLiteral("photo"));  // no extension
  key(d100, QStringLiteral("gif;D"));
  // Flat code 12: intercom address B = 4096 + 4 * 12 (+ handset 0 to 3) = 0x1030.
  phone(255, 12, QStringLiteral("jpeg;P12"));
  // The last digits of a lock phone's identifier are its code in hex: 0000000c is 12 and 0000002a
  // is 42. The device address chooses between phones with the same code.
  phone(5, 12, QStringLiteral("jpg;L12"));
  phone(9, 42, QStringLiteral("bmp;B"));
  // In an intercom identifier the digits 8 to 11 hold the address, low byte first: "3010" is
  // 0x1030 = 4144, and (4144 - 4096) / 4 = 12. "3310" is 4147, which gives 12 with remainder 3, so
  // handset 3 shares the photo. "0100" is 1, below 4096, and belongs to no flat.
  struct Case {
    const char* name;
    QString id;
    // -1 means that no device is known. An intercom caller is still found then, under 255, but a
    // lock phone is not.
    int adresa;
    std::optional<FotkaMajitela> fotka;
  } cases[] = {
      {"key", a, -1, FotkaMajitela{"jpg", AllBytes()}},
      {"key in upper case, from a device", a.toUpper(), 3, FotkaMajitela{"jpg", AllBytes()}},
      {"key without a photo", b, -1, std::nullopt},
      {"record without an extension", QStringLiteral("00000000000000bb"), -1, std::nullopt},
      {"not in the register", QStringLiteral("1111222233334444"), -1, std::nullopt},
      {"empty", QString(), -1, std::nullopt},
      {"intercom, main handset", QStringLiteral("D100010030100a00"), 255, FotkaMajitela{"jpeg", "P12"}},
      {"intercom, handset 3", QStringLiteral("d100010033100a00"), 255, FotkaMajitela{"jpeg", "P12"}},
      {"intercom caller typed into the key search", QStringLiteral("D100010030100a00"), -1,
       FotkaMajitela{"jpeg", "P12"}},
      {"intercom, door station", QStringLiteral("D100010001000a00"), 255, std::nullopt},
      {"intercom identifier cut short", QStringLiteral("D10001003"), 255, std::nullopt},
      {"intercom identifier with no digits there", QStringLiteral("D1000100zz100a00"), 255, std::nullopt},
      {"registered key beginning d100", d100, -1, FotkaMajitela{"gif", "D"}},
      {"registered d100 key from the intercom address", d100.toUpper(), 255, FotkaMajitela{"gif", "D"}},
      {"lock phone", QStringLiteral("DDDDDDDD0000000c"), 5, FotkaMajitela{"jpg", "L12"}},
      {"lock phone, lower case", QStringLiteral("dddddddd0000002a"), 9, FotkaMajitela{"bmp", "B"}},
      {"lock phone of another device", QStringLiteral("dddddddd0000000C"), 6, std::nullopt},
      {"lock phone without a device", QStringLiteral("DDDDDDDD0000000c"), -1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NajdiFotkuMajitela(c.id, c.adresa), c.fotka);
  }
  // The key had a photo in the table above, so an empty result here can come only from the missing
  // database.
  gGlobalnaDatabaza->Close();
  gGlobalnaDatabaza.reset();
  EXPECT_EQ(NajdiFotkuMajitela(a, -1), std::nullopt);  // no database open
}

}  // namespace
