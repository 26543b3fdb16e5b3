#pragma once
// The meaning of a condition's value text: one code for the report window,
// the list print window and the designer. A condition compares one field of
// the dictionary with a value text by one of the fixed operators; the field's
// ADO type decides how the text is read, and mode words stand for a choice:
// "<全部>" (no condition), "<空值>"/"NULL" (the field is empty), "当前期间",
// "当前年度", "当前操作员", and for dates "今天"/"DATE()" and "昨天".
//
// A day word on a date-and-time field covers the whole day as stored: from the
// day's date itself (a stored value at midnight is the bare date, which sorts
// before every time of that day) up to, not including, the next day's date.
// So "=" and "范围" give field >= 'D' AND field < 'D+1', ">" gives
// field >= 'D+1', ">=" field >= 'D', "<" field < 'D', "<=" field < 'D+1'.
#include "reports/sql_fragment.h"
#include <QDate>
#include <QString>
#include <QStringList>

namespace wy::reports {

using namespace Qt::StringLiterals;

// The operators a condition may use, as stored in Symbol.
const QStringList& conditionOperators();
// The operator as it goes into SQL (trimmed, LIKE words upper-cased); empty
// when it is not one of the fixed operators.
QString normalOperator(const QString& stored);

inline const QString RangeOperator = u"范围"_s;
inline const QString RangeSeparator = u" 至 "_s;
inline const QString AllValues = u"<全部>"_s;
inline const QString EmptyValue = u"<空值>"_s;

enum class ValueKind { YesNo, Number, Text, Date, Time, DateTime, None };
// 11 yes/no; 2-6, 17, 20, 131 numbers; 129, 130, 200-203 texts; 7 date;
// 134 time; 135 and 141 date and time; anything else none.
ValueKind valueKindOf(int fieldType);

struct RangeText {
    QString lower;
    QString upper;
};
// Split at the first " 至 "; a text without it is both bounds.
RangeText splitRange(const QString& value);
// The two bounds of a range as its text.
QString rangeText(const QString& lower, const QString& upper);
// A number as value texts hold it: the number of the text (its whole part
// may be grouped by "," in threes: "1,000" gives "1000"), else the number it
// begins with (0 when none), written as the system writes a number ("12.50"
// gives "12.5").
QString numberForm(const QString& text);

// What the words of value texts stand for when a report runs.
struct ConditionWords {
    QString currentPeriod;
    QString currentYear;
    QString operatorName;
    QDate today;
};

// The comparison of a field (its SQL text) with a value text, the values
// bound. Empty for a field of no value kind, and for "<全部>". The operator
// must be one of the fixed operators (see normalOperator).
SqlFragment conditionTerm(const QString& fieldSql, int fieldType, const QString& displayName, const QString& op,
                          const QString& valueText, const ConditionWords& words);

// What a value text fails to be for the field's kind ("数值", "日期",
// "时间"), empty when conditionTerm can read it: a number field compared
// with a text that is no number (grouping commas allowed), a date or time field with
// one that is no date or time (a bound left empty, a word, a LIKE pattern
// and "<全部>" or "<空值>" pass).
QString conditionValueProblem(int fieldType, const QString& op, const QString& valueText, const ConditionWords& words);

} // namespace wy::reports
