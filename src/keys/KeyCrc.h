#pragma once

#include <QByteArray>
#include <cstdint>

// The 1-Wire CRC-8 (polynomial x^8 + x^5 + x^4 + 1, least significant bit
// first, initial value 0, no final inversion) that ends every key identifier:
// its last byte is the checksum of the first seven.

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
