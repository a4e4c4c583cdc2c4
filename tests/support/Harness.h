#pragma once

// Test seams: a temporary program folder, scripted boxes, a settable clock,
// a recording desktop and a catchable end of the program.

#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"

namespace testing_support {

// A fresh, empty program folder for one test; the program sees it as its own
// folder and "kalvort" as its executable name. Removed with the object.
class TempProgramFolder {
 public:
  TempProgramFolder();
  ~TempProgramFolder();
  QString path() const { return dir_.path(); }
  QString file(const QString& name) const { return dir_.path() + '/' + name; }
  // Writes bytes to a file in the folder (creating sub-folders).
  void write(const QString& name, const QByteArray& bytes) const;
  QByteArray read(const QString& name) const;

 private:
  QTemporaryDir dir_;
};

// One box the program showed.
struct ShownBox {
  enum class Kind { Message, Input, File } kind;
  QString text;  // message text, input prompt, or file dialog title
  QString title;
  platform::MsgIcon icon = platform::MsgIcon::None;
  platform::MsgButtons buttons = platform::MsgButtons::OK;
  int defaultButton = 0;
  QString defaultText;  // input boxes; file dialogs: folder/name offered first
  QString filter;       // file dialogs
  bool save = false;    // file dialogs: the save dialog
};

// Answers queued by the test, taken in order by the boxes the program shows.
// A box with no queued answer fails the test and gets the box's default
// (message: its default button; input and file: cancelled).
class ScriptedDialogs final : public platform::DialogService {
 public:
  ScriptedDialogs();
  ~ScriptedDialogs() override;

  ScriptedDialogs& answer(platform::MsgResult result);
  ScriptedDialogs& answerInput(const QString& text);
  ScriptedDialogs& cancelInput();
  ScriptedDialogs& answerFile(const QString& path);  // empty: cancelled

  const std::vector<ShownBox>& shown() const { return shown_; }
  QStringList texts() const;  // the text of every box, in order
  size_t pending() const { return answers_.size(); }
  void clear();

  platform::MsgResult messageBox(const platform::MessageBoxRequest& r) override;
  std::optional<QString> inputBox(const platform::InputBoxRequest& r) override;
  QString fileDialog(const platform::FileDialogRequest& r) override;

 private:
  struct Answer {
    ShownBox::Kind kind;
    platform::MsgResult result = platform::MsgResult::OK;
    std::optional<QString> text;
  };
  std::optional<Answer> take(ShownBox::Kind kind, const QString& what);
  std::deque<Answer> answers_;
  std::vector<ShownBox> shown_;
};

// A clock a test sets and advances. Frozen by default; a running clock moves
// with real time from the moment it was set.
class TestClock final : public platform::Clock {
 public:
  explicit TestClock(const QDateTime& start = QDateTime(QDate(2026, 1, 15), QTime(10, 0, 0)), bool running = false);
  ~TestClock() override;
  void set(const QDateTime& when);
  void advanceMs(qint64 ms);
  void advanceSecs(qint64 secs) { advanceMs(secs * 1000); }
  // The wall clock alone jumps (the change to or from summer time, a
  // correction by a time server); the monotonic count goes on unmoved.
  void stepWallSecs(qint64 secs);
  // The machine starts again (a power cut): another boot, whose count of
  // milliseconds tells nothing of the last one's.
  void reboot() { ++boot_; }
  QDateTime now() const override;
  qint64 elapsedMs() const override;
  QString bootId() const override { return QStringLiteral("test-boot-%1").arg(boot_); }
  qint64 sinceBootMs() const override { return elapsedMs(); }

 private:
  qint64 realMs() const;
  QDateTime base_;
  qint64 offsetMs_ = 0;  // advanced by the test
  qint64 monoBase_ = 0;
  bool running_;
  qint64 started_;
  int boot_ = 1;
};

// Records what the program asked the desktop to open; opens nothing.
class RecordingDesktop final : public platform::DesktopService {
 public:
  RecordingDesktop();
  ~RecordingDesktop() override;
  bool openFile(const QString& path) override;
  bool openUrl(const QString& url) override;
  QStringList files;
  QStringList urls;
};

// Thrown by the end-of-program double; carries the exit code.
struct ProgramEnded : std::runtime_error {
  explicit ProgramEnded(int c) : std::runtime_error("program ended"), code(c) {}
  int code;
};

// The event the test application is handling in this thread, while it is
// handled; the innermost is current. An end of the program raised in it never
// reaches the test's own call as it was thrown.
class HandledEvent {
 public:
  HandledEvent(const QObject* receiver, const QEvent* event);
  ~HandledEvent() { current_ = outer_; }
  HandledEvent(const HandledEvent&) = delete;
  HandledEvent& operator=(const HandledEvent&) = delete;
  static const HandledEvent* current() { return current_; }
  // Its type and its receiver's class and name, for a failure's message.
  std::string describe() const;

 private:
  // Taken when the handling begins: the receiver may be gone by the end.
  const char* receiverClass_;  // static text of the class
  QString receiverName_;
  int type_;
  const HandledEvent* outer_;
  static inline thread_local const HandledEvent* current_ = nullptr;
};

// While alive, EndProgram throws ProgramEnded instead of ending the process.
// An end raised while an event is handled is stopped there by the test
// application (or kept by the program for its next call), so the test would
// not see it: unless the test looked at calls() after it, it fails the test
// when the catcher goes (for a fixture's member, at the end of the test).
// An end thrown straight into the test's own call reaches the test as the
// exception and needs no more.
class CatchProgramEnd {
 public:
  CatchProgramEnd();
  ~CatchProgramEnd();
  CatchProgramEnd(const CatchProgramEnd&) = delete;
  CatchProgramEnd& operator=(const CatchProgramEnd&) = delete;
  // Every end so far; reading it is looking at the ends raised in events.
  int calls() const {
    looked_ = inEvents_.size();
    return calls_;
  }

 private:
  struct EndInEvent {
    int code;
    std::string event;
  };
  int calls_ = 0;
  std::vector<EndInEvent> inEvents_;
  mutable size_t looked_ = 0;  // of inEvents_, those the test has looked at
};

// The application of the test executables. An end of the program caught by
// CatchProgramEnd in the handling of an event leaves that handling, as the
// real end leaves the program, and stops there: it must not go on through
// Qt's event loop into the test's wait (the catcher has recorded it, and
// fails the test that does not look at it). The program's own waits inside
// its calls still see it come back from the next call of the ended port, as
// before.
template <typename App>
class TestApplication final : public App {
 public:
  using App::App;
  bool notify(QObject* receiver, QEvent* event) override {
    const HandledEvent handled(receiver, event);
    try {
      return App::notify(receiver, event);
    } catch (const ProgramEnded&) {
      return true;
    }
  }
};

}  // namespace testing_support
