/*
 * Finds an owner's photo by the form of the key identifier. The prefixes "D100" and "DDDDDDDD0000"
 * lead to the phone directory by device address and phone code, any other identifier to the key
 * list. Either way the stored text ends in RozlozZaznamFotkyMajitela, which splits it and yields
 * nothing for a missing photo.
 */
#include "link/FotkaMajitela.h"

#include "common/QueryHelpers.h"
#include "platform/Cp1250.h"

namespace {

// Positions count from 1 and both ends are included. The digits are checked first because toInt
// would turn bad text into 0, a seemingly valid code.
std::optional<int> Hex(const QString& id, int od, int po) {
  if (id.size() < po) return std::nullopt;
  const QString cast = id.mid(od - 1, po - od + 1);
  for (QChar c : cast)
    if (!c.isDigit() && !QStringLiteral("abcdefABCDEF").contains(c)) return std::nullopt;
  return cast.toInt(nullptr, 16);
}

std::optional<FotkaMajitela> FotkaTelefonu(qint32 adresa, int kod) {
  return RozlozZaznamFotkyMajitela(
      PrvaHodnotaZoSQL(QStringLiteral("SELECT fotka_subor FROM zoznam_telefonov WHERE sietova_adresa = ? AND "
                                      "kod_telefonu = ?"),
                       {adresa, kod})
          .toString());
}

}  // namespace

std::optional<FotkaMajitela> RozlozZaznamFotkyMajitela(const QString& zaznam) {
  const qsizetype bodkociarka = zaznam.indexOf(QLatin1Char(';'));
  if (bodkociarka < 0 || bodkociarka > 3) return std::nullopt;
  // Converting to code page 1250 turns the stored characters back into the picture's bytes.
  FotkaMajitela f{zaznam.left(bodkociarka), platform::toCp1250(zaznam.mid(bodkociarka + 1))};
  if (f.data.isEmpty()) return std::nullopt;
  return f;
}

std::optional<FotkaMajitela> NajdiFotkuMajitela(const QString& id, qint32 sietovaAdresa) {
  if (id.isEmpty()) return std::nullopt;
  if (id.startsWith(QLatin1String("D100"), Qt::CaseInsensitive)) {
    // The called flat: address B in bytes 3 and 4, the phone code from it.
    const auto nizsi = Hex(id, 9, 10), vyssi = Hex(id, 11, 12);
    if (!nizsi || !vyssi) return std::nullopt;
    // The low byte comes first: "D10000001010" gives 16 + 256 * 16 = 4112, hence phone code (4112
    // - 4096) / 4 = 4. Values below 4096 would give a negative offset and are turned away.
    const int b = *nizsi + 256 * *vyssi;
    if (b < 4096) return std::nullopt;
    return FotkaTelefonu(255, (b - 4096) / 4);
  }
  if (id.startsWith(QLatin1String("DDDDDDDD0000"), Qt::CaseInsensitive)) {
    // Four digits with the high one first, unlike above: "001F" is code 31, looked up under the
    // event's own device.
    const auto kod = Hex(id, 13, 16);
    if (!kod) return std::nullopt;
    return FotkaTelefonu(sietovaAdresa, *kod);
  }
  return RozlozZaznamFotkyMajitela(
      PrvaHodnotaZoSQL(QStringLiteral("SELECT fotka_subor FROM zoznam_klucov WHERE identifikator_kluca = ?"), {id})
          .toString());
}
