#pragma once
// The WHERE condition of a report: the fixed conditions (rows marked 基本)
// and the ad hoc conditions (rows without a mark) of the definition, each set
// joined by the connective of its rows with OR groups in parentheses, then
// the caller's extra condition, then the automatic period condition of the
// period views unless the definition names a period of its own.
#include "reports/condition_text.h"
#include "reports/field_dictionary.h"
#include "session/report_row.h"

namespace wy::reports {

struct ConditionSettings {
    QString table; // the definition's query table
    ConditionWords words;
    int period = 0;   // the window's period, year × 100 + period number
    QString periodOp; // "等于", "大于", "大于等于", "小于" or "小于等于"
    // A condition of the opener's own, or empty: a field's display name, an
    // operator and a value text joined by "|" ("区域号|=|01"), read as a
    // stored condition row is.
    QString extra;
};

struct ConditionOutcome {
    SqlFragment where; // without the keyword; empty for no condition
    QString error;     // the message when the conditions cannot be used
};

ConditionOutcome buildConditions(const session::ReportRows& definition, const FieldDictionary& dictionary,
                                 const ConditionSettings& settings);

// The SQL operator of a period comparison word; "=" for any other word.
QString periodOperator(const QString& word);

// The SQL text of a dictionary field: its column in brackets, or its
// expression translated; false with the message when the expression is wrong.
bool fieldSql(const DictionaryField& field, QString& sql, QString& error);
// The translation of an expression of the fee-expression language.
bool translateExpression(const QString& expression, QString& sql, QString& error);

} // namespace wy::reports
