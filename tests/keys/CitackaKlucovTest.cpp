// The key reader's lines: prefixes and their order, split lines, one line per
// tick, and the reader on a real bus port fed by the simulator.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <optional>

#include "bussim/BusSimulator.h"
#include "keys/CitackaKlucov.h"
#include "keys/IdentifikatorKluca.h"
#include "link/claComm.h"

namespace {

const QString k16 = QStringLiteral("0123456789ABCDEF");

TEST(KeyReaderTest, OneLine) {
  struct Case {
    const char* name;
    QByteArray line;
    std::optional<QString> properties;  // the key properties window (K0 counts)
    std::optional<QString> search;      // the key search window
  } cases[] = {
      {"K= and 16 digits", "K=0123456789ABCDEF\r\n", k16, k16},
      {"prefix in lower case", "k=0123456789abcdef\r\n", QStringLiteral("0123456789abcdef"),
       QStringLiteral("0123456789abcdef")},
      {"K1=", "K1=0123456789ABCDEF\r\n", k16, k16},
      {"K2=", "K2=0123456789ABCDEF\r\n", k16, k16},
      {"text before, more than 16 after", "rdr 3 K=0123456789ABCDEF99\r\n", k16, k16},
      {"K2= before K=: K= wins wherever it stands", "K2=1111111111111111 K=0123456789ABCDEF\r\n", k16, k16},
      {"K1= before K2=", "K2=2222222222222222 K1=0123456789ABCDEF\r\n", k16, k16},
      {"K0 only in the properties window", "K00123456789ABCDEF\r\n", k16, std::nullopt},
      {"K0 is looked for last", "K00000000000000000 K1=0123456789ABCDEF\r\n", k16, k16},
      {"short identifier", "K=0123\r\n", QStringLiteral("0123"), QStringLiteral("0123")},
      {"no prefix", "0123456789ABCDEF\r\n", std::nullopt, std::nullopt},
      {"empty line", "\r\n", std::nullopt, std::nullopt},
      {"LF alone ends no line", "K=0123456789ABCDEF\n", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CitackaKlucov vlastnosti(true), hladanie(false);
    EXPECT_EQ(vlastnosti.Krok(c.line), c.properties);
    EXPECT_EQ(hladanie.Krok(c.line), c.search);
  }
}

TEST(KeyReaderTest, SplitLinesAndOneLinePerTick) {
  CitackaKlucov citacka(true);
  EXPECT_EQ(citacka.Krok(QByteArray("noise K=01234567")), std::nullopt);
  EXPECT_EQ(citacka.Krok(QByteArray("89ABCDEF\r")), std::nullopt);
  EXPECT_EQ(citacka.Krok(QByteArray("\n")), k16);
  EXPECT_TRUE(citacka.Buffer().isEmpty());

  // Two lines together: the first now, the second at the next tick.
  EXPECT_EQ(citacka.Krok(QByteArray("K=1111111111111111\r\nK=2222222222222222\r\nK=33")),
            QStringLiteral("1111111111111111"));
  EXPECT_EQ(citacka.Krok(QByteArray()), QStringLiteral("2222222222222222"));
  EXPECT_EQ(citacka.Krok(QByteArray()), std::nullopt);
  EXPECT_EQ(citacka.Buffer(), QByteArray("K=33"));
  citacka.Vyprazdni();
  EXPECT_TRUE(citacka.Buffer().isEmpty());
  // A dropped line does not stop the next one.
  EXPECT_EQ(citacka.Krok(QByteArray("junk\r\nK=4444444444444444\r\n")), std::nullopt);
  EXPECT_EQ(citacka.Krok(QByteArray()), QStringLiteral("4444444444444444"));
  // Without a port nothing is read.
  EXPECT_EQ(citacka.Krok(static_cast<claComm*>(nullptr)), std::nullopt);
}

TEST(KeyReaderTest, ReadsTheLineAReaderSendsOnTheBus) {
  bussim::BusSimulator sim;
  const QString path = sim.StartPty();
  ASSERT_FALSE(path.isEmpty());
  claComm port;
  port.setPortName(path);
  ASSERT_TRUE(port.OpenPort());
  sim.SendRaw(bussim::ReaderLine("K1=", "021CB801000000A2").left(9));
  sim.SendRaw(bussim::ReaderLine("K1=", "021CB801000000A2").mid(9));
  CitackaKlucov citacka(true);
  std::optional<QString> id;
  QElapsedTimer t;
  t.start();
  while (!id && t.elapsed() < 3000) {
    QCoreApplication::processEvents();
    id = citacka.Krok(&port);
  }
  EXPECT_EQ(id, QStringLiteral("021CB801000000A2"));
  // The simulator's reader sends valid keys.
  for (int i = 0; i < 20; ++i)
    EXPECT_TRUE(JeKorektnyIdentifikatorKluca(QString::fromLatin1(bussim::RandomKeyIdentifier()), false));
}

}  // namespace
