#pragma once

// The frame every table-version upgrade step runs in: one engine transaction
// around the step's work and its new version marker, committed as a whole or
// rolled back with the error shown to the operator.

#include <QString>
#include <QVariantList>
#include <functional>
#include <vector>

#include "platform/jet/Jet.h"

namespace db::upgrade {

// The work of one step against the database. Every call is checked: the first
// failure is kept, later calls are not made (each returns false at once), and
// the frame then rolls the whole step back. A later failure would only follow
// from the first, whose error is the one worth showing.
class PracaKroku {
 public:
  explicit PracaKroku(jet::Database& db) : db_(db) {}

  jet::Database& db() const { return db_; }
  bool ok() const { return !chyba_; }
  const jet::Error& chyba() const { return chyba_; }

  // The outcome of one call made directly on the database: false, with the
  // call's error kept, when it failed.
  bool over(bool vysledok) { return over(vysledok, db_.lastError()); }
  bool over(bool vysledok, const jet::Error& chybaVolania);
  // A failure found by the step's own code (a value that cannot be converted).
  bool zlyhanie(int cislo, const QString& popis);

  // Schema and data operations, each one checked.
  bool VytvorTabulku(const jet::TableDef& tabulka);
  bool PridajPole(const QString& tabulka, const jet::FieldDef& pole);
  bool ZmazPole(const QString& tabulka, const QString& pole);
  bool PremenujPole(const QString& tabulka, const QString& pole, const QString& novyNazov);
  bool NastavPovinne(const QString& tabulka, const QString& pole);
  bool VytvorIndex(const QString& tabulka, const jet::IndexDef& index);
  bool ZmazIndex(const QString& tabulka, const QString& index);
  bool Vykonaj(const QString& sql, const QVariantList& parametre = {});
  bool VytvorVlastnost(const QString& nazov, const QString& hodnota);

  // Visits every row of the updatable set of rows `zdroj` (a table name or a
  // query) with `riadok`. The loop ends at the first failure: of the open,
  // of a move, or of `riadok` itself, which keeps its own error (over,
  // zlyhanie) and returns false.
  bool PrejdiRiadky(const QString& zdroj, const std::function<bool(jet::Recordset&)>& riadok);

  // Work that lies outside the database (the INI file) and so must wait until
  // the step's changes are committed: a step that fails then loses nothing.
  void PoPotvrdeni(std::function<void()> akcia) { poPotvrdeni_.push_back(std::move(akcia)); }
  const std::vector<std::function<void()>>& akciePoPotvrdeni() const { return poPotvrdeni_; }

 private:
  jet::Database& db_;
  jet::Error chyba_;
  std::vector<std::function<void()>> poPotvrdeni_;
};

// Runs `praca` and then writes `cielovaVerzia` into TABLES_VERSION, both in
// one transaction (nested in one already open, if any). On success it commits,
// runs the work registered for after the commit and returns true. On any
// failure it rolls back, records the error (NastavChybuDatabazy), shows the
// error number, CR LF and the description with the critical icon, untranslated,
// and returns false; the database is then exactly as it was.
bool VykonajKrokKonverzie(jet::Database& db, const QString& cielovaVerzia,
                          const std::function<bool(PracaKroku&)>& praca);

// Field and index definitions as the steps write them.
inline constexpr bool kPovinne = true;      // Required
inline constexpr bool kPrazdnyText = true;  // AllowZeroLength

jet::FieldDef Pole(const char* nazov, jet::FieldType typ, bool povinne = false, bool prazdnyText = false);
jet::FieldDef TextovePole(const char* nazov, int dlzka, bool povinne = false, bool prazdnyText = false);
jet::IndexDef ObycajnyIndex(const char* nazov, QStringList polia);
jet::IndexDef UnikatnyIndex(const char* nazov, QStringList polia);
jet::IndexDef PrimarnyIndex(const char* nazov, QStringList polia);

}  // namespace db::upgrade
