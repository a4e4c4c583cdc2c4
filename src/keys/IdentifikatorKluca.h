#pragma once

// The key identifier: 16 hexadecimal digits, eight bytes in string order, the
// last byte the CRC-8 of the first seven (common/KeyCrc.h).

#include <QString>

// True when `id` is 16 hexadecimal digits (either letter case, nothing
// trimmed) whose last byte is the checksum of the others. With `zobrazitSpravu`
// the first failure (length, characters, checksum) is explained in one box;
// the result is the same either way.
bool JeKorektnyIdentifikatorKluca(const QString& id, bool zobrazitSpravu);

// The check byte (0-255) that completes an identifier whose leading digits
// are `hex` (pairs of hexadecimal digits; an odd last digit counts alone).
int VypocitajKontrolnyBajt(const QString& hex);

// The identifier that stands for a code typed at a keypad: "0000", the
// keypad's address (0-255) in two digits, the code (0-65535) in four,
// "0000" and the check byte, upper-case hexadecimal.
QString KodPreKlavesnicu(int adresaKlavesnice, int kod);
