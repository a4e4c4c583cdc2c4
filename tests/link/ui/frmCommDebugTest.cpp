// The bus monitor against the simulated bus.

#include <QPlainTextEdit>
#include <QTest>

#include "link/PollingFixture.h"
#include "link/ui/LadiaceOkno.h"
#include "link/ui/frmCommDebug.h"

namespace linktest {
namespace {

class frmCommDebugTest : public LinkTest {
 public:
  void SetUp() override {
    LinkTest::SetUp();
    startBus();
    busDevice(7, 1);
  }
};

TEST_F(frmCommDebugTest, SendsATypedPayloadShowsTheReplyAndPausesPolling) {
  QPlainTextEdit mainBox;
  gKomunikacnyPort->setDebugTextbox(ZobrazenieVOkne(&mainBox));
  {
    frmCommDebug okno;
    okno.show();
    EXPECT_EQ(gPocitadloKomunikacie, 1);
    auto* box = okno.findChild<QPlainTextEdit*>("txtCommDebug");
    boxes.answerInput("M?").answerInput(" 7 ");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(boxes.pending(), 0u);
    // The simulator logs the frame on its own thread: a loaded machine can
    // keep it from doing so before the send returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !payloads(7).empty(); }, 2000));
    ASSERT_EQ(payloads(7).size(), 1u);
    EXPECT_EQ(payloads(7)[0], QByteArray("M?"));
    // The outgoing frame at once, the reply (within the send's short wait or
    // through the 100 ms timer) after it.
    EXPECT_TRUE(box->toPlainText().contains("M?"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->toPlainText().contains("M=0,"); }, 2000))
        << box->toPlainText().toStdString();
    EXPECT_LT(box->toPlainText().indexOf("M?"), box->toPlainText().indexOf("M=0,"));
    EXPECT_EQ(gIniSubor.IniString("MAIN", "POSLEDNY_COMM_DEBUG_SIETOVA_ADRESA").trimmed(), "7");
    // Nothing polled meanwhile.
    for (int i = 0; i < 50; ++i) krok();
    EXPECT_EQ(payloads(7).size(), 1u);
    EXPECT_TRUE(mainBox.toPlainText().isEmpty());
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(okno.isVisible());
    EXPECT_EQ(gPocitadloKomunikacie, 0);
  }
  // The main window's box shows the traffic again.
  gKomunikacnyPort->CommOutput("x");
  EXPECT_FALSE(mainBox.toPlainText().isEmpty());
}

TEST_F(frmCommDebugTest, WithoutABusPortTheWindowOpensAndSendsNothing) {
  gKomunikacnyPort.reset();
  frmCommDebug okno;
  okno.show();
  boxes.answerInput("M?").answerInput("7");
  QTest::keyClick(okno.findChild<QPlainTextEdit*>("txtCommDebug"), Qt::Key_Return);
  EXPECT_EQ(gIniSubor.IniString("MAIN", "POSLEDNY_COMM_DEBUG_PRIKAZ"), "M?");
  EXPECT_TRUE(sim->Frames().empty());
  okno.reject();
  EXPECT_EQ(gPocitadloKomunikacie, 0);
}

}  // namespace
}  // namespace linktest
