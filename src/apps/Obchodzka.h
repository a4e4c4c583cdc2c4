#pragma once

// The patrol check: the route (an ordered, cyclic list of stops, each a
// device and the minutes allowed to reach it from the previous stop), the
// owner group whose keys walk it, and the evaluation of the group's key
// events of a period against the stored route.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// One row of the stop list: the minutes with at least two digits, a blank,
// the place, 50 blanks, "-" and the address ("05 Vchod<50 blanks>-12").
QString RiadokZastavky(int minuty, const QString& miesto, int adresa);
// Read back from a row: the whole number before the first blank (0 for a row
// without "-"), and the whole number after the last "-" (-1 without one).
int MinutyZRiadkuZastavky(const QString& riadok);
int AdresaZRiadkuZastavky(const QString& riadok);

// The minutes typed for a stop: digits (blanks around them allowed) in their
// plain decimal form, at least 1; "0", "-3", "05" and "+5" are not.
std::optional<int> CasDorazenia(const QString& text);

// The stored route as list rows (stops of deleted devices keep their address
// with no place), and the stored patrol group.
QStringList NacitajTrasuObchodzky();
QString SkupinaObchodzkarov();

// Saves the list rows as the route (numbered 1 .. n by position) and the
// group, in one transaction. Each refusal shows its message; a row without
// minutes or address is told to `vyberRiadok` (its position from 0) before the
// message, and nothing is stored. True when stored.
bool UlozTrasuObchodzky(const QStringList& riadky, const std::optional<QString>& skupina,
                        const std::function<void(int riadok)>& vyberRiadok = {});

// One stop of the stored route.
struct ZastavkaObchodzky {
  int sietova_adresa = 0;
  int cas_dorazenia_minuty = 0;
};
// One key event of the patrol group.
struct UdalostObchodzky {
  QDateTime datumCas;
  int sietovaAdresa = 0;
};

// The walk over the events (in time order) along the cyclic route: the
// report from the newest line to the first-event line, each line ended by CR
// LF; "Nie sú vyhovujúce udalosti" when no stop was reached. `miesto` names a
// device by its address.
QString PrechodObchodzky(const std::vector<ZastavkaObchodzky>& trasa, const std::vector<UdalostObchodzky>& udalosti,
                         const std::function<QString(int adresa)>& miesto);

// The place of a device: its location as stored, or "Sieťová adresa:<n>"
// when the device is gone or its location has no value.
QString MiestoZariadeniaObchodzky(int adresa);

enum class PoleObchodzky { Od, Po };

// The evaluation of the stored route and group over the period (a missing
// bound: the field holds no date). Each refusal shows its message (after
// `presunFokus` for a bound) and gives nothing.
std::optional<QString> VyhodnotObchodzku(const std::optional<QDateTime>& od, const std::optional<QDateTime>& po,
                                         const std::function<void(PoleObchodzky)>& presunFokus = {});
