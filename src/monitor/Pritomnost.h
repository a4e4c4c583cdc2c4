#pragma once

// Presence zones and who is inside them. A presence zone (zony_pritomnosti)
// is a name with two lock lists, the network addresses of its entry locks and
// of its exit locks joined with ",". A key's state in the zone follows its
// latest deciding event in the key-event log: an entry (code 1) at an entry
// lock brings it in, an exit (code 2 or 101-109) at an exit lock takes it out.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/jet/Jet.h"

// The addresses of a lock list as texts: blanks around an address and empty
// items are left out.
QStringList RozlozZoznamZamkov(const QString& zoznam);
// A lock list of these addresses, in the order given.
QString ZlozZoznamZamkov(const std::vector<int>& adresy);

// A device offered in the zone windows: "adresa-umiestnenie".
struct ZariadenieZony {
  int adresa = 0;
  QString text;
};
// The devices in ascending address order; with lenZamky only the network
// locks, attendance and battery modules (types 1, 3, 4).
std::vector<ZariadenieZony> ZariadeniaZony(jet::Database& db, bool lenZamky);
// The address of a device entry: the text before its first "-", trimmed.
QString AdresaZaznamuZariadenia(const QString& text);

// The names of the presence zones, ordered by name.
QStringList NazvyZonPritomnosti(jet::Database& db);
struct ZonaPritomnosti {
  QString vstupy;  // entry-lock list, trimmed
  QString vystupy;
};
std::optional<ZonaPritomnosti> NacitajZonuPritomnosti(jet::Database& db, const QString& nazov);
// Writes one of the zone's lock lists; false when the zone has no row or the
// write failed.
bool UlozZamkyZonyPritomnosti(jet::Database& db, const QString& nazov, bool vstupne, const QString& zoznam);
// Create, rename and delete, each in one transaction; false with *chyba when
// the database refuses (a name that exists, a name too long).
bool VytvorZonuPritomnosti(jet::Database& db, const QString& nazov, jet::Error* chyba);
bool PremenujZonuPritomnosti(jet::Database& db, const QString& stary, const QString& novy, jet::Error* chyba);
bool VymazZonuPritomnosti(jet::Database& db, const QString& nazov, jet::Error* chyba);

enum class StavPritomnosti { Pritomny, Nepritomny, BezUdalosti };

// One key of the presence list.
struct KlucPritomnosti {
  QString identifikator;
  QString nazov;  // name text: owner, number, floor and flat, or the identifier
  StavPritomnosti stav = StavPritomnosti::BezUdalosti;
};

// The presence rule for a zone of these lock lists: every ordinary key held
// by one of its locks (keys whose events are not recorded left out), once
// per identifier and name, with its state. Empty when either list has no
// address.
std::vector<KlucPritomnosti> PravidloPritomnosti(jet::Database& db, const ZonaPritomnosti& zona);

// The query of a key's deciding events, newest first, each with its time and
// row id (parameters: the key, the entry addresses, the exit addresses), for
// so many entry and exit locks.
QString DotazRozhodujucejUdalosti(qsizetype vstupov, qsizetype vystupov);

// A row of the presence list: the name cut or filled to 30 characters, a
// blank and the status ("** prítomný **", 14 hyphens, "** nie je udalost **",
// the words translated).
QString RiadokPritomnosti(const KlucPritomnosti& kluc);
