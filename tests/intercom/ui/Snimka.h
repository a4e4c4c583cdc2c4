#pragma once

// Draws a window into $KALVORT_SCREENSHOT_DIR (scripts/screenshot) so that its
// layout can be looked at; without the variable it only checks that it draws.

#include <gtest/gtest.h>

#include <QDir>
#include <QPixmap>
#include <QTest>
#include <QWidget>

namespace ddstest {

inline void UlozSnimku(QWidget& w, const QString& name) {
  w.show();
  QTest::qWait(50);
  const QPixmap picture = w.grab();
  EXPECT_FALSE(picture.isNull());
  const QString dir = qEnvironmentVariable("KALVORT_SCREENSHOT_DIR");
  if (!dir.isEmpty()) {
    EXPECT_TRUE(picture.save(QDir(dir).filePath(name + ".png")));
  }
}

}  // namespace ddstest
