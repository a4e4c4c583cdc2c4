#pragma once

// The fifteen steps of the table-version upgrade chain. Each brings the
// database from one version marker to the next as one transaction; the driver
// (KonvertujDatabazu) calls a step only when TABLES_VERSION reads exactly the
// step's source marker. A step returns true when it committed; on failure it
// has rolled back, shown the error and recorded it (NastavChybuDatabazy).

namespace jet {
class Database;
}

namespace db {

bool KonvertujNaVerziu2_1(jet::Database& db);   // 2.0 -> 2.1
bool KonvertujNaVerziu2_3(jet::Database& db);   // 2.1 -> 2.3
bool KonvertujNaVerziu2_5(jet::Database& db);   // 2.3 -> 2.5
bool KonvertujNaVerziu2_10(jet::Database& db);  // 2.5 -> 2.10
bool KonvertujNaVerziu2_11(jet::Database& db);  // 2.10 -> 2.11
bool KonvertujNaVerziu2_15(jet::Database& db);  // 2.11 -> 2.15
bool KonvertujNaVerziu2_16(jet::Database& db);  // 2.15 -> 2.16
bool KonvertujNaVerziu2_17(jet::Database& db);  // 2.16 -> 2.17
bool KonvertujNaVerziu2_19(jet::Database& db);  // 2.17 -> 2.19
bool KonvertujNaVerziu2_21(jet::Database& db);  // 2.19 -> 2.21
bool KonvertujNaVerziu2_22(jet::Database& db);  // 2.21 -> 2.22
bool KonvertujNaVerziu2_23(jet::Database& db);  // 2.22 -> 2.23
bool KonvertujNaVerziu2_24(jet::Database& db);  // 2.23 -> 2.24
bool KonvertujNaVerziu2_35(jet::Database& db);  // 2.24 -> 2.35
bool KonvertujNaVerziu2_38(jet::Database& db);  // 2.35 -> 2.38

}  // namespace db
