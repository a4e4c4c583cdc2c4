// Translation of the engine's SQL dialect into SQLite's. A tokenizer splits the
// text first, so literals and bracketed names are never looked into; the
// translation then works on tokens and on parenthesised groups of them.

#include <QDate>
#include <QTime>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/jet/Jet.h"
#include "platform/jet/JetInternal.h"

namespace jet {

namespace internal {

// Every part is padded with zeros to a fixed width, so for years of four digits the order of the
// texts is the order of the times. Milliseconds are dropped: 5 March 2024, 7:08:09 becomes
// 2024-03-05 07:08:09.
QString StoredDate(const QDateTime& dt) {
  const QDate d = dt.date();
  const QTime t = dt.time();
  char buf[32];
  const int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(),
                              t.minute(), t.second());
  return QString::fromLatin1(buf, n);
}

// Tells whether the bytes are exactly the form StoredDate writes and name a real date. The text
// needs no terminating zero, and out may be null when only the answer matters.
bool IsStoredDate(const char* p, int len, QDateTime* out) {
  // The length comes first; the fixed positions after it would otherwise reach beyond a shorter
  // text.
  if (len != 19 || p[4] != '-' || p[7] != '-' || p[10] != ' ' || p[13] != ':' || p[16] != ':') return false;
  // Reads a fixed number of digits. A sign or blank fails, so a part such as +3 or a blank before
  // a 3 is not accepted as a month.
  auto num = [&](int at, int digits, int* v) {
    int r = 0;
    for (int i = 0; i < digits; ++i) {
      const char c = p[at + i];
      if (c < '0' || c > '9') return false;
      r = r * 10 + (c - '0');
    }
    *v = r;
    return true;
  };
  int y, mo, d, h, mi, s;
  if (!num(0, 4, &y) || !num(5, 2, &mo) || !num(8, 2, &d) || !num(11, 2, &h) || !num(14, 2, &mi) || !num(17, 2, &s)) {
    return false;
  }
  // Only upper limits are needed for the time, as num cannot give a negative value. The upper
  // limit of the day depends on the month and follows below.
  if (mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || s > 59 || y < 100) return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // So 2000 is a leap year and 1900 is not.
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // 29 February passes in 2024, where the limit is 28 + 1, and fails in 2023.
  if (d > kDays[mo - 1] + (mo == 2 && leap ? 1 : 0)) return false;
  if (out) *out = QDateTime(QDate(y, mo, d), QTime(h, mi, s));
  return true;
}

namespace {

int ExpandYear(int y, int digits) {
  // The digits as typed decide, not the value: 29 gives 2029 and 30 gives 1930, while 0029 stays
  // the year 29.
  if (digits <= 2) return y < 30 ? 2000 + y : 1900 + y;
  return y;
}

// Reads h:m or h:m:s, with AM or PM after it if wanted, blank or no blank between. Missing seconds
// count as 0, and out is written only on success.
bool ParseTimePart(QString t, QTime* out) {
  t = t.trimmed().toUpper();
  int add = 0;
  bool ampm = false;
  if (t.endsWith(QLatin1String("AM")) || t.endsWith(QLatin1String("PM"))) {
    ampm = true;
    add = t.endsWith(QLatin1String("PM")) ? 12 : 0;
    t.chop(2);
    t = t.trimmed();
  }
  const QStringList parts = t.split(QLatin1Char(':'));
  if (parts.size() < 2 || parts.size() > 3) return false;
  int v[3] = {0, 0, 0};
  for (int i = 0; i < parts.size(); ++i) {
    bool ok = false;
    v[i] = parts[i].trimmed().toInt(&ok);
    if (!ok || parts[i].trimmed().isEmpty()) return false;
  }
  if (ampm) {
    if (v[0] < 1 || v[0] > 12) return false;
    // The remainder turns 12 into 0 before the half day is added: 12 AM gives 0, 12 PM gives 12
    // and 3 PM gives 15.
    v[0] = v[0] % 12 + add;
  }
  QTime time(v[0], v[1], v[2]);
  // Catches what the steps above let through, such as hour 24 without AM or PM, or minute 60.
  if (!time.isValid()) return false;
  *out = time;
  return true;
}

// The separator decides the order of the parts. 2024-03-05, 03-05-2024, 3/5/2024 and 5.3.2024 all
// mean 5 March 2024. Text without one of the three separators, or without exactly three parts, is
// refused.
bool ParseDatePart(const QString& d, QDate* out) {
  QChar sep;
  if (d.contains(QLatin1Char('-'))) {
    sep = QLatin1Char('-');
  } else if (d.contains(QLatin1Char('/'))) {
    sep = QLatin1Char('/');
  } else if (d.contains(QLatin1Char('.'))) {
    sep = QLatin1Char('.');
  } else {
    return false;
  }
  const QStringList p = d.split(sep);
  if (p.size() != 3) return false;
  int v[3];
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    v[i] = p[i].toInt(&ok);
    if (!ok || p[i].isEmpty()) return false;
  }
  QDate date;
  if (sep == QLatin1Char('-')) {
    // A month or day has at most two digits, so a longer first part must be the year.
    if (p[0].size() >= 3) {
      date = QDate(v[0], v[1], v[2]);  // y-m-d
    } else {
      date = QDate(ExpandYear(v[2], int(p[2].size())), v[0], v[1]);  // m-d-y
    }
  } else if (sep == QLatin1Char('/')) {
    if (p[0].size() >= 3) {
      date = QDate(v[0], v[1], v[2]);  // y/m/d
    } else {
      date = QDate(ExpandYear(v[2], int(p[2].size())), v[0], v[1]);  // m/d/y, the US order
    }
  } else {
    date = QDate(ExpandYear(v[2], int(p[2].size())), v[1], v[0]);  // d.m.y
  }
  // Refuses days that do not exist, such as 2/30/2024.
  if (!date.isValid()) return false;
  *out = date;
  return true;
}

}  // namespace

