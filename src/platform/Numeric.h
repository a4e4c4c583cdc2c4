#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>

namespace platform {

// The "is numeric" test used wherever a text from a file, a window or the
// database is taken as a number: blanks at both ends are ignored, then an
// optional sign, digits with an optional decimal part ('.' or ','), and an
// optional exponent. At least one digit is required.
bool IsNumeric(const QString& text);
bool IsNumeric(const QVariant& value);  // numbers are numeric; Null is not

// Value of a text that passes IsNumeric, otherwise 0.
double ToNumber(const QString& text);

// Rounding to a whole number with halves going to the even neighbour
// (2.5 -> 2, 3.5 -> 4, -2.5 -> -2), as every conversion to an integer does.
double RoundHalfEven(double value);

// Conversion to a 32-bit integer with that rounding; values outside the range
// are clamped (callers treat such input as invalid before it gets here).
std::int32_t ToLong(double value);

}  // namespace platform
