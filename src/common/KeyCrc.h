#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// The 1-Wire CRC-8 (polynomial x^8 + x^5 + x^4 + 1) that ends every key
// identifier: its last byte is the checksum of the first seven. Kept below
// the subsystems because keys, devices, doors and the applications all check
// identifiers.

// Puts the 256 entries of the lookup table in place; called once at start-up
// before any identifier is checked (the routines below also do it on first
// use). The entries are constants, nothing is computed.
void InicializujTabulkuCRC();
// One entry of the table (index 0-255).
int TabulkaCRC(int index);
// Adds one byte (0-255) to the running CRC `crc` (0-255).
void PripocitajCRC(int& crc, int b);
// The CRC of the bytes from the initial value 0.
std::uint8_t Crc8(const QByteArray& bytes);

// What is wrong with an identifier, in the order it is checked.
enum class ChybaIdentifikatora {
  Ziadna,         // 16 hexadecimal digits (either case), check byte right
  Dlzka,          // not exactly 16 characters
  Znaky,          // a character that is not a hexadecimal digit
  KontrolnaSuma,  // the last byte is not the CRC-8 of the first seven
};
ChybaIdentifikatora SkontrolujIdentifikatorKluca(const QString& identifikator);
