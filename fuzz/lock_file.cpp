// A lock file to import: any bytes as its text, the announced count, and
// every key line as the import registers it.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "common/KeyCrc.h"
#include "keys/ImportKlucov.h"
#include "platform/ini/Profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QStringList riadky =
      platform::ProfileLines(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  const SuborZamku subor(riadky);
  const int n = subor.PocetKlucov();
  if (n < 0 || n > kMaxKlucovVSuboreZamku) __builtin_trap();
  // A key line needs a line of the file: beyond the lines every value is empty.
  const int poRiadok = std::min<qsizetype>(n, riadky.size());
  if (subor.PocetRiadkovKlucov(poRiadok) > poRiadok) __builtin_trap();
  for (int i = 1; i <= poRiadok; ++i) {
    const SuborZamku::Kluc k = subor.KlucNaRiadku(i);
    SkontrolujIdentifikatorKluca(k.riadok.identifikator);
  }
  return 0;
}
