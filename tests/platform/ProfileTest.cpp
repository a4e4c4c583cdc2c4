#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <cstdio>

#include "platform/Cp1250.h"
#include "platform/ini/Profile.h"
#include "powercut/PowerCut.h"
#include "support/Harness.h"
#include "support/MalyDisk.h"
#include "support/PravaAkoPouzivatel.h"
#include "support/SledovanyVypadok.h"

namespace {

using platform::DeleteProfileKey;
using platform::DeleteProfileSection;
using platform::GetProfileString;
using platform::WriteProfileString;
using testing_support::SledovanyVypadok;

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
  folder.write("a.ini", "[MAIN]\r\nX=1\r\n");
  QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  {
    // Root too is refused a write into the read-only folder.
    testing_support::PravaAkoPouzivatel akoPouzivatel;
    ASSERT_FALSE(QFile(folder.file("b.ini")).open(QIODevice::WriteOnly)) << "the folder can still be written";
    EXPECT_FALSE(WriteProfileString(folder.file("a.ini"), "MAIN", "X", "2"));
  }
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
// write runs in a child started with the power cut of the file's folder
// watched and dies at once. `meno` names the file: itself, or a link to it.
void ZapisAVypadokHned(const QString& folder, const QString& ini, const QString& meno) {
  SledovanyVypadok vypadok(folder, meno);
  EXPECT_EXIT(
      {
        const bool written = WriteProfileString(SledovanyVypadok::ini(), "MAIN", "PORT", "COM2");
        ::_exit(written ? 0 : 1);  // the power goes
      },
      ::testing::ExitedWithCode(0), "");
  std::string error;
  ASSERT_TRUE(vypadok.obnov(&error)) << error;
  EXPECT_EQ(GetProfileString(meno, "MAIN", "PORT", "<none>"), QStringLiteral("COM2"));
  EXPECT_EQ(QFile(ini).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
}

TEST(Profile, AWrittenFileOutlivesAPowerCutRightAfterTheWrite) {
  testing_support::TempProgramFolder folder;
  const QString ini = folder.file("a.ini");
  ASSERT_TRUE(WriteProfileString(ini, "MAIN", "PORT", "COM1"));
  ZapisAVypadokHned(folder.path(), ini, ini);
}

// A file named through a link in another folder is written where the link
// leads: the folder flushed after the rename is the target's.
TEST(Profile, AFileWrittenThroughALinkOutlivesAPowerCutRightAfterTheWrite) {
  testing_support::TempProgramFolder folder;
  ASSERT_TRUE(QDir(folder.path()).mkdir("ciel"));
  ASSERT_TRUE(QDir(folder.path()).mkdir("odkazy"));
  const QString ini = folder.file("ciel/a.ini");
  ASSERT_TRUE(WriteProfileString(ini, "MAIN", "PORT", "COM1"));
  const QString odkaz = folder.file("odkazy/a.ini");
  ASSERT_TRUE(QFile::link(ini, odkaz));
  ZapisAVypadokHned(folder.file("ciel"), ini, odkaz);
  EXPECT_TRUE(QFileInfo(odkaz).isSymLink());
}

// A flush that the disk refuses (an I/O error) refuses the write: the text
// may not be on the disk, so the write is not reported as done, and the
// reason says so. The file's own flush refused leaves the file as it was;
// after the folder's, the new text is in place. A file system that offers
// no flush of a folder (EINVAL) keeps its names by its own means: the write
// is done.
struct OdmietnutyFlush {
  const char* name;
  const char* odmietnute;  // the flushes refused (see powercut::kFailedSyncVariable)
  const char* sprava;      // what the child says of the write
  const char* zostane;     // the port in the file afterwards
};

void PrintTo(const OdmietnutyFlush& c, std::ostream* os) { *os << c.name; }

class ProfileFlush : public ::testing::TestWithParam<OdmietnutyFlush> {};

TEST_P(ProfileFlush, AWriteIsDoneOnlyOnceTheDiskTookItsFlushes) {
  testing_support::TempProgramFolder folder;
  const QString ini = folder.file("a.ini");
  ASSERT_TRUE(WriteProfileString(ini, "MAIN", "PORT", "COM1"));
  SledovanyVypadok vypadok(folder.path(), ini, GetParam().odmietnute);
  EXPECT_EXIT(
      {
        QString why;
        QStringList lines = platform::ReadProfile(SledovanyVypadok::ini()).lines;
        platform::SetProfileValue(lines, "MAIN", "PORT", "COM2");
        const bool written = platform::SaveProfile(SledovanyVypadok::ini(), lines, &why);
        if (written)
          std::fprintf(stderr, "written\n");
        else
          std::fprintf(stderr, "refused: %s\n", why.toLocal8Bit().constData());
        ::_exit(0);
      },
      ::testing::ExitedWithCode(0), GetParam().sprava);
  EXPECT_EQ(GetProfileString(ini, "MAIN", "PORT", "<none>"), QString::fromLatin1(GetParam().zostane));
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"a.ini"}));
}

INSTANTIATE_TEST_SUITE_P(
    Profile, ProfileFlush,
    ::testing::Values(OdmietnutyFlush{"FileFlush", "files", "refused: Input/output error", "COM1"},
                      OdmietnutyFlush{"FolderFlush", "folder", "refused: Input/output error", "COM2"},
                      OdmietnutyFlush{"FolderFlushNotOffered", "folder-unsupported", "written", "COM2"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
