#pragma once

// The key inventory: which keys of a scope (owner groups, devices or all)
// were used in a period and how often, and which were not, separately for
// owners' and visitors' keys; for a scope of devices or all keys also every
// door-not-shut event with the key last used at that device before it.
// Written to inventura_klucov.txt in the program folder, replaced on every
// run. Reads the database only.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

#include "common/StavPrace.h"

class VystupnySubor;

// What the window holds when "Generovať" is pressed.
struct PoziadavkaInventury {
  QString od, po;  // the texts of the two period fields
  enum class Rozsah { Ziadny = -1, Skupiny = 0, Zariadenia = 1, Vsetky = 2 } rozsah = Rozsah::Skupiny;
  QStringList skupiny;     // marked groups, top down
  QStringList zariadenia;  // marked device entries ("address-location"), top down
};

// The default period when the window opens: from the first day of the month
// two months before `teraz` to `teraz`.
struct ObdobieInventury {
  QDateTime od, po;
};
ObdobieInventury PredvoleneObdobieInventury(const QDateTime& teraz);

// "name number(identifier)", trimmed; no blank between number and bracket.
QString NazovKlucaInventury(const QVariant& meno, const QVariant& poradoveCislo, const QString& identifikator);

// The date text followed by blanks up to the next print zone of 14 columns
// (the label of the door-not-shut line starts at column 15, 29, 43 …).
QString DoDalsejZony(const QString& text);

// The report, checked. A failed query is told to the file.
struct ParametreInventury {
  QDateTime od, po;
  PoziadavkaInventury::Rozsah rozsah = PoziadavkaInventury::Rozsah::Vsetky;
  QStringList skupiny, zariadenia;
  std::vector<int> adresy;
};
void ZapisInventuru(VystupnySubor& subor, const ParametreInventury& p, const StavPrace& stav = {});

enum class PoleInventury { Od, Po, Rozsah };

struct PriebehInventury {
  std::function<void(PoleInventury)> presunFokus;  // before a check's message
  StavPrace stav;                                  // the progress label
  std::function<void(bool)> zaneprazdneny;         // the busy pointer on / off
};

QString CestaInventury();

// Checks the request (each failure with its message, nothing written),
// writes the report through the program's file writer, opens it in the
// desktop's editor and says where it is; a file not written is reported with
// its cause. True when written.
bool GenerujInventuru(const PoziadavkaInventury& poziadavka, const PriebehInventury& priebeh = {});
