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
// over each table, for the update check of every device). Identifiers and
// group names are numbered as they are read, so that working out a device's
// keys is integer work.
class PriradeniaKlucov {
 public:
  static std::optional<PriradeniaKlucov> NacitajVsetky(jet::Database& db);
  static std::optional<PriradeniaKlucov> NacitajPreZariadenie(jet::Database& db, int sietovaAdresa);
  // What the device of this address and zone mask should hold.
  KluceNaZariadeni PreZariadenie(int sietovaAdresa, int maska) const;
  // The mirror rows (identifier, code) hold exactly what the device should:
  // the same keys, each once, identifiers equal letter for letter, codes equal.
  bool ZhodujeSaSoZrkadlom(int sietovaAdresa, int maska,
                           const std::vector<std::pair<QString, QVariant>>& zrkadlo) const;

 private:
  static std::optional<PriradeniaKlucov> Nacitaj(jet::Database& db, std::optional<int> adresa);
  int Kluc(const QString& identifikator);
  // Marks the device's keys (in kluce_) with their code and identifier.
  void Zbierz(int sietovaAdresa, int maska) const;

  struct Priamy {
    int kluc;
    QString identifikator;
    QVariant kod;
  };
  struct Skupinovy {
    int skupina;
    QVariant kod;
  };
  QHash<QString, int> indexKluca_;           // identifier in its compared form -> number
  std::vector<QString> identifikatorClena_;  // number -> identifier as a group member row holds it
  std::vector<int> poradie_;                 // number -> place in identifier order
  QHash<QString, int> indexSkupiny_;         // group name in its compared form -> number
  std::vector<std::vector<int>> clenovia_;   // group number -> key numbers
  QHash<int, std::vector<Priamy>> priame_;
  QHash<int, std::vector<Skupinovy>> skupinyZariadeni_;

  // Work space of one device, reused from device to device.
  struct Stav {
    int epocha = 0;  // the device the entry belongs to
    int kod = 0;
    const QString* identifikator = nullptr;
  };
  mutable std::vector<Stav> stav_;
  mutable std::vector<int> kluce_;
  mutable int epocha_ = 0;
};

// Identifier order and equality of the database (letter case ignored).
QString KlucIdentifikatora(const QString& identifikator);