// Returns an invalid QDateTime for text that is no date. The forms are tried in a fixed order: the
// stored form, a serial number, a time alone, then a date with an optional time.
QDateTime ParseDate(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return {};
  // The stored form is by far the most common: take it without splitting.
  if (t.size() == 19) {
    QDateTime dt;
    const QByteArray l1 = t.toLatin1();
    // A miss is not yet a failure: 12/25/2024 10:15:30 is 19 characters long too and goes on to
    // the general parsing.
    if (IsStoredDate(l1.constData(), int(l1.size()), &dt)) return dt;
  }
  bool isNumber = false;
  double serial = t.toDouble(&isNumber);
  // Numbers are taken before any splitting, so 2.5 is the serial for 1900-01-01 12:00 and not a
  // date with dots. 5.3.2024 does not convert to a number and goes on.
  if (isNumber) return FromSerial(serial);
  // Split at the first blank only, so that in 3/5/2024 10:15 PM the PM stays with the time.
  const qsizetype space = t.indexOf(QLatin1Char(' '));
  QString datePart = space < 0 ? t : t.left(space);
  QString timePart = space < 0 ? QString() : t.mid(space + 1);
  // Day 0 of the serial count, kept when the text is a time alone: 10:30 becomes 1899-12-30 10:30,
  // serial 0.4375.
  QDate date(1899, 12, 30);
  QTime time(0, 0, 0);
  if (space < 0 && datePart.contains(QLatin1Char(':'))) {
    if (!ParseTimePart(datePart, &time)) return {};
    return QDateTime(date, time);
  }
  if (!ParseDatePart(datePart, &date)) return {};
  if (!timePart.trimmed().isEmpty() && !ParseTimePart(timePart, &time)) return {};
  return QDateTime(date, time);
}

