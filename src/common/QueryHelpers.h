#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cstdint>

namespace jet {
class Database;
}

// One value from a query. Neither raises an error to its caller: a failing
// query, no row or a Null value gives 0 / the default. The forms without a
// database work on the program's open database (gGlobalnaDatabaza).

// The first field of the first row, or Null when there is no row or the
// query fails; the recordset is closed in every case.
QVariant PrvaHodnotaZoSQL(const QString& sql, const QVariantList& params = {});
QVariant PrvaHodnotaZoSQL(jet::Database& db, const QString& sql, const QVariantList& params = {});

// The first field of the first row as a 32-bit integer when it is numeric
// (numbers, texts that read as numbers; a true Boolean gives -1), rounded with
// halves to even; otherwise 0.
std::int32_t VratCisloZoSQL(const QString& sql, const QVariantList& params = {});
std::int32_t VratCisloZoSQL(jet::Database& db, const QString& sql, const QVariantList& params = {});

// The first field of the first row as text (numbers in decimal, dates in the
// system's short date-time format), or the default when there is none.
QString VratTextZoSQL(const QString& sql, const QString& predvolene, const QVariantList& params = {});
QString VratTextZoSQL(jet::Database& db, const QString& sql, const QString& predvolene,
                      const QVariantList& params = {});

// A field's value as text, as the helpers above and the grids show it: numbers
// in decimal, dates in the system's short date-time format, Booleans as True
// or False; Null gives the empty text.
QString TextHodnoty(const QVariant& hodnota);

// A text field trimmed; Null gives the empty text.
QString Orezany(const QVariant& hodnota);
