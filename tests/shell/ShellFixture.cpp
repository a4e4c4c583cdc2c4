/*
 * Waits briefly for the window to settle, draws it, checks the picture's size and saves it when a
 * folder is named.
 */
#include "ShellFixture.h"

#include <QPixmap>
#include <QTest>
#include <QWidget>

namespace shelltest {

void ShellDbTest::screenshot(QWidget* w) {
  QTest::qWait(50);
  const QPixmap picture = w->grab();
  EXPECT_EQ(picture.size(), w->size());
  const QString dir = qEnvironmentVariable("KALVORT_SCREENSHOT_DIR");
  if (!dir.isEmpty()) {
    EXPECT_TRUE(picture.save(dir + '/' + w->objectName() + ".png"));
  }
}

}  // namespace shelltest
