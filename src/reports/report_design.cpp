/*
 * Converts a report definition between its stored rows and the form the designer edits, and checks
 * that form. Reading runs from readReportDesign to designFromRows; writing runs from
 * storeReportDesign to designRows. Storing does not check anything itself, so designProblems has
 * to be called first. Nothing is kept between calls, and the order of conditions and columns
 * travels in the rows' serial numbers.
 */
#include "reports/report_design.h"

#include "reports/group_rule.h"

#include <QRegularExpression>
#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace wy::reports {

namespace {

using session::ReportRow;
using session::ReportRows;

const QString BasicMark = u"基本"_s;
using session::ConditionNode;
using session::OptionsNode;
using session::OutputNode;
using session::PrintNode;
using session::TableNode;
using session::TitleNode;

// The pointers lead into rows, which must outlive the result and must not grow meanwhile. Rows
// with equal serials keep their stored order.
std::vector<const ReportRow*> rowsBySerial(const ReportRows& rows, const std::function<bool(const ReportRow&)>& take)
{
    std::vector<const ReportRow*> taken;
    for (const ReportRow& row : rows)
        if (take(row))
            taken.push_back(&row);
    std::stable_sort(taken.begin(), taken.end(),
                     [](const ReportRow* a, const ReportRow* b) { return a->serial < b->serial; });
    return taken;
}

// The mark is compared as it stands: a mark of blanks is neither basic nor ad hoc.
std::vector<DesignCondition> conditionsOf(const ReportRows& rows, bool basic)
{
    std::vector<DesignCondition> conditions;
    const auto take = [basic](const ReportRow& row) {
        return row.node == ConditionNode && (basic ? row.orderNo == BasicMark : row.orderNo.isEmpty());
    };
    for (const ReportRow* row : rowsBySerial(rows, take))
        conditions.push_back({row->fieldName, row->symbol, row->example, row->logic});
    return conditions;
}

// Serials start at 1 for each set, so basic and ad hoc rows share numbers and are told apart by
// their mark alone.
void appendConditions(ReportRows& rows, const std::vector<DesignCondition>& conditions, const QString& mark)
{
    for (std::size_t k = 0; k < conditions.size(); ++k) {
        const DesignCondition& condition = conditions[k];
        ReportRow row;
        row.node = ConditionNode;
        row.orderNo = mark;
        row.fieldName = condition.field;
        row.symbol = condition.op;
        row.example = condition.value;
        row.logic = k + 1 < conditions.size() ? condition.logic : QString();
        row.serial = int(k) + 1;
        rows.push_back(row);
    }
}

// The rule of a column whose rule the report applies: a plain field grouped
// or aggregated.
bool ruleApplies(const DesignColumn& column)
{
    // A rule on any other column is not checked by designProblems, and designRows stores it as
    // typed, only trimmed.
    return !column.aggregate.trimmed().isEmpty() && !column.rule.trimmed().isEmpty()
        && !column.field.trimmed().startsWith(u"Exp:"_s, Qt::CaseInsensitive);
}

// The first condition of a grid left without its field, its comparison, or
// (before the last) its connective, named by the grid's and columns' captions.
QString conditionProblem(const std::vector<DesignCondition>& conditions, const QString& grid)
{
    // An empty value is not reported, only a missing field, comparison or connective. Rows are
    // counted from 1 in the message, as the operator sees them.
    for (std::size_t j = 0; j < conditions.size(); ++j) {
        const DesignCondition& condition = conditions[j];
        QString empty;
        if (condition.field.trimmed().isEmpty())
            empty = u"条件项"_s;
        else if (condition.op.trimmed().isEmpty())
            empty = u"比较关系"_s;
        else if (j + 1 < conditions.size() && condition.logic.trimmed().isEmpty())
            empty = u"逻辑"_s;
        if (!empty.isEmpty())
            return u"条件部分描述不完整。\r\n%1第%2行的“%3”没有填写。"_s.arg(grid).arg(j + 1).arg(empty);
    }
    return {};
}

// Counts the columns first and then judges the counts, so that all problems of the output grid are
// reported together.
QString outputProblems(const std::vector<DesignColumn>& columns)
{
    int fields = 0, untitled = 0, grouped = 0, aggregated = 0, shown = 0;
    // Only the columns that are stored count: a column without a field is
    // left out, whatever else it holds.
    for (const DesignColumn& column : columns) {
        if (column.isEmpty())
            continue;
        const QString aggregate = column.aggregate.trimmed();
        const QString display = column.shown.trimmed().toUpper();
        ++fields;
        // A missing caption matters only for a column shown with "YES".
        if (column.caption.trimmed().isEmpty() && display == u"YES"_s)
            ++untitled;
        // The two counts exclude each other. An "Exp:" column whose text contains "SUM(" counts as
        // aggregated although its 汇总 is empty, because the expression sums by itself.
        if (aggregate == u"GROUP"_s)
            ++grouped;
        else if (!aggregate.isEmpty())
            ++aggregated;
        else if (const QString field = column.field.trimmed().toUpper();
                 field.startsWith(u"EXP:"_s) && field.contains(u"SUM("_s))
            ++aggregated;
        // Any word except "NO" counts as shown; an empty one does not.
        if (!display.isEmpty() && display != u"NO"_s)
            ++shown;
    }
    QStringList failed;
    if (fields == 0) {
        failed << u"无输出字段。"_s;
    } else {
        if (untitled > 0)
            failed << u"输出字段未指定标题。"_s;
        if (shown == 0)
            failed << u"无显示字段。"_s;
        // Either no column is grouped or aggregated, or all must be one of the two, with at least
        // one aggregated. Of 3 columns, 1 grouped and 1 aggregated leave one unspecified and are
        // refused; 3 plain ones or 3 aggregated ones pass.
        if (fields == grouped)
            failed << u"分组时未指定汇总计算字段。"_s;
        else if (fields != aggregated && aggregated + grouped > 0 && aggregated + grouped < fields)
            failed << u"汇总输出，部分字段的汇总方式未指定。"_s;
        if (grouped > 10)
            failed << u"分组字段数不能超过10个。"_s;
    }
    if (failed.isEmpty())
        return {};
    return u"存在如下错误：\r\n"_s + failed.join(u"\r\n"_s);
}

} // namespace