// Days since 1899-12-30, with the time of day as the fraction.
double ToSerial(const QDateTime& dt) {
  const QDate base(1899, 12, 30);
  const qint64 days = base.daysTo(dt.date());
  const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
  // Before the base day the fraction still counts away from zero: 1899-12-29 06:00 is day -1 with
  // 0.25, written -1.25 and not -0.75.
  return days >= 0 ? days + frac : days - frac;
}

QDateTime FromSerial(double serial) {
  // The engine's dates run from the year 100 to the year 9999; a number
  // outside them (or no number at all) is no date, and must not reach the
  // integer conversions below, which it would overflow.
  constexpr double kPrvyDen = -657434.0;      // 100-01-01
  constexpr double kZaPoslednym = 2958466.0;  // 10000-01-01
  // The lower bound lies a whole day further down because a negative serial carries its time away
  // from zero: -657434.75 is still 100-01-01, at 18:00.
  if (!std::isfinite(serial) || serial <= kPrvyDen - 1.0 || serial >= kZaPoslednym) return {};
  const QDate base(1899, 12, 30);
  // Cutting toward zero matches ToSerial: -1.25 splits into day -1 and 0.25, which is 06:00.
  double days = std::trunc(serial);
  double frac = std::fabs(serial - days);
  // Rounding to whole seconds can reach a full day, which a QTime cannot hold: 1.999999 gives
  // 86400 here and becomes midnight of day 2.
  qint64 secs = std::llround(frac * 86400.0);
  if (secs >= 86400) {
    secs -= 86400;
    days += serial < 0 ? -1 : 1;
  }
  return QDateTime(base.addDays(qint64(days)), QTime(0, 0).addSecs(int(secs)));
}

}  // namespace internal

// Returns a complete SQL literal, quotes included. Single quotes inside are doubled, so O'Brien
// becomes 'O''Brien'.
QString Quote(const QString& text) {
  QString out;
  out.reserve(text.size() + 2);
  out += QLatin1Char('\'');
  for (QChar c : text) {
    if (c == QLatin1Char('\'')) out += QLatin1Char('\'');
    out += c;
  }
  out += QLatin1Char('\'');
  return out;
}

QString internal::QuoteName(const QString& name) {
  // Inside a quoted name SQLite reads a doubled double quote as one character, so a name holding
  // one does not end early.
  QString n = name;
  n.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + n + QLatin1Char('"');
}

namespace {

bool IsWordStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
// The dollar sign is allowed after the first character for function names such as Left$.
bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

}  // namespace

