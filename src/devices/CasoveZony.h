#pragma once

// The eight system time zones: their rows, the editor's save, and the texts
// and codes of the time-zone check list that devices, keys and groups use.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "platform/jet/Jet.h"

inline constexpr int kPocetCasovychZon = 8;

// One row of `casove_zony_systemu`.
struct CasovaZona {
  int cislo = 0;                // poradove_cislo, 1..8
  qint32 odSekundy = 0;         // first second of the start minute
  qint32 doSekundy = 0;         // last second of the end minute
  int dniVTyzdni = 0;           // 0 every day, 1 Monday to Friday, 2 Saturday and Sunday
  bool dvereOtvorene = false;   // the door stays open
  bool zakazanyVstup = false;   // leaving only
  bool zakazanyVystup = false;  // entering only
};

// The zones stored, ascending by number; rows numbered outside 1..8 (left by
// an older database) are left out. A failing read gives no zone.
std::vector<CasovaZona> NacitajCasoveZony();

// The display names of the day sets 0, 1 and 2, in this order.
QStringList NazvyDniVTyzdni();
// Sets the day-set names from their translations (start-up).
void NastavNazvyDniVTyzdni();

// --- The editor's save ---

// One row of the editor as the operator left it.
struct RiadokCasovejZony {
  bool definovana = false;
  QString od;
  QString do_;
  int dniVTyzdni = 0;  // position of the chosen day set
  bool dvereOtvorene = false;
  bool lenVstup = false;
  bool lenVystup = false;
};

// Seconds after midnight of the hours and minutes of a time text ("hh:mm",
// also "h:mm" and with seconds, which are dropped); nothing when the text is
// not a time of day.
std::optional<qint32> CasNaSekundy(const QString& text);

struct VysledokUlozeniaZon {
  enum class Druh { Ulozene, ChybaOd, ChybaDo, OdPoDo, ChybaDatabazy } druh = Druh::Ulozene;
  int riadok = 0;    // 1..8: the row that failed validation
  jet::Error chyba;  // ChybaDatabazy: the failure
  // The warning to show for a failed validation (translated), empty otherwise.
  QString Sprava() const;
};

// Replaces the zone table by the defined rows and narrows every device's zone
// mask to the defined zones, in one transaction on the open database. The
// rows are validated in ascending number; the first invalid row, and any
// database failure, roll everything back.
VysledokUlozeniaZon UlozCasoveZony(const std::array<RiadokCasovejZony, kPocetCasovychZon>& riadky);

// --- The check list ---

// The item text of a zone: "3.   08:00-16:59 zakázaný vstup".
QString TextPolozkyZony(const CasovaZona& zona);
// The zone number of an item text: the digits before its first "."; 0 when
// there are none.
int CisloZonyZTextu(const QString& text);

struct PolozkaZony {
  QString text;
  bool zaskrtnuta = false;
};

struct ObsahZoznamuZon {
  bool viditelny = false;  // the zone table holds a zone at all
  std::vector<PolozkaZony> polozky;
};

// The items of the check list for a device: every zone when `vsetkyZony`,
// otherwise those enabled in the device's mask; zones with the door always
// open only when `ajStaleOtvorene`. The zones of `kod` are ticked; bits of
// zones not listed tick nothing.
ObsahZoznamuZon ZonyPreZoznam(int sietovaAdresa, quint8 kod, bool vsetkyZony, bool ajStaleOtvorene);

// The code of the ticked items (bit n-1 for zone n).
quint8 KodOznacenychZon(const std::vector<PolozkaZony>& polozky);
