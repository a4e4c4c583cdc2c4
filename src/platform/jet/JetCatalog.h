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
// The catalog's operations behind Database's calls of the same purpose, on a
// connection already checked; each changes all or nothing.
bool CreateTable(Connection& c, const TableDef& def);
bool AddField(Connection& c, const QString& table, const FieldDef& field);
bool RemoveField(Connection& c, const QString& table, const QString& field);
bool AddIndex(Connection& c, const QString& table, const IndexDef& index);
bool RemoveIndex(Connection& c, const QString& table, const QString& index);

// The schema statements of the engine's SQL: CREATE TABLE, CREATE [UNIQUE]
// INDEX, ALTER TABLE ... ADD [COLUMN] / ADD CONSTRAINT / DROP [COLUMN] / DROP
// CONSTRAINT, DROP TABLE and DROP INDEX, with the engine's type names (TEXT(n),
// MEMO, BYTE, SHORT, LONG/INTEGER, SINGLE, DOUBLE, CURRENCY, DATETIME,
// BIT/YESNO, LONGBINARY and their synonyms). IsSchemaWord: the statement's
// first word (upper case) starts one of them.
bool IsSchemaWord(const QString& firstWord);
// Runs one through the catalog, all or nothing. What the catalog cannot keep
// (counters, defaults, relationships, descending or Null-refusing indexes,
// type changes) is refused with 3251; a statement it cannot read gives the
// engine's syntax error of its kind (3289-3295, 3259 for an unknown type).
bool RunSchemaStatement(Connection& c, const QString& sql);

}  // namespace jet::internal
