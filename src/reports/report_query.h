#pragma once
// Turning a report definition into its statement: the select list with the
// column information, the FROM table, the WHERE condition (report_conditions),
// GROUP BY, HAVING from the group rules, and ORDER BY.
#include "reports/report_conditions.h"
#include "reports/report_variant.h"
#include <functional>
#include <optional>

namespace wy::reports {

// One output column of a report.
struct ReportColumn {
    QString caption;
    QString name;       // the column's name in the report's rows
    int type = 202;     // ADO type code: alignment, and 6 marks money
    int widthTwips = 0; // 0 for a hidden column
    bool totalled = false;
    // Money shown as text: the decimals of the Format the statement applies,
    // which the totals pass applies itself to the plain values; -1 otherwise.
    int moneyDecimals = -1;
};

struct ReportQuery {
    SqlFragment statement; // the SELECT with its values
    SqlFragment where;     // the condition, without the keyword
    // For a report read by page with a totalled column: the plain values of
    // its totalled columns, in column order, over the same rows, without
    // ORDER BY and without the money Format; empty otherwise.
    SqlFragment totals;
    std::vector<ReportColumn> columns;
    QString title;
    QString table;
    QString options;                // the options block (FORMAT-CURRENCY)
    std::optional<int> headerTwips; // the heading row's height from the definition
    // Rows of groups or sums: few, read whole. Other reports list rows as
    // they are, any number of them, read by page.
    bool grouped = false;
};

struct QueryBuild {
    enum class Result { Built, NothingToRun, Failed };
    Result result = Result::Failed;
    QString message; // for Failed
    ReportQuery query;
};

struct QueryContext {
    ConditionSettings conditions; // table is filled in from the definition
    // An account-set setting by name (FDecimalJE...), Null when unset.
    std::function<text::Value(const QString&)> setting;
    double gridFontPoints = 9; // the measure of default column widths
    const ReportVariant* variant = nullptr;
};

// The query table of a definition (its 表 row), empty when none.
QString definitionTable(const session::ReportRows& definition);

QueryBuild buildReportQuery(const session::ReportRows& definition, const FieldDictionary& dictionary,
                            const QueryContext& context);

// A stored group rule as a HAVING term over the column's plain expression:
// "<comparison> <number or 'text'>" or a bare number or quoted text (which
// compares with "="); anything else is refused, since a rule may come from
// rows written without the designer. False with the message when refused.
bool groupRuleTerm(const QString& rule, const QString& expression, SqlFragment& term, QString& error);

} // namespace wy::reports
