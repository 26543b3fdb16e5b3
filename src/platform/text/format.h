#pragma once
// VB Format with the patterns the program writes. One implementation serves
// the expression evaluator, the SQL function Format and printed amounts.
#include "platform/text/value.h"
#include <QString>

namespace wy::text {

// Number patterns: "0" (digit), "#" (optional digit), "." (decimal point),
// "," (thousands grouping), "%" (times 100), literal text around them such as
// "￥0.00" or "0.00元", a quoted literal "\"…\"" or an escaped character "\x",
// and up to three sections separated by ";" (positive;negative;zero).
// Rounding is half away from zero, as Format does. A point with no digit shown
// after it is left out ("0." formats 12.6 as "13", "0.##" formats 1 as "1"). Date patterns: yyyy, yy,
// y (day of the year), q (quarter), mm / m (month, or minutes after h/hh), mmm / mmmm (month name,
// "5月" / "五月"), dd / d, ddd / dddd (weekday name, "周三" / "星期三"), ddddd / dddddd (short / long
// date), w (weekday number, 1 for the first day of the week), ww (week of the year, week 1 holding
// 1 January), hh / h, nn / n, ss / s, with any other characters copied. The first day of the week
// is VB's number: 1 Sunday … 7 Saturday, 0 the system's (Monday). Named formats: "General Number", "Currency",
// "Fixed", "Standard", "Percent", "Short Date", "Long Date", "Short Time",
// "Long Time", "Yes/No", "True/False", "On/Off".
// A date value takes the date patterns; a number takes the number patterns; a
// text that reads as a number is formatted as that number, one that reads as a
// date as that date, anything else is returned unchanged. An empty pattern gives
// the value's standard text. Null gives Null (the caller decides its text); Empty
// gives the empty text; an invalid date gives the empty text.
Value format(const Value& value, const QString& pattern, int firstDayOfWeek = 1);

// The longest pattern that operator-typed expressions may hand to format(): a
// real pattern is a few dozen characters, and a pattern of thousands costs
// seconds per value.
inline constexpr int MaxPatternLength = 255;

// Shorthand for numbers and dates.
QString formatNumber(double value, const QString& pattern);
QString formatDate(const QDateTime& value, const QString& pattern, int firstDayOfWeek = 1);

// "0." followed by the given count of zeros, or "0" for none: the amount
// patterns of the settings FDecimalJE and friends.
QString decimalsPattern(int decimals);

} // namespace wy::text