// Appends the tokens of s to out. On failure it returns false with the reason in err, if given,
// and out holds the tokens read up to there.
bool internal::Tokenize(const QString& s, std::vector<Token>* out, Error* err) {
  const qsizetype n = s.size();
  qsizetype i = 0;
  auto fail = [&](const QString& what) {
    if (err) *err = Error{kErrSyntax, QStringLiteral("Syntax error (%1) in query expression.").arg(what)};
    return false;
  };
  while (i < n) {
    const QChar c = s[i];
    if (c.isSpace()) {
      qsizetype j = i;
      while (j < n && s[j].isSpace()) ++j;
      // A run of blanks, tabs or line breaks becomes a single blank, but is kept, since the
      // translated text still needs its words apart.
      out->push_back({Tok::Space, QStringLiteral(" ")});
      i = j;
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      // Both kinds of quote make a String, as the dialect uses either for text. The token holds
      // the bare content, 'it''s' as it's; Quote doubles the quotes again on output.
      QString v;
      qsizetype j = i + 1;
      bool closed = false;
      while (j < n) {
        if (s[j] == c) {
          // The same quote twice stands for one such character inside the text; the other kind of
          // quote is ordinary text here.
          if (j + 1 < n && s[j + 1] == c) {
            v += c;
            j += 2;
            continue;
          }
          closed = true;
          ++j;
          break;
        }
        v += s[j++];
      }
      if (!closed) return fail(QStringLiteral("missing closing quote"));
      out->push_back({Tok::String, v});
      i = j;
    } else if (c == QLatin1Char('[')) {
      // The name runs to the next closing bracket and may hold blanks or keywords. As a Name it
      // never matches IsKeyword.
      qsizetype j = s.indexOf(QLatin1Char(']'), i + 1);
      if (j < 0) return fail(QStringLiteral("missing closing bracket"));
      out->push_back({Tok::Name, s.mid(i + 1, j - i - 1)});
      i = j + 1;
    } else if (c == QLatin1Char('`')) {
      qsizetype j = s.indexOf(QLatin1Char('`'), i + 1);
      if (j < 0) return fail(QStringLiteral("missing closing quote"));
      out->push_back({Tok::Name, s.mid(i + 1, j - i - 1)});
      i = j + 1;
    } else if (c == QLatin1Char('#')) {
      qsizetype j = s.indexOf(QLatin1Char('#'), i + 1);
      if (j < 0) return fail(QStringLiteral("missing closing #"));
      const QString lit = s.mid(i + 1, j - i - 1);
      // Converted already here, so the later steps see only the stored form: #3/5/2024# becomes
      // 2024-03-05 00:00:00. The delimiters are not part of the token.
      const QDateTime dt = internal::ParseDate(lit);
      if (!dt.isValid() || lit.trimmed().isEmpty()) return fail(QStringLiteral("date #%1#").arg(lit));
      out->push_back({Tok::Date, internal::StoredDate(dt)});
      i = j + 1;
    } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
      qsizetype j = i;
      while (j < n && (s[j].isDigit() || s[j] == QLatin1Char('.'))) ++j;
      if (j < n && (s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E'))) {
        // Looks ahead before taking the exponent. 1e-3 is one number, while 2e without a digit
        // after it stays the number 2 followed by the word e.
        qsizetype k = j + 1;
        if (k < n && (s[k] == QLatin1Char('+') || s[k] == QLatin1Char('-'))) ++k;
        if (k < n && s[k].isDigit()) {
          j = k;
          while (j < n && s[j].isDigit()) ++j;
        }
      }
      out->push_back({Tok::Number, s.mid(i, j - i)});
      i = j;
    } else if (IsWordStart(c)) {
      qsizetype j = i;
      while (j < n && IsWordChar(s[j])) ++j;
      out->push_back({Tok::Word, s.mid(i, j - i)});
      i = j;
    } else if (c == QLatin1Char('?')) {
      out->push_back({Tok::Param, QStringLiteral("?")});
      ++i;
    } else if (c == QLatin1Char('(')) {
      out->push_back({Tok::LParen, QStringLiteral("(")});
      ++i;
    } else if (c == QLatin1Char(')')) {
      out->push_back({Tok::RParen, QStringLiteral(")")});
      ++i;
    } else if (c == QLatin1Char(',')) {
      out->push_back({Tok::Comma, QStringLiteral(",")});
      ++i;
    } else if (c == QLatin1Char('&')) {
      // Has a kind of its own because Level must regroup what stands around it into a function
      // call.
      out->push_back({Tok::Amp, QStringLiteral("&")});
      ++i;
    } else if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=') || c == QLatin1Char('!')) {
      // Takes a second character where it belongs to the operator, so that <=, >=, <> and != stay
      // in one piece.
      qsizetype j = i + 1;
      if (j < n && (s[j] == QLatin1Char('=') || s[j] == QLatin1Char('>'))) ++j;
      out->push_back({Tok::Op, s.mid(i, j - i)});
      i = j;
    } else if (c == QLatin1Char('\\')) {
      // Kept as a token so that the translation can refuse it with a message; SQLite has no such
      // operator.
      out->push_back({Tok::Op, QStringLiteral("\\")});
      ++i;
    } else {
      // Whatever is left goes through one character at a time, among it the arithmetic signs, the
      // dot and the semicolon.
      out->push_back({Tok::Other, QString(c)});
      ++i;
    }
  }
  return true;
}

