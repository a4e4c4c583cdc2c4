// The collation, LIKE and the engine's functions as SQLite functions.

#include <sqlite3.h>

#include <QDate>
#include <QTime>
#include <cmath>

#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/Numeric.h"
#include "platform/jet/JetInternal.h"
#include "platform/jet/JetText.h"

namespace jet::internal {

namespace {

// The text has to be fetched before its size, since the fetch may convert the value to UTF-16. The
// size is in bytes, hence the halving. Null gives an empty string, so callers that must tell Null
// from empty text ask IsNull first.
QString ArgText(sqlite3_value* v) {
  const void* p = sqlite3_value_text16(v);
  if (!p) return {};
  return QString(static_cast<const QChar*>(p), sqlite3_value_bytes16(v) / 2);
}

bool IsNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

// SQLITE_TRANSIENT makes SQLite copy the text at once; the string is often a temporary that is
// gone when the function returns. An empty string comes out as empty text, not as Null.
void ResultText(sqlite3_context* ctx, const QString& s) {
  sqlite3_result_text16(ctx, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
}

// SQLite passes on only a text from a failed function, so the error number travels inside it, as
// in "jet:6:Overflow". Whoever reads the message depends on this form.
void ResultError(sqlite3_context* ctx, int number, const QString& text) {
  const QByteArray msg = QStringLiteral("jet:%1:%2").arg(number).arg(text).toUtf8();
  sqlite3_result_error(ctx, msg.constData(), int(msg.size()));
}

void TypeMismatch(sqlite3_context* ctx) {
  ResultError(ctx, 3464, QStringLiteral("Data type mismatch in criteria expression."));
}

// A date argument: the stored text, another date text or a serial number.
QDateTime ArgDate(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      return FromSerial(sqlite3_value_double(v));
    case SQLITE_TEXT: {
      QDateTime dt;
      // The stored form is tried first; ParseDate handles other spellings only when that fails.
      if (IsStoredDate(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v), &dt)) return dt;
      return ParseDate(ArgText(v));
    }
    default:
      // Null and binary values give an invalid date. The callers test isValid and choose between
      // an error and Null.
      return {};
  }
}

// The result is 0 when ok is false, so the number means nothing until ok has been checked. Text
// counts as a number only if IsNumeric accepts all of it.
double ArgNumber(sqlite3_value* v, bool* ok) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      *ok = true;
      return sqlite3_value_double(v);
    case SQLITE_TEXT: {
      const QString t = ArgText(v);
      *ok = platform::IsNumeric(t);
      return *ok ? platform::ToNumber(t) : 0;
    }
    default:
      *ok = false;
      return 0;
  }
}

// order points to the int handed to RegisterFunctions and is read anew at each comparison. The two
// lengths are bytes of UTF-8, as the collation is registered with that encoding.
int CollateJetText(void* order, int aLen, const void* a, int bLen, const void* b) {
  return CompareText(static_cast<SortOrder>(*static_cast<const int*>(order)), static_cast<const char*>(a), aLen,
                     static_cast<const char*>(b), bLen);
}

// The folded pattern of a LIKE. An escape character makes the next pattern
// character a literal.
std::u32string LikePattern(int argc, sqlite3_value** argv) {
  const char* utf8 = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));  // text first, then its size
  std::u32string pattern = FoldedUtf8(utf8, sqlite3_value_bytes(argv[0]));
  if (argc == 3 && !IsNull(argv[2])) {
    const char* e = reinterpret_cast<const char*>(sqlite3_value_text(argv[2]));
    const std::u32string esc = FoldedUtf8(e, sqlite3_value_bytes(argv[2]));
    // An escape that does not fold to exactly one character is ignored, and the pattern is used as
    // it stands.
    if (esc.size() == 1) {
      std::u32string p;
      for (size_t i = 0; i < pattern.size(); ++i) {
        // Pattern and escape are both folded, so they can be compared directly. With the escape
        // "!", the pattern "50!%" becomes "50", kLikeLiteral, "%", and the percent sign stands for
        // itself. In "!!" the second mark becomes the literal. An escape at the very end has
        // nothing to act on and stays an ordinary character.
        if (pattern[i] == esc[0] && i + 1 < pattern.size()) {
          p += kLikeLiteral;
          ++i;
        }
        p += pattern[i];
      }
      pattern = std::move(p);
    }
  }
  return pattern;
}

// Passed to SQLite with the cached pattern, which calls it when it lets the pattern go.
void DeletePattern(void* p) { delete static_cast<std::u32string*>(p); }

