#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <string>

#include "platform/Process.h"
#include "support/Harness.h"

namespace {

// The test application stops an end of the program raised in the handling of
// an event, so no exception tells the test of it: the caught end must fail a
// test that never looked at it, and only such a test.
TEST(CaughtEndOfTheProgram, FailsATestThatDidNotLookAtAnEndRaisedInAnEvent) {
  const struct Case {
    const char* what;
    bool inEvent;  // raised in the handling of an event, or in the test's own call
    bool lookBefore, lookAfter;
    int failures;
  } cases[] = {
      {"in an event, never looked at", true, false, false, 1},
      {"in an event, looked at only before it", true, true, false, 1},
      {"in an event, looked at after it", true, false, true, 0},
      {"in the test's own call", false, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TestPartResultArray failures;
    bool thrown = false;
    {
      testing::ScopedFakeTestPartResultReporter reporter(
          testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      testing_support::CatchProgramEnd end;
      if (c.lookBefore) end.calls();
      bool raised = false;
      if (c.inEvent) {
        QTimer::singleShot(0, [&] {
          raised = true;
          platform::EndProgram(3);
        });
        static_cast<void>(QTest::qWaitFor([&] { return raised; }, 5000));
      } else {
        try {
          platform::EndProgram(3);
        } catch (const testing_support::ProgramEnded& e) {
          raised = e.code == 3;
          thrown = true;
        }
      }
      if (c.lookAfter) end.calls();
      // A failure more than the case's fails the case.
      if (!raised) ADD_FAILURE() << "no end";
      // Here the catcher goes, and checks.
    }
    EXPECT_EQ(thrown, !c.inEvent);
    ASSERT_EQ(failures.size(), c.failures);
    if (c.failures) {
      const std::string message = failures.GetTestPartResult(0).message();
      EXPECT_NE(message.find("ended with code 3 in the handling of "), std::string::npos) << message;
    }
  }
}

}  // namespace
