#pragma once
// Conversions of one value to a Jet column type, shared by assignment
// (acc_cv) and VB's conversion functions (CInt, CCur, CBool …).
#include <QDateTime>
#include <sqlite3.h>
#include <string>

namespace wy::db::dialect {

// Whole numbers: rounded half-even, then range-checked ("Overflow").
long long toWholeNumber(double value, long long low, long long high);
// Whether money held as this Double is within the Currency range: a file
// keeps money as a Double, whose nearest to each end of the range stands for
// that end.
bool withinCurrencyRange(double value);
// Money: rounded half-even to four decimals, range-checked.
double toCurrency(double value);
// The same of a stored value. A decimal text is in the range by its own
// digits (one just beyond is "Overflow", the ends are in); its money is its
// Double's, held in the range.
double toCurrency(sqlite3_value* value);
// Single precision, range-checked.
double toSingle(double value);
// Yes/No: -1 or 0; the words True/Yes/On and False/No/Off, numbers as
// non-zero or zero; anything else is a type mismatch.
int toYesNo(sqlite3_value* value);
// A date value: a date text or an OLE serial; "Type mismatch" otherwise, and
// "Overflow" outside the years 100 … 9999.
QDateTime toDate(sqlite3_value* value);
// The same in its canonical text.
std::string toDateText(sqlite3_value* value);

} // namespace wy::db::dialect
