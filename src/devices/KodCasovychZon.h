#pragma once

// In which of the eight system time zones a key may open a device: the
// device's zone mask narrowed (bitwise AND) by the key's direct assignment to
// the device and by every assignment of the key's owner groups to it. Zones
// combine by intersection, never by union; an assignment the key does not
// have does not restrict it.
//
// Access fails closed: a code that is empty (Null) in an assignment row
// counts as no zone, and a failed read of an assignment gives no answer
// rather than a wider one.

#include <QHash>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace jet {
class Database;
}

// One assignment row's code, Null kept as Null.
using KodPriradenia = QVariant;

// The narrowing itself: mask AND direct code (when there is a direct row) AND
// every group code. A Null code restricts to nothing.
std::uint8_t ZuzKodCasovychZon(int maskaZariadenia, const std::optional<KodPriradenia>& priamy,
                               const std::vector<KodPriradenia>& skupinove);

// The device's zone mask; a missing row or value counts as 0, a failed read
// gives nullopt.
std::optional<int> MaskaCasovychZonZariadenia(jet::Database& db, int sietovaAdresa);

// The effective code of one key on one device; nullopt when a read of the
// key's assignments failed. Address and identifier reach the queries as
// parameters.
std::optional<std::uint8_t> ZistiKodCasovychZonKlucaNaZariadeni(jet::Database& db, int sietovaAdresa,
                                                                const QString& identifikatorKluca);
std::optional<std::uint8_t> ZistiKodCasovychZonKlucaNaZariadeni(int sietovaAdresa, const QString& identifikatorKluca);

// Every key meant for a device, directly or through a group, each once, with
// its effective code: what the device should hold. Read with three queries
// for the whole device, so that checking or programming thousands of keys
// does not cost three queries per key.
struct KlucNaZariadeni {
  QString identifikator;  // as stored in the assignment row found first
  std::uint8_t kod = 0;
};
struct KluceNaZariadeni {
  std::vector<KlucNaZariadeni> kluce;  // in identifier order (letter case ignored, as the database compares)
};
// nullopt when a read failed.
std::optional<KluceNaZariadeni> ZistiKluceNaZariadeni(jet::Database& db, int sietovaAdresa);

// The assignment rows of one device, or of all devices at once (one pass
// over each table, for the update check of every device), and the key
// mirror `aktualne_kluce_na_zariadeniach` beside them. Rows are read as
// numbers into compact arrays: each identifier spelling, key (identifier as
// the database compares it) and group is numbered the first time it is met,
// so that working out a device's keys and matching its mirror is integer
// work.
class PriradeniaKlucov {
 public:
  static std::optional<PriradeniaKlucov> NacitajVsetky(jet::Database& db);
  static std::optional<PriradeniaKlucov> NacitajPreZariadenie(jet::Database& db, int sietovaAdresa);
  // What the device of this address and zone mask should hold.
  KluceNaZariadeni PreZariadenie(int sietovaAdresa, int maska) const;
  // Reads the key mirror of every device, or of the one device; false when
  // the read failed.
  bool NacitajZrkadlo(jet::Database& db, std::optional<int> sietovaAdresa = std::nullopt);
  // The device's mirror rows hold exactly what it should: the same keys,
  // each once, identifiers equal letter for letter, codes equal.
  bool ZhodujeSaSoZrkadlom(int sietovaAdresa, int maska) const;

 private:
  static std::optional<PriradeniaKlucov> Nacitaj(jet::Database& db, std::optional<int> adresa);
  // The number of an identifier spelling, numbered when `pridat`; -1 when
  // it is new and not to be added.
  int Pravopis(std::string_view utf8, bool pridat);
  // Marks the device's keys (in kluce_) with their code and spelling.
  void Zbierz(int sietovaAdresa, int maska) const;

  // Texts as the keys of a hash table that is looked up by the bytes of a
  // row, without a string made for the look-up.
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  using Cisla = std::unordered_map<std::string, int, Hash, std::equal_to<>>;

  struct Priamy {
    int kluc;
    int pravopis;
    std::uint8_t kod;  // an empty code is no zone
  };
  struct Skupinovy {
    int skupina;
    std::uint8_t kod;
  };
  struct RiadokZrkadla {
    int pravopis;  // -1: a spelling no assignment has
    int kod;       // -1: empty
  };
  Cisla indexPravopisu_;            // identifier as stored -> spelling number
  std::vector<int> klucPravopisu_;  // spelling number -> key number
  std::vector<QString> pravopisy_;  // spelling number -> identifier
  // A device's mirror is written in identifier order: the spelling after the
  // one of the row before, in that order, is tried before the hash table,
  // against the spellings laid out one after the other in that order.
  std::vector<int> naslednik_;                     // spelling number -> the next in identifier order (-1: none)
  std::string zoradeneBajty_;                      // every spelling as stored (UTF-8), in identifier order
  std::vector<std::pair<size_t, size_t>> rozsah_;  // spelling number -> its bytes in zoradeneBajty_
  Cisla indexKluca_;                               // identifier in its compared form -> key number
  std::vector<int> pravopisClena_;                 // key number -> spelling in the group member row found first (-1)
  std::vector<int> poradie_;                       // key number -> place in identifier order
  Cisla indexSkupiny_;                             // group name in its compared form -> number
  std::vector<std::vector<int>> clenovia_;         // group number -> key numbers
  QHash<int, std::vector<Priamy>> priame_;
  QHash<int, std::vector<Skupinovy>> skupinyZariadeni_;
  std::unordered_map<int, std::vector<RiadokZrkadla>> zrkadlo_;

  // Work space of one device, reused from device to device.
  struct Stav {
    int epocha = 0;  // the device the entry belongs to
    int kod = 0;
    int pravopis = -1;
  };
  mutable std::vector<Stav> stav_;
  mutable std::vector<int> kluce_;
  mutable int epocha_ = 0;
};

// Identifier order and equality of the database (letter case ignored).
QString KlucIdentifikatora(const QString& identifikator);
