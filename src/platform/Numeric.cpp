/*
 * Turns numeric text into one strict form and rounds doubles to whole numbers. The text test and
 * the text conversion share one parser, so a text counts as numeric exactly when it yields a form
 * to convert; the 32-bit conversion rounds first and clamps after.
 */
#include "platform/Numeric.h"

#include <cmath>
#include <limits>

namespace platform {
namespace {

// Returns the canonical form ("-12.5e3") of a numeric text, or an empty text.
QString canonical(const QString& text) {
  const QString t = text.trimmed();
  // A plus is dropped and a comma becomes a point: " +1,5 " gives "1.5".
  QString out;
  int i = 0;
  const int n = t.size();
  if (i < n && (t[i] == '+' || t[i] == '-')) {
    if (t[i] == '-') out += '-';
    ++i;
  }
  int digits = 0;
  while (i < n && t[i].isDigit() && t[i].unicode() < 128) out += t[i++], ++digits;
  if (i < n && (t[i] == '.' || t[i] == ',')) {
    out += '.';
    ++i;
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) out += t[i++], ++digits;
  }
  // Digits on either side of the point are enough: ".5" passes, while "." and "-" give the empty
  // text.
  if (digits == 0) return {};
  if (i < n && (t[i] == 'e' || t[i] == 'E')) {
    out += 'e';
    ++i;
    if (i < n && (t[i] == '+' || t[i] == '-')) out += t[i++];
    int exp = 0;
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) out += t[i++], ++exp;
    if (exp == 0) return {};
  }
  // Anything left over rejects the whole text: "12 kg" stops at the blank.
  return i == n ? out : QString();
}

}  // namespace

bool IsNumeric(const QString& text) { return !canonical(text).isEmpty(); }

bool IsNumeric(const QVariant& value) {
  if (value.isNull() || !value.isValid()) return false;
  switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Char:
    case QMetaType::SChar:
      return true;
    default:
      return IsNumeric(value.toString());
  }
}

double ToNumber(const QString& text) {
  const QString c = canonical(text);
  return c.isEmpty() ? 0.0 : c.toDouble();
}

double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  const double floor = std::floor(value);
  const double diff = value - floor;
  if (diff < 0.5) return floor;
  if (diff > 0.5) return floor + 1.0;
  // A tie: -2.5 has the floor -3, which is odd, so the result is -2.
  return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

std::int32_t ToLong(double value) {
  const double r = RoundHalfEven(value);
  // NaN would fail both range tests below and reach the cast, which is undefined for it.
  if (std::isnan(r)) return 0;
  if (r <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  if (r >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(r);
}

}  // namespace platform
