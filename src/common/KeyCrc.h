#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// The 1-Wire CRC-8 (polynomial x^8 + x^5 + x^4 + 1) that ends every key
// identifier: its last byte is the checksum of the first seven. Kept below
// the subsystems because keys, devices, doors and the applications all check
// identifiers.

// Builds the 256-entry table; called once at start-up before any identifier
// is checked (checking also builds it on first use).
void InicializujTabulkuCRC();
std::uint8_t Crc8(const QByteArray& bytes);

// What is wrong with an identifier, in the order it is checked.
enum class ChybaIdentifikatora {
  Ziadna,         // 16 hexadecimal digits (either case), check byte right
  Dlzka,          // not exactly 16 characters
  Znaky,          // a character that is not a hexadecimal digit
  KontrolnaSuma,  // the last byte is not the CRC-8 of the first seven
};
ChybaIdentifikatora SkontrolujIdentifikatorKluca(const QString& identifikator);
