#include "reports/report_query.h"
#include "services/text_helpers.h"

#include "platform/db/ado_types.h"
#include "platform/db/sql_literal.h"
#include "platform/text/format.h"
#include "reports/group_rule.h"
#include "reports/table_catalog.h"
#include "services/settings_text.h"

#include <QRegularExpression>
#include <algorithm>

namespace wy::reports {

namespace {

using session::ReportRow;
using text::Value;

const ReportRow* firstRow(const session::ReportRows& definition, const QString& node)
{
    const auto found =
        std::find_if(definition.begin(), definition.end(), [&](const ReportRow& row) { return row.node == node; });
    return found == definition.end() ? nullptr : &*found;
}

struct Aggregate {
    QString symbol;
    QString function;
    QString alias;
};

const Aggregate* aggregateOf(const QString& symbol)
{
    static const Aggregate aggregates[] = {
        {QStringLiteral("计数"), QStringLiteral("COUNT"), QStringLiteral("Cnt")},
        {QStringLiteral("求和"), QStringLiteral("SUM"), QStringLiteral("Sum")},
        {QStringLiteral("平均数"), QStringLiteral("AVG"), QStringLiteral("Avg")},
        {QStringLiteral("最小值"), QStringLiteral("MIN"), QStringLiteral("Min")},
        {QStringLiteral("最大值"), QStringLiteral("MAX"), QStringLiteral("Max")},
    };
    for (const Aggregate& aggregate : aggregates)
        if (aggregate.symbol == symbol)
            return &aggregate;
    return nullptr;
}

int moneyDecimals(const DictionaryField& field, const QueryContext& context)
{
    const QString name = field.fieldName.toUpper();
    QString setting = QStringLiteral("FDecimalJE");
    if (name.contains(QStringLiteral("AVGINPRC")))
        setting = QStringLiteral("FDecimalAvgPrc");
    else if (name.contains(QStringLiteral("INPRC")))
        setting = field.displayName.contains(QStringLiteral("成本")) ? QStringLiteral("FDecimalAvgPrc")
                                                                     : QStringLiteral("FDecimalInprc");
    else if (name.contains(QStringLiteral("SNPRC")))
        setting = QStringLiteral("FDecimalSnprc");
    return context.setting ? int(std::clamp<long long>(context.setting(setting).asInteger(), 0, 10)) : 2;
}

// The display format of date and time columns.
QString dateFormatOf(int type)
{
    switch (type) {
    case 7: return QStringLiteral("yyyy-mm-dd");
    case 134: return QStringLiteral("hh:mm");
    case 135:
    case 141: return QStringLiteral("yyyy-mm-dd hh:mm");
    default: return {};
    }
}

// "[display name]" in an expression column becomes "[column]".
QString withColumnNames(QString text, const FieldDictionary& dictionary)
{
    QStringList names;
    qsizetype position = 0;
    while (position < text.size()) {
        const qsizetype open = text.indexOf(u'[', position);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u']', open + 1);
        if (close < 0)
            break;
        names << text.mid(open + 1, close - open - 1);
        position = close + 1;
    }
    for (const QString& name : names)
        if (const DictionaryField* field = dictionary.find(name))
            text.replace(u'[' + name + u']', u'[' + field->fieldName + u']');
    return text;
}

bool moneyShownAsText(const QString& options)
{
    return services::GetItemValue(options, QStringLiteral("FORMAT-CURRENCY"), QStringLiteral("T"))
        == QStringLiteral("T");
}

// The definition's options, title and heading height, and its query table.
void readHeading(const session::ReportRows& definition, ReportQuery& query)
{
    if (const ReportRow* options = firstRow(definition, session::OptionsNode))
        query.options = options->example;
    if (const ReportRow* plan = firstRow(definition, session::TitleNode)) {
        query.title = plan->example;
        query.headerTwips = int(plan->width);
    }
    query.table = definitionTable(definition);
}

// The output rows in their serial order.
std::vector<const ReportRow*> outputRows(const session::ReportRows& definition)
{
    std::vector<const ReportRow*> outputs;
    for (const ReportRow& row : definition)
        if (row.node == session::OutputNode)
            outputs.push_back(&row);
    std::stable_sort(outputs.begin(), outputs.end(), [](auto* a, auto* b) { return a->serial < b->serial; });
    return outputs;
}

// One output row on its way to the statement: its column and the expression
// that computes it, or the field it reads as it stands.
struct Output {
    ReportColumn column;
    QString expression;
    bool computed = true;
    const DictionaryField* field = nullptr; // null for an expression row ("Exp:")
};

// The statement's lists, which the output rows fill column by column.
class StatementLists {
public:
    StatementLists(const FieldDictionary& dictionary, const QueryContext& context, bool moneyAsText)
        : dictionary_(dictionary), context_(context), moneyAsText_(moneyAsText)
    {
    }

    // Adds the column of one output row (none for a field the dictionary does
    // not know); false with the message when the row is refused.
    bool add(const ReportRow& row, QString& error);
    // The SELECT over the table, with the WHERE and the grouping, of the
    // columns and, when a pass over the rows adds them up, of the totals.
    void complete(ReportQuery& query, const QString& table) const;

