#pragma once

// Table, field and index definitions as the engine's schema operations take
// and report them. The database layer owns these; the storage subsystem fills
// them with the system's schema.

#include <QString>
#include <QStringList>
#include <vector>

namespace jet {

// Field types with the engine's type codes.
enum class FieldType : int {
  Boolean = 1,
  Byte = 2,
  Integer = 3,
  Long = 4,
  Currency = 5,
  Single = 6,
  Double = 7,
  Date = 8,
  Text = 10,
  LongBinary = 11,
  Memo = 12,
};

struct FieldDef {
  QString name;
  FieldType type = FieldType::Text;
  int size = 0;  // characters, for Text; 0 otherwise
  bool required = false;
  bool allowZeroLength = false;  // Text and Memo: the empty text is accepted
};

struct IndexDef {
  QString name;  // local to its table
  QStringList fields;
  bool primary = false;
  bool unique = false;
  bool ignoreNulls = false;
};

struct TableDef {
  QString name;
  std::vector<FieldDef> fields;  // in stored order
  std::vector<IndexDef> indexes;
};

}  // namespace jet