// like(pattern, text [, escape]). A statement's pattern is folded once and
// kept with the statement while the pattern stays the same.
void FnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (IsNull(argv[0]) || IsNull(argv[1])) return sqlite3_result_null(ctx);
  // Only the form without an escape is cached. The data is tied to argument 0 alone, and with an
  // escape the folded pattern would depend on argument 2 as well.
  const auto* pattern = static_cast<const std::u32string*>(argc == 2 ? sqlite3_get_auxdata(ctx, 0) : nullptr);
  std::u32string local;
  if (!pattern) {
    local = LikePattern(argc, argv);
    // The pointer goes to the local copy and not to the cached one, since SQLite may delete the
    // cached one as early as within sqlite3_set_auxdata.
    pattern = &local;
    if (argc == 2) sqlite3_set_auxdata(ctx, 0, new std::u32string(local), &DeletePattern);
  }
  // Keeps its memory from row to row, which saves an allocation for each text compared. Being per
  // thread, it is not shared between connections used on different threads.
  thread_local std::u32string text;
  const char* utf8 = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
  FoldUtf8Into(utf8, sqlite3_value_bytes(argv[1]), &text);
  sqlite3_result_int(ctx, LikeMatchFolded(*pattern, text) ? 1 : 0);
}

// a & b: Null counts as the empty text; only when every operand is Null is
// the result Null.
void FnCat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  QString out;
  bool allNull = true;
  for (int i = 0; i < argc; ++i) {
    if (IsNull(argv[i])) continue;
    allNull = false;
    if (sqlite3_value_type(argv[i]) == SQLITE_FLOAT) {
      // Fifteen significant digits hide the rounding noise of a double: 0.1 + 0.2 is joined as
      // "0.3". A whole value such as 2.0 becomes "2", where SQLite's own conversion would write
      // "2.0".
      out += QString::number(sqlite3_value_double(argv[i]), 'g', 15);
    } else {
      out += ArgText(argv[i]);
    }
  }
  if (allNull) return sqlite3_result_null(ctx);
  ResultText(ctx, out);
}

// Used as a template argument, so that each one-argument function (Year, Month and so on) gets a
// plain function pointer of its own for the table in RegisterFunctions.
enum class Part { Year, Month, Day, Hour, Minute, Second, Weekday };

template <Part P>
void FnDatePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  const QDateTime d = ArgDate(argv[0]);
  // Text that is no date is an error here, unlike Null, which simply passes through.
  if (!d.isValid()) return TypeMismatch(ctx);
  int v = 0;
  switch (P) {
    case Part::Year:
      v = d.date().year();
      break;
    case Part::Month:
      v = d.date().month();
      break;
    case Part::Day:
      v = d.date().day();
      break;
    case Part::Hour:
      v = d.time().hour();
      break;
    case Part::Minute:
      v = d.time().minute();
      break;
    case Part::Second:
      v = d.time().second();
      break;
    case Part::Weekday:
      // Qt counts Monday as 1 and Sunday as 7. The remainder turns Sunday into 0 and the added 1
      // shifts all: Sunday 1, Monday 2, Saturday 7.
      v = d.date().dayOfWeek() % 7 + 1;
      break;  // Sunday = 1
  }
  sqlite3_result_int(ctx, v);
}

void FnNow(sqlite3_context* ctx, int, sqlite3_value**) {
  // The clock is read once, so date and time belong to the same moment even around midnight. The
  // time is rebuilt from hour, minute and second to drop the milliseconds.
  const QDateTime n = platform::Now();
  ResultText(ctx, StoredDate(QDateTime(n.date(), QTime(n.time().hour(), n.time().minute(), n.time().second()))));
}
void FnDate(sqlite3_context* ctx, int, sqlite3_value**) {
  ResultText(ctx, StoredDate(QDateTime(platform::Today(), QTime(0, 0))));
}
void FnTime(sqlite3_context* ctx, int, sqlite3_value**) {
  const QTime t = platform::Now().time();
  // 30 December 1899 is day zero of the serial dates, so a value on that day stands for a time
  // alone. TimeValue and TimeSerial use the same day.
  ResultText(ctx, StoredDate(QDateTime(QDate(1899, 12, 30), QTime(t.hour(), t.minute(), t.second()))));
}

void FnCDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  const QDateTime d = ArgDate(argv[0]);
  if (!d.isValid()) return TypeMismatch(ctx);
  ResultText(ctx, StoredDate(d));
}

