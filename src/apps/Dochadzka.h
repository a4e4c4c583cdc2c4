#pragma once

// The attendance report: for every key loaded in the chosen devices (and, on
// request, a member of the chosen owner groups) its events of a period day by
// day, each entry paired with the following exit, and per day and per key the
// time present and the span from the day's reference entry to its last exit.
// Written to dochadzka.txt in the program folder, replaced on every run.
// Reads the database only.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

#include "common/StavPrace.h"

class VystupnySubor;

// What the window holds when "Generovať dochádzku" is pressed.
struct PoziadavkaDochadzky {
  QString zaciatok, koniec;  // the texts of the two period fields
  QStringList zariadenia;    // marked device entries ("address-location"), top down
  bool filterSkupin = false;
  QStringList skupiny;  // marked group names, top down (they count only with the filter on)
  bool lenSumar = false;
};

// The device entries offered by the window, "address-location" of the locks,
// attendance and battery modules by address, and which of them start marked.
struct ZariadenieDochadzky {
  QString text;
  bool ponuknut = false;
};
std::vector<ZariadenieDochadzky> ZariadeniaDochadzky();

// The default period when the window opens: the whole previous month of `teraz`.
struct ObdobieDochadzky {
  QDateTime zaciatok, koniec;
};
ObdobieDochadzky PredvoleneObdobieDochadzky(const QDateTime& teraz);

// "hh:mm:ss" of a count of seconds; hours are not wrapped and take three or
// more digits when needed.
QString TrvanieDochadzky(qint64 sekundy);

// The regional abbreviated weekday, "-" and the date-time as text.
QString DenADatumDochadzky(const QDateTime& d);

// One event of a key as the pairing reads it.
struct UdalostDochadzky {
  QDateTime datumCas;
  int kod = 0;
  QString zariadenie;     // "address location"
  QString pomenovanieDp;  // the device's name for the code, empty when none
};

// The pairing of one key's events (in time order) into the lines of its days:
// the event lines (unless `lenSumar`), the day summaries and the key line with
// its blank lines, each line ended by CR LF. `stlpecZariadenia`: more than one
// device marked, so every event line carries the 20-character device column.
QString DochadzkaKluca(const std::vector<UdalostDochadzky>& udalosti, bool lenSumar, bool stlpecZariadenia);

// The chosen period and selection, checked.
struct ParametreDochadzky {
  QDateTime zaciatok, koniec;
  QStringList zariadenia;  // entry texts
  std::vector<int> adresy;
  bool filterSkupin = false;
  QStringList skupiny;
  bool lenSumar = false;
  // How the events are read: chosen by the report from the share of the
  // register's keys it lists, or named (tests compare the two).
  enum class Citanie { Samo, PoKlucoch, CeleObdobie };
  Citanie citanie = Citanie::Samo;
};

// The whole report at the moment `teraz`. `percento` (when given) gets the
// progress before each key. A failed query is told to the file, which is then
// not put in place.
void ZapisDochadzku(VystupnySubor& subor, const ParametreDochadzky& p, const QDateTime& teraz,
                    const std::function<void(int percento)>& percento = {});

// The progress shown before the key at `poradie` (from 0) of `pocet`: never 100.
int PercentoDochadzky(int poradie, int pocet);

// The control a failed check sends the operator back to.
enum class PoleDochadzky { Zaciatok, Koniec, Zariadenia, Skupiny };

struct PriebehDochadzky {
  std::function<void(PoleDochadzky)> presunFokus;  // before a check's message
  std::function<void(int)> percento;               // before each key
  std::function<void(bool)> zaneprazdneny;         // the busy pointer on / off
};

// The file's path: the program folder and "dochadzka.txt".
QString CestaDochadzky();

// Checks the request (each failure with its message, nothing written), writes
// the report through the program's file writer, opens it in the desktop's
// editor and says where it is; a file that could not be written is reported
// with its cause. True when the file was written.
bool GenerujDochadzku(const PoziadavkaDochadzky& poziadavka, const PriebehDochadzky& priebeh = {});
