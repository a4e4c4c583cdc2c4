#pragma once

// Databases of older table versions for the upgrade tests: the layout of
// version 2.0 derived from the current one (minus what the upgrade steps add,
// plus what they later remove), databases brought to any version of the chain
// by the program's own steps, and a plain-text picture of a database's whole
// catalog and content for before/after comparisons.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "../DbRiadky.h"
#include "platform/jet/Jet.h"

namespace upgradetest {

// The versions of the chain, in order, from "KALVORT 2.0" to "KALVORT 2.38".
const QStringList& VerzieRetazca();

// The layout of table version 2.0.
std::vector<jet::TableDef> SchemaVerzie2_0();

// Creates a database file at `cesta` with the layout of version 2.0, no rows
// and TABLES_VERSION "KALVORT 2.0", and returns it open.
std::unique_ptr<jet::Database> VytvorDatabazu2_0(const QString& cesta);

// Runs the program's upgrade steps on `db` until it reads `verzia`. False when
// a step failed or the version is not on the chain.
bool DoVerzie(jet::Database& db, const QString& verzia);

using dbtest::Hodnota;
using dbtest::Riadky;
using dbtest::Vloz;

// A table's layout as text: one line per field and one per index; indexes are
// sorted by name, since the catalog gives them no order of their own.
QString PopisTabulky(const jet::TableDef& tabulka);
// The whole database as text: every table's layout and rows, and the database
// properties. Two databases with equal pictures hold the same schema and data.
QString ObsahDatabazy(jet::Database& db);

// The 2.0 rows of the standard fixture: keys, devices and their parameters,
// key mirrors and assignments, alarms.
void VlozRiadky2_0(jet::Database& db);
// Rows for the data moved or converted by later steps, inserted when the
// database reaches the version at which they can exist (2.1 buttons, 2.3
// prompt files and zones, 2.15 phone descriptions, 2.21 time zones). Called
// with the version the database has just reached.
void VlozRiadkyPreVerziu(jet::Database& db, const QString& verzia);

// The standard fixture at `verzia`: a 2.0 database with its rows, brought up
// step by step with the rows of every version passed on the way.
std::unique_ptr<jet::Database> StandardnaDatabaza(const QString& cesta, const QString& verzia);

}  // namespace upgradetest
