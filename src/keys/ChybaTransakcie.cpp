/*
 * Rolls back first, so the transaction is over before the message appears.
 */
#include "keys/ChybaTransakcie.h"

#include "common/ChybaDatabazy.h"

void ZrusTransakciuSChybou(jet::Database& db, jet::Error chyba) {
  db.Rollback();
  UkazChybuDatabazy(chyba);
}
