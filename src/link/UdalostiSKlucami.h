#pragma once

// The key-event list: its filter (addresses, the beginning of the key, a
// date range or today), the query that reads it newest first one row at a
// time, and the turning of its raw rows into the texts the list shows. The
// log holds millions of rows, so the list is read as it is scrolled and its
// rows are decoded batch by batch.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "link/SpecialneIdentifikatory.h"

namespace jet {
class Recordset;
}

// What the operator typed into the viewer, as read at one refresh.
struct FilterUdalosti {
  QString adresy;               // "1, 2 3": addresses separated by commas or blanks
  QString kluc;                 // the beginning of the identifier; "?" one character, "*" any run
  bool lenDnes = true;          // automatic refresh: only events from today's midnight on
  std::optional<QDateTime> od;  // with lenDnes false: from (inclusive)
  std::optional<QDateTime> po;  // with lenDnes false: to (inclusive)
};

// The filter as the WHERE part of a query over `udalosti_s_klucami` AS u:
// every value the operator typed is a bound parameter.
struct PodmienkaUdalosti {
  QString sql;  // empty: no condition
  QVariantList parametre;
  // The same apart: the addresses of the address filter (none: any) and the
  // rest of the condition, so that the listing can read the log of each
  // address by its own index.
  std::vector<qint32> adresy;
  QString ostatne;
  QVariantList ostatneParametre;
  // The span of the key index the key filter reads (from, to), when it has one.
  QVariantList rozsahKluca;
  // The condition joined with a further one by AND.
  PodmienkaUdalosti a(const QString& dalsia, const QVariantList& dalsieParametre) const;
  QString kdeSQL() const { return sql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + sql; }
  bool operator==(const PodmienkaUdalosti&) const = default;
};

// The addresses of the address text: pieces between commas and blanks that
// read as numbers, as whole numbers; other pieces ("1-5", "abc") are left out.
std::vector<qint32> AdresyZFiltra(const QString& text);
// The LIKE pattern of the key filter: the text (trimmed) followed by "*";
// "*" and "?" stay wildcards, every other character (%, _, #, [ included)
// matches itself.
QString VzorKlucaZFiltra(const QString& text);
// The span of the key index that holds every identifier the key filter can
// match: from its literal beginning (the text before the first wildcard) to
// the end of identifiers that begin with it, in the database's text order.
// No lower bound (nothing) when the text begins with a wildcard; no upper
// bound (an empty text) when none can be told.
struct RozsahKluca {
  QString od, po;
};
std::optional<RozsahKluca> RozsahKlucaZFiltra(const QString& text);
// The whole condition of a filter; `dnes` is today's date.
PodmienkaUdalosti PodmienkaZFiltra(const FilterUdalosti& filter, const QDate& dnes);

// The six titles of the list: date and time, address, location, identifier,
// owner, event (nine blanks on each side), translated.
QStringList TitulkyUdalosti();

// The list's query: its six columns (date and time, address, location,
// identifier, owner text, the device's name of the event) with the
// condition, newest first (or oldest first), read forward one row at a time.
// nullptr when the database refuses it.
std::unique_ptr<jet::Recordset> OtvorUdalosti(const PodmienkaUdalosti& podmienka, bool najstarsieNajprv = false);

// One raw row of the query and its date and time as stored.
struct SurovaUdalost {
  std::array<QVariant, 6> hodnoty;
  qint64 id = 0;  // the event's row id, where the listing read it
};
SurovaUdalost CitajUdalost(const jet::Recordset& rs);

// The list's rows newest first (records of the same second newest written
// first), batch by batch, each batch a short read of its own: nothing stays
// open in the database between two batches. With several addresses the log
// of each address is read by its own index and the records merged.
class CitacUdalosti {
 public:
  explicit CitacUdalosti(const PodmienkaUdalosti& podmienka);
  ~CitacUdalosti();
  // Appends the rows of up to `n` further events (an event of a key with
  // several owner rows gives one row each); false when the database refuses.
  bool Citaj(int n, std::vector<SurovaUdalost>* riadky);
  bool Koniec() const;
  // The next rows are those after this event (its time and row id) in the
  // listing's order, whatever was read before.
  void PokracujPo(const QVariant& cas, qint64 id);

 private:
  struct Zdroj;
  std::vector<Zdroj> zdroje_;
};

// The query of one batch of the listing, as CitacUdalosti runs it now on the
// log of one address (or of any when `adresa` is none), for the plan tests:
// the first batch, or the one after a record.
QString DotazDavkyUdalosti(const PodmienkaUdalosti& podmienka, std::optional<qint32> adresa, bool poZazname);

// The row id of the event written last (0 when the log is empty); nothing
// when the database refuses. Row ids grow as events are written, so the
// events written after a moment are those beyond the id read then.
std::optional<qint64> PoslednaZapisanaUdalost();
// The rows of the condition's events whose row ids lie in (poId, doId],
// newest first as the listing gives them, each with its row id. The ids are
// looked up one by one, so only these events are read, whatever the filter.
bool CitajZapisaneUdalosti(const PodmienkaUdalosti& podmienka, qint64 poId, qint64 doId,
                           std::vector<SurovaUdalost>* riadky);
// The query CitajZapisaneUdalosti runs for `pocet` row ids, for the plan tests.
QString DotazZapisanychUdalosti(const PodmienkaUdalosti& podmienka, int pocet);

// The displayed row of a raw one before the pseudo-identifiers are decoded:
// the date and time in the general date format, the address in decimal,
// empty texts for missing values.
RiadokUdalosti ZobrazenyRiadok(const SurovaUdalost& u);

// Decodes the rows of one listing batch by batch. The intercom rows share a
// secret-call state that runs from the oldest row to the newest; a batch
// whose call rows are not preceded by a ringing inside the batch takes the
// state from the last ringing before it in the same listing (one look-up,
// only then).
class DekoderUdalosti {
 public:
  explicit DekoderUdalosti(PodmienkaUdalosti podmienka) : podmienka_(std::move(podmienka)) {}
  // A batch read newest first (as the list shows it).
  std::vector<RiadokUdalosti> DekodujOdNajnovsej(const std::vector<SurovaUdalost>& davka);
  // A batch read oldest first (the export); the state runs on to the next batch.
  std::vector<RiadokUdalosti> DekodujOdNajstarsej(const std::vector<SurovaUdalost>& davka);

 private:
  bool StavPred(const QDateTime& datumCas);
  PodmienkaUdalosti podmienka_;
  UpravaRiadkovUdalosti uprava_;
  std::optional<bool> stavPokracuje_;  // oldest-first reading: the state after the last batch
};

// Whether the identifier's intercom event needs the secret-call state
// (start or hang-up of a call).
bool CitaUtajenyHovor(const QString& identifikator);
// The secret-call state that a ringing row sets; nothing for other rows.
std::optional<bool> NastavujeUtajenyHovor(const QString& identifikator);

// The date and time of the newest and the oldest row of the condition;
// nothing when it has no row.
std::optional<std::pair<QDateTime, QDateTime>> RozsahUdalosti(const PodmienkaUdalosti& podmienka);

// Seconds the owner's photo stays after a row is selected (MAIN
// CAS_ZOBRAZENIA_OBRAZKU_V_ONLINE_SLEDOVANI); 0: until another row is
// selected.
int CasZobrazeniaFotky();