// The stored form of a date value, or Null when it is none (used by the
// field checks: no error).
void FnStoredDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  if (sqlite3_value_type(argv[0]) == SQLITE_TEXT &&
      IsStoredDate(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])), sqlite3_value_bytes(argv[0]))) {
    return sqlite3_result_value(ctx, argv[0]);  // already in the stored form
  }
  const QDateTime d = ArgDate(argv[0]);
  // This is the difference from CDate: a value that is no date gives Null and the statement goes
  // on.
  if (!d.isValid()) return sqlite3_result_null(ctx);
  ResultText(ctx, StoredDate(d));
}

void FnDateValue(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  const QDateTime d = ArgDate(argv[0]);
  if (!d.isValid()) return TypeMismatch(ctx);
  ResultText(ctx, StoredDate(QDateTime(d.date(), QTime(0, 0))));
}

void FnTimeValue(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  const QDateTime d = ArgDate(argv[0]);
  if (!d.isValid()) return TypeMismatch(ctx);
  ResultText(ctx, StoredDate(QDateTime(QDate(1899, 12, 30), d.time())));
}

void FnDateSerial(sqlite3_context* ctx, int, sqlite3_value** argv) {
  for (int i = 0; i < 3; ++i) {
    if (IsNull(argv[i])) return sqlite3_result_null(ctx);
  }
  int y = sqlite3_value_int(argv[0]), m = sqlite3_value_int(argv[1]), d = sqlite3_value_int(argv[2]);
  // Years of one or two digits are placed in a century: 29 becomes 2029, 30 becomes 1930. From 100
  // on the year is taken as written.
  if (y >= 0 && y < 30) y += 2000;
  if (y >= 30 && y < 100) y += 1900;
  // Counting from 1 January lets month and day run over: (2024, 14, 1) is 1 February 2025, and
  // (2024, 3, 0) is 29 February 2024. The months are added first, while the day is still 1 and
  // exists in every month.
  const QDate date = QDate(y, 1, 1).addMonths(m - 1).addDays(d - 1);
  if (!date.isValid()) return TypeMismatch(ctx);
  ResultText(ctx, StoredDate(QDateTime(date, QTime(0, 0))));
}

void FnTimeSerial(sqlite3_context* ctx, int, sqlite3_value** argv) {
  for (int i = 0; i < 3; ++i) {
    if (IsNull(argv[i])) return sqlite3_result_null(ctx);
  }
  // The parts are summed as seconds, so they may exceed their usual range: (1, 90, 0) is 3600 +
  // 5400 = 9000 seconds, or 02:30. A sum of a day or more moves the date on as well: 25 hours end
  // at 01:00 on 31 December 1899.
  const qint64 secs =
      sqlite3_value_int64(argv[0]) * 3600 + sqlite3_value_int64(argv[1]) * 60 + sqlite3_value_int64(argv[2]);
  ResultText(ctx, StoredDate(QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addSecs(secs)));
}

// Mind the letters: "m" is months and "n" is minutes, while "d", "y" and "w" all add single days
// and "ww" adds weeks. An unknown interval gives an invalid date, which FnDateAdd turns into error
// 5.
QDateTime AddInterval(const QString& interval, qint64 n, const QDateTime& d) {
  const QString i = interval.toLower();
  if (i == QLatin1String("yyyy")) return d.addYears(int(n));
  if (i == QLatin1String("q")) return d.addMonths(int(n * 3));
  if (i == QLatin1String("m")) return d.addMonths(int(n));
  if (i == QLatin1String("d") || i == QLatin1String("y") || i == QLatin1String("w")) return d.addDays(n);
  if (i == QLatin1String("ww")) return d.addDays(n * 7);
  if (i == QLatin1String("h")) return d.addSecs(n * 3600);
  if (i == QLatin1String("n")) return d.addSecs(n * 60);
  if (i == QLatin1String("s")) return d.addSecs(n);
  return {};
}

void FnDateAdd(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0]) || IsNull(argv[1]) || IsNull(argv[2])) return sqlite3_result_null(ctx);
  const QDateTime d = ArgDate(argv[2]);
  if (!d.isValid()) return TypeMismatch(ctx);
  // The count is read as an integer, so a fraction is cut off: 1.9 adds one interval.
  const QDateTime r = AddInterval(ArgText(argv[0]), sqlite3_value_int64(argv[1]), d);
  if (!r.isValid()) return ResultError(ctx, 5, QStringLiteral("Invalid procedure call or argument"));
  ResultText(ctx, StoredDate(r));
}

