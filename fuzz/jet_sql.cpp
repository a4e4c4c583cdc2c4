// The SQL dialect translator: any text, never a crash or a read past the end.
#include <cstddef>
#include <cstdint>

#include "platform/Cp1250.h"
#include "platform/jet/Jet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString sql =
      platform::fromCp1250(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  QString out;
  jet::Error error;
  jet::TranslateSql(sql, &out, &error);
  return 0;
}
