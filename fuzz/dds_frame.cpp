// Bytes from the intercom module: cut into event frames of either length as
// the receiving side does, each taken apart, and the answer to a command
// found past the event frames before it.
#include <cstddef>
#include <cstdint>

#include "intercom/RamceDDS.h"

namespace {

// The receiving side's loop: whole frames from the head while their check
// byte is right; the first wrong one refuses the rest.
void Prijmi(QByteArray buffer, int dlzka) {
  while (buffer.size() >= dlzka) {
    const auto r = RozlozRamecUdalostiDDS(buffer.left(dlzka));
    if (!r) return;
    if (r->data.size() != 6 || r->bezKontroly.size() != dlzka - 1) __builtin_trap();
    if (IdentifikatorUdalostiDDS(r->data).size() != 16) __builtin_trap();
    if (r->sekundy) CasOd1992(*r->sekundy);
    buffer.remove(0, dlzka);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bajty(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (int typ = 0; typ <= 3; ++typ) {
    const int dlzka = DlzkaRamcaDDS(typ);
    if (dlzka > 0) Prijmi(bajty, dlzka);
    const qsizetype i = ZaciatokOdpovedeDDS(bajty, dlzka);
    if (!bajty.isEmpty() && (i < 0 || i >= bajty.size())) __builtin_trap();
  }
  return 0;
}