// Only plain words match, in either case of letters. A bracketed [Select] or a quoted text has
// another kind and is left alone.
bool internal::IsKeyword(const Token& t, const char* kw) {
  return t.kind == Tok::Word && t.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
}

namespace {

using internal::IsKeyword;
using internal::Tok;
using internal::Token;
using internal::Tokenize;

// Words that end an operand of '&': it binds more loosely than arithmetic and
// more tightly than comparison and logic.
bool EndsOperand(const Token& t) {
  static const char* const kWords[] = {
      "SELECT", "FROM",  "WHERE", "AND",     "OR",    "NOT",    "XOR",    "AS",     "ON",     "JOIN",     "INNER",
      "LEFT",   "RIGHT", "OUTER", "ORDER",   "GROUP", "BY",     "HAVING", "SET",    "VALUES", "INTO",     "UNION",
      "LIKE",   "IS",    "IN",    "BETWEEN", "WHEN",  "THEN",   "ELSE",   "END",    "CASE",   "DISTINCT", "ASC",
      "DESC",   "LIMIT", "EQV",   "IMP",     "ALL",   "EXISTS", "UPDATE", "DELETE", "INSERT", "TOP"};
  // Comparison ends an operand, so a & b = c compares jetcat(a, b) with c. Arithmetic signs are of
  // kind Other and stay inside it.
  if (t.kind == Tok::Comma || t.kind == Tok::Op) return true;
  if (t.kind == Tok::Other && t.text == QLatin1String(";")) return true;
  if (t.kind != Tok::Word) return false;
  for (const char* w : kWords) {
    if (IsKeyword(t, w)) return true;
  }
  return false;
}

// A node: one token, or a parenthesised group of nodes.
struct Node {
  // Left at its default for a group, so test group before reading it.
  Token tok;
  // The parentheses are not stored among them; Emit writes them back around the group.
  std::vector<Node> kids;
  bool group = false;
};

// Nests the flat token list by its parentheses: a(b(c)) becomes a and a group that holds b and
// another group. The calls share the index i, so each goes on where the inner one stopped. The
// flag inner tells whether a closing parenthesis is expected.
bool BuildTree(const std::vector<Token>& toks, size_t* i, std::vector<Node>* out, bool inner, Error* err) {
  while (*i < toks.size()) {
    const Token& t = toks[*i];
    if (t.kind == Tok::RParen) {
      if (!inner) {
        if (err) *err = Error{kErrSyntax, QStringLiteral("Syntax error (extra ')') in query expression.")};
        return false;
      }
      // The inner call consumes its own closing parenthesis, so the caller goes on behind the
      // group.
      ++*i;
      return true;
    }
    ++*i;
    if (t.kind == Tok::LParen) {
      Node g;
      g.group = true;
      if (!BuildTree(toks, i, &g.kids, true, err)) return false;
      out->push_back(std::move(g));
    } else {
      out->push_back(Node{t, {}, false});
    }
  }
  // The tokens ran out inside a group. At the outermost level the same end is the normal one.
  if (inner) {
    if (err) *err = Error{kErrSyntax, QStringLiteral("Syntax error (missing ')') in query expression.")};
    return false;
  }
  return true;
}

// Writes the tree as SQLite text. Level handles one depth of parentheses and calls Emit for its
// nodes; Emit calls Level for a group, so a subquery gets its own treatment of TOP and &. The
// first failure stops the whole translation.
class Translator {
 public:
  explicit Translator(Error* err) : err_(err) {}

