#include "common/KeyCrc.h"

#include <array>

namespace {
std::array<std::uint8_t, 256> gTabulka{};
bool gTabulkaHotova = false;
}  // namespace

void InicializujTabulkuCRC() {
  for (int i = 0; i < 256; ++i) {
    std::uint8_t crc = static_cast<std::uint8_t>(i);
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<std::uint8_t>((crc >> 1) ^ 0x8C) : crc >> 1;
    gTabulka[i] = crc;
  }
  gTabulkaHotova = true;
}

std::uint8_t Crc8(const QByteArray& bytes) {
  if (!gTabulkaHotova) InicializujTabulkuCRC();
  std::uint8_t crc = 0;
  for (char b : bytes) crc = gTabulka[crc ^ static_cast<std::uint8_t>(b)];
  return crc;
}

ChybaIdentifikatora SkontrolujIdentifikatorKluca(const QString& identifikator) {
  if (identifikator.size() != 16) return ChybaIdentifikatora::Dlzka;
  QByteArray bajty;
  for (int i = 0; i < 16; i += 2) {
    bool ok = false;
    const QString par = identifikator.mid(i, 2);
    for (QChar c : par)
      if (!((c >= u'0' && c <= u'9') || (c.toUpper() >= u'A' && c.toUpper() <= u'F')))
        return ChybaIdentifikatora::Znaky;
    bajty += static_cast<char>(par.toUInt(&ok, 16));
  }
  return Crc8(bajty) == 0 ? ChybaIdentifikatora::Ziadna : ChybaIdentifikatora::KontrolnaSuma;
}
