#include "platform/Dialogs.h"

#include <cstdio>

namespace platform {
namespace {

// Without a desktop (no dialog service installed: a tool, a test that did not
// script its boxes) a box cannot be answered by a person: it is written to
// the error output and gets its default answer, an input or file box is
// cancelled.
class BezObrazovky final : public DialogService {
 public:
  MsgResult messageBox(const MessageBoxRequest& r) override {
    std::fprintf(stderr, "kalvort: %s\n", qUtf8Printable(r.text));
    static const MsgResult kOdpovede[][3] = {
        {MsgResult::OK, MsgResult::OK, MsgResult::OK},
        {MsgResult::OK, MsgResult::Cancel, MsgResult::Cancel},
        {MsgResult::Abort, MsgResult::Retry, MsgResult::Ignore},
        {MsgResult::Yes, MsgResult::No, MsgResult::Cancel},
        {MsgResult::Yes, MsgResult::No, MsgResult::No},
        {MsgResult::Retry, MsgResult::Cancel, MsgResult::Cancel},
    };
    const int riadok = static_cast<int>(r.buttons);
    const int stlpec = r.defaultButton >= 0 && r.defaultButton <= 2 ? r.defaultButton : 0;
    return riadok >= 0 && riadok <= 5 ? kOdpovede[riadok][stlpec] : MsgResult::OK;
  }
  std::optional<QString> inputBox(const InputBoxRequest& r) override {
    std::fprintf(stderr, "kalvort: %s\n", qUtf8Printable(r.prompt));
    return std::nullopt;
  }
  QString fileDialog(const FileDialogRequest&) override { return {}; }
};

DialogService* gCurrent = nullptr;
DialogService* gDefault = nullptr;
QString& title() {
  static QString t = QStringLiteral("kalvort");
  return t;
}

}  // namespace

DialogService& dialogs() {
  static BezObrazovky bezObrazovky;
  if (gCurrent) return *gCurrent;
  return gDefault ? *gDefault : bezObrazovky;
}
void SetDialogService(DialogService* s) { gCurrent = s; }
void SetDefaultDialogService(DialogService* s) { gDefault = s; }
QString ApplicationTitle() { return title(); }
void SetApplicationTitle(const QString& t) { title() = t.isEmpty() ? QStringLiteral("kalvort") : t; }

MsgResult MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& t, int defaultButton) {
  return dialogs().messageBox({text, buttons, icon, defaultButton, t});
}

QString InputBox(const QString& prompt, const QString& t, const QString& defaultText) {
  return dialogs().inputBox({prompt, t, defaultText}).value_or(QString());
}

}  // namespace platform
