// The box that shows a port's traffic.

#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include "link/claComm.h"
#include "link/ui/LadiaceOkno.h"

namespace {

TEST(LadiaceOkno, KeepsTheLast2000Characters) {
  claComm port;
  QPlainTextEdit box;
  port.setDebugTextbox(ZobrazenieVOkne(&box));
  box.setPlainText(QString(1990, 'a'));
  port.CommOutput(QByteArray(20, 'b'));  // closed port: shown, not sent
  EXPECT_EQ(box.toPlainText(), QString(1980, 'a') + QString(20, 'b'));
  EXPECT_EQ(box.textCursor().position(), 2000);
  port.CommOutput("");
  EXPECT_EQ(box.toPlainText().size(), 2000);
  port.CommOutput("x\r\n");
  EXPECT_TRUE(box.toPlainText().endsWith("x<Cr><Lf>\n"));
  // A box that goes away is simply no longer written; the traffic goes
  // nowhere until another box is set, and none of it reaches the old one.
  const QString before = box.toPlainText();
  {
    QPlainTextEdit shortLived;
    port.setDebugTextbox(ZobrazenieVOkne(&shortLived));
    port.CommOutput("while");
    EXPECT_EQ(shortLived.toPlainText(), "while");
  }
  port.CommOutput("after");
  EXPECT_EQ(box.toPlainText(), before);
  QPlainTextEdit next;
  port.setDebugTextbox(ZobrazenieVOkne(&next));
  port.CommOutput("next");
  EXPECT_EQ(next.toPlainText(), "next");
}

}  // namespace
