/*
 * Finds modal windows from inside the event loop, since the test's own call is blocked while one
 * is open. ModalWindows polls for the active one and hands it to the next queued action; the guard
 * instead watches show events of the whole application and gives each window a time limit. They
 * share gAnswering: above zero, the guard leaves windows alone, both at the show and when the time
 * is up.
 */
#include "support/ui/ModalWindows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace testing_support {

namespace {
const char* const kSeen = "_testing_support_modal_seen";
const char* const kShowing = "_testing_support_modal_showing";
int gAnswering = 0;  // ModalWindows alive
}  // namespace

ModalWindows::ModalWindows() {
  ++gAnswering;
  timer_.setInterval(5);
  connect(&timer_, &QTimer::timeout, this, &ModalWindows::look);
  timer_.start();
}

ModalWindows::~ModalWindows() { --gAnswering; }

ModalWindows& ModalWindows::then(Action action) {
  actions_.push_back(std::move(action));
  return *this;
}

// Hiding drops the mark, so look() takes the next showing as new. Returning false lets the window
// handle the event itself.
bool ModalWindows::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::Hide && watched->isWidgetType()) {
    watched->setProperty(kSeen, QVariant());
    watched->removeEventFilter(this);
  }
  return false;
}

void ModalWindows::look() {
  QWidget* w = QApplication::activeModalWidget();
  if (!w || w->property(kSeen).toBool()) return;
  w->setProperty(kSeen, true);
  w->installEventFilter(this);
  shown_ << w->objectName();
  Action action;
  if (!actions_.empty()) {
    action = std::move(actions_.front());
    actions_.pop_front();
  }
  // An action may run an event loop of its own, so it starts after look() has returned; the
  // pointer turns null if the window is deleted before then.
  QPointer<QWidget> target(w);
  QTimer::singleShot(0, this, [target, action] {
    if (!target) return;
    if (action)
      action(target);
    else
      target->close();
  });
}

UnansweredModalGuard::UnansweredModalGuard() { qApp->installEventFilter(this); }

UnansweredModalGuard::~UnansweredModalGuard() { qApp->removeEventFilter(this); }

bool UnansweredModalGuard::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() != QEvent::Show || gAnswering > 0 || !watched->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(watched);
  if (!w->isWindow() || !w->isModal()) return false;
  // Each showing is watched on its own: a window hidden and shown again
  // gets its full time again.
  static int showings = 0;
  const int showing = ++showings;
  w->setProperty(kShowing, showing);
  QPointer<QWidget> target(w);
  QTimer::singleShot(patienceMs_, Qt::CoarseTimer, this, [target, showing] {
    if (!target || !target->isVisible() || gAnswering > 0 || target->property(kShowing).toInt() != showing) return;
    ADD_FAILURE() << "The modal window '" << target->objectName().toStdString() << "' ("
                  << target->metaObject()->className()
                  << ") stayed open with nothing to answer it: use testing_support::ModalWindows, or keep the "
                     "program's timers from opening it.";
    // A window can refuse to close, and is then hidden; closing may also delete it, hence the
    // second test of target.
    if (!target->close() && target) target->hide();
  });
  return false;
}

}  // namespace testing_support
