#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "powercut/PowerCut.h"

namespace testing_support {

// The power cuts of a folder watched in the death-test children started
// while the object lives (each started anew, so that the preloaded library
// takes part): the folder, the file the child writes (named here, by the
// parent: the child runs the test anew up to the statement, with folders of
// its own) and, when given, the flushes a failing disk refuses. Restore then
// puts the folder back to what the disk held when the child died.
class SledovanyVypadok {
 public:
  SledovanyVypadok(const QString& folder, const QString& ini, const char* odmietnuteFlushe = nullptr)
      : home_(QFile::encodeName(folder).toStdString()),
        state_(QFile::encodeName(QDir::tempPath()).toStdString() + "/kalvort-powercut-" + std::to_string(::getpid())) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::vector<std::string> env = powercut::Environment(home_, state_);
    env.push_back(std::string("KALVORT_TEST_INI=") + QFile::encodeName(ini).constData());
    if (odmietnuteFlushe) env.push_back(std::string(powercut::kFailedSyncVariable) + "=" + odmietnuteFlushe);
    for (const std::string& e : env) {
      const std::string name = e.substr(0, e.find('='));
      const char* old = std::getenv(name.c_str());
      saved_.emplace_back(name, old ? old : "");
      // Not replaced in the child, which runs this anew: the parent's stays.
      ::setenv(name.c_str(), e.substr(e.find('=') + 1).c_str(), name == "KALVORT_TEST_INI" ? 0 : 1);
    }
  }
  ~SledovanyVypadok() {
    for (const auto& [name, value] : saved_) {
      if (value.empty())
        ::unsetenv(name.c_str());
      else
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    powercut::Forget(state_);
  }

  // The file the child writes.
  static QString ini() { return QFile::decodeName(std::getenv("KALVORT_TEST_INI")); }

  bool obnov(std::string* error) { return powercut::Restore(home_, state_, error); }

 private:
  std::string home_, state_;
  std::vector<std::pair<std::string, std::string>> saved_;
};

}  // namespace testing_support