  // Works in three passes: copy the nodes while taking out what SQLite does not know, decide where
  // LIMIT clauses go, then write the text and turn & into calls. The later passes use indices into
  // the copy, not into nodes.
  bool Level(const std::vector<Node>& nodes, QString* out) {
    // SELECT ... TOP n: drop "TOP n" and give that SELECT a LIMIT at its end.
    std::vector<Node> work;
    work.reserve(nodes.size());
    struct Limit {
      size_t selectAt;
      QString n;
    };
    std::vector<Limit> limits;
    for (size_t i = 0; i < nodes.size(); ++i) {
      const Node& nd = nodes[i];
      if (!nd.group && IsKeyword(nd.tok, "DISTINCTROW")) continue;  // one table: the same rows
      if (!nd.group && IsKeyword(nd.tok, "DELETE")) {
        // DELETE * FROM t, DELETE t.* FROM t -> DELETE FROM t
        size_t j = i + 1;
        while (j < nodes.size() && !(!nodes[j].group && IsKeyword(nodes[j].tok, "FROM"))) ++j;
        work.push_back(nd);
        // Without a FROM at this level nothing is skipped, so the words after DELETE in ON DELETE
        // CASCADE survive.
        if (j < nodes.size()) {
          work.push_back(Node{{Tok::Space, QStringLiteral(" ")}, {}, false});
          // One before FROM, because the loop's own step then lands on it. The blank pushed above
          // replaces those that were skipped.
          i = j - 1;
        }
        continue;
      }
      if (!nd.group && IsKeyword(nd.tok, "TOP")) {
        size_t j = i + 1;
        while (j < nodes.size() && !nodes[j].group && nodes[j].tok.kind == Tok::Space) ++j;
        // TOP counts as the clause only with a number after it; otherwise it is copied like any
        // other word, such as a column of that name.
        if (j < nodes.size() && !nodes[j].group && nodes[j].tok.kind == Tok::Number) {
          size_t k = j + 1;
          while (k < nodes.size() && !nodes[k].group && nodes[k].tok.kind == Tok::Space) ++k;
          if (k < nodes.size() && !nodes[k].group && IsKeyword(nodes[k].tok, "PERCENT")) {
            return Fail(QStringLiteral("TOP n PERCENT is not supported"));
          }
          // Searches back in the copy for the nearest SELECT, past words such as DISTINCT. The
          // index ends one behind the SELECT, hence sel - 1 below, and 0 means there is none.
          size_t sel = work.size();
          while (sel > 0 && !(!work[sel - 1].group && IsKeyword(work[sel - 1].tok, "SELECT"))) --sel;
          if (sel == 0) return Fail(QStringLiteral("TOP without SELECT"));
          limits.push_back({sel - 1, nodes[j].tok.text});
          // Continues behind the number, so neither TOP nor its count reaches the copy.
          i = j;
          continue;
        }
      }
      work.push_back(nd);
    }
    // Text put in front of node k: LIMIT clauses and subquery brackets.
    std::vector<QString> ins(work.size() + 1);
    auto isCompound = [&](size_t k) {
      return !work[k].group && (IsKeyword(work[k].tok, "UNION") || IsKeyword(work[k].tok, "INTERSECT") ||
                                IsKeyword(work[k].tok, "EXCEPT"));
    };
    // SELECT TOP 5 a FROM t ORDER BY a becomes SELECT a FROM t ORDER BY a LIMIT 5. The clause goes
    // to the end of that SELECT, which is the next compound word or the end of this level.
    for (const Limit& l : limits) {
      size_t end = work.size();
      for (size_t k = l.selectAt + 1; k < work.size(); ++k) {
        if (isCompound(k)) {
          end = k;
          break;
        }
      }
      bool inCompound = end < work.size();
      // A SELECT that comes last in a compound has no such word after it, so the words before it
      // are checked too. A plain LIMIT there would limit the whole compound and not this one
      // SELECT.
      for (size_t k = 0; k < l.selectAt; ++k) {
        if (isCompound(k)) inCompound = true;
      }
      if (inCompound) {
        // A limited SELECT inside a compound becomes a subquery of its own.
        ins[l.selectAt] += QStringLiteral("SELECT * FROM (");
        ins[end] = QStringLiteral(" LIMIT ") + l.n + QStringLiteral(") ") + ins[end];
      } else {
        // With TOP 5 this puts LIMIT 5 behind the last node of the level, after any ORDER BY,
        // where SQLite expects it.
        ins[end] = QStringLiteral(" LIMIT ") + l.n + ins[end];
      }
    }
    // Runs of operands joined by '&' become jetcat(a, b, ...).
    size_t i = 0;
    while (i < work.size()) {
      *out += ins[i];
      if (!work[i].group && EndsOperand(work[i].tok) && !IsFunctionName(work, i)) {
        if (!Emit(work[i], out)) return false;
        ++i;
        continue;
      }
      size_t j = i;
      bool hasAmp = false;
      // Extends the run to the next word or operator that ends an operand. Groups always belong to
      // the run, whatever they contain.
      while (j < work.size() && (work[j].group || !EndsOperand(work[j].tok) || IsFunctionName(work, j))) {
        if (!work[j].group && work[j].tok.kind == Tok::Amp) hasAmp = true;
        ++j;
      }
      if (hasAmp) {
        // All operands of a run go into one call: a & ' ' & b becomes jetcat(a, ' ', b). Each is
        // built up on its own first, because the call's name must stand before the first.
        QString operand;
        QStringList operands;
        for (size_t k = i; k < j; ++k) {
          if (!work[k].group && work[k].tok.kind == Tok::Amp) {
            // Refuses a leading & and two in a row; the test after the loop refuses a trailing
            // one.
            if (operand.trimmed().isEmpty()) return Fail(QStringLiteral("operand of &"));
            operands << operand.trimmed();
            operand.clear();
            continue;
          }
          if (!Emit(work[k], &operand)) return false;
        }
        if (operand.trimmed().isEmpty()) return Fail(QStringLiteral("operand of &"));
        operands << operand.trimmed();
        *out += QStringLiteral(" jetcat(") + operands.join(QStringLiteral(", ")) + QStringLiteral(") ");
      } else {
        for (size_t k = i; k < j; ++k) {
          if (!Emit(work[k], out)) return false;
        }
      }
      i = j;
    }
    *out += ins[work.size()];
    return true;
  }

