#include "keys/ChybaTransakcie.h"

#include "platform/Dialogs.h"

void ZrusTransakciuSChybou(jet::Database& db, jet::Error chyba) {
  db.Rollback();
  platform::MsgBox(QString::number(chyba.number) + QStringLiteral("\r\n") + chyba.description, platform::MsgButtons::OK,
                   platform::MsgIcon::Critical);
}
