#pragma once

// Rules of the SQL console: which statement the cursor stands on, running it,
// the schema list, and the text kept between uses in sqledit.txt.

#include <QString>
#include <memory>

namespace jet {
class Database;
class Recordset;
}  // namespace jet

// The statement under the cursor: the whole line of the editor's text that
// holds the cursor (`pozicia` characters stand before it; clamped to the
// text), without its line break and without blanks at both ends.
QString PrikazPodKurzorom(const QString& text, int pozicia);

// A statement is run as a query when its first six characters are SELECT, in
// any case; everything else is executed.
bool JeDotaz(const QString& prikaz);

// The outcome of one statement: a query's rows (read as the grid needs them),
// or nothing for a statement that ran, or the engine's description of the
// failure.
struct VysledokPrikazu {
  bool ok = false;
  std::unique_ptr<jet::Recordset> zaznamy;  // queries only
  QString chyba;
};
// Runs one statement on the database: a query is opened forward-only, any
// other statement executed so that a failure on one row changes none.
VysledokPrikazu VykonajPrikaz(jet::Database& db, const QString& prikaz);

// The tables of the database (not the database layer's own) in the order of
// its table list, each with its field names indented by two blanks below it
// and an empty line after it; lines end in "\n".
QString ZoznamSchemy(jet::Database& db);

// sqledit.txt in the program folder.
QString CestaTextuKonzoly();
// The file's text as the editor gets it: read line by line (CR LF, CR or LF
// end a line; the last line break gives no further line) and joined with
// "\n", leaving out the empty lines at the very beginning. A missing file
// gives the empty text.
QString NacitajTextKonzoly(const QString& cesta);
// Writes the editor's text unchanged (its line breaks as CR LF, 8-bit text of
// the system's code page, nothing appended) through the program's one file
// writer: the file is replaced only by the whole text, flushed to the disk,
// so that a failed write (a full disk) never loses the last text. False when
// it could not be written; the file is then as it was.
bool UlozTextKonzoly(const QString& cesta, const QString& text);