// Counts the interval boundaries between two dates, as the engine does.
void FnDateDiff(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0]) || IsNull(argv[1]) || IsNull(argv[2])) return sqlite3_result_null(ctx);
  const QDateTime a = ArgDate(argv[1]), b = ArgDate(argv[2]);
  if (!a.isValid() || !b.isValid()) return TypeMismatch(ctx);
  const QString i = ArgText(argv[0]).toLower();
  const qint64 days = a.date().daysTo(b.date());
  // Division that rounds down also below zero: floorDiv(-1, 7) is -1, where plain C++ division
  // gives 0. Without it the intervals on either side of the starting day would count as one, and a
  // boundary there would be lost.
  auto floorDiv = [](qint64 x, qint64 y) { return x >= 0 ? x / y : -((-x + y - 1) / y); };
  // Seconds are built from the calendar day and the clock time instead of the distance between two
  // moments, so a change to or from summer time adds no hour. Milliseconds are dropped.
  const qint64 sa = QDate(1899, 12, 30).daysTo(a.date()) * 86400 + a.time().msecsSinceStartOfDay() / 1000;
  const qint64 sb = QDate(1899, 12, 30).daysTo(b.date()) * 86400 + b.time().msecsSinceStartOfDay() / 1000;
  qint64 r;
  if (i == QLatin1String("yyyy")) {
    // Only the years count: from 31 December 2023 to 1 January 2024 is 1.
    r = b.date().year() - a.date().year();
  } else if (i == QLatin1String("q")) {
    // Quarters are numbered in one sequence across the years: November 2023 is 2023 * 4 + 3 =
    // 8095, February 2024 is 2024 * 4 + 0 = 8096, a difference of 1.
    r = (b.date().year() * 4 + (b.date().month() - 1) / 3) - (a.date().year() * 4 + (a.date().month() - 1) / 3);
  } else if (i == QLatin1String("m")) {
    r = (b.date().year() * 12 + b.date().month()) - (a.date().year() * 12 + a.date().month());
  } else if (i == QLatin1String("d") || i == QLatin1String("y")) {
    r = days;
  } else if (i == QLatin1String("w")) {
    // Full spans of seven days, cut toward zero: 13 days give 1. This differs from "ww", which can
    // give 1 for a single day.
    r = days / 7;
  } else if (i == QLatin1String("ww")) {
    // Sundays crossed
    const qint64 da = QDate(1899, 12, 31).daysTo(a.date()), db = QDate(1899, 12, 31).daysTo(b.date());
    // 31 December 1899 was a Sunday, so each block of seven days counted from it begins on a
    // Sunday. From Saturday 6 January to Sunday 7 January 2024 gives 1.
    r = floorDiv(db, 7) - floorDiv(da, 7);
  } else if (i == QLatin1String("h")) {
    // Both times are cut to the hour before subtracting, so 10:59 to 11:00 gives 1. Minutes work
    // the same way.
    r = floorDiv(sb, 3600) - floorDiv(sa, 3600);
  } else if (i == QLatin1String("n")) {
    r = floorDiv(sb, 60) - floorDiv(sa, 60);
  } else if (i == QLatin1String("s")) {
    r = sb - sa;
  } else {
    return ResultError(ctx, 5, QStringLiteral("Invalid procedure call or argument"));
  }
  sqlite3_result_int64(ctx, r);
}

void FnDatePartFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0]) || IsNull(argv[1])) return sqlite3_result_null(ctx);
  const QDateTime d = ArgDate(argv[1]);
  if (!d.isValid()) return TypeMismatch(ctx);
  // The letters follow AddInterval for months and minutes, but here "y" is the day of the year,
  // "d" the day of the month and "w" the weekday with Sunday as 1. A quarter comes from the month:
  // August gives 7 / 3 + 1 = 3.
  const QString i = ArgText(argv[0]).toLower();
  int v;
  if (i == QLatin1String("yyyy"))
    v = d.date().year();
  else if (i == QLatin1String("q"))
    v = (d.date().month() - 1) / 3 + 1;
  else if (i == QLatin1String("m"))
    v = d.date().month();
  else if (i == QLatin1String("y"))
    v = d.date().dayOfYear();
  else if (i == QLatin1String("d"))
    v = d.date().day();
  else if (i == QLatin1String("w"))
    v = d.date().dayOfWeek() % 7 + 1;
  else if (i == QLatin1String("h"))
    v = d.time().hour();
  else if (i == QLatin1String("n"))
    v = d.time().minute();
  else if (i == QLatin1String("s"))
    v = d.time().second();
  else
    return ResultError(ctx, 5, QStringLiteral("Invalid procedure call or argument"));
  sqlite3_result_int(ctx, v);
}

