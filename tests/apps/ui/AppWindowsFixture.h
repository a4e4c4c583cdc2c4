#pragma once

// Helpers of the application windows' tests: finding a control by name or
// by name and index.

#include <QListWidget>
#include <QWidget>

#include "apps/AppsFixture.h"

namespace appstest {

template <typename T>
T* c(QWidget& w, const char* name) {
  T* x = w.findChild<T*>(QLatin1String(name));
  EXPECT_TRUE(x) << name;
  return x;
}

template <typename T>
T* Indexed(QWidget& w, const char* name, int index) {
  for (T* x : w.findChildren<T*>(QLatin1String(name)))
    if (x->property("index").toInt() == index) return x;
  ADD_FAILURE() << name << "(" << index << ")";
  return nullptr;
}

inline QStringList Texty(QListWidget* l, bool lenOznacene = false) {
  QStringList t;
  for (int i = 0; i < l->count(); ++i)
    if (!lenOznacene || l->item(i)->isSelected()) t << l->item(i)->text();
  return t;
}

}  // namespace appstest
