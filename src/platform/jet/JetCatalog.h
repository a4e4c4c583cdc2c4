#pragma once

// Internal to the database layer: what opening a file, Execute and
// OpenRecordset need of the catalog. The definitions callers see are in
// Catalog.h.
//
// The catalog keeps what SQLite cannot hold in hidden tables of the file
// (__jet_meta, __jet_properties, __jet_fields, __jet_indexes), enforces the
// field rules with triggers (__jettrg_...) and names the indexes it makes
// __jetidx:table:index.

#include <QString>
#include <optional>

#include "platform/jet/Catalog.h"

namespace jet::internal {

class Connection;

// Creates the hidden tables in a new, empty file.
bool CreateHiddenTables(Connection& c);
// True when the statement names a hidden table: callers may not touch them.
bool TouchesHidden(const QString& sql);
// The table's definition as the catalog keeps it; 3265 when there is none.
std::optional<TableDef> LoadTableDef(Connection& c, const QString& table);
// Drops the table with its triggers and its catalog rows, all or nothing.
bool DropTable(Connection& c, const TableDef& t);

}  // namespace jet::internal
