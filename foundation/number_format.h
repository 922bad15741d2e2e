// printf's number conversions for the launcher's formatter, written here so
// that no C library formatter is linked: integers in every base, and floats
// exact to the last digit of their binary value, rounded half to even, as
// the C libraries print them. Pure code.
#pragma once
#include <cstdint>

#include "foundation/stringx.h"

namespace lk {

// The parts of a conversion that shape a number: flags, width and precision
// (-1 when not given) and the conversion letter.
struct number_form {
  bool left = false;   // '-'
  bool plus = false;   // '+'
  bool space = false;  // ' '
  bool alt = false;    // '#'
  bool zero = false;   // '0'
  int width = -1;
  int precision = -1;
  wchar_t conversion = 0;
};

// Appends an integer conversion (d i u o x X, and p for an address) of the
// number with the given magnitude and sign; any other letter appends nothing.
void append_integer(stringx& out, const number_form& form, std::uint64_t magnitude, bool negative);

// Appends a float conversion (e E f F g G a A) of value; infinities and NaNs
// read "inf" and "nan" ("INF", "NAN" for the capital letters), a NaN never
// with a minus sign. Any other letter appends nothing.
void append_float(stringx& out, const number_form& form, double value);

}  // namespace lk
