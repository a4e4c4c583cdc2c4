// Clock synchronisation of the devices, and the sound layer.

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "PollingFixture.h"
#include "link/SynchronizaciaCasu.h"
#include "platform/sound/Sound.h"

namespace linktest {
namespace {

class TimeSyncTest : public LinkTest {
 public:
  void SetUp() override {
    LinkTest::SetUp();
    startBus();
  }
};

TEST_F(TimeSyncTest, TimeThenDateOnlyAfterAnExactOKInAscendingOrder) {
  device(8, 2, true, false, QStringLiteral("Jedáleň"));
  device(3, 1, true, false, QStringLiteral("Vchod"));
  device(5, 3, true, true);  // polling off
  device(6, 4);              // battery module
  for (int a : {3, 5, 6, 8}) sim->AddDevice(a, a == 6 ? 4 : 1);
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
  EXPECT_GE(poslany, QTime(pred.hour(), pred.minute(), pred.second()));
  EXPECT_LE(poslany, po);
  ASSERT_EQ(payloads(8).size(), 2u);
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
  p.prerusene = [&] { return !sim->Frames().empty(); };
  SynchronizujCasZariadeni(gKomunikacnyPort.get(), QString(), p);
  ASSERT_EQ(sim->Frames().size(), 1u);  // the confirmed time gets no date
  EXPECT_EQ(payloads(3)[0].left(1), "T");
}

TEST_F(TimeSyncTest, TheWindowRunsOnceHoldingThePollingPauseAndClosesItself) {
  device(3, 1);
  sim->AddDevice(3, 1);
  gIniSubor.setIniString(QStringLiteral("IDENTIFIKATORY_ZAZNAMOV"), QStringLiteral("3"), QStringLiteral("5"));
  UkazSynchronizaciuCasu();
  EXPECT_EQ(payloads(3).size(), 2u);
  EXPECT_EQ(gPocitadloKomunikacie, 0);
  EXPECT_TRUE(ini("IDENTIFIKATORY_ZAZNAMOV", 3).isEmpty());  // the pause ended: pointers forgotten
  // Without devices it opens and closes at once.
  sql(QStringLiteral("DELETE FROM zariadenia"));
  sim->ClearLog();
  UkazSynchronizaciuCasu();
  EXPECT_TRUE(sim->Frames().empty());
}

TEST_F(TimeSyncTest, TheInterruptButtonAndEscStopTheWindowAfterTheExchangeInProgress) {
  device(3, 1);
  device(8, 1);
  sim->AddDevice(3, 1);
  sim->AddDevice(8, 1);
  sim->AddFault(Chyba(bussim::FaultKind::NoAnswer, 3, -1));
  for (const char* how : {"button", "Esc"}) {
    SCOPED_TRACE(how);
    sim->ClearLog();
    const bool button = QByteArray(how) == "button";
    // The operator acts while the first time command waits for its reply
    // (not after a fixed time: a slow first showing of the window must not
    // let the press come before the run has begun).
    QTimer operator_;
    operator_.setInterval(5);
    QObject::connect(&operator_, &QTimer::timeout, [&] {
      if (sim->Frames().empty()) return;
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() != QLatin1String("frmSynchronizaciaCasu") || !w->isVisible()) continue;
        operator_.stop();
        if (button)
          w->findChild<QPushButton*>(QStringLiteral("cmdPrerusenie"))->click();
        else
          QTest::keyClick(w, Qt::Key_Escape);
      }
    });
    operator_.start();
    UkazSynchronizaciuCasu();
    EXPECT_FALSE(operator_.isActive());
    EXPECT_EQ(payloads(3).size(), 5u);  // the time command's tries run out first
    EXPECT_TRUE(payloads(8).empty());
    EXPECT_EQ(gPocitadloKomunikacie, 0);
  }
}

TEST(Sound, RequestsReplaceEachOtherAndAnEmptyPathStops) {
  platform::RecordingSound zvuk;
  EXPECT_TRUE(platform::PlaySound(QStringLiteral("/x/sirena.wav"), platform::kSoundAsync | platform::kSoundLoop));
  EXPECT_TRUE(zvuk.looping);
  platform::PlaySound(QStringLiteral("/x/vyzva.wav"), platform::kSoundAsync);
  EXPECT_EQ(zvuk.playing, QStringLiteral("/x/vyzva.wav"));
  EXPECT_FALSE(zvuk.looping);
  EXPECT_FALSE(platform::PlaySound(QString(), platform::kSoundAsync));
  EXPECT_TRUE(zvuk.playing.isEmpty());
}

TEST(Sound, TheRealBackendNeverFailsOnAMissingFileOrDevice) {
  testing_support::TempProgramFolder folder;
  // A missing file plays nothing.
  EXPECT_FALSE(platform::PlaySound(folder.file("nie.wav"), platform::kSoundAsync));
  // An existing file starts when a player exists, and stops on request either way.
  folder.write("ticho.wav", QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16));
  platform::PlaySound(folder.file("ticho.wav"), platform::kSoundAsync | platform::kSoundLoop);
  platform::PlaySound(QString(), platform::kSoundAsync);
  SUCCEED();
}

}  // namespace
}  // namespace linktest
