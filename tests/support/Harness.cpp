/*
 * Replaces the platform's services with ones a test controls: program folder, dialogs, clock,
 * desktop and the end of the program. Each of these objects registers itself in its constructor,
 * and its destructor sets a null or empty value, not what was there before, so two of one kind
 * must not overlap. Code under test calls the platform functions as usual and lands here; dialogs
 * and desktop record the call and answer it. Unexpected boxes and unnoticed program ends become
 * test failures without stopping the test.
 */
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>

#include "platform/AppPaths.h"
#include "platform/Process.h"

namespace testing_support {

TempProgramFolder::TempProgramFolder() {
  if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
  platform::SetProgramFolder(dir_.path());
  platform::SetExecutableName(QStringLiteral("kalvort"));
}

TempProgramFolder::~TempProgramFolder() {
  platform::SetProgramFolder({});
  platform::SetExecutableName({});
}

void TempProgramFolder::write(const QString& name, const QByteArray& bytes) const {
  const QString p = file(name);
  QDir().mkpath(QFileInfo(p).absolutePath());
  QFile f(p);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write test file");
  f.write(bytes);
}

QByteArray TempProgramFolder::read(const QString& name) const {
  QFile f(file(name));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// --- ScriptedDialogs -------------------------------------------------------

ScriptedDialogs::ScriptedDialogs() { platform::SetDialogService(this); }
ScriptedDialogs::~ScriptedDialogs() { platform::SetDialogService(nullptr); }

ScriptedDialogs& ScriptedDialogs::answer(platform::MsgResult r) {
  answers_.push_back({ShownBox::Kind::Message, r, std::nullopt});
  return *this;
}
ScriptedDialogs& ScriptedDialogs::answerInput(const QString& t) {
  answers_.push_back({ShownBox::Kind::Input, platform::MsgResult::OK, t});
  return *this;
}
// No text marks the cancel: inputBox() then returns nullopt, whereas answerInput() with an empty
// string returns that string.
ScriptedDialogs& ScriptedDialogs::cancelInput() {
  answers_.push_back({ShownBox::Kind::Input, platform::MsgResult::Cancel, std::nullopt});
  return *this;
}
ScriptedDialogs& ScriptedDialogs::answerFile(const QString& p) {
  answers_.push_back({ShownBox::Kind::File, platform::MsgResult::OK, p});
  return *this;
}

QStringList ScriptedDialogs::texts() const {
  QStringList out;
  for (const auto& b : shown_) out << b.text;
  return out;
}

void ScriptedDialogs::clear() {
  answers_.clear();
  shown_.clear();
}

// Answers are used strictly in the order they were queued, whatever their kind. One of the wrong
// kind is used up too, so the next box gets the answer after it. Both failures are only noted, and
// the caller goes on with a default.
std::optional<ScriptedDialogs::Answer> ScriptedDialogs::take(ShownBox::Kind kind, const QString& what) {
  if (answers_.empty()) {
    ADD_FAILURE() << "unexpected box: " << what.toStdString();
    return std::nullopt;
  }
  Answer a = answers_.front();
  answers_.pop_front();
  if (a.kind != kind) {
    ADD_FAILURE() << "box of another kind than the queued answer: " << what.toStdString();
    return std::nullopt;
  }
  return a;
}

platform::MsgResult ScriptedDialogs::messageBox(const platform::MessageBoxRequest& r) {
  shown_.push_back({ShownBox::Kind::Message,
                    r.text,
                    r.title.isEmpty() ? platform::ApplicationTitle() : r.title,
                    r.icon,
                    r.buttons,
                    r.defaultButton,
                    {},
                    {},
                    false});
  if (auto a = take(ShownBox::Kind::Message, r.text)) return a->result;
  // Without a usable answer the default button is pressed. The rows are picked by the value of
  // platform::MsgButtons and must keep its order. A short row is filled up with MsgResult{}, so in
  // the row of Yes and No a defaultButton of 1 gives No, and one of 2 finds the filler and gives
  // Yes.
  static const platform::MsgResult firsts[][3] = {
      {platform::MsgResult::OK},
      {platform::MsgResult::OK, platform::MsgResult::Cancel},
      {platform::MsgResult::Abort, platform::MsgResult::Retry, platform::MsgResult::Ignore},
      {platform::MsgResult::Yes, platform::MsgResult::No, platform::MsgResult::Cancel},
      {platform::MsgResult::Yes, platform::MsgResult::No},
      {platform::MsgResult::Retry, platform::MsgResult::Cancel}};
  const auto& row = firsts[static_cast<int>(r.buttons)];
  const int i = r.defaultButton >= 0 && r.defaultButton < 3 ? r.defaultButton : 0;
  return row[i] == platform::MsgResult{} ? row[0] : row[i];
}

std::optional<QString> ScriptedDialogs::inputBox(const platform::InputBoxRequest& r) {
  shown_.push_back({ShownBox::Kind::Input,
                    r.prompt,
                    r.title.isEmpty() ? platform::ApplicationTitle() : r.title,
                    platform::MsgIcon::None,
                    platform::MsgButtons::OKCancel,
                    0,
                    r.defaultText,
                    {},
                    false});
  if (auto a = take(ShownBox::Kind::Input, r.prompt)) return a->text;
  return std::nullopt;
}

QString ScriptedDialogs::fileDialog(const platform::FileDialogRequest& r) {
  shown_.push_back({ShownBox::Kind::File, r.title, r.title, platform::MsgIcon::None, platform::MsgButtons::OKCancel, 0,
                    r.folder + '/' + r.fileName, r.filter, r.save});
  if (auto a = take(ShownBox::Kind::File, r.title)) return a->text.value_or(QString());
  return {};
}

// --- TestClock -------------------------------------------------------------

namespace {
qint64 realNowMs() {
  static QElapsedTimer t = [] {
    QElapsedTimer x;
    x.start();
    return x;
  }();
  return t.elapsed();
}
}  // namespace

TestClock::TestClock(const QDateTime& start, bool running) : base_(start), running_(running), started_(realNowMs()) {
  platform::SetClock(this);
}
TestClock::~TestClock() { platform::SetClock(nullptr); }

qint64 TestClock::realMs() const { return running_ ? realNowMs() - started_ : 0; }

void TestClock::set(const QDateTime& when) {
  // The monotonic count never goes back, whatever the wall clock does.
  monoBase_ = elapsedMs();
  // The count above had to be taken before the offset and the start are reset, since elapsedMs()
  // uses both. After advanceMs(500) on a stopped clock it stores 500, and with the offset back at
  // 0 the count stays at 500.
  base_ = when;
  offsetMs_ = 0;
  started_ = realNowMs();
}

void TestClock::advanceMs(qint64 ms) { offsetMs_ += ms; }

// Moves now() but not elapsedMs(), while advanceMs() moves both: on a stopped clock, after 1000 ms
// and a step of -3600 s, now() is 3599 s before the start and elapsedMs() is 1000.
void TestClock::stepWallSecs(qint64 secs) { base_ = base_.addSecs(secs); }

QDateTime TestClock::now() const { return base_.addMSecs(offsetMs_ + realMs()); }
qint64 TestClock::elapsedMs() const { return monoBase_ + offsetMs_ + realMs(); }

// --- RecordingDesktop ------------------------------------------------------

RecordingDesktop::RecordingDesktop() { platform::SetDesktopService(this); }
RecordingDesktop::~RecordingDesktop() { platform::SetDesktopService(nullptr); }
bool RecordingDesktop::openFile(const QString& p) {
  files << p;
  return true;
}
bool RecordingDesktop::openUrl(const QString& u) {
  urls << u;
  return true;
}

// --- CatchProgramEnd -------------------------------------------------------

HandledEvent::HandledEvent(const QObject* receiver, const QEvent* event)
    : receiverClass_(receiver ? receiver->metaObject()->className() : "no receiver"),
      receiverName_(receiver ? receiver->objectName() : QString()),
      type_(event ? static_cast<int>(event->type()) : -1),
      outer_(current_) {
  // outer_ has already taken the event handled until now, so nested events form a chain. Name and
  // type were copied as well, and describe() works after the receiver is gone.
  current_ = this;
}

std::string HandledEvent::describe() const {
  const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(type_);
  std::string out = (type ? std::string(type) : "event " + std::to_string(type_)) + " for a " + receiverClass_;
  if (!receiverName_.isEmpty()) out += " '" + receiverName_.toStdString() + "'";
  return out;
}

CatchProgramEnd::CatchProgramEnd() {
  platform::SetEndProgramHandler([this](int code) {
    ++calls_;
    if (const HandledEvent* e = HandledEvent::current()) inEvents_.push_back({code, e->describe()});
    // The throw unwinds towards the test instead of ending the process; what happened is noted
    // first, because nothing after it runs.
    throw ProgramEnded(code);
  });
}

CatchProgramEnd::~CatchProgramEnd() {
  platform::SetEndProgramHandler(nullptr);
  // Only ends inside an event are in the list. Those from looked_ on were never looked at, and
  // without this failure an exception swallowed on the way would go unnoticed.
  for (size_t i = looked_; i < inEvents_.size(); ++i)
    ADD_FAILURE() << "the program ended with code " << inEvents_[i].code << " in the handling of " << inEvents_[i].event
                  << ", and the test never looked at the end (CatchProgramEnd::calls())";
}

}  // namespace testing_support