// Format(value, format): dates with d, dd, ddd, dddd, m, mm, mmm, mmmm, yy,
// yyyy, h, hh, n, nn, s, ss and literal text; numbers with 0/#/. patterns.
QString FormatDate(const QDateTime& d, const QString& fmt) {
  // The lower-case copy serves only to recognise the named formats. The loop below walks fmt
  // itself, so that literal text keeps its case.
  const QString f = fmt.toLower();
  if (f.isEmpty() || f == QLatin1String("general date")) return platform::GeneralDateText(d);
  if (f == QLatin1String("short date")) return d.toString(QStringLiteral("d.M.yyyy"));
  if (f == QLatin1String("long time")) return d.toString(QStringLiteral("H:mm:ss"));
  if (f == QLatin1String("short time")) return d.toString(QStringLiteral("H:mm"));
  QString out;
  // Tells the two meanings of "m" apart: month, or minute after an hour.
  bool lastWasHour = false;
  for (qsizetype i = 0; i < fmt.size();) {
    const QChar c = fmt[i].toLower();
    // A run of one letter is a single unit, and its length picks the form: d is 5, dd is 05, ddd
    // the short and dddd the long name of the day.
    qsizetype run = 1;
    while (i + run < fmt.size() && fmt[i + run].toLower() == c) ++run;
    if (c == QLatin1Char('y')) {
      out += run >= 3 ? QString::number(d.date().year())
                      : QStringLiteral("%1").arg(d.date().year() % 100, 2, 10, QLatin1Char('0'));
    } else if (c == QLatin1Char('m')) {
      // mm right after an hour is minutes
      const bool minutes = lastWasHour && run <= 2;
      // In "hh:mm" the mm is minutes, in "dd.mm.yyyy" the month. Three or more letters are the
      // month's name even after an hour. The names are Slovak whatever the system's language is.
      const int v = minutes ? d.time().minute() : d.date().month();
      if (run == 1)
        out += QString::number(v);
      else if (run == 2)
        out += QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
      else
        out += QLocale(QLocale::Slovak).monthName(v, run == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
    } else if (c == QLatin1Char('d')) {
      if (run == 1)
        out += QString::number(d.date().day());
      else if (run == 2)
        out += QStringLiteral("%1").arg(d.date().day(), 2, 10, QLatin1Char('0'));
      else
        out += QLocale(QLocale::Slovak)
                   .dayName(d.date().dayOfWeek(), run == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
    } else if (c == QLatin1Char('h') || c == QLatin1Char('n') || c == QLatin1Char('s')) {
      const int v = c == QLatin1Char('h')   ? d.time().hour()
                    : c == QLatin1Char('n') ? d.time().minute()
                                            : d.time().second();
      out += run == 1 ? QString::number(v) : QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
    } else {
      out += fmt.mid(i, run);
    }
    // An hour sets the flag and another letter clears it, while separators such as ":" leave it
    // alone. That is how it lasts from the "h" to the "m" in "h:mm".
    if (c == QLatin1Char('h'))
      lastWasHour = true;
    else if (c.isLetter())
      lastWasHour = false;
    i += run;
  }
  return out;
}

QString FormatNumber(double v, const QString& fmt) {
  if (fmt.isEmpty()) return QString::number(v, 'g', 15);
  const qsizetype dot = fmt.indexOf(QLatin1Char('.'));
  const QString intPart = dot < 0 ? fmt : fmt.left(dot);
  const QString fracPart = dot < 0 ? QString() : fmt.mid(dot + 1);
  const int decimals = int(fracPart.count(QLatin1Char('0')) + fracPart.count(QLatin1Char('#')));
  const int minInt = int(intPart.count(QLatin1Char('0')));
  const double scale = std::pow(10.0, decimals);
  // Halves go to the even neighbour: with the format "0", 2.5 gives 2 and 3.5 gives 4. Rounding
  // comes before the text is made, so that QString::number has no half left to decide.
  const double rounded = platform::RoundHalfEven(v * scale) / scale;
  // The digits are made without a sign, so that zeros can be put in front of them; the minus is
  // added last. As it depends on the rounded value, -0.4 with the format "0" gives "0" and not
  // "-0".
  QString s = QString::number(std::fabs(rounded), 'f', decimals);
  qsizetype point = s.indexOf(QLatin1Char('.'));
  QString ip = point < 0 ? s : s.left(point);
  // Without a 0 before the point a lone zero is left out: 0.5 with "#.00" gives ".50". The zeros
  // there also set the least number of digits, so 7.5 with "000.00" gives "007.50".
  if (ip == QLatin1String("0") && minInt == 0) ip.clear();
  while (ip.size() < minInt) ip.prepend(QLatin1Char('0'));
  QString res = ip + (point < 0 ? QString() : s.mid(point));
  if (rounded < 0) res.prepend(QLatin1Char('-'));
  return res;
}

void FnFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // Null gives empty text here, where most of the other functions pass Null on.
  if (IsNull(argv[0])) return ResultText(ctx, QString());
  const QString fmt = argc > 1 && !IsNull(argv[1]) ? ArgText(argv[1]) : QString();
  const int t = sqlite3_value_type(argv[0]);
  if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
    return ResultText(ctx, FormatNumber(sqlite3_value_double(argv[0]), fmt));
  }
  const QString text = ArgText(argv[0]);
  const QDateTime d = ParseDate(text);
  // Text is tried as a date first, but text that is also a plain number is kept out of this branch
  // and handled as a number below. Text that is neither comes back unchanged, as does numeric text
  // without a format.
  if (d.isValid() && !platform::IsNumeric(text)) return ResultText(ctx, FormatDate(d, fmt));
  if (!fmt.isEmpty() && platform::IsNumeric(text)) return ResultText(ctx, FormatNumber(platform::ToNumber(text), fmt));
  ResultText(ctx, text);
}

