// The device list export: the file byte for byte with no devices and with
// three (keys from the mirror with their owners, keys without an owner
// first, an owner without a serial number), the order of the keys, the
// editor opened on it, and
// the error prompt with its retry when the folder cannot be made.

#include <QDir>
#include <QLocale>

#include "ZariadeniaFixture.h"
#include "common/ProgramovyAdresar.h"
#include "devices/ExportZariadeni.h"

namespace {

using platform::MsgResult;

// Runs the device list export in a temporary folder and checks the exact bytes written, the
// message boxes shown and the path handed over for opening. Each test first fills the device,
// mirror and owner rows and queues the answers for the message boxes, because the export consumes
// those answers while it runs. The export then reads the database and writes one text file below
// EXPORT, which exportuj reads back under the name in subor. The application folder and the
// default locale are global state, so the fixture keeps their earlier values as members.
class ExportZariadeniTest : public devicestest::ZariadeniaTest {
 protected:
  void SetUp() override {
    ZariadeniaTest::SetUp();
    gAdresarAplikacie = folder.path() + '/';
    // The default locale belongs to the whole process, so without the reset in TearDown the tests
    // that follow would run in Slovak too.
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
  }
  void TearDown() override {
    QLocale::setDefault(locale_);
    ZariadeniaTest::TearDown();
  }
  void kluc(int adresa, const QString& id, int kod = 1) {
    sql(QStringLiteral("INSERT INTO aktualne_kluce_na_zariadeniach (sietova_adresa, identifikator_kluca, "
                       "kod_povolenych_casovych_zon) VALUES (?, ?, ?)"),
        {adresa, id, kod});
  }
  // The serial number is a QVariant so that a test can give an owner no number at all, which is
  // not the same as 0.
  void majitel(const QString& id, const QString& meno, const QVariant& cislo) {
    sql(QStringLiteral("INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, "
                       "poradove_cislo_pre_rovnake_meno, typ_systemoveho_kluca, flag_navsteva) VALUES (?, ?, ?, 0, "
                       "False)"),
        {id, meno, cislo});
  }
  // The export as the device list's button starts it.
  QByteArray exportuj() {
    ExportujZoznamZariadeni();
    return folder.read(QStringLiteral("EXPORT/") + subor);
  }

  // The digits are year, month, day, hour, minute and second: 260420093000 is 20 April 2026,
  // 9:30:00, the same moment as in the expected date line.
  const QString subor = QStringLiteral("zariadenia.260420093000.txt");
  testing_support::RecordingDesktop desktop;

 private:
  // Members are built before SetUp runs, so this one sees the global before the test folder
  // replaces it.
  testing_support::UlozenyStav<QString> adresar_{gAdresarAplikacie};
  // Default construction copies the default locale in force at that time, which is the one from
  // before SetUp.
  QLocale locale_;
};

TEST_F(ExportZariadeniTest, NoDevices) {
  boxes.answer(MsgResult::OK);
  // The expected bytes are Windows-1250, not UTF-8. The literal is split after \xE8 because a hex
  // escape takes every hex digit that follows, and the "e" of "et" would be read as part of it.
  EXPECT_EQ(exportuj(), QByteArray("Zariadenia\r\n"
                                   "\r\n"
                                   "D\xE1tum: 20. apr\xEDla 2026 9:30:00\r\n"
                                   "Po\xE8"
                                   "et zariaden\xED: 0\r\n"
                                   "\r\n"));
  const QString cesta = folder.file(QStringLiteral("EXPORT/") + subor);
  // The path is handed over with forward slashes, while the message shows it with native
  // separators.
  EXPECT_EQ(desktop.files, QStringList{cesta});
  EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Vlastnosti zariadení boli exportované do súboru\r\n") +
                                       QDir::toNativeSeparators(cesta)});
  EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Information);
}

