// Lines from a key reader, arriving in pieces (the first byte sets their size
// and whether "K0" counts), and the identifiers a device reports when read
// back ("M?" and "K000?" replies).
#include <cstddef>
#include <cstdint>

#include "common/KeyCrc.h"
#include "keys/CitackaKlucov.h"
#include "keys/NacitanieIdentifikatorov.h"
#include "link/PrikazyZamku.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const qsizetype kus = 1 + (data[0] >> 1) % 32;
  const QByteArray bajty(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  CitackaKlucov citacka(data[0] & 1);
  for (qsizetype od = 0; od < bajty.size(); od += kus) {
    // Every complete line is taken, one per tick.
    for (auto id = citacka.Krok(bajty.mid(od, kus)); id || citacka.Buffer().contains("\r\n");
         id = citacka.Krok(QByteArray()))
      if (id) {
        if (id->size() > 16) __builtin_trap();
        SkontrolujIdentifikatorKluca(*id);
      }
  }
  if (const auto pocet = PlatnyPocetIdentifikatorov(bajty)) {
    if (pocet->pocet < 0 || pocet->pocet > pocet->kapacita || pocet->pocet > kMaxIdentifikatorovZariadenia)
      __builtin_trap();
    for (int slot : {0, pocet->pocet / 2, pocet->pocet - 1})
      if (const auto id = RozlozCitajKluc(bajty, slot, pocet->kapacita); id && id->size() != 16) __builtin_trap();
  }
  for (int kapacita : {1000, 999})
    if (const auto id = RozlozCitajKluc(bajty, 0, kapacita); id && id->size() != 16) __builtin_trap();
  return 0;
}
