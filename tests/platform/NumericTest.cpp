#include <gtest/gtest.h>

#include "platform/Cp1250.h"
#include "platform/Numeric.h"

namespace {

TEST(IsNumeric, AcceptsSignDigitsFractionExponent) {
  struct Case {
    const char* text;
    bool numeric;
    double value;
  } cases[] = {
      {"12", true, 12},   {" 12 ", true, 12}, {"-1", true, -1},  {"+3", true, 3},     {"1.5", true, 1.5},
      {"1,5", true, 1.5}, {".5", true, 0.5},  {"5.", true, 5},   {"1e3", true, 1000}, {"2E-1", true, 0.2},
      {"abc", false, 0},  {"", false, 0},     {"  ", false, 0},  {"-", false, 0},     {".", false, 0},
      {"1e", false, 0},   {"12a", false, 0},  {"1 2", false, 0}, {"0x10", false, 0},  {"--1", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(platform::IsNumeric(QString::fromUtf8(c.text)), c.numeric);
    EXPECT_DOUBLE_EQ(platform::ToNumber(QString::fromUtf8(c.text)), c.value);
  }
  EXPECT_FALSE(platform::IsNumeric(QVariant()));
  EXPECT_TRUE(platform::IsNumeric(QVariant(7)));
  EXPECT_TRUE(platform::IsNumeric(QVariant(QStringLiteral("12"))));
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double in;
    int out;
  } cases[] = {{0.5, 0},   {1.5, 2},    {2.5, 2},    {3.5, 4},   {-0.5, 0}, {-1.5, -2},
               {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-2.6, -3}, {7, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(platform::ToLong(c.in), c.out);
  }
  EXPECT_EQ(platform::ToLong(1e12), INT32_MAX);
  EXPECT_EQ(platform::ToLong(-1e12), INT32_MIN);
}

TEST(Cp1250, EveryByteRoundTripsAndSlovakLettersMap) {
  QByteArray all;
  for (int i = 0; i < 256; ++i) all.append(char(i));
  EXPECT_EQ(platform::toCp1250(platform::fromCp1250(all)), all);

  const QString slovak = QString::fromUtf8("Čučoriedky ľaľa šťžýáíéúäôň ĽŠŤŽ");
  const QByteArray bytes = platform::toCp1250(slovak);
  EXPECT_EQ(bytes.size(), slovak.size());
  EXPECT_EQ(uchar(bytes[0]), 0xC8);  // Č
  EXPECT_EQ(platform::fromCp1250(bytes), slovak);
  EXPECT_EQ(platform::toCp1250(QString::fromUtf8("日")), QByteArray("?"));
}

}  // namespace