 private:
  // Left( and Right( call functions; LEFT JOIN does not.
  static bool IsFunctionName(const std::vector<Node>& work, size_t i) {
    if (work[i].group || !(IsKeyword(work[i].tok, "LEFT") || IsKeyword(work[i].tok, "RIGHT"))) return false;
    size_t j = i + 1;
    while (j < work.size() && !work[j].group && work[j].tok.kind == Tok::Space) ++j;
    return j < work.size() && work[j].group;
  }

  bool Fail(const QString& what) {
    if (err_) *err_ = Error{kErrSyntax, QStringLiteral("Syntax error (%1) in query expression.").arg(what)};
    return false;
  }

  bool Emit(const Node& nd, QString* out) {
    if (nd.group) {
      *out += QLatin1Char('(');
      // A group is a level of its own, so a TOP or & inside it does not affect the text around it.
      if (!Level(nd.kids, out)) return false;
      *out += QLatin1Char(')');
      return true;
    }
    const Token& t = nd.tok;
    switch (t.kind) {
      case Tok::String:
        *out += Quote(t.text);
        return true;
      // The text comes from StoredDate and holds digits and separators alone, so there is no quote
      // to double.
      case Tok::Date:
        *out += QLatin1Char('\'') + t.text + QLatin1Char('\'');
        return true;
      case Tok::Name:
        *out += internal::QuoteName(t.text);
        return true;
      case Tok::Word:
        // The dialect's True is -1, so x = True becomes x = -1. A bracketed [True] is a Name and
        // remains a column.
        if (IsKeyword(t, "True")) {
          *out += QStringLiteral("-1");
        } else if (IsKeyword(t, "False")) {
          *out += QStringLiteral("0");
        } else if (IsKeyword(t, "Mod")) {
          *out += QStringLiteral("%");
        } else if (IsKeyword(t, "IsNull")) {
          *out += QStringLiteral("jetisnull");  // ISNULL is an operator in SQLite
        } else {
          *out += t.text;
        }
        return true;
      case Tok::Op:
        if (t.text == QLatin1String("\\")) return Fail(QStringLiteral("operator \\"));
        *out += t.text;
        return true;
      case Tok::Amp:
        // Level takes out every & while it splits a run into operands, so none is passed on to
        // here by it.
        return Fail(QStringLiteral("operand of &"));
      default:
        // The engine has no comments: a--1 is a - (-1). Keep SQLite from
        // reading "--" or "/*" as the start of one.
        if ((t.text == QLatin1String("-") && out->endsWith(QLatin1Char('-'))) ||
            (t.text == QLatin1String("*") && out->endsWith(QLatin1Char('/')))) {
          *out += QLatin1Char(' ');
        }
        *out += t.text;
        return true;
    }
  }

