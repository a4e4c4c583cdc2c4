#pragma once

// The complete layout of table version "KALVORT 2.38": every table, field and
// index in creation order, and the names of the three properties the database
// carries about itself.

#include <QString>
#include <vector>

#include "platform/jet/Catalog.h"

namespace db {

// The table-version marker of the current layout, compared as a whole text.
inline const QString kVerziaTabuliek = QStringLiteral("KALVORT 2.38");

// Names of the database's own properties (all text).
inline const QString kTablesVersion = QStringLiteral("TABLES_VERSION");
inline const QString kNazovSiete = QStringLiteral("NAZOV_SIETE");
inline const QString kSkupinaObchodzkarov = QStringLiteral("SKUPINA_OBCHODZKAROV");

// The 28 tables of table version 2.38, by name in ascending order (the order
// in which a new database is created); fields and indexes in stored order.
const std::vector<jet::TableDef>& SchemaVerzie2_38();

// One table of the layout by name (exact), or nullptr.
const jet::TableDef* TabulkaSchemy(const QString& name);

}  // namespace db
