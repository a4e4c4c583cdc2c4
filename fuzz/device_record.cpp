// Event records as a device sends them after "=".
#include <cstddef>
#include <cstdint>

#include "link/Vypytovanie.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray record(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  if (const auto r = RozlozZaznam(record)) {
    for (int type = 1; type <= 4; ++type) KodUdalosti(type, r->znakUdalosti, r->identifikatorKluca);
  }
  return 0;
}
