#pragma once

// The lunch-order summary: every ordinary key that chose a meal at one of the
// chosen lunch-order terminals in a period counts once, with the meal of its
// last choice; the meals are tallied. Written to EXPORT/obed.<od>_<do>.txt.
// Reads the database only.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class VystupnySubor;

// The terminal entries: "7 - Jedáleň" (or "7 -") of every lunch-order
// terminal, by address.
QStringList TerminalyObedov();

// "obed.<start>_<end>.txt", each moment as YYYYMMDDhhmmss.
QString NazovSuboruObedov(const QDateTime& od, const QDateTime& po);

// One meal of the tally with the number of orders, in the order in which
// the meals first occur.
struct JedloSumaru {
  QString jedlo;
  int pocet = 0;
};

struct ParametreObedov {
  QDateTime od, po;
  QStringList terminaly;  // marked entries, top down
  std::vector<int> adresy;
};

// The summary. A failed query is told to the file.
void ZapisObedy(VystupnySubor& subor, const ParametreObedov& p);

enum class PoleObedov { Terminaly, Od, Po };

struct PoziadavkaObedov {
  QString od, po;
  QStringList terminaly;  // marked entries, top down
};

// Checks the request (each failure with its message and focus, nothing
// written), writes the summary through the program's file writer, opens it in
// the desktop's editor and says where it is; a file not written is reported
// with its cause. True when written.
bool GenerujSumarObedov(const PoziadavkaObedov& poziadavka, const std::function<void(PoleObedov)>& presunFokus = {},
                        const std::function<void(bool)>& zaneprazdneny = {});
