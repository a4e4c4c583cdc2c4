#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileDevice>

#include "platform/Cp1250.h"
#include "platform/ini/Profile.h"
#include "powercut/PowerCut.h"
#include "support/Harness.h"
#include "support/MalyDisk.h"

namespace {

using platform::DeleteProfileKey;
using platform::DeleteProfileSection;
using platform::GetProfileString;
using platform::WriteProfileString;

TEST(Profile, NamesMatchWithoutCaseAndValuesAreTrimmed) {
  testing_support::TempProgramFolder folder;
  folder.write("a.ini",
               "; hlavicka\r\n[Main]\r\n  Port = COM3  \r\nQ=\"  v uvodzovkach "
               "\"\r\nS='x'\r\nE=\r\n[GSM_MODEM]\r\nPORT=COM4\r\n");
  const QString f = folder.file("a.ini");
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {{"MAIN", "PORT", "COM3"},          {"main", "port", "COM3"},  {" Main ", "Port", "COM3"},
               {"MAIN", "Q", "  v uvodzovkach "}, {"MAIN", "S", "x"},        {"MAIN", "E", ""},
               {"gsm_modem", "Port", "COM4"},     {"MAIN", "NIC", "<none>"}, {"NIC", "PORT", "<none>"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(GetProfileString(f, c.section, c.key, "<none>"), QString::fromUtf8(c.value));
  }
}

TEST(Profile, WritesKeepOtherLinesOrderAndKeySpelling) {
  testing_support::TempProgramFolder folder;
  folder.write("a.ini", "; komentar\n[MAIN]\nPort=COM1\nIny=1\n\n[DRUHA]\nK=2\n");
  const QString f = folder.file("a.ini");
  ASSERT_TRUE(WriteProfileString(f, "main", "PORT", "COM7"));
  ASSERT_TRUE(WriteProfileString(f, "MAIN", "NOVY", "x"));
  ASSERT_TRUE(WriteProfileString(f, "TRETIA", "Z", "3"));
  EXPECT_EQ(folder.read("a.ini"),
            QByteArray("; komentar\r\n[MAIN]\r\nPort=COM7\r\nIny=1\r\nNOVY=x\r\n\r\n[DRUHA]\r\nK=2\r\n"
                       "[TRETIA]\r\nZ=3\r\n"));
  ASSERT_TRUE(DeleteProfileKey(f, "MAIN", "iny"));
  ASSERT_TRUE(DeleteProfileSection(f, "druha"));
  EXPECT_EQ(folder.read("a.ini"), QByteArray("; komentar\r\n[MAIN]\r\nPort=COM7\r\nNOVY=x\r\n\r\n[TRETIA]\r\nZ=3\r\n"));
}

TEST(Profile, LeftoversOfAStoppedWriteAreRemovedAndNothingElse) {
  testing_support::TempProgramFolder folder;
  for (const char* name : {"a.ini", "a.ini.WVyrRF", "a.ini.x1Y2z3", "a.ini.bak", "a.ini.1234567", "b.ini.WVyrRF"})
    folder.write(name, "[MAIN]\n");
  platform::RemoveProfileLeftovers(folder.file("a.ini"));
  QStringList left = QDir(folder.path()).entryList(QDir::Files);
  left.sort();
  EXPECT_EQ(left, QStringList({"a.ini", "a.ini.1234567", "a.ini.bak", "b.ini.WVyrRF"}));
}

TEST(Profile, SlovakValueIsStoredAsWindows1250) {
  testing_support::TempProgramFolder folder;
  const QString f = folder.file("a.ini");
  const QString value = QString::fromUtf8("Žilina – Čadca, ľúbostné ťahy");
  ASSERT_TRUE(WriteProfileString(f, "TEMY_HLASOVANI", "1", value));
  EXPECT_EQ(folder.read("a.ini"), "[TEMY_HLASOVANI]\r\n1=" + platform::toCp1250(value) + "\r\n");
  EXPECT_EQ(GetProfileString(f, "TEMY_HLASOVANI", "1"), value);
  // A file written by an existing installation, byte for byte.
  folder.write("b.ini", QByteArray("[MAIN]\r\nNAZOV=\xC8\x61\x62\x61\r\n"));
  EXPECT_EQ(GetProfileString(folder.file("b.ini"), "MAIN", "NAZOV"), QString::fromUtf8("Čaba"));
}

TEST(Profile, ALineBreakInAValueNeverWritesASecondLine) {
  testing_support::TempProgramFolder folder;
  const QString f = folder.file("a.ini");
  ASSERT_TRUE(WriteProfileString(f, "MAIN", "POSLEDNA_DATABAZA", "a\r\nVERMO=BRIXO"));
  ASSERT_TRUE(WriteProfileString(f, "MAIN", "X\nY", "1\n[INY]"));
  EXPECT_EQ(GetProfileString(f, "MAIN", "VERMO"), "");
  EXPECT_EQ(GetProfileString(f, "INY", "X"), "");
  EXPECT_EQ(GetProfileString(f, "MAIN", "POSLEDNA_DATABAZA"), "a  VERMO=BRIXO");
  EXPECT_EQ(folder.read("a.ini"), "[MAIN]\r\nPOSLEDNA_DATABAZA=a  VERMO=BRIXO\r\nX Y=1 [INY]\r\n");
}

TEST(Profile, ANewFileIsForItsOwnerAloneAnExistingOneKeepsItsMode) {
  testing_support::TempProgramFolder folder;
  const QString f = folder.file("a.ini");
  ASSERT_TRUE(WriteProfileString(f, "MAIN", "PIN", "1234"));
  const auto user = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
  EXPECT_EQ(QFile::permissions(f) & ~user, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const QString g = folder.file("b.ini");
  folder.write("b.ini", "[MAIN]\r\n");
  const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
  ASSERT_TRUE(QFile::setPermissions(g, mode));
  ASSERT_TRUE(WriteProfileString(g, "MAIN", "PIN", "1234"));
  EXPECT_EQ(QFile::permissions(g) & ~user, mode);
}

TEST(Profile, AUtf8ByteOrderMarkIsIgnored) {
  testing_support::TempProgramFolder folder;
  const QString f = folder.file("a.ini");
  folder.write("a.ini", "\xEF\xBB\xBF[MAIN]\r\nNAZOV=Z\xC3\xA1vod\r\n");
  EXPECT_EQ(GetProfileString(f, "MAIN", "NAZOV"), QString::fromUtf8("Závod"));
  ASSERT_TRUE(WriteProfileString(f, "MAIN", "PORT", "NOCOM"));
  EXPECT_EQ(folder.read("a.ini"), "[MAIN]\r\nNAZOV=Z\xE1vod\r\nPORT=NOCOM\r\n");
}

TEST(Profile, RefusedWriteLeavesTheFileAsItWas) {
  testing_support::TempProgramFolder folder;
  EXPECT_FALSE(WriteProfileString(folder.file("chyba/a.ini"), "MAIN", "X", "1"));
  EXPECT_FALSE(QFile::exists(folder.file("chyba/a.ini")));
  if (geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
  folder.write("a.ini", "[MAIN]\r\nX=1\r\n");
  QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  EXPECT_FALSE(WriteProfileString(folder.file("a.ini"), "MAIN", "X", "2"));
  QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_EQ(folder.read("a.ini"), QByteArray("[MAIN]\r\nX=1\r\n"));
}

TEST(Profile, AFullDiskLeavesTheFileAsItWas) {
  // The new text cannot reach the disk: the file keeps every line it had,
  // no temporary file stays beside it, and the write says it failed.
  testing_support::TempProgramFolder folder;
  testing_support::MalyDisk disk;
  if (!disk.Pripoj(folder.file("maly"), 64)) GTEST_SKIP() << "cannot mount a small file system here (needs root)";
  const QString ini = disk.cesta() + "/a.ini";
  ASSERT_TRUE(WriteProfileString(ini, "MAIN", "PORT", "/dev/ttyS0"));
  ASSERT_TRUE(WriteProfileString(ini, "IDENTIFIKATORY_ZAZNAMOV", "3", "17"));
  disk.Zapln();
  EXPECT_FALSE(WriteProfileString(ini, "IDENTIFIKATORY_ZAZNAMOV", "3", "18"));
  QFile f(ini);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("[MAIN]\r\nPORT=/dev/ttyS0\r\n[IDENTIFIKATORY_ZAZNAMOV]\r\n3=17\r\n"));
  EXPECT_EQ(QDir(disk.cesta()).entryList(QDir::Files | QDir::Hidden), QStringList({"a.ini", "ballast"}));
  disk.Uvolni();
  EXPECT_TRUE(WriteProfileString(ini, "IDENTIFIKATORY_ZAZNAMOV", "3", "18"));
  EXPECT_EQ(GetProfileString(ini, "MAIN", "PORT", {}), QStringLiteral("/dev/ttyS0"));
}

// A replaced file is whole after a power cut that comes right after the
// write returned: the new text, not the old one (nor an empty file). The
// write runs in a child started with the power cut watched (a death test
// started anew, so that the preloaded library takes part) and dies at once.
TEST(Profile, AWrittenFileOutlivesAPowerCutRightAfterTheWrite) {
  testing_support::TempProgramFolder folder;
  const QString ini = folder.file("a.ini");
  ASSERT_TRUE(WriteProfileString(ini, "MAIN", "PORT", "COM1"));
  const std::string home = QFile::encodeName(folder.path()).toStdString();
  const std::string state = QFile::encodeName(QDir::tempPath()).toStdString() + "/kalvort-powercut-" +
                            std::to_string(::getpid());
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child runs this test anew up to the statement, with a folder of its
  // own: the file it writes is the one named here, by the parent.
  ::setenv("KALVORT_TEST_INI", QFile::encodeName(ini).constData(), 0);
  std::vector<std::pair<std::string, std::string>> saved{{"KALVORT_TEST_INI", ""}};
  for (const std::string& e : powercut::Environment(home, state)) {
    const std::string name = e.substr(0, e.find('='));
    const char* old = std::getenv(name.c_str());
    saved.emplace_back(name, old ? old : "");
    ::setenv(name.c_str(), e.substr(e.find('=') + 1).c_str(), 1);
  }
  EXPECT_EXIT(
      {
        const QString file = QFile::decodeName(std::getenv("KALVORT_TEST_INI"));
        const bool written = WriteProfileString(file, "MAIN", "PORT", "COM2");
        ::_exit(written ? 0 : 1);  // the power goes
      },
      ::testing::ExitedWithCode(0), "");
  for (const auto& [name, value] : saved) {
    if (value.empty())
      ::unsetenv(name.c_str());
    else
      ::setenv(name.c_str(), value.c_str(), 1);
  }
  std::string error;
  ASSERT_TRUE(powercut::Restore(home, state, &error)) << error;
  EXPECT_EQ(GetProfileString(ini, "MAIN", "PORT", "<none>"), QStringLiteral("COM2"));
  EXPECT_EQ(QFile(ini).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
}

}  // namespace
