#pragma once

// Pictures of windows for scripts/screenshot: saved into
// $KALVORT_SCREENSHOT_DIR as <name>.png so that a layout can be looked at;
// without the variable a window is only drawn.

#include <gtest/gtest.h>

#include <QDir>
#include <QPixmap>
#include <QTest>
#include <QWidget>

namespace testing_support {

// Saves a picture already drawn.
inline void UlozObrazok(const QPixmap& picture, const QString& name) {
  EXPECT_FALSE(picture.isNull());
  const QString dir = qEnvironmentVariable("KALVORT_SCREENSHOT_DIR");
  if (!dir.isEmpty()) {
    EXPECT_TRUE(picture.save(QDir(dir).filePath(name + ".png")));
  }
}

// Shows the window (unless `zobrazit` is false: it is shown already or must
// not run what showing starts), lets it settle and saves its picture.
inline void UlozSnimku(QWidget& w, const QString& name, bool zobrazit = true, int cakajMs = 50) {
  if (zobrazit) {
    w.show();
    QTest::qWait(cakajMs);
  }
  UlozObrazok(w.grab(), name);
}

}  // namespace testing_support