ReportDesign designFromRows(const ReportRows& rows, const QString& defaultTable)
{
    ReportDesign design;
    // Gives the first row of a node in stored order, or null when there is none; later rows of
    // that node are ignored.
    const auto first = [&rows](const QString& node) -> const ReportRow* {
        const auto found =
            std::find_if(rows.begin(), rows.end(), [&](const ReportRow& row) { return row.node == node; });
        return found == rows.end() ? nullptr : &*found;
    };
    if (const ReportRow* title = first(TitleNode)) {
        design.title = title->example;
        design.headerTwips = title->width > 0 ? title->width : 0;
    }
    const ReportRow* table = first(TableNode);
    // The default replaces a missing row only; a row with an empty text gives an empty table.
    design.table = table ? table->example : defaultTable;
    if (const ReportRow* print = first(PrintNode))
        design.printBlock = print->example;
    if (const ReportRow* options = first(OptionsNode))
        design.optionsBlock = options->example;
    design.basic = conditionsOf(rows, true);
    design.adhoc = conditionsOf(rows, false);
    for (const ReportRow* row : rowsBySerial(rows, [](const ReportRow& r) { return r.node == OutputNode; })) {
        // Filled by position, so the order must follow the members of DesignColumn. Output rows
        // use the fields differently from condition rows: symbol holds the aggregate, orderNo the
        // sort order and logic the shown word. designRows writes the same mapping back.
        DesignColumn column{row->example, row->fieldName, row->symbol,   row->orderNo,
                            row->logic,   row->sum,       row->groupRule};
        // A stored width of zero or less leaves the default of 1300 twips, and one too large for
        // an int is cut to the largest int.
        if (row->width > 0)
            column.width = int(std::min<long long>(row->width, std::numeric_limits<int>::max()));
        design.columns.push_back(column);
    }
    // The padding columns have no field, so designRows skips them and they are not stored.
    if (design.columns.size() < std::size_t(DesignerOutputColumns))
        design.columns.resize(DesignerOutputColumns);
    return design;
}

