// The clock synchronisation window against the simulated bus.

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "link/PollingFixture.h"
#include "link/ui/frmSynchronizaciaCasu.h"

namespace linktest {
namespace {

using TimeSyncTest = BusLinkTest;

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

}  // namespace
}  // namespace linktest
