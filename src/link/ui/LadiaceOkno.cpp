#include "link/ui/LadiaceOkno.h"

#include <QPlainTextEdit>
#include <QPointer>

namespace {
constexpr int kDlzkaLadiacehoOkna = 2000;
}

claComm::ZobrazeniePrevadzky ZobrazenieVOkne(QPlainTextEdit* box) {
  return [okno = QPointer<QPlainTextEdit>(box)](const QString& text) {
    if (!okno) return;
    // The box shows a line break as Qt keeps it ("\n"); its length counts so.
    QString shown = okno->toPlainText();
    shown += QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (shown.size() > kDlzkaLadiacehoOkna) shown = shown.right(kDlzkaLadiacehoOkna);
    okno->setPlainText(shown);
    okno->moveCursor(QTextCursor::End);
    okno->ensureCursorVisible();
  };
}
