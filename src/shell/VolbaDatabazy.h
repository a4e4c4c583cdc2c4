#pragma once

// Rules of the database chooser: the database files ("<name>.mdb") and
// database folders ("<NAME>.MDB", nested at any depth) below the program
// folder, the names the operator may give them, and the file operations on
// them. Endings and names are matched without regard to letter case, as the
// file system the databases come from did. Folders are full paths ending in
// "/"; every path built here stays inside the program folder: names never
// hold a separator or a dot, and links are neither listed nor followed.

#include <QString>
#include <vector>

namespace volba {

enum class DruhPolozky { Nadradeny, Adresar, Databaza };

// One entry of the chooser's list.
struct Polozka {
  DruhPolozky druh;
  QString text;   // as listed: "  ..o adresár vyššie..", " >NAME<", "name"
  QString nazov;  // the name on disk without its ending (empty for the parent)
  QString cesta;  // full path on disk (empty for the parent)
};

// The entries of `adresar` in list order: the parent entry (only below the
// program folder), the database folders, the database files; each kind in
// alphabetical order without regard to case. Hidden entries and links are
// left out.
std::vector<Polozka> Polozky(const QString& program, const QString& adresar);

// Index of the entry to select for a name (compared in upper case with the
// entry's text and with ">" name "<"), or -1.
int IndexNaVyber(const std::vector<Polozka>& polozky, const QString& nazov);

// The folder field: the folder relative to the program folder, each folder's
// ".MDB" ending left out ("ARCHIV/2004/"); empty for the program folder.
QString TextAdresara(const QString& program, const QString& adresar);

// The folder one level up; the program folder stays where it is.
QString NadradenyAdresar(const QString& program, const QString& adresar);

// Where the chooser opens, from [MAIN] POSLEDNA_DATABAZA: the folder of the
// last database when it (still) exists below the program folder, else the
// program folder; and the name to select (the value's last part without its
// four-character ending).
struct Zaciatok {
  QString adresar;
  QString nazovNaVyber;
};
Zaciatok ZaciatokVolby(const QString& program, const QString& poslednaDatabaza);

// The value stored in [MAIN] POSLEDNA_DATABAZA for a database path: relative
// to the program folder, with "\" between folders as the key has always
// held it.
QString HodnotaPoslednejDatabazy(const QString& program, const QString& cesta);

// Whether a name typed for a new database, a new folder or a new name is
// acceptable: not empty, and without "/", "\", "." and control characters.
bool JeKorektnyNazov(const QString& nazov);

// The entry of `adresar` (file or folder, not a link) whose name is `nazov`
// followed by ".mdb" in any letter case; the empty text when there is none.
QString NajdiPolozku(const QString& adresar, const QString& nazov);

// Whether `cesta` is the program's open database or a folder that holds it.
bool DrziOtvorenuDatabazu(const QString& cesta);

// The file whose records the polling's pointers on the disk count as the
// chooser opens: the open database's, else `posledna` (the one the last run
// used). Its real path (links followed); empty when it does not exist.
QString DatabazaPredVolbou(const QString& posledna);
// Before the chooser opens another database in place of the open one: when
// that is `predVolbou`, the records the polling read into it are made safe
// (its log flushed, the kept pointers written). False when the disk refused
// that.
bool ZabezpecPredZmenou(const QString& predVolbou);
// The chooser closes with another database open than `predVolbou`: the
// pointers on the disk count none of its records, and are forgotten for it
// (before the pause ends, which writes the kept pointers). They stay named
// after `predVolbou`, whose records they count, until the open database
// writes its own: `predVolbou` chosen again still reads again from them what
// a power cut took. True when forgotten.
bool ZabudniUkazovateleInejDatabazy(const QString& predVolbou);

// Creates the folder `nazov` + ".MDB" in `adresar`; false when it cannot be
// made (an entry of that name exists in any letter case). `cesta` receives
// the folder's path either way.
bool VytvorAdresar(const QString& adresar, const QString& nazov, QString* cesta);

// Renames a database file or folder to `novyNazov` + ".mdb" in its folder.
// Refused for the open database and a folder holding it, and when another
// entry has that name in any letter case. `novaCesta` receives the new path,
// `chyba` the description of a failure.
bool Premenuj(const Polozka& polozka, const QString& novyNazov, QString* novaCesta, QString* chyba);

// Deletes a database file, or a database folder when it is empty (its
// content is never deleted). Refused for the open database and a folder
// holding it. `chyba` receives the description of a failure.
bool Vymaz(const Polozka& polozka, QString* chyba);

}  // namespace volba
