/*
 * Collects received bytes until CR LF completes a line, then searches that line for a key prefix.
 * Bytes behind the line stay buffered for the next call.
 */
#include "keys/CitackaKlucov.h"

#include <initializer_list>

#include "link/claComm.h"

namespace {
constexpr int kDlzkaIdentifikatora = 16;
}

std::optional<QString> CitackaKlucov::Krok(const QByteArray& prijate) {
  buffer_ += prijate;
  const int koniec = buffer_.indexOf("\r\n");
  if (koniec < 0) return std::nullopt;
  const QByteArray riadok = buffer_.left(koniec);
  buffer_.remove(0, koniec + 2);

  const QByteArray velky = riadok.toUpper();
  for (const char* predpona : {"K=", "K1=", "K2=", "K0"}) {
    // "K0" stands last in the list, so leaving the loop skips no other prefix.
    if (!ajK0_ && qstrcmp(predpona, "K0") == 0) break;
    const int kde = velky.indexOf(predpona);
    if (kde < 0) continue;
    // One character per received byte, as the bus delivers them.
    return QString::fromLatin1(riadok.mid(kde + qstrlen(predpona), kDlzkaIdentifikatora));
  }
  return std::nullopt;
}

std::optional<QString> CitackaKlucov::Krok(claComm* port) {
  if (!port) return std::nullopt;
  return Krok(port->CommInput());
}
