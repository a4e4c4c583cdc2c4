// Lines from the TCP/IP gateway: any bytes, split into lines and unescaped.
#include <cstddef>
#include <cstdint>

#include "link/TCPIPClientPort.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray buffer(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QByteArray payload;
  while (TCPIPVyberRiadok(buffer, payload)) {
  }
  const QByteArray raw(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  if (ObnovZakazaneZnakyTCPIP(NahradZakazaneZnakyTCPIP(raw)) != raw) __builtin_trap();
  return 0;
}
