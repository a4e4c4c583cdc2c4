#pragma once

// The rules of the key list: which ordinary keys it shows and in what order,
// the marks of a row (alarm on use, voice prompt, voting right) and its colour,
// the search by owner name, and the deletion of keys.

#include <QString>
#include <QStringList>
#include <QVariant>

// Columns of the list, in the order of its query.
enum StlpecZoznamuKlucov {
  StlpecIdentifikator = 0,
  StlpecMajitel = 1,  // owner name, a blank, serial number
  StlpecPoschodie = 2,
  StlpecByt = 3,
  StlpecPoznamka = 4,
  StlpecAlarm = 5,
  StlpecHlasovaVyzva = 6,
  StlpecHlasovanie = 7,  // only while a voting application is enabled
};

// The voting column is shown while the live or the long-term voting is
// enabled ([POVOLENE_FUNKCIE] HLASOVACI_SYSTEM, DLHODOBE_HLASOVANIE).
bool ZobrazitStlpecHlasovania();

// The ordinary keys (no special pseudo-keys), one row per key with the columns
// above (the voice-prompt column the number of the key's prompts), ordered by
// owner name and serial number.
QString DotazZoznamuKlucov(bool stlpecHlasovania);
// The number of keys that query lists.
QString DotazPoctuKlucov();

// Header texts of the columns (the one-letter headers stay untranslated).
QStringList HlavickyZoznamuKlucov(bool stlpecHlasovania);

// The text a mark column shows for its stored value: the letter when the
// value is set (the voice-prompt count above 0, a true flag), else nothing.
QString TextZnacky(int stlpec, const QVariant& hodnota);

// Background of a row: the colours of its marks applied in the order voice
// prompt (green), alarm (red), voting (yellow), so the last one shows.
enum class FarbaRiadkuKluca { Ziadna, Zelena, Cervena, Zlta };
FarbaRiadkuKluca FarbaRiadku(const QVariant& hlasovaVyzva, const QVariant& alarm, const QVariant& hlasovanie);

// "Celkový počet kľúčov: n", translated.
QString TextPoctuKlucov(int pocet);

// Whether the owner column of a row reaches the searched text: compared as
// text, without regard to letter case, in the Slovak alphabet's order (ch
// after h, č after c). The search selects the first row that does.
bool MajitelDosahujeHladanyText(const QString& stlpecMajitela, const QString& hladane);

// Deletes the keys of these identifiers after asking (one key: its identifier
// and owner; several: all of them), with their memberships, direct device rows
// and voice prompt, in one transaction. A failure rolls everything back and is
// reported; a deletion raises gZmenaPriradeniaKlucov. True when deleted.
bool VymazKluce(const QStringList& identifikatory);
