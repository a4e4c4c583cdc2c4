#pragma once

// The device windows on a fresh database, with recorders in place of the
// viewers and the phone list they open for a device.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "devices/ZariadeniaFixture.h"
#include "devices/ui/PrepojeneOknaZariadeni.h"

namespace devicestest {

class OknaTest : public ZariadeniaTest {
 protected:
  void SetUp() override {
    ZariadeniaTest::SetUp();
    predosle_ = NastavPrepojeneOknaZariadeni({[this](const QString& a) { otvorene << "udalosti:" + a; },
                                              [this](const QString& a) { otvorene << "zurnal:" + a; },
                                              [this](int a) { otvorene << "telefony:" + QString::number(a); }});
  }
  void TearDown() override {
    NastavPrepojeneOknaZariadeni(predosle_);
    ZariadeniaTest::TearDown();
  }

  template <typename T = QWidget>
  static T* prvok(QWidget* okno, const char* nazov) {
    T* w = okno->findChild<T*>(QLatin1String(nazov));
    EXPECT_TRUE(w) << nazov;
    return w;
  }
  static void klik(QWidget* okno, const char* nazov) {
    auto* b = prvok<QPushButton>(okno, nazov);
    ASSERT_TRUE(b);
    b->click();
  }

  QStringList otvorene;  // the linked windows opened, "kind:address"

 private:
  PrepojeneOknaZariadeni predosle_;
};

}  // namespace devicestest
