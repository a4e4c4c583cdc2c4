/*
 * Checks key identifiers and builds the ones that stand for keypad codes, both on the same running
 * CRC over pairs of hexadecimal digits. Checking runs the CRC over all eight bytes and expects 0;
 * building runs it over the first seven and appends the result, so a built identifier passes the
 * check.
 */
#include "keys/IdentifikatorKluca.h"

#include "common/Preloz.h"
#include "common/KeyCrc.h"
#include "platform/Dialogs.h"

namespace {

constexpr int kDlzkaIdentifikatora = 16;

bool JeHexZnak(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'); }

void Sprava(bool zobrazit, const QString& text) {
  if (zobrazit) platform::MsgBox(text, platform::MsgButtons::OK, platform::MsgIcon::None);
}

}  // namespace

bool JeKorektnyIdentifikatorKluca(const QString& id, bool zobrazitSpravu) {
  // Letter by letter, so that no letter's capital changes the length.
  QString velke = id;
  for (QChar& c : velke) c = c.toUpper();
  if (velke.size() != kDlzkaIdentifikatora) {
    Sprava(zobrazitSpravu, Preloz(QStringLiteral("ID kľúča musí mať dĺžku ~!1 znakov"), QStringLiteral("16")));
    return false;
  }
  // Must precede the CRC loop, because toInt gives 0 for a pair it cannot read and would hide a
  // bad digit.
  for (QChar c : velke) {
    if (!JeHexZnak(c)) {
      Sprava(zobrazitSpravu, Preloz(QStringLiteral("ID kľúča môže obsahovať len znaky 0..9, A..F")));
      return false;
    }
  }
  int crc = 0;
  for (int i = 0; i < kDlzkaIdentifikatora; i += 2) PripocitajCRC(crc, velke.mid(i, 2).toInt(nullptr, 16));
  if (crc != 0) {
    Sprava(zobrazitSpravu, Preloz(QStringLiteral("Kontrolná suma kľúča je zlá")));
    return false;
  }
  return true;
}

int VypocitajKontrolnyBajt(const QString& hex) {
  int crc = 0;
  for (int i = 0; i < hex.size(); i += 2) PripocitajCRC(crc, hex.mid(i, 2).toInt(nullptr, 16));
  // The byte that brings the running CRC to 0 is the CRC itself: only entry 0
  // of the table is 0.
  return crc;
}

QString KodPreKlavesnicu(int adresaKlavesnice, int kod) {
  // Address 5 and code 1234 give "0000" "05" "04d2" "0000", 14 digits before the check byte.
  // Padding never shortens, so a larger address or code would make the identifier too long.
  const QString zaklad = QStringLiteral("0000") + QString::number(adresaKlavesnice, 16).rightJustified(2, u'0') +
                         QString::number(kod, 16).rightJustified(4, u'0') + QStringLiteral("0000");
  return (zaklad + QString::number(VypocitajKontrolnyBajt(zaklad), 16).rightJustified(2, u'0')).toUpper();
}