TEST_F(ExportZariadeniTest, ThreeDevicesWithTheKeysTheyHold) {
  // The rows go in as 7, 1, 3 and the file must list 1, 3, 7. The number after # counts the
  // devices and is not the address.
  zariadenie(7, 4, QStringLiteral("Sklad"));
  zariadenie(1, 1, QStringLiteral("Hlavný vchod"));
  zariadenie(3, 2);
  // Device 1: a key with an owner, a key without one (first), the same key
  // in another device's mirror. Device 3 holds nothing. Device 7: an owner
  // whose serial number is empty.
  kluc(1, QStringLiteral("00000000000000aa"));
  // This key has no owner row, so it comes before aa although its identifier is larger, and its
  // line ends after the second tab.
  kluc(1, QStringLiteral("00000000000000bb"));
  kluc(7, QStringLiteral("00000000000000aa"));
  majitel(QStringLiteral("00000000000000aa"), QStringLiteral("Ján Kováč"), QVariant());
  // Eva's key is in no device's mirror, so neither she nor the key may appear in the file.
  majitel(QStringLiteral("00000000000000cc"), QStringLiteral("Eva"), 2);
  boxes.answer(MsgResult::OK);
  EXPECT_EQ(exportuj(), QByteArray("Zariadenia\r\n"
                                   "\r\n"
                                   "D\xE1tum: 20. apr\xEDla 2026 9:30:00\r\n"
                                   "Po\xE8"
                                   "et zariaden\xED: 3\r\n"
                                   "\r\n"
                                   "#1\r\n"
                                   "Sie\x9Dov\xE1 adresa: 1\r\n"
                                   "Typ: 1\r\n"
                                   "Umiestnenie: Hlavn\xFD vchod\r\n"
                                   "Po\xE8"
                                   "et k\xBE\xFA\xE8ov na zariaden\xED (2)\r\n"
                                   " 1\t00000000000000bb\t\r\n"
                                   " 2\t00000000000000aa\tJ\xE1n Kov\xE1\xE8\r\n"
                                   "\r\n"
                                   "#2\r\n"
                                   "Sie\x9Dov\xE1 adresa: 3\r\n"
                                   "Typ: 2\r\n"
                                   "Umiestnenie: \r\n"
                                   "Po\xE8"
                                   "et k\xBE\xFA\xE8ov na zariaden\xED (0)\r\n"
                                   "\r\n"
                                   "#3\r\n"
                                   "Sie\x9Dov\xE1 adresa: 7\r\n"
                                   "Typ: 4\r\n"
                                   "Umiestnenie: Sklad\r\n"
                                   "Po\xE8"
                                   "et k\xBE\xFA\xE8ov na zariaden\xED (1)\r\n"
                                   " 1\t00000000000000aa\tJ\xE1n Kov\xE1\xE8\r\n"
                                   "\r\n"));
}

TEST_F(ExportZariadeniTest, KeysGoInOrderOfOwnerAndSerialNumber) {
  zariadenie(2, 1, QStringLiteral("Chodba"));
  for (const char* id : {"00000000000000aa", "00000000000000bb", "00000000000000cc", "00000000000000dd"})
    kluc(2, QString::fromLatin1(id));
  // The smaller identifier gets the larger serial number, so a list sorted by identifier would put
  // Peter 2 before Peter 1 and fail.
  majitel(QStringLiteral("00000000000000aa"), QStringLiteral("Peter"), 2);
  majitel(QStringLiteral("00000000000000bb"), QStringLiteral("Peter"), 1);
  majitel(QStringLiteral("00000000000000cc"), QStringLiteral("Anna"), QVariant());
  majitel(QStringLiteral("00000000000000dd"), QStringLiteral("  "), 7);  // the blank name trimmed away
  boxes.answer(MsgResult::OK);
  const QByteArray text = exportuj();
  // An empty name sorts first and leaves just its number, 7, with no space before it. Anna has no
  // number, so her line ends with the name.
  EXPECT_TRUE(
      text.contains("na zariaden\xED (4)\r\n"
                    " 1\t00000000000000dd\t7\r\n"
                    " 2\t00000000000000cc\tAnna\r\n"
                    " 3\t00000000000000bb\tPeter 1\r\n"
                    " 4\t00000000000000aa\tPeter 2\r\n"
                    "\r\n"))
      << text.constData();
}

TEST_F(ExportZariadeniTest, AFolderThatCannotBeMadeAsksToRetryAndOpensNothing) {
  // A file where the folder should be.
  folder.write(QStringLiteral("EXPORT"), "not a folder");
  // Yes makes the export try again, which fails the same way and asks a second time; No then ends
  // it. That is why two boxes are expected.
  boxes.answer(MsgResult::Yes).answer(MsgResult::No);
  ExportujZoznamZariadeni();
  ASSERT_EQ(boxes.shown().size(), 2u);
  const QString cesta = QDir::toNativeSeparators(folder.file(QStringLiteral("EXPORT/") + subor));
  // Only the start and the end of the message are compared; the text between them is left open.
  const QString zaciatok = QStringLiteral("Chyba bola počas exportovania údajov do súboru\r\n") + cesta + "\r\n";
  EXPECT_TRUE(boxes.texts()[0].startsWith(zaciatok)) << boxes.texts()[0].toStdString();
  EXPECT_TRUE(boxes.texts()[0].endsWith(QStringLiteral("\r\n\r\nSkúsiť znova?"))) << boxes.texts()[0].toStdString();
  EXPECT_EQ(boxes.shown()[0].buttons, platform::MsgButtons::YesNoCancel);
  EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Exclamation);
  EXPECT_TRUE(desktop.files.isEmpty());
}

TEST_F(ExportZariadeniTest, AnExportInTheSameSecondReplacesTheFile) {
  zariadenie(1, 1, QStringLiteral("Vchod"));
  // The old content is longer than the new export, so a file overwritten without being cut would
  // keep a tail of x.
  folder.write(QStringLiteral("EXPORT/") + subor, QByteArray(5000, 'x'));
  boxes.answer(MsgResult::OK);
  const QByteArray text = exportuj();
  EXPECT_TRUE(text.startsWith("Zariadenia\r\n"));
  // No word of the export contains an x, so one found here could only come from the old file.
  EXPECT_FALSE(text.contains('x'));
}

}  // namespace
