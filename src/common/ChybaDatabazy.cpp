/*
 * Puts a database error's number and description into one critical message box.
 */
#include "common/ChybaDatabazy.h"

#include "platform/Dialogs.h"

void UkazChybuDatabazy(const jet::Error& chyba) {
  platform::MsgBox(QString::number(chyba.number) + QStringLiteral("\r\n") + chyba.description, platform::MsgButtons::OK,
                   platform::MsgIcon::Critical);
}
