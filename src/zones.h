#ifndef PLOVENIX_ZONES_H
#define PLOVENIX_ZONES_H

// Local days of date-times without a time zone's rules: for seconds in
// UTC, a day in the same quarter as the local day in any zone, where the
// offsets any zone can have leave no doubt, so that R converts only the
// rest; and the day that the fields of a POSIXlt show. Plain C++ free of
// R, like calendar.h; the .Call entries are in call.cpp.

#include <cstddef>
#include <limits>

namespace plovenix {

// The day of a time whose quarter the offsets leave open: no day count is
// infinite.
constexpr double unresolved_day = std::numeric_limits<double>::infinity();

// For seconds since 1970-01-01 UTC in src[0, n) (src == dst is allowed): a
// day, counted from 1970-01-01, in the same quarter of the same year,
// starting in month fiscal_start, as the time's local day in every zone;
// unresolved_day where zones disagree; na_real for NaN, infinite values and
// times far beyond the years R holds. Gives how many are unresolved.
std::ptrdiff_t bracketed_days(const double *src, double *dst, std::ptrdiff_t n,
                              int fiscal_start, double na_real);

// One component of a POSIXlt: ints or doubles (the other pointer null),
// recycled from `length` values.
struct lt_field {
  const int *ints;
  const double *reals;
  std::ptrdiff_t length;
};

struct lt_fields {
  lt_field sec, min, hour, mday, mon, year;
};

// The days from 1970-01-01 of the dates that the fields show, as format()
// shows them: unnormalised fields carry into the next larger ones, a sec
// from 60 to below 61 (a leap second) stays in its minute, 24:00:00 past
// a month's end is the first of the next month, and doubles other than
// sec count as their truncation. NA in any field, a sec or
// another field outside an int, and a day of the month beyond a million
// either way, give na_real, as format() shows them.
void lt_days(const lt_fields &fields, double *dst, std::ptrdiff_t n,
             double na_real);
// The same as ints, half the bytes for the day pipeline to read, NA as
// R's; false, dst then partly written, where a day lies beyond an int.
bool lt_days(const lt_fields &fields, int *dst, std::ptrdiff_t n);

}  // namespace plovenix

#endif
