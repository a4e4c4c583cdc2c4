// The owner's photo record: its parts, the temporary file, the record of a
// picture file, and which record belongs to an identifier.

#include <QFile>
#include <QFileInfo>

#include "KeysFixture.h"
#include "keys/FotkaMajitela.h"

namespace keystest {
namespace {

// Follows an owner's photo as one text: ZlozZaznamFotky joins an extension and the picture bytes,
// RozlozZaznamFotky splits them again, and ZapisDocasnuFotku turns such a record into a file.
// AllBytes supplies the 256 byte values in order, so a conversion that drops or changes one of
// them shows up. The PhotoRecordTest cases work on values alone, while those on PhotoTest first
// store rows with key() or sql() and then let NajdiZaznamFotky pick the record for an identifier
// and an address.
QByteArray AllBytes() {
  QByteArray b;
  // The counter is an int because a one-byte counter would wrap before reaching 256. Values from
  // 128 up keep their bit pattern in the cast, even where char is signed.
  for (int i = 0; i < 256; ++i) b += static_cast<char>(i);
  return b;
}

TEST(PhotoRecordTest, Parts) {
  struct Case {
    QString zaznam;
    // No value means the whole record is refused; an empty text means it is accepted with an empty
    // extension, as for ";data".
    std::optional<QString> pripona;
  } cases[] = {
      {ZlozZaznamFotky(QStringLiteral("jpg"), "\xff\xd8\x00x"), QStringLiteral("jpg")},
      {QStringLiteral("jpeg;data"), QStringLiteral("jpeg")},  // four letters are kept
      {QStringLiteral("TIFF;data"), QStringLiteral("TIFF")},
      {QStringLiteral(";data"), QString()},
      {QStringLiteral("jpegx;data"), std::nullopt},
      {QStringLiteral("nothing"), std::nullopt},
      {QString(), std::nullopt},
      {QStringLiteral("../a;x"), std::nullopt},  // the extension names a file: nothing but letters and digits
      {QStringLiteral("j/g;x"), std::nullopt},
      {QStringLiteral("a b;x"), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zaznam.left(10).toStdString());
    const auto f = RozlozZaznamFotky(c.zaznam);
    EXPECT_EQ(f.has_value(), c.pripona.has_value());
    // A mismatch is already reported above; reading an empty optional here would be undefined
    // behaviour.
    if (f && c.pripona) {
      EXPECT_EQ(f->pripona, *c.pripona);
    }
  }
  // The data holds a semicolon of its own, byte 59, so it comes back complete only if the split is
  // made at the first one.
  const auto f = RozlozZaznamFotky(ZlozZaznamFotky(QStringLiteral("bmp"), AllBytes()));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->data, AllBytes());
}

TEST(PhotoRecordTest, ScaledToFitTheArea) {
  // The smaller of the two ratios decides: 300/100 = 3 against 300/50 = 6 gives 300 x 150. Small
  // pictures are enlarged as well.
  EXPECT_EQ(VelkostFotkyVPloche({100, 50}, {300, 300}), QSize(300, 150));
  EXPECT_EQ(VelkostFotkyVPloche({1000, 500}, {300, 300}), QSize(300, 150));
  EXPECT_EQ(VelkostFotkyVPloche({50, 100}, {300, 300}), QSize(150, 300));
  // A size of zero allows no ratio; the result is the invalid default QSize, not 0 x 0.
  EXPECT_EQ(VelkostFotkyVPloche({0, 0}, {300, 300}), QSize());
}

class PhotoTest : public KeysTest {};

TEST_F(PhotoTest, TemporaryFileHoldsExactlyTheStoredBytes) {
  key(kKlucA, QStringLiteral("Anna"), {}, false, false, ZlozZaznamFotky(QStringLiteral("jpg"), AllBytes()));
  // Through the database and back: every byte value survives.
  const QString zaznam = NajdiZaznamFotky(kKlucA, -1);
  const QString cesta = ZapisDocasnuFotku(zaznam);
  EXPECT_EQ(cesta, folder.file("tmpfotka.jpg"));
  EXPECT_EQ(folder.read("tmpfotka.jpg"), AllBytes());
  // The mask keeps just the group and other read bits, and the comparison wants both clear.
  EXPECT_EQ(QFile::permissions(cesta) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
  // The next photo with that extension replaces it.
  EXPECT_EQ(ZapisDocasnuFotku(ZlozZaznamFotky(QStringLiteral("jpg"), "abc")), cesta);
  // Three bytes after 256: the comparison holds only if nothing of the longer picture is left
  // behind.
  EXPECT_EQ(folder.read("tmpfotka.jpg"), QByteArray("abc"));
  EXPECT_EQ(ZapisDocasnuFotku(QStringLiteral("jpeg;xyz")), folder.file("tmpfotka.jpeg"));
  // A refused extension yields an empty path instead of a file name.
  EXPECT_TRUE(ZapisDocasnuFotku(QStringLiteral("../../x;abc")).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(folder.file("../../x")));
  EXPECT_TRUE(ZapisDocasnuFotku(QString()).isEmpty());
}

TEST_F(PhotoTest, RecordOfAPictureFile) {
  folder.write("p/foto.jpeg", AllBytes());
  EXPECT_EQ(ZaznamFotkyZoSuboru(folder.file("p/foto.jpeg")), ZlozZaznamFotky(QStringLiteral("jpeg"), AllBytes()));
  EXPECT_EQ(ZaznamFotkyZoSuboru(folder.file("p/gone.jpg")), QString());  // gone: no photo, no failure
  // A blank path counts as no photo, which is an empty record and not a failure.
  EXPECT_EQ(ZaznamFotkyZoSuboru(QStringLiteral("  ")), QString());
  QString chyba;
  // No value is kept for a read failure, and the reason then arrives in chyba.
  EXPECT_EQ(ZaznamFotkyZoSuboru(folder.file("p"), &chyba), std::nullopt);  // a folder cannot be read
  EXPECT_FALSE(chyba.isEmpty());
}

TEST_F(PhotoTest, RecordOfAnIdentifier) {
  key(kKlucA, QStringLiteral("Anna"), {}, false, false, QStringLiteral("jpg;A"));
  key(kKlucB, QStringLiteral("Boris"));
  // Registered although it begins like an intercom identifier, so the cases can show that the
  // register takes precedence.
  key(kKlucD100, QStringLiteral("Dana"), {}, false, false, QStringLiteral("gif;D"));
  auto phone = [&](int adresa, int kod, const char* fotka) {
    sql(QStringLiteral("INSERT INTO zoznam_telefonov (sietova_adresa, kod_telefonu, meno_majitela, fotka_subor) "
                       "VALUES (?, ?, 'x', ?)"),
        {adresa, kod, QString::fromLatin1(fotka)});
  };
  // Both phones share code 12, so the address alone decides between P12 and L12.
  phone(255, 12, "jpg;P12");
  phone(5, 12, "jpg;L12");
  struct Case {
    const char* name;
    QString id;
    // -1 stands for no device address.
    int adresa;
    QString zaznam;
  } cases[] = {
      {"key", kKlucA, -1, QStringLiteral("jpg;A")},
      {"key in upper case", kKlucA.toUpper(), -1, QStringLiteral("jpg;A")},
      {"key without a photo", kKlucB, -1, QString()},
      {"not in the register", kKlucC, -1, QString()},
      {"empty", QString(), -1, QString()},
      {"intercom, main handset", QStringLiteral("D100010030100a00"), 255, QStringLiteral("jpg;P12")},
      {"intercom, handset 3", QStringLiteral("d100010033100a00"), 255, QStringLiteral("jpg;P12")},
      {"intercom, door station", QStringLiteral("D100010001000a00"), 255, QString()},
      {"ordinary key beginning d100", kKlucD100, -1, QStringLiteral("gif;D")},
      {"registered d100 key even from the intercom address", kKlucD100, 255, QStringLiteral("gif;D")},
      {"intercom identifier without the intercom address", QStringLiteral("D100010030100a00"), -1, QString()},
      {"lock phone", QStringLiteral("DDDDDDDD0000000c"), 5, QStringLiteral("jpg;L12")},
      {"lock phone of another device", QStringLiteral("dddddddd0000000C"), 6, QString()},
      {"lock phone without a device", QStringLiteral("DDDDDDDD0000000c"), -1, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // For the lock phone the ending 0c is hexadecimal 12, the code stored at address 5; the same
    // identifier at address 6 finds nothing.
    EXPECT_EQ(NajdiZaznamFotky(c.id, c.adresa), c.zaznam);
  }
}

}  // namespace
}  // namespace keystest