  Error* err_;
};

}  // namespace

// Turns one statement of the dialect into SQLite's: tokens, then renamed words, then the tree,
// then the text. Returns false with the reason in error, which may be null, and leaves sqliteSql
// untouched in that case.
bool TranslateSql(const QString& jetSql, QString* sqliteSql, Error* error) {
  std::vector<Token> toks;
  Error local;
  // Gives the steps below a place for their message even when the caller wants none.
  Error* err = error ? error : &local;
  *err = Error{};
  if (!Tokenize(jetSql, &toks, err)) return false;
  // A word right after '.' or before '(' is a name, never True/False/Mod:
  // mark it by turning it into a bare word that Emit passes through.
  for (size_t k = 0; k < toks.size(); ++k) {
    if (toks[k].kind != Tok::Word) continue;
    // The dot must stand directly before the word. In t.Mod the word becomes Other, a kind
    // IsKeyword never matches, so it is written as it is and not as %.
    if (k > 0 && toks[k - 1].kind == Tok::Other && toks[k - 1].text == QLatin1String(".")) {
      toks[k].kind = Tok::Other;
    }
  }
  // Left( and Right( are function calls; SQLite reads LEFT and RIGHT as join
  // words, so the functions go by other names.
  for (size_t k = 0; k < toks.size(); ++k) {
    if (toks[k].kind != Tok::Word) continue;
    // Done before the LEFT and RIGHT test, so that Left$(x, 2) also ends up as jetleft(x, 2).
    if (toks[k].text.endsWith(QLatin1Char('$')) && k + 1 < toks.size() && toks[k + 1].kind == Tok::LParen) {
      toks[k].text.chop(1);  // Left$(...) is Left(...) returning text
    }
    const bool left = IsKeyword(toks[k], "LEFT"), right = IsKeyword(toks[k], "RIGHT");
    if (!left && !right) continue;
    size_t j = k + 1;
    while (j < toks.size() && toks[j].kind == Tok::Space) ++j;
    // In LEFT JOIN (a INNER JOIN b ...) the next token after LEFT is JOIN, so the join word keeps
    // its name.
    if (j < toks.size() && toks[j].kind == Tok::LParen)
      toks[k].text = left ? QStringLiteral("jetleft") : QStringLiteral("jetright");
  }
  std::vector<Node> tree;
  size_t i = 0;
  if (!BuildTree(toks, &i, &tree, false, err)) return false;
  QString out;
  out.reserve(jetSql.size() + 16);
  Translator tr(err);
  if (!tr.Level(tree, &out)) return false;
  *sqliteSql = out.trimmed();
  return true;
}

}  // namespace jet
