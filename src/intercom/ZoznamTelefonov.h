#pragma once

// The phone directories (zoznam_telefonov): the intercom's at address 255 and
// each device's own at its address. The owner text of an entry, the check of
// a new code, the pattern that finds a phone's events in the key-event log,
// and reading, replacing and deleting one entry.

#include <QString>
#include <QVariant>
#include <optional>

#include "intercom/KodyDDSNaZaznamenanie.h"

namespace jet {
class Database;
}

constexpr int kAdresaDDS = 255;

// The list's query (one parameter: the address): code, owner name, floor,
// flat, note, by code.
QString DotazZoznamuTelefonov();

// Name, floor and flat joined by blanks; a field without a value adds
// nothing, an empty one its blank; trimmed at both ends.
QString TextMajitelaTelefonu(const QVariant& meno, const QVariant& poschodie, const QVariant& cisloBytu);
// The owner text of the entry at this address and code; nothing when there
// is no entry.
std::optional<QString> MajitelTelefonu(int sietovaAdresa, qint32 kod);

// A typed new code: a number that rounds (halves to even) into 0-65535.
std::optional<qint32> KodNovehoTelefonu(const QString& text);

// The key-event viewer's identifier pattern of a phone's events: at 255 the
// intercom events whose participant B is the phone's main handset, at a
// device the device's own phone identifier.
QString VzorUdalostiTelefonu(int sietovaAdresa, qint32 kod);
// The code as the entry window shows it: three digits at least at 255.
QString TextKoduTelefonu(int sietovaAdresa, qint32 kod);

// No intercom event type is chosen for recording.
bool ZiadneDDSUdalostiNaZaznamenanie();

std::optional<ChybaUlozenia> VymazTelefon(int sietovaAdresa, qint32 kod);
// The database's last error, taken before the open transaction is undone.
ChybaUlozenia ChybaARollback(jet::Database& db);

struct ZaznamTelefonu {
  int sietovaAdresa = kAdresaDDS;
  qint32 kod = 0;
  QString meno, poschodie, cisloBytu, poznamka;
  bool nezaznamenat = false;
  QString fotka;  // the photo record, empty for none
};
// The stored entry, texts trimmed; nothing when there is none.
std::optional<ZaznamTelefonu> CitajTelefon(int sietovaAdresa, qint32 kod);
// Replaces the entry of its address and code whole, in one transaction.
std::optional<ChybaUlozenia> UlozTelefon(const ZaznamTelefonu& z);
// The defined size of a text field of the table; 0 when it is not known.
int DlzkaPolaTelefonu(const QString& pole);
// The same for a field of any table.
int DlzkaTextovehoPola(const QString& tabulka, const QString& pole);
