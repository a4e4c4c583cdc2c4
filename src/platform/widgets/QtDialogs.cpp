/*
 * Shows message, input and file requests as modal Qt boxes over the active window and turns the
 * answers into the dialog service's own results. For a message box, buttonsOf picks the buttons,
 * slovakText relabels them and resultOf maps the clicked one back to a MsgResult, so a new button
 * has to be added to all three. One shared object serves every request, and an empty title falls
 * back to the application title.
 */
#include "platform/widgets/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>
#include <vector>

namespace platform {
namespace {

// The order matters: a request's defaultButton is an index into this list.
std::vector<QMessageBox::StandardButton> buttonsOf(MsgButtons b) {
  switch (b) {
    case MsgButtons::OK:
      return {QMessageBox::Ok};
    case MsgButtons::OKCancel:
      return {QMessageBox::Ok, QMessageBox::Cancel};
    case MsgButtons::AbortRetryIgnore:
      return {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
    case MsgButtons::YesNoCancel:
      return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case MsgButtons::YesNo:
      return {QMessageBox::Yes, QMessageBox::No};
    case MsgButtons::RetryCancel:
      return {QMessageBox::Retry, QMessageBox::Cancel};
  }
  return {QMessageBox::Ok};
}

// The boxes speak Slovak whatever translations the desktop has installed.
QString slovakText(QMessageBox::StandardButton b) {
  switch (b) {
    case QMessageBox::Ok:
      return QStringLiteral("OK");
    case QMessageBox::Cancel:
      return QString::fromUtf8("Zrušiť");
    case QMessageBox::Abort:
      return QString::fromUtf8("&Prerušiť");
    case QMessageBox::Retry:
      return QString::fromUtf8("&Opakovať");
    case QMessageBox::Ignore:
      return QString::fromUtf8("&Ignorovať");
    case QMessageBox::Yes:
      return QString::fromUtf8("&Áno");
    case QMessageBox::No:
      return QString::fromUtf8("&Nie");
    default:
      return {};
  }
}

// Cancel shares the default branch, so a button without a case of its own also counts as Cancel.
MsgResult resultOf(QMessageBox::StandardButton b) {
  switch (b) {
    case QMessageBox::Ok:
      return MsgResult::OK;
    case QMessageBox::Abort:
      return MsgResult::Abort;
    case QMessageBox::Retry:
      return MsgResult::Retry;
    case QMessageBox::Ignore:
      return MsgResult::Ignore;
    case QMessageBox::Yes:
      return MsgResult::Yes;
    case QMessageBox::No:
      return MsgResult::No;
    default:
      return MsgResult::Cancel;
  }
}

QMessageBox::Icon iconOf(MsgIcon i) {
  switch (i) {
    case MsgIcon::Critical:
      return QMessageBox::Critical;
    case MsgIcon::Question:
      return QMessageBox::Question;
    case MsgIcon::Exclamation:
      return QMessageBox::Warning;
    case MsgIcon::Information:
      return QMessageBox::Information;
    case MsgIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

QString titleOr(const QString& title) { return title.isEmpty() ? ApplicationTitle() : title; }

class QtDialogs final : public DialogService {
 public:
  MsgResult messageBox(const MessageBoxRequest& r) override {
    QMessageBox box(iconOf(r.icon), titleOr(r.title), r.text, QMessageBox::NoButton, QApplication::activeWindow());
    const auto buttons = buttonsOf(r.buttons);
    // Only the label is replaced; the button keeps its standard identity, which standardButton()
    // reports after the click.
    for (auto b : buttons) box.addButton(b)->setText(slovakText(b));
    // The index counts from zero and falls back to the first button when out of range: for
    // YesNoCancel, 2 selects Cancel, while 3 or -1 selects Yes.
    const size_t def = r.defaultButton >= 0 && size_t(r.defaultButton) < buttons.size() ? size_t(r.defaultButton) : 0;
    box.setDefaultButton(buttons[def]);
    // Esc answers Cancel where there is one, otherwise the only button.
    if (buttons.size() == 1) box.setEscapeButton(buttons[0]);
    box.exec();
    auto* clicked = box.clickedButton();
    // A box that ends without a clicked button counts as Cancel.
    if (!clicked) return MsgResult::Cancel;
    return resultOf(box.standardButton(clicked));
  }

  std::optional<QString> inputBox(const InputBoxRequest& r) override {
    QInputDialog box(QApplication::activeWindow());
    box.setWindowTitle(titleOr(r.title));
    box.setLabelText(r.prompt);
    box.setTextValue(r.defaultText);
    box.setOkButtonText(QStringLiteral("OK"));
    box.setCancelButtonText(QString::fromUtf8("Zrušiť"));
    // A dismissed box gives no value, which callers can tell apart from an empty text that was
    // confirmed.
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    return box.textValue();
  }

  QString fileDialog(const FileDialogRequest& r) override {
    QString start = r.folder;
    // Folder and name form one starting path: "/data" and "a.txt" give "/data/a.txt". Without a
    // folder the name stands alone, so no leading slash turns it into a path under the root.
    if (!r.fileName.isEmpty()) start = start.isEmpty() ? r.fileName : start + '/' + r.fileName;
    // Both Qt calls return an empty string when the user cancels, and that is passed on as the
    // answer.
    if (r.save) return QFileDialog::getSaveFileName(QApplication::activeWindow(), titleOr(r.title), start, r.filter);
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), titleOr(r.title), start, r.filter);
  }
};

}  // namespace

DialogService& QtDialogService() {
  static QtDialogs d;
  return d;
}

}  // namespace platform