void FnLeft(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  // The lower limit of 0 is needed because QString::left takes a negative length as "the whole
  // string". The same holds for right in FnRight and for the length in FnMid.
  ResultText(ctx, ArgText(argv[0]).left(std::max(0, sqlite3_value_int(argv[1]))));
}
void FnRight(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  ResultText(ctx, ArgText(argv[0]).right(std::max(0, sqlite3_value_int(argv[1]))));
}
void FnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  const int start = sqlite3_value_int(argv[1]);
  // Positions count from 1, so 0 is an error and not the beginning. A start behind the end is
  // allowed and gives empty text.
  if (start < 1) return ResultError(ctx, 5, QStringLiteral("Invalid procedure call or argument"));
  const QString s = ArgText(argv[0]);
  ResultText(ctx, argc > 2 ? s.mid(start - 1, std::max(0, sqlite3_value_int(argv[2]))) : s.mid(start - 1));
}
void FnLen(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  // Counts UTF-16 units, so a character outside the basic plane counts as two. A number is
  // measured by its text.
  sqlite3_result_int(ctx, int(ArgText(argv[0]).size()));
}
void FnUCase(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  ResultText(ctx, ArgText(argv[0]).toUpper());
}
void FnLCase(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  ResultText(ctx, ArgText(argv[0]).toLower());
}
void FnInStr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  int start = 1;
  int a = 0;
  // With three arguments the start comes first and moves the two texts along by one; a is the
  // index of the text searched.
  if (argc >= 3) {
    if (IsNull(argv[0])) return sqlite3_result_null(ctx);
    start = sqlite3_value_int(argv[0]);
    a = 1;
  }
  if (IsNull(argv[a]) || IsNull(argv[a + 1])) return sqlite3_result_null(ctx);
  if (start < 1) return ResultError(ctx, 5, QStringLiteral("Invalid procedure call or argument"));
  const QString s = ArgText(argv[a]), f = ArgText(argv[a + 1]);
  if (start > s.size() && !f.isEmpty()) return sqlite3_result_int(ctx, 0);
  // The start turns into an index from 0 and the hit back into a position from 1, with "not found"
  // (-1) becoming 0. InStr(3, "abcabc", "B") searches from index 2, finds index 4 and returns 5.
  sqlite3_result_int(ctx, int(s.indexOf(f, start - 1, Qt::CaseInsensitive) + 1));
}
void FnVal(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_int(ctx, 0);
  QString s = ArgText(argv[0]);
  // Blanks go first, also those between digits, so "1 2 3abc" gives 123. Then only a leading sign,
  // digits and points are read; an exponent is not, so "1e5" gives 1.
  s.remove(QLatin1Char(' '));
  qsizetype i = 0;
  if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) ++i;
  while (i < s.size() && (s[i].isDigit() || s[i] == QLatin1Char('.'))) ++i;
  bool ok = false;
  double v = s.left(i).toDouble(&ok);
  // The conversion fails if nothing numeric stands at the front, or if there is more than one
  // point. For "1.2.3" the second point is at index 3, and "1.2" is read instead. For "abc" there
  // is no such point and the result is 0.
  if (!ok) {
    // stop at a second decimal point
    const qsizetype d2 = s.indexOf(QLatin1Char('.'), s.indexOf(QLatin1Char('.')) + 1);
    v = d2 > 0 ? s.left(std::min(i, d2)).toDouble(&ok) : 0;
    if (!ok) v = 0;
  }
  // Whole values are returned as integers, so that they turn into text as "12" and not "12.0". The
  // limit stays below 2^53, up to which a double holds every whole number exactly.
  if (v == std::trunc(v) && std::fabs(v) < 9e15)
    sqlite3_result_int64(ctx, qint64(v));
  else
    sqlite3_result_double(ctx, v);
}
void FnCStr(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // The conversion functions CStr, CLng, CInt, CByte and CDbl refuse Null with error 94 instead of
  // passing it on.
  if (IsNull(argv[0])) return ResultError(ctx, 94, QStringLiteral("Invalid use of Null"));
  if (sqlite3_value_type(argv[0]) == SQLITE_FLOAT)
    return ResultText(ctx, QString::number(sqlite3_value_double(argv[0]), 'g', 15));
  ResultText(ctx, ArgText(argv[0]));
}
template <qint64 Lo, qint64 Hi>
void FnCInteger(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return ResultError(ctx, 94, QStringLiteral("Invalid use of Null"));
  bool ok = false;
  // Rounding comes before the range check, so the rounded value decides: CByte(255.4) is 255,
  // while CByte(255.5) rounds to 256 and overflows. Halves go to the even number, so CInt(2.5) is
  // 2.
  const double v = platform::RoundHalfEven(ArgNumber(argv[0], &ok));
  if (!ok) return TypeMismatch(ctx);
  if (v < double(Lo) || v > double(Hi)) return ResultError(ctx, 6, QStringLiteral("Overflow"));
  sqlite3_result_int64(ctx, qint64(v));
}
void FnCDbl(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return ResultError(ctx, 94, QStringLiteral("Invalid use of Null"));
  bool ok = false;
  const double v = ArgNumber(argv[0], &ok);
  if (!ok) return TypeMismatch(ctx);
  sqlite3_result_double(ctx, v);
}
void FnNz(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // The value is handed on as it is and keeps its SQLite type. Without a second argument Null
  // becomes empty text, not 0.
  if (!IsNull(argv[0])) return sqlite3_result_value(ctx, argv[0]);
  if (argc > 1) return sqlite3_result_value(ctx, argv[1]);
  ResultText(ctx, QString());
}
void FnInt(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  // An integer is already whole. Returning it directly avoids the detour through a double, which
  // cannot hold every 64-bit value. Fix does the same.
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) return sqlite3_result_value(ctx, argv[0]);
  bool ok = false;
  const double v = ArgNumber(argv[0], &ok);
  if (!ok) return TypeMismatch(ctx);
  // Rounds down, so Int(-2.5) is -3, while Fix cuts toward zero and gives -2.
  sqlite3_result_double(ctx, std::floor(v));
}
void FnFix(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) return sqlite3_result_value(ctx, argv[0]);
  bool ok = false;
  const double v = ArgNumber(argv[0], &ok);
  if (!ok) return TypeMismatch(ctx);
  sqlite3_result_double(ctx, std::trunc(v));
}
void FnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  bool ok = false;
  const double v = ArgNumber(argv[0], &ok);
  if (!ok) return TypeMismatch(ctx);
  const int n = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
  const double scale = std::pow(10.0, n);
  // Round(1.25, 1) scales to 12.5, which goes to the even 12 and back to 1.2.
  const double r = platform::RoundHalfEven(v * scale) / scale;
  // Without decimals the result is an integer, so it turns into text without a trailing ".0".
  if (n == 0)
    sqlite3_result_int64(ctx, qint64(r));
  else
    sqlite3_result_double(ctx, r);
}
// True is -1, as in Jet and VBA, not SQLite's 1. Code that compares the result has to expect that.
void FnIsNull(sqlite3_context* ctx, int, sqlite3_value** argv) { sqlite3_result_int(ctx, IsNull(argv[0]) ? -1 : 0); }
void FnChr(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return ResultError(ctx, 94, QStringLiteral("Invalid use of Null"));
  // The number is cut to 16 bits and makes one UTF-16 unit.
  ResultText(ctx, QString(QChar(char16_t(sqlite3_value_int(argv[0])))));
}
void FnAsc(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const QString s = ArgText(argv[0]);
  // Null ends here as well, since ArgText gives an empty string for it; the error is then 5 and
  // not 94.
  if (s.isEmpty()) return ResultError(ctx, 5, QStringLiteral("Invalid procedure call or argument"));
  sqlite3_result_int(ctx, s[0].unicode());
}
void FnSpace(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // A negative count gives empty text, and so does Null, which SQLite reads as 0.
  ResultText(ctx, QString(std::max(0, sqlite3_value_int(argv[0])), QLatin1Char(' ')));
}
void FnStr(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  bool ok = false;
  const double v = ArgNumber(argv[0], &ok);
  if (!ok) return TypeMismatch(ctx);
  const QString s = QString::number(v, 'g', 15);
  // A number that is not negative gets a blank where the sign would stand: 12 gives " 12", -12
  // gives "-12".
  ResultText(ctx, v >= 0 ? QLatin1Char(' ') + s : s);
}

