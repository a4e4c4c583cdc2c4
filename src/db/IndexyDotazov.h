#pragma once

// Indexes chosen for the queries the program runs for every polled event
// and for the reports over the key-event log, kept apart from the layout of
// table version 2.38 (db/Schema.h): the database layer keeps them beside its
// catalog, so the layout a database reports stays exactly the table
// version's. Every database at the current table version gets them, whether
// it was created new or upgraded from an older version.

#include <QString>
#include <QStringList>
#include <vector>

namespace jet {
class Database;
}

namespace db {

struct IndexDotazu {
  QString tabulka;
  QString nazov;
  QStringList polia;
};

// The indexes, table by table.
const std::vector<IndexDotazu>& IndexyDotazov();

// Makes every index that `db` lacks (on a log of millions of rows that takes
// a while, once). True
// when all are there; a table that is missing (a damaged file) skips its
// indexes and gives false.
bool DoplnIndexyDotazov(jet::Database& db);

}  // namespace db