    const std::vector<ReportColumn>& columns() const { return columns_; }

private:
    bool expressionRow(const ReportRow& row, const QString& symbol, Output& out, QString& error);
    bool fieldRow(const DictionaryField& field, const Aggregate* aggregate, Output& out, QString& error) const;
    void aggregateOrBrackets(const Aggregate* aggregate, const QString& symbol, Output& out);
    bool fieldGrouping(const ReportRow& row, const QString& symbol, const QString& plain, Output& out, QString& error);
    void layOut(const ReportRow& row, const QString& plain, Output& out);
    void addOrder(const ReportRow& row, const Output& out);
    SqlFragment select(const QStringList& list, const ReportQuery& query, const QString& table) const;

    const FieldDictionary& dictionary_;
    const QueryContext& context_;
    const bool moneyAsText_;
    std::vector<ReportColumn> columns_;
    QStringList select_, group_, order_, totals_;
    SqlFragment having_;
    bool grouped_ = false;
};

bool StatementLists::add(const ReportRow& row, QString& error)
{
    const QString symbol = row.symbol.trimmed();
    const Aggregate* aggregate = aggregateOf(symbol);
    Output out;
    if (row.fieldName.startsWith(QStringLiteral("Exp:"))) {
        if (!expressionRow(row, symbol, out, error))
            return false;
    } else {
        out.field = dictionary_.find(row.fieldName);
        if (!out.field)
            return true;
        if (!fieldRow(*out.field, aggregate, out, error))
            return false;
    }
    aggregateOrBrackets(aggregate, symbol, out);
    const QString plain = out.expression;
    if (out.field && !fieldGrouping(row, symbol, plain, out, error))
        return false;
    select_ << (out.computed ? out.expression + QStringLiteral(" AS ") + db::bracketedName(out.column.name)
                             : out.expression);
    layOut(row, plain, out);
    addOrder(row, out);
    columns_.push_back(out.column);
    return true;
}

bool StatementLists::expressionRow(const ReportRow& row, const QString& symbol, Output& out, QString& error)
{
    const QString text = row.fieldName.mid(4);
    // A text constant is a literal already; the expression language has no
    // way to write its apostrophes.
    if (text.size() >= 2 && text.startsWith(u'\'') && text.endsWith(u'\''))
        out.expression = u'\'' + services::FixQuote(text.mid(1, text.size() - 2)) + u'\'';
    else if (!translateExpression(withColumnNames(text, dictionary_), out.expression, error))
        return false;
    out.column.name = QStringLiteral("Exp") + QString::number(columns_.size());
    if (symbol == QStringLiteral("GROUP")) {
        group_ << out.expression;
        grouped_ = true;
    }
    out.column.type = row.logic.trimmed() == QStringLiteral("数字") ? 6 : 202;
    return true;
}

bool StatementLists::fieldRow(const DictionaryField& field, const Aggregate* aggregate, Output& out,
                              QString& error) const
{
    out.column.name = field.fieldName;
    out.expression = db::bracketedName(field.fieldName);
    out.computed = false;
    if (!field.expression.isEmpty()) {
        if (!translateExpression(field.expression, out.expression, error))
            return false;
        out.computed = true;
    } else if (const QString format = dateFormatOf(field.type); !format.isEmpty()) {
        out.expression =
            QStringLiteral("Format(") + out.expression + QStringLiteral(",'") + format + QStringLiteral("')");
        out.computed = true;
    }
    out.column.type = field.type;
    if (aggregate && aggregate->symbol != QStringLiteral("计数"))
        out.column.type = db::isNumberTypeCode(field.type) ? field.type : 6;
    return true;
}

void StatementLists::aggregateOrBrackets(const Aggregate* aggregate, const QString& symbol, Output& out)
{
    if (aggregate) {
        grouped_ = true;
        out.expression = aggregate->function + u'(' + out.expression + u')';
        out.column.name = aggregate->alias + QString::number(columns_.size());
        out.computed = true;
        if (aggregate->symbol == QStringLiteral("计数"))
            out.column.type = 3;
    } else if (out.computed && !(out.field == nullptr && symbol == QStringLiteral("GROUP"))) {
        out.expression = u'(' + out.expression + u')';
    }
}

// A field's money shown as text, its grouping and its group rule.
bool StatementLists::fieldGrouping(const ReportRow& row, const QString& symbol, const QString& plain, Output& out,
                                   QString& error)
{
    if (out.field->type == 6 && moneyAsText_) {
        out.column.moneyDecimals = moneyDecimals(*out.field, context_);
        out.expression = QStringLiteral("Format(") + out.expression + QStringLiteral(",'")
            + text::decimalsPattern(out.column.moneyDecimals) + QStringLiteral("')");
        out.computed = true;
    }
    if (symbol == QStringLiteral("GROUP"))
        group_ << out.expression;
    if (symbol.isEmpty() || row.groupRule.trimmed().isEmpty())
        return true;
    SqlFragment term;
    if (!groupRuleTerm(row.groupRule, plain, term, error))
        return false;
    if (!having_.isEmpty())
        having_ += QStringLiteral(" AND ");
    having_ += QStringLiteral("(");
    having_ += term;
    having_ += QStringLiteral(")");
    return true;
}

// The column's caption, width and total.
void StatementLists::layOut(const ReportRow& row, const QString& plain, Output& out)
{
    ReportColumn& column = out.column;
    column.caption = row.example.trimmed().isEmpty() ? column.name : row.example;
    const QString shown = row.logic.trimmed().toUpper();
    if (shown.isEmpty() || shown == QStringLiteral("NO"))
        column.widthTwips = 0;
    else if (row.width > 0)
        column.widthTwips = int(row.width);
    else
        column.widthTwips = int(((out.field ? out.field->showLength : 10) + 1) * context_.gridFontPoints * 10);
    column.totalled = row.sum == QStringLiteral("合计");
    if (column.totalled && column.type == 202)
        column.type = 6;
    if (column.totalled)
        totals_ << (column.moneyDecimals >= 0 ? plain : out.expression);
}

void StatementLists::addOrder(const ReportRow& row, const Output& out)
{
    const QString order = row.orderNo.trimmed();
    if (out.column.type == 6 && moneyAsText_) {
        if (order == QStringLiteral("升序"))
            order_ << QStringLiteral("VAL(") + out.expression + u')';
        else if (order == QStringLiteral("降序"))
            order_ << QStringLiteral("VAL(") + out.expression + QStringLiteral(") DESC");
    } else if (order == QStringLiteral("升序") || order == QStringLiteral("降序")) {
        // A column of the table sorts by its name, the order an index of the
        // table can serve: a report read by page then reads its keys and
        // their count from the table alone. Others by their number.
        order_ << (out.computed ? QString::number(columns_.size() + 1) : out.expression)
                + (order == QStringLiteral("降序") ? QStringLiteral(" DESC") : QString());
    }
}

SqlFragment StatementLists::select(const QStringList& list, const ReportQuery& query, const QString& table) const
{
    SqlFragment statement(QStringLiteral("SELECT ") + list.join(u',') + QStringLiteral(" FROM ") + table);
    if (!query.where.isEmpty()) {
        statement += QStringLiteral(" WHERE ");
        statement += query.where;
    }
    if (!group_.isEmpty())
        statement += QStringLiteral(" GROUP BY ") + group_.join(u',');
    if (!having_.isEmpty()) {
        statement += QStringLiteral(" HAVING ");
        statement += having_;
    }
    return statement;
}

void StatementLists::complete(ReportQuery& query, const QString& table) const
{
    query.columns = columns_;
    query.grouped = grouped_;
    query.statement = select(select_, query, table);
    if (!order_.isEmpty())
        query.statement += QStringLiteral(" ORDER BY ") + order_.join(u',');
    // Totalled by one pass over the rows: the pass reads only what it adds up.
    // A HAVING without grouping keeps the pass over the statement itself.
    if (!grouped_ && having_.isEmpty() && !totals_.isEmpty())
        query.totals = select(totals_, query, table);
}

} // namespace

