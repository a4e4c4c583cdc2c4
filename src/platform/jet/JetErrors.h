#pragma once

// Error numbers of the database layer. They are the numbers the engine of the
// original workstation reported for the same failures, because the program's
// own code tests some of them (a duplicate key, a missing property) and shows
// number and description to the user.
//
// | number | when                                                              |
// |--------|-------------------------------------------------------------------|
// | 3010   | a table of that name already exists                               |
// | 3020   | Update/CancelUpdate/setField without AddNew or Edit               |
// | 3021   | no current record (recordset at BOF/EOF, Edit/Delete without row) |
// | 3022   | duplicate value in a unique index or primary key                  |
// | 3024   | the database file does not exist                                  |
// | 3026   | the disk is full (SQLite's words follow)                          |
// | 3027   | the recordset, object or database file cannot be updated (read-only) |
// | 3034   | commit or rollback without a transaction                          |
// | 3045   | the file is already in use (opened exclusively elsewhere)         |
// | 3049   | the file cannot be read or written (I/O error, damaged file)      |
// | 3051   | the file cannot be opened (permission denied, missing folder)     |
// | 3058   | a field of the primary key is Null                                |
// | 3061   | too few parameters: an unknown name in an expression              |
// | 3075   | syntax error in an expression (translation failed)                |
// | 3078   | the statement names a table or query that does not exist          |
// | 3085   | unknown function, or a function called with a wrong argument count |
// | 3163   | a Text value is longer than the field's size                      |
// | 3167   | the current row was deleted through this recordset                |
// | 3191   | a field of that name is defined twice / already exists            |
// | 3204   | CreateDatabase / CompactTo on a path that already exists          |
// | 3219   | OpenRecordset on a statement that is not a query                  |
// | 3251   | operation not supported (e.g. a schema statement's counter field) |
// | 3259   | a schema statement names an unknown field type                    |
// | 3265   | item not found in this collection (table, field, index, column)   |
// | 3270   | property not found                                                |
// | 3280   | a field that is part of an index cannot be deleted                |
// | 3283   | the table already has a primary index                             |
// | 3284   | an index of that name already exists                              |
// | 3289-3295 | syntax error in a schema statement: 3289 CONSTRAINT clause,    |
// |        | 3290 CREATE TABLE, 3291 CREATE INDEX, 3292 field definition,       |
// |        | 3293 ALTER TABLE, 3295 DROP TABLE or DROP INDEX                    |
// | 3314   | a Required field is Null                                          |
// | 3315   | a field that does not allow zero length got the empty text        |
// | 3343   | the file is not a database of this layer (unrecognised format)    |
// | 3349   | a number does not fit the field (Byte 0-255, Integer, Long)       |
// | 3367   | an object of that name already exists in the collection           |
// | 3420   | the connection or recordset is closed ("Object invalid ...")      |
// | 3421   | a value cannot be converted to the field's type                   |
// | 3464   | a function got an argument of the wrong type (CLng('x'), Year(5x))|
// | 5, 6, 94 | Jet/VBA function errors: bad argument, overflow, use of Null    |
// | 3000   | any other engine failure; the description is the engine's text   |
// | 3001   | invalid argument (e.g. an empty name)                             |
// | 3999   | injected failure (the "fail the i-th call" test seam)             |

namespace jet {

enum ErrorNumber : int {
  kErrNone = 0,
  kErrReserved = 3000,
  kErrInvalidArgument = 3001,
  kErrTableExists = 3010,
  kErrUpdateWithoutEdit = 3020,
  kErrNoCurrentRecord = 3021,
  kErrDuplicateKey = 3022,
  kErrFileNotFound = 3024,
  kErrDiskFull = 3026,
  kErrNotUpdatable = 3027,
  kErrNoTransaction = 3034,
  kErrFileInUse = 3045,
  kErrCannotOpen = 3049,
  kErrNoPermission = 3051,
  kErrPrimaryKeyNull = 3058,
  kErrTooFewParameters = 3061,
  kErrSyntax = 3075,
  kErrTableNotFound = 3078,
  kErrUndefinedFunction = 3085,
  kErrFieldTooSmall = 3163,
  kErrRecordDeleted = 3167,
  kErrDuplicateField = 3191,
  kErrDatabaseExists = 3204,
  kErrNotAQuery = 3219,
  kErrNotSupported = 3251,
  kErrInvalidFieldType = 3259,
  kErrItemNotFound = 3265,
  kErrPropertyNotFound = 3270,
  kErrFieldInIndex = 3280,
  kErrPrimaryExists = 3283,
  kErrIndexExists = 3284,
  kErrConstraintSyntax = 3289,
  kErrCreateTableSyntax = 3290,
  kErrCreateIndexSyntax = 3291,
  kErrFieldSyntax = 3292,
  kErrAlterTableSyntax = 3293,
  kErrDropSyntax = 3295,
  kErrRequiredNull = 3314,
  kErrZeroLength = 3315,
  kErrUnrecognizedFormat = 3343,
  kErrNumericOverflow = 3349,
  kErrNameExists = 3367,
  kErrObjectClosed = 3420,
  kErrConversion = 3421,
  kErrTypeMismatch = 3464,
  kErrInjected = 3999,
};

}  // namespace jet
