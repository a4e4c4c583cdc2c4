// Clock synchronisation of the devices.

#include <QFile>

#include "PollingFixture.h"
#include "link/SynchronizaciaCasu.h"

namespace linktest {
namespace {

using TimeSyncTest = BusLinkTest;

// A synchronisation planned for now is due at the next polling step, and
// then again an hour later.
TEST_F(TimeSyncTest, PlannedForNowItIsDueAtTheNextPollingStepThenHourly) {
  int due = 0;
  QObject listener;
  // The listener is the connection's context object and is declared after the counter, so it is
  // destroyed first and the connection goes before the captured counter does.
  QObject::connect(&Oznamy(), &OznamyLinky::synchronizaciaCasuNaRade, &listener, [&] { ++due; });
  KrokVypytovania();
  EXPECT_EQ(due, 0);
  NaplanujSynchronizaciuCasu();
  clock.advanceMs(10);
  KrokVypytovania();
  EXPECT_EQ(due, 1);
  // 3599 s after the first notice, or 3599.01 s after the planning, is still under the hour; the 2
  // s below bring it to 3601 s, past it.
  clock.advanceSecs(3599);
  KrokVypytovania();
  EXPECT_EQ(due, 1);
  clock.advanceSecs(2);
  KrokVypytovania();
  EXPECT_EQ(due, 2);
}

TEST_F(TimeSyncTest, TimeThenDateOnlyAfterAnExactOKInAscendingOrder) {
  // Device 8 is entered before 3, so the ascending captions cannot come from the order of
  // insertion.
  device(8, 2, true, false, QStringLiteral("Jedáleň"));
  device(3, 1, true, false, QStringLiteral("Vchod"));
  device(5, 3, true, true);  // polling off
  device(6, 4);              // battery module
  for (int a : {3, 5, 6, 8}) sim->AddDevice(a, a == 6 ? 4 : 1);
  // Device 3 answers its time command with OKX. A reply that merely starts with OK is no
  // confirmation, so it gets neither a date nor a second try.
  sim->AddFault(Chyba(bussim::FaultKind::Replace, 3, 1, "OKX"));
  QStringList captions, logs;
  PriebehSynchronizacie p;
  p.nadpis = [&](const QString& t) { captions << t; };
  p.log = [&](const QString& t) { logs << t; };
  const QTime pred = platform::Now().time();
  SynchronizujCasZariadeni(gKomunikacnyPort.get(), QStringLiteral("Synchronizácia času"), p);
  const QTime po = platform::Now().time();
  EXPECT_EQ(captions, (QStringList{QStringLiteral("Synchronizácia času:3-Vchod"),
                                   QStringLiteral("Synchronizácia času:8-Jedáleň")}));
  EXPECT_EQ(logs, (QStringList{QStringLiteral("Nastavenie času"), QStringLiteral("Nastavenie času"),
                               QStringLiteral("Nastavenie dátumu")}));
  ASSERT_EQ(payloads(3).size(), 1u);
  // The time of the moment the command was built (the clock runs meanwhile).
  ASSERT_EQ(payloads(3)[0].left(1), "T");
  const QTime poslany = QTime::fromString(QString::fromLatin1(payloads(3)[0].mid(1)), QStringLiteral("hhmmss"));
  // The payload has whole seconds only: with a start at 10:00:00.700 a correct "T100000" would lie
  // before it, so the lower bound drops its milliseconds.
  EXPECT_GE(poslany, QTime(pred.hour(), pred.minute(), pred.second()));
  EXPECT_LE(poslany, po);
  ASSERT_EQ(payloads(8).size(), 2u);
  // The last digit is the weekday counted from Monday as 0: 15 January 2026 is a Thursday, Qt's
  // day 4, which gives "D2601153".
  EXPECT_EQ(payloads(8)[1], "D260115" + QByteArray::number(QDate(2026, 1, 15).dayOfWeek() - 1));
  EXPECT_TRUE(payloads(5).empty());
  EXPECT_TRUE(payloads(6).empty());
}

TEST_F(TimeSyncTest, AnInterruptEndsTheRunAfterTheExchangeInProgress) {
  device(3, 1);
  device(8, 1);
  sim->AddDevice(3, 1);
  sim->AddDevice(8, 1);
  PriebehSynchronizacie p;
  // False until the simulator has logged a frame, so the first command still goes out and the stop
  // is seen right after it.
  p.prerusene = [&] { return !sim->Frames().empty(); };
  SynchronizujCasZariadeni(gKomunikacnyPort.get(), QString(), p);
  ASSERT_EQ(sim->Frames().size(), 1u);  // the confirmed time gets no date
  EXPECT_EQ(payloads(3)[0].left(1), "T");
}

}  // namespace
}  // namespace linktest