// One row for each pair of name and argument count, as SQLite registers a function per count.
struct FnDef {
  const char* name;
  // -1 accepts any number of arguments; the function then has to go by argc.
  int nargs;
  void (*fn)(sqlite3_context*, int, sqlite3_value**);
  // Must be false where equal arguments can give different results, as with the clock functions.
  // SQLite may otherwise compute a call once and reuse the value.
  bool deterministic;
};

}  // namespace

void RegisterFunctions(sqlite3* db, const int* sortOrder) {
  // SQLite keeps the pointer and not the value, so the int has to live as long as the connection
  // can still compare text.
  sqlite3_create_collation_v2(db, "JETTEXT", SQLITE_UTF8, const_cast<int*>(sortOrder), &CollateJetText, nullptr);
  // The two rows for "like" replace the function behind SQLite's LIKE operator, without and with
  // ESCAPE. The operator passes the pattern first and the text second, which is the order FnLike
  // expects.
  static const FnDef defs[] = {
      {"like", 2, &FnLike, true},
      {"like", 3, &FnLike, true},
      {"jetcat", -1, &FnCat, true},
      {"jetstoreddate", 1, &FnStoredDate, true},
      {"Year", 1, &FnDatePart<Part::Year>, true},
      {"Month", 1, &FnDatePart<Part::Month>, true},
      {"Day", 1, &FnDatePart<Part::Day>, true},
      {"Hour", 1, &FnDatePart<Part::Hour>, true},
      {"Minute", 1, &FnDatePart<Part::Minute>, true},
      {"Second", 1, &FnDatePart<Part::Second>, true},
      {"Weekday", 1, &FnDatePart<Part::Weekday>, true},
      {"Now", 0, &FnNow, false},
      {"Date", 0, &FnDate, false},
      {"Time", 0, &FnTime, false},
      {"CDate", 1, &FnCDate, true},
      {"DateValue", 1, &FnDateValue, true},
      {"TimeValue", 1, &FnTimeValue, true},
      {"DateSerial", 3, &FnDateSerial, true},
      {"TimeSerial", 3, &FnTimeSerial, true},
      {"DateAdd", 3, &FnDateAdd, true},
      {"DateDiff", 3, &FnDateDiff, true},
      {"DateDiff", 4, &FnDateDiff, true},
      {"DatePart", 2, &FnDatePartFn, true},
      {"Format", 1, &FnFormat, true},
      {"Format", 2, &FnFormat, true},
      {"jetleft", 2, &FnLeft, true},
      {"jetright", 2, &FnRight, true},
      {"Mid", 2, &FnMid, true},
      {"Mid", 3, &FnMid, true},
      {"Len", 1, &FnLen, true},
      {"UCase", 1, &FnUCase, true},
      {"LCase", 1, &FnLCase, true},
      {"InStr", 2, &FnInStr, true},
      {"InStr", 3, &FnInStr, true},
      {"Val", 1, &FnVal, true},
      {"CStr", 1, &FnCStr, true},
      {"CLng", 1, &FnCInteger<-2147483648LL, 2147483647LL>, true},
      {"CInt", 1, &FnCInteger<-32768, 32767>, true},
      {"CByte", 1, &FnCInteger<0, 255>, true},
      {"CDbl", 1, &FnCDbl, true},
      {"Nz", 1, &FnNz, true},
      {"Nz", 2, &FnNz, true},
      {"Int", 1, &FnInt, true},
      {"Fix", 1, &FnFix, true},
      {"Round", 1, &FnRound, true},
      {"Round", 2, &FnRound, true},
      {"jetisnull", 1, &FnIsNull, true},
      {"Chr", 1, &FnChr, true},
      {"Asc", 1, &FnAsc, true},
      {"Space", 1, &FnSpace, true},
      {"Str", 1, &FnStr, true},
  };
  for (const FnDef& f : defs) {
    const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
    sqlite3_create_function_v2(db, f.name, f.nargs, flags, const_cast<int*>(sortOrder), f.fn, nullptr, nullptr,
                               nullptr);
  }
}

}  // namespace jet::internal
