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
// hidden counts as a new one.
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

}  // namespace testing_support
