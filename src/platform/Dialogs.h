#pragma once

#include <QString>
#include <optional>

namespace platform {

// Buttons, icons and answers of a message box, with the values the program's
// callers have always used for them.
enum class MsgButtons { OK = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };
enum class MsgIcon { None = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum class MsgResult { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageBoxRequest {
  QString text;
  MsgButtons buttons = MsgButtons::OK;
  MsgIcon icon = MsgIcon::None;
  int defaultButton = 0;  // index of the default button: 0 first, 1 second, 2 third
  QString title;          // empty: the application title
};

struct InputBoxRequest {
  QString prompt;
  QString title;  // empty: the application title
  QString defaultText;
};

struct FileDialogRequest {
  bool save = false;
  QString title;
  QString folder;    // folder shown first
  QString fileName;  // name offered first
  QString filter;    // Qt filter text: "Text (*.txt);;All (*)"
};

// Every message, input and file box of the program goes through this service:
// Qt's dialogs in the program, a scripted double in tests.
class DialogService {
 public:
  virtual ~DialogService() = default;
  virtual MsgResult messageBox(const MessageBoxRequest& request) = 0;
  virtual std::optional<QString> inputBox(const InputBoxRequest& request) = 0;  // nullopt: cancelled
  virtual QString fileDialog(const FileDialogRequest& request) = 0;             // empty: cancelled
};

DialogService& dialogs();
// The service that takes the boxes: the one set here (tests script it)
// before the default one (the desktop's boxes, installed by the program at
// start); without either a box is written to the error output and gets its
// default answer.
void SetDialogService(DialogService* service);
void SetDefaultDialogService(DialogService* service);

// Title of boxes that have no caption of their own ("kalvort", or a branding).
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

MsgResult MsgBox(const QString& text, MsgButtons buttons = MsgButtons::OK, MsgIcon icon = MsgIcon::None,
                 const QString& title = {}, int defaultButton = 0);
// The typed text, or the empty text when the box was cancelled.
QString InputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {});

}  // namespace platform
