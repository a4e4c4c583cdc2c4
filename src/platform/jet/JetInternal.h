#pragma once

// Pieces shared by the files of the database layer.

#include <QDateTime>
#include <QString>
#include <vector>

struct sqlite3;

namespace jet {
struct Error;
}

namespace jet::internal {

// The engine's SQL text split into tokens: literals and [names] are whole
// tokens and never looked into; every run of blanks is one Space token.
enum class Tok { Space, Word, Name, String, Number, Date, Param, LParen, RParen, Comma, Amp, Op, Other };
struct Token {
  Tok kind;
  QString text;  // as written, except: Name = the name, String = the value, Date = the stored form
};
// False with *err set (3075) for an unterminated literal or bracket or a bad date.
bool Tokenize(const QString& sql, std::vector<Token>* out, Error* err);
// A word token that is the keyword, in any letter case.
bool IsKeyword(const Token& t, const char* kw);

// A name quoted for SQLite text: "my ""name""" for my "name".
QString QuoteName(const QString& name);

// "YYYY-MM-DD HH:MM:SS", the stored form of a date.
QString StoredDate(const QDateTime& dt);
// Reads the stored form, the engine's literal forms (y-m-d, m/d/y, with or
// without a time, a time alone on 1899-12-30) and numbers of days since
// 1899-12-30. Returns an invalid QDateTime when the text is no date.
QDateTime ParseDate(const QString& text);
// True when the UTF-8 text is exactly a valid stored date; fills *out when given.
bool IsStoredDate(const char* text, int len, QDateTime* out = nullptr);
// Days since 1899-12-30 (the engine's serial date) and back.
double ToSerial(const QDateTime& dt);
QDateTime FromSerial(double serial);

// Registers the collation JETTEXT, like() and the engine's functions on a
// connection. The collation's order reads *order (changed when the
// database's locale is known).
void RegisterFunctions(sqlite3* db, const int* sortOrder);

}  // namespace jet::internal
