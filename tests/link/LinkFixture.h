#pragma once

// A program folder with its INI file, a bus simulator on a pseudo-terminal
// and the bus port open on it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

#include "bussim/BusSimulator.h"
#include "common/CVexIni.h"
#include "link/PosliPrikaz.h"
#include "link/StavVypytovania.h"
#include "link/claComm.h"
#include "support/Harness.h"
#include "support/UlozenyStav.h"

namespace porttest {

// Runs the message loop until the condition holds or the time is up.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// Collects the port's input until it holds `what`.
inline QByteArray ReadUntil(claComm& port, const QByteArray& what, int timeoutMs = 3000) {
  QByteArray got;
  WaitUntil(
      [&] {
        got += port.CommInput();
        return got.contains(what);
      },
      timeoutMs);
  return got;
}

class ProgramFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { gIniSubor.setFileName(folder_.file("kalvort.ini")); }
  testing_support::UlozenyStav<CVexIni, int> stav_{gIniSubor, gPocitadloKomunikacie};
  testing_support::TempProgramFolder folder_;
};

class PtyBusTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    path_ = sim_.StartPty();
    ASSERT_FALSE(path_.isEmpty());
    port_.setPortName(path_);
    ASSERT_TRUE(port_.OpenPort()) << port_.Err().description.toStdString();
  }
  void TearDown() override {
    port_.ClosePort();
    sim_.Stop();
    ProgramFolderTest::TearDown();
  }
  bussim::BusSimulator sim_;
  QString path_;
  claComm port_;
};

}  // namespace porttest
