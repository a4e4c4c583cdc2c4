#pragma once

// A test seam for windows: answering the program's own modal windows.

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>

class QWidget;

namespace testing_support {

// Answers the program's own modal windows. Each time one comes up (exec() or a
// modal show), its object name is recorded and the next queued action runs on
// it from the event loop (so the action may open further modal windows); with
// no action queued the window is closed. A window shown again after it was
// hidden counts as a new one. While none is alive, UnansweredModalGuard
// stands in.
class ModalWindows final : public QObject {
 public:
  using Action = std::function<void(QWidget*)>;
  ModalWindows();
  ~ModalWindows() override;
  ModalWindows& then(Action action);
  const QStringList& shown() const { return shown_; }
  size_t pending() const { return actions_.size(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void look();
  QTimer timer_;
  std::deque<Action> actions_;
  QStringList shown_;
};

// A modal window that stays open while no ModalWindows is alive fails the
// running test and is closed: a timer of the program that opens a window
// nobody expected (an alarm window behind a test's wait) ends that test with
// a failure instead of holding the whole run until its timeout. Windows that
// close themselves (a progress window doing its work) and windows the test
// answers from an action of its own get the patience, 30 s by default. The
// main of the window tests installs one for the whole run.
class UnansweredModalGuard final : public QObject {
 public:
  UnansweredModalGuard();
  ~UnansweredModalGuard() override;
  // The patience for the windows shown from now on (a test of the guard).
  static void setPatienceMs(int ms) { patienceMs_ = ms; }
  static int patienceMs() { return patienceMs_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  static inline int patienceMs_ = 30000;
};

}  // namespace testing_support
