#include <gtest/gtest.h>

#include "common/CVexIni.h"
#include "support/Harness.h"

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

}  // namespace
