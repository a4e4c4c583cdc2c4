#pragma once

// The key export: the ordinary keys of chosen groups, of chosen devices (what
// they held when last programmed) or all of them, with their owners, into a
// text file in the installation's code page, then opened in the desktop's
// editor. Reads the database, writes nothing to it.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "common/StavPrace.h"

// The name offered when the window opens: the EXPORT folder under the
// program folder, "kluce.", YYMMDDhhmmss and ".txt".
QString NavrhovanyNazovExportuKlucov(const QDateTime& kedy);

// What the window holds when "Exportovať" is pressed.
struct PoziadavkaExportu {
  QString subor;  // the text of the file-name box
  bool podrobny = true;
  enum class Kategoria { Ziadna = -1, Skupiny = 0, Zariadenia = 1, Vsetky = 2 } kategoria = Kategoria::Skupiny;
  QStringList skupiny;     // selected groups, top down
  QStringList zariadenia;  // selected device entries ("address-location"), top down
};

// One exported key as the file shows it.
struct ExportovanyKluc {
  QString identifikator, meno, poschodie, cisloBytu;
  QVariant poradoveCislo;
  bool alarm = false, nezahrnutDoDochadzky = false, nezaznamenatUdalosti = false, pravoNaHlasovanie = false;
  QStringList zariadenia;  // direct rows: "address-location"
  QStringList skupiny;
};
// One key line without its line end: n, identifier, owner [serial]; in the
// detailed form also floor+flat and the flags with the assignments.
QString RiadokExportuKluca(int n, const ExportovanyKluc& k, bool podrobny);

// The control a failed check sends the operator back to.
enum class PoleExportu { NazovSuboru, Kategoria };

struct PriebehExportu {
  std::function<void(PoleExportu)> presunFokus;  // before a check's message
  StavPrace stav;                                // "n/count" while writing, empty at the end
  std::function<void(bool)> zaneprazdneny;       // the busy pointer on / off
};

// Checks everything (path, category, selection, then whether an existing file
// may be replaced) before a file is touched; writes the file through the
// program's file writer, so a failure leaves an existing file as it was and
// names its cause. Opens the written file and
// reports the count, or reports the failure. True when the file was written.
bool ExportujKluce(const PoziadavkaExportu& poziadavka, const PriebehExportu& priebeh = {},
                   int* pocetExportovanych = nullptr);
