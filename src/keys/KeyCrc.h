#pragma once

#include <QByteArray>
#include <cstdint>

// The 1-Wire CRC-8 (polynomial x^8 + x^5 + x^4 + 1) that ends every key
// identifier: its last byte is the checksum of the first seven.

// Builds the 256-entry table; called once at start-up before any identifier
// is checked (checking also builds it on first use).
void InicializujTabulkuCRC();
std::uint8_t Crc8(const QByteArray& bytes);
