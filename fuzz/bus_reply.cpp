// Replies from the bus: any bytes, cut out and checked by both rules.
#include <cstddef>
#include <cstdint>

#include "link/BusFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int address = data[0];
  QByteArray received(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  ObsahujeOdpovedZariadenia(received, address);
  QByteArray text;
  while (VyberOdpovedZariadenia(received, address, text)) {
    OverOdpovedPoObnoveni(text);
    OverOdpovedAkoPrijatu(text);
  }
  // Escaping is undone exactly.
  const QByteArray raw(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  if (ObnovZakazaneZnaky(NahradZakazaneZnaky(raw)) != raw) __builtin_trap();
  return 0;
}
