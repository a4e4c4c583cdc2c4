#pragma once

// A window's control by its name, for the door windows' tests.

#include <gtest/gtest.h>

#include <QWidget>

namespace doorstest {

template <typename T>
T* prvok(QWidget* w, const char* nazov) {
  T* p = w->findChild<T*>(QLatin1String(nazov));
  EXPECT_TRUE(p) << nazov;
  return p;
}

}  // namespace doorstest
