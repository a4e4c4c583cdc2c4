#include "support/ui/ModalWindows.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace testing_support {

namespace {
const char* const kSeen = "_testing_support_modal_seen";
}

ModalWindows::ModalWindows() {
  timer_.setInterval(5);
  connect(&timer_, &QTimer::timeout, this, &ModalWindows::look);
  timer_.start();
}

ModalWindows::~ModalWindows() = default;

ModalWindows& ModalWindows::then(Action action) {
  actions_.push_back(std::move(action));
  return *this;
}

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
  QPointer<QWidget> target(w);
  QTimer::singleShot(0, this, [target, action] {
    if (!target) return;
    if (action)
      action(target);
    else
      target->close();
  });
}

}  // namespace testing_support