bool groupRuleTerm(const QString& rule, const QString& expression, SqlFragment& term, QString& error)
{
    GroupRule parsed;
    if (!parseGroupRule(rule, parsed, error))
        return false;
    term = SqlFragment{QStringLiteral("(") + expression + QStringLiteral(") ") + parsed.op + u' '};
    term.bind(parsed.value);
    return true;
}

QString definitionTable(const session::ReportRows& definition)
{
    const ReportRow* table = firstRow(definition, session::TableNode);
    return table ? table->example.trimmed() : QString();
}

QueryBuild buildReportQuery(const session::ReportRows& definition, const FieldDictionary& dictionary,
                            const QueryContext& context)
{
    QueryBuild build;
    ReportQuery& query = build.query;
    const auto fail = [&build](const QString& message) {
        build.result = QueryBuild::Result::Failed;
        build.message = message;
        return build;
    };
    if (!definition.empty())
        readHeading(definition, query);
    if (query.table.isEmpty()) {
        build.result = QueryBuild::Result::NothingToRun;
        return build;
    }
    const CatalogTable* table = catalogTable(query.table);
    if (!table)
        return fail(unknownTableMessage(query.table));

    StatementLists lists(dictionary, context, moneyShownAsText(query.options));
    for (const ReportRow* row : outputRows(definition))
        if (!lists.add(*row, build.message))
            return fail(build.message);
    if (lists.columns().empty())
        return fail(QStringLiteral("查询方案未指定输出字段。"));

    ConditionSettings conditions = context.conditions;
    conditions.table = table->table;
    ConditionOutcome where = buildConditions(definition, dictionary, conditions);
    if (!where.error.isEmpty())
        return fail(where.error);
    query.where = where.where;
    lists.complete(query, table->table);
    build.result = QueryBuild::Result::Built;
    return build;
}

} // namespace wy::reports
