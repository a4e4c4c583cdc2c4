// A serial line that goes away while the program runs (a USB adapter pulled
// out) and comes back under the same name: the bus simulator's
// pseudo-terminal closed and a new one made under the same link.

#include <QDateTime>

#include "PollingFixture.h"

namespace linktest {
namespace {

class VanishedPortTest : public LinkTest {
 protected:
  int events() { return count(QStringLiteral("SELECT COUNT(*) FROM udalosti_s_klucami")); }
  int silent() { return count(QStringLiteral("SELECT COUNT(*) FROM zariadenia WHERE komm_ok = False")); }
  QStringList journal(int adresa) {
    return column(QStringLiteral("SELECT udalost FROM zurnal WHERE sietova_adresa = ? ORDER BY datumcas"), {adresa});
  }
};

TEST_F(VanishedPortTest, TheLineIsReopenedUnderItsNameAndPollingResumes) {
  const QString link = folder.file("ttyBUS");
  sim = std::make_unique<bussim::BusSimulator>();
  ASSERT_FALSE(sim->StartPty(link).isEmpty());
  gKomunikacnyPort = std::make_unique<claComm>();
  gKomunikacnyPort->setPortName(link);
  ASSERT_TRUE(gKomunikacnyPort->OpenPort());
  busDevice(3, 1);
  sim->AddEvent(3, QDateTime(QDate(2026, 1, 15), QTime(8, 0, 0)), "0123456789ABCDEF", '1');
  ASSERT_TRUE(pollUntil([&] { return events() == 1; }));

  // Unplugged: one journal line, the device goes silent as any silent device
  // does, and the port reads as closed.
  sim->Stop();
  ASSERT_TRUE(pollSteppingWith(
      clock, [&] { return silent() == 1; }, 100, 2000));
  EXPECT_FALSE(gKomunikacnyPort->Opened());
  EXPECT_TRUE(gKomunikacnyPort->LinkaOdpojena());
  const QString gone = QString::fromUtf8("Komunikačný port %1 sa odpojil").arg(link);
  EXPECT_EQ(journal(255), QStringList{gone});
  EXPECT_EQ(journal(3), QStringList{QString::fromUtf8("!!! NIE JE KOMUNIKÁCIA !!!")});
  // Attempts while the name names nothing change nothing.
  for (int i = 0; i < 50; ++i) {
    clock.advanceMs(200);
    KrokVypytovania();
  }
  EXPECT_EQ(journal(255), QStringList{gone});

  // Plugged in again: a new line under the same name, opened within a few
  // seconds; polling picks up where it stopped.
  sim->AddEvent(3, QDateTime(QDate(2026, 1, 15), QTime(8, 5, 0)), "0123456789ABCDEF", '2');
  ASSERT_FALSE(sim->StartPty(link).isEmpty());
  ASSERT_TRUE(pollSteppingWith(
      clock, [&] { return events() == 2 && silent() == 0; }, 100, 2000));
  EXPECT_TRUE(gKomunikacnyPort->Opened());
  EXPECT_FALSE(gKomunikacnyPort->LinkaOdpojena());
  EXPECT_EQ(journal(255), QStringList({gone, QString::fromUtf8("Komunikačný port %1 je znova pripojený").arg(link)}));
  EXPECT_EQ(journal(3).last(), QString::fromUtf8("!!! KOMUNIKÁCIA OBNOVENÁ !!!"));
}

}  // namespace
}  // namespace linktest