ReportRows designRows(const ReportDesign& design)
{
    ReportRows rows;
    ReportRow title;
    title.node = TitleNode;
    title.example = design.title;
    title.width = design.headerTwips;
    rows.push_back(title);
    // These rows are written even when their text is empty, so an empty table word reads back as
    // empty and not as the default table.
    for (const auto& [node, text] : {std::pair{TableNode, design.table}, std::pair{PrintNode, design.printBlock},
                                     std::pair{OptionsNode, design.optionsBlock}}) {
        ReportRow row;
        row.node = node;
        row.example = text;
        rows.push_back(row);
    }
    appendConditions(rows, design.basic, BasicMark);
    appendConditions(rows, design.adhoc, QString());
    for (std::size_t k = 0; k < design.columns.size(); ++k) {
        const DesignColumn& column = design.columns[k];
        if (column.isEmpty())
            continue;
        ReportRow row;
        row.node = OutputNode;
        row.fieldName = column.field.trimmed();
        row.example = column.caption.trimmed().isEmpty() ? row.fieldName : column.caption.trimmed();
        row.symbol = column.aggregate.trimmed();
        row.orderNo = column.order.trimmed();
        row.logic = column.shown.trimmed();
        row.sum = column.total.trimmed();
        row.groupRule = column.rule.trimmed();
        GroupRule rule;
        QString ignored;
        // A rule that cannot be parsed stays as the trimmed text set above; its message is
        // dropped, since designProblems is the place that reports it.
        if (ruleApplies(column) && parseGroupRule(column.rule, rule, ignored))
            row.groupRule = groupRuleText(rule);
        row.width = column.width;
        // The serial is the grid position, so skipped columns leave gaps. Columns at positions 1
        // and 4 are stored as 1 and 4, and designFromRows brings them back in positions 1 and 2.
        row.serial = int(k) + 1;
        rows.push_back(row);
    }
    return rows;
}

// Checks basic conditions, ad hoc conditions, output columns and then group rules, and stops at
// the first of these with a problem.
QString designProblems(const ReportDesign& design)
{
    QString problem = conditionProblem(design.basic, u"基本条件"_s);
    if (problem.isEmpty())
        problem = conditionProblem(design.adhoc, u"一般条件"_s);
    if (problem.isEmpty())
        problem = outputProblems(design.columns);
    if (!problem.isEmpty())
        return problem;
    for (const DesignColumn& column : design.columns) {
        GroupRule rule;
        // problem is still empty here; parseGroupRule fills it with the message that is returned.
        if (ruleApplies(column) && !parseGroupRule(column.rule, rule, problem))
            return problem;
    }
    return {};
}

db::DbError readReportDesign(db::Connection& connection, int id, const QString& defaultTable, ReportDesign& design)
{
    ReportRows rows;
    if (db::DbError error = session::readReportDefinition(connection, id, rows); error.isError())
        return error;
    // Reached only after a successful read, so an error leaves the caller's design as it was.
    design = designFromRows(rows, defaultTable);
    return {};
}

db::DbError storeReportDesign(db::Connection& connection, int id, const ReportDesign& design,
                              session::StoredPrintSettings print)
{
    return session::writeReportDefinition(connection, id, designRows(design), print);
}

bool parseReportId(const QString& typed, int& id)
{
    // At most 10 digits always fit into 64 bits, so the conversion below cannot overflow. The
    // range check then decides: 2147483647 passes, 2147483648 does not. id is written only on
    // success.
    static const QRegularExpression whole(u"^[+-]?\\d{1,10}$"_s);
    const QString trimmed = typed.trimmed();
    if (!whole.match(trimmed).hasMatch())
        return false;
    const long long number = trimmed.toLongLong();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return false;
    id = int(number);
    return true;
}

} // namespace wy::reports
