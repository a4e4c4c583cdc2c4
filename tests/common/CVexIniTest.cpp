#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cstdio>

#include "common/CVexIni.h"
#include "platform/ini/Profile.h"
#include "support/Harness.h"
#include "support/PravaAkoPouzivatel.h"
#include "support/SledovanyVypadok.h"

namespace {

class CVexIniTest : public ::testing::Test {
 protected:
  testing_support::TempProgramFolder folder;
  CVexIni ini;
  void SetUp() override { ini.setFileName(folder.file("kalvort.ini")); }
  void store(const QString& value) { folder.write("kalvort.ini", "[MAIN]\r\nX=" + value.toLatin1() + "\r\n"); }
};

TEST_F(CVexIniTest, BooleanRule) {
  struct Case {
    const char* stored;
    bool value;
  } cases[] = {{"TRUE", true}, {"true", true}, {" Yes ", true}, {"y", true},      {"ANO", true},
               {"ano", true},  {"A", true},    {"a", true},     {"FALSE", false}, {"NO", false},
               {"N", false},   {"NIE", false}, {"1", false},    {"-1", false},    {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    store(c.stored);
    EXPECT_EQ(ini.IniBool("MAIN", "X"), c.value);
  }
  // "ÁNO" with its accent is not one of the words.
  ini.setIniString("MAIN", "X", QString::fromUtf8("ÁNO"));
  EXPECT_FALSE(ini.IniBool("MAIN", "X"));
  EXPECT_FALSE(ini.IniBool("MAIN", "MISSING"));

  ini.setIniBool("MAIN", "B", true);
  EXPECT_EQ(ini.IniString("MAIN", "B"), "TRUE");
  ini.setIniBool("MAIN", "B", false);
  EXPECT_EQ(ini.IniString("MAIN", "B"), "FALSE");
}

TEST_F(CVexIniTest, NumberRule) {
  struct Case {
    const char* stored;
    double value;
  } cases[] = {{" 12 ", 12}, {"-1", -1}, {"2.5", 2.5}, {"abc", 0}, {"", 0}, {"12abc", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    store(c.stored);
    EXPECT_DOUBLE_EQ(ini.IniNumeric("MAIN", "X"), c.value);
  }
  EXPECT_EQ(ini.IniNumeric("MAIN", "MISSING"), 0);
  ini.setIniNumeric("IDENTIFIKATORY_ZAZNAMOV", "3", -1);
  ini.setIniNumeric("IDENTIFIKATORY_ZAZNAMOV", "4", 1799);
  EXPECT_EQ(ini.IniString("IDENTIFIKATORY_ZAZNAMOV", "3"), "-1");
  EXPECT_EQ(ini.IniString("IDENTIFIKATORY_ZAZNAMOV", "4"), "1799");
}

TEST_F(CVexIniTest, LongValueReadsAsFirst254Characters) {
  const QString longValue(300, 'x');
  ini.setIniString("MAIN", "DLHY", longValue);
  EXPECT_EQ(ini.IniString("MAIN", "DLHY"), QString(254, 'x'));
  // The stored value itself is not cut.
  EXPECT_TRUE(folder.read("kalvort.ini").contains(QByteArray(300, 'x')));
}

TEST_F(CVexIniTest, MissingFileReadsEmptyAndFirstWriteCreatesIt) {
  EXPECT_EQ(ini.IniString("MAIN", "PORT"), "");
  EXPECT_FALSE(ini.IniBool("MAIN", "PORT"));
  EXPECT_EQ(ini.IniNumeric("MAIN", "PORT"), 0);
  EXPECT_FALSE(QFile::exists(ini.FileName()));
  ini.setIniString("MAIN", "PORT", "COM99");
  EXPECT_EQ(folder.read("kalvort.ini"), QByteArray("[MAIN]\r\nPORT=COM99\r\n"));
}

TEST_F(CVexIniTest, DeleteSectionRemovesEveryPointer) {
  for (int a : {0, 5, 254}) ini.setIniNumeric("IDENTIFIKATORY_ZAZNAMOV", QString::number(a), 17);
  ini.setIniString("POSLEDNE_ZAZNAMY", "5", "abc");
  ini.DeleteSection("identifikatory_zaznamov");
  for (int a : {0, 5, 254}) EXPECT_EQ(ini.IniString("IDENTIFIKATORY_ZAZNAMOV", QString::number(a)), "");
  EXPECT_EQ(ini.IniString("POSLEDNE_ZAZNAMY", "5"), "abc");
  ini.DeleteKey("POSLEDNE_ZAZNAMY", "5");
  EXPECT_EQ(ini.IniString("POSLEDNE_ZAZNAMY", "5"), "");
  ini.DeleteSection("NEEXISTUJE");  // nothing to remove, no error
}

TEST_F(CVexIniTest, InstancesShareNoCache) {
  CVexIni other;
  other.setFileName(ini.FileName());
  ini.setIniString("MAIN", "VERMO", "1");
  EXPECT_EQ(other.IniString("MAIN", "VERMO"), "1");
  folder.write("kalvort.ini", "[MAIN]\r\nVERMO=2\r\n");  // another program edits the file
  EXPECT_EQ(ini.IniString("MAIN", "VERMO"), "2");
}

// Sets a file's modification time to `secondsAgo` before now.
void Age(const QString& path, int secondsAgo) {
  timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= secondsAgo;
  times[1] = times[0];
  ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// The text is kept in memory; whichever way another writer changes the file,
// the next read sees the change. The file is made old first where the case
// needs the stamp alone to tell the change.
TEST_F(CVexIniTest, ChangesByOthersAreSeenWhateverTheyKeep) {
  const QString path = ini.FileName();
  struct Case {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"in place at once, same size", [&] { store("2"); }},
      {"in place, same size, another old time",
       [&] {
         store("2");
         Age(path, 1800);
       }},
      {"in place, another size, the same old time",
       [&] {
         store("22");
         Age(path, 3600);
       }},
      {"replaced by another file of the same size and time",
       [&] {
         folder.write("nove.ini", "[MAIN]\r\nX=2\r\n");
         Age(folder.file("nove.ini"), 3600);
         ASSERT_TRUE(QFile::remove(path));
         ASSERT_TRUE(QFile::rename(folder.file("nove.ini"), path));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store("1");
    Age(path, 3600);
    ASSERT_EQ(ini.IniString("MAIN", "X"), "1");
    ASSERT_EQ(ini.IniString("MAIN", "X"), "1");
    c.change();
    EXPECT_NE(ini.IniString("MAIN", "X"), "1");
  }
  QFile::remove(path);
  EXPECT_EQ(ini.IniString("MAIN", "X"), "");
}

// A value asked many times a second may come from the text found to be the
// file's a moment ago: another program's edit shows once that moment has
// passed, this program's own writes at once, and a plain read always looks.
TEST_F(CVexIniTest, ARecentTextServesWithinItsAgeAndOwnWritesShowAtOnce) {
  testing_support::TestClock clock;  // frozen: the test moves it
  const QString path = ini.FileName();
  store("1");
  Age(path, 3600);
  EXPECT_EQ(ini.IniString("MAIN", "X", 1000), "1");
  store("22");  // another program
  Age(path, 3600);
  EXPECT_EQ(ini.IniString("MAIN", "X", 1000), "1");
  clock.advanceMs(999);
  EXPECT_EQ(ini.IniString("MAIN", "X", 1000), "1");
  clock.advanceMs(1);
  EXPECT_EQ(ini.IniString("MAIN", "X", 1000), "22");

  ASSERT_TRUE(ini.setIniString("MAIN", "X", "4"));
  EXPECT_EQ(ini.IniString("MAIN", "X", 1000), "4");
  store("55");
  Age(path, 3600);
  EXPECT_EQ(ini.IniString("MAIN", "X"), "55");
  // Text read from a file changed within the clock step of its times is
  // checked against the file at every read.
  store("6");
  EXPECT_EQ(ini.IniString("MAIN", "X"), "6");
  store("7");
  EXPECT_EQ(ini.IniString("MAIN", "X", 1000), "7");
}

TEST_F(CVexIniTest, SeveralValuesGoIntoOneWriteAndAnUnchangedValueIntoNone) {
  const int before = platform::ProfileSaves();
  EXPECT_TRUE(ini.setIniStrings({{"POSLEDNE_ZAZNAMY", "5", "P0012=abc"}, {"IDENTIFIKATORY_ZAZNAMOV", "5", "13"}}));
  EXPECT_EQ(platform::ProfileSaves(), before + 1);
  EXPECT_EQ(folder.read("kalvort.ini"),
            QByteArray("[POSLEDNE_ZAZNAMY]\r\n5=P0012=abc\r\n[IDENTIFIKATORY_ZAZNAMOV]\r\n5=13\r\n"));
  // What the file already holds is not written again; removing nothing
  // writes nothing either.
  EXPECT_TRUE(ini.setIniNumeric("IDENTIFIKATORY_ZAZNAMOV", "5", 13));
  EXPECT_TRUE(ini.DeleteKey("MAIN", "CHYBA"));
  EXPECT_TRUE(ini.DeleteSection("NEEXISTUJE"));
  EXPECT_EQ(platform::ProfileSaves(), before + 1);
  EXPECT_TRUE(ini.setIniNumeric("IDENTIFIKATORY_ZAZNAMOV", "5", 14));
  EXPECT_EQ(platform::ProfileSaves(), before + 2);
}

TEST_F(CVexIniTest, ARefusedWriteIsReportedAndChangesNothing) {
  ini.setIniString("MAIN", "PORT", "COM1");
  platform::SetProfileSaveFaultForTest([](const QString&) { return QStringLiteral("No space left on device"); });
  EXPECT_FALSE(ini.setIniStrings({{"MAIN", "PORT", "COM2"}, {"MAIN", "DDS_PORT", "COM3"}}));
  EXPECT_FALSE(ini.DeleteKey("MAIN", "PORT"));
  EXPECT_EQ(ini.ChybaZapisu(), "kalvort.ini: No space left on device");
  platform::SetProfileSaveFaultForTest({});
  EXPECT_EQ(ini.IniString("MAIN", "PORT"), "COM1");
  EXPECT_EQ(ini.IniString("MAIN", "DDS_PORT"), "");
  EXPECT_EQ(folder.read("kalvort.ini"), QByteArray("[MAIN]\r\nPORT=COM1\r\n"));
  EXPECT_TRUE(ini.setIniString("MAIN", "PORT", "COM2"));
  EXPECT_EQ(ini.ChybaZapisu(), "");
  EXPECT_EQ(ini.IniString("MAIN", "PORT"), "COM2");
}

// The folder's flush is refused after the rename has put the new text in
// place: the write is refused, and so is every write after it, the same
// text again or one that changes nothing, until a flush of the folder
// succeeds. A power cut right after the write reported done keeps it.
// A file that is there but cannot be read (a failing disk, its rights) is
// not an empty one: a write would put the text read last, or nothing, in
// place of every setting. The write is refused until the file reads again;
// readers keep the text read last. Both a refused read of ours and a file
// whose rights refuse the read but not a write are shown, the latter also
// when the suite runs as root.
TEST_F(CVexIniTest, AFileThatCannotBeReadIsNeverWrittenOver) {
  folder.write("kalvort.ini", "[MAIN]\r\nPORT=COM1\r\nPOSLEDNA_DATABAZA=ina.mdb\r\n");
  ASSERT_EQ(ini.IniString("MAIN", "PORT"), "COM1");
  // Another writer changes the file: the next call reads it again, and the
  // read is refused.
  folder.write("kalvort.ini", "[MAIN]\r\nPORT=COM2\r\nPOSLEDNA_DATABAZA=ina.mdb\r\n");
  platform::SetProfileStepFaultForTest([](platform::ProfileStep krok, const QString&) {
    return krok == platform::ProfileStep::Read ? QStringLiteral("Input/output error") : QString();
  });
  EXPECT_EQ(ini.IniString("MAIN", "PORT"), "COM1");
  EXPECT_FALSE(ini.setIniString("IDENTIFIKATORY_ZAZNAMOV", "5", "17"));
  EXPECT_EQ(ini.ChybaZapisu(), "kalvort.ini: Input/output error");
  EXPECT_FALSE(ini.DeleteSection("IDENTIFIKATORY_ZAZNAMOV"));
  EXPECT_EQ(folder.read("kalvort.ini"), QByteArray("[MAIN]\r\nPORT=COM2\r\nPOSLEDNA_DATABAZA=ina.mdb\r\n"));

  platform::SetProfileStepFaultForTest({});
  EXPECT_TRUE(ini.setIniString("IDENTIFIKATORY_ZAZNAMOV", "5", "17"));
  EXPECT_EQ(folder.read("kalvort.ini"),
            QByteArray("[MAIN]\r\nPORT=COM2\r\nPOSLEDNA_DATABAZA=ina.mdb\r\n[IDENTIFIKATORY_ZAZNAMOV]\r\n5=17\r\n"));

  const QByteArray text = folder.read("kalvort.ini");
  const QString path = folder.file("kalvort.ini");
  {
    testing_support::PravaAkoPouzivatel akoPouzivatel;
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0200), 0);
    ASSERT_FALSE(QFile(path).open(QIODevice::ReadOnly)) << "the file can still be read";
    ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly | QIODevice::Append)) << "the file cannot be written";
    EXPECT_EQ(ini.IniString("MAIN", "PORT"), "COM2");
    EXPECT_FALSE(ini.setIniString("IDENTIFIKATORY_ZAZNAMOV", "5", "18"));
    EXPECT_TRUE(ini.ChybaZapisu().startsWith("kalvort.ini: ")) << ini.ChybaZapisu().toStdString();
    CVexIni iny;
    iny.setFileName(path);
    EXPECT_EQ(iny.IniString("MAIN", "PORT"), "");
    EXPECT_FALSE(iny.setIniString("MAIN", "X", "1"));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
  }
  EXPECT_EQ(folder.read("kalvort.ini"), text);
  EXPECT_EQ(ini.IniString("MAIN", "PORT"), "COM2");
  EXPECT_TRUE(ini.setIniString("IDENTIFIKATORY_ZAZNAMOV", "5", "18"));
}

TEST(CVexIniFlush, AFolderFlushRefusedIsOwedUntilOneSucceeds) {
  testing_support::TempProgramFolder folder;
  const QString path = folder.file("kalvort.ini");
  folder.write("kalvort.ini", "[MAIN]\r\nPORT=COM1\r\n");
  testing_support::SledovanyVypadok vypadok(folder.path(), path, "folder");
  EXPECT_EXIT(
      {
        CVexIni ini;
        ini.setFileName(testing_support::SledovanyVypadok::ini());
        const bool prvy = ini.setIniString("MAIN", "PORT", "COM2");
        const bool rovnaky = ini.setIniString("MAIN", "PORT", "COM2");
        const bool nic = ini.DeleteKey("MAIN", "NEEXISTUJE");
        const QString chyba = ini.ChybaZapisu();
        powercut::RefuseSyncs(nullptr);
        const bool poFlushi = ini.setIniString("MAIN", "PORT", "COM2");
        std::fprintf(stderr, "%d %d %d %d %s\n", prvy, rovnaky, nic, poFlushi, chyba.toLocal8Bit().constData());
        ::_exit(0);  // the power goes
      },
      ::testing::ExitedWithCode(0), "0 0 0 1 kalvort.ini: Input/output error");
  std::string error;
  ASSERT_TRUE(vypadok.obnov(&error)) << error;
  EXPECT_EQ(folder.read("kalvort.ini"), QByteArray("[MAIN]\r\nPORT=COM2\r\n"));
}

}  // namespace
