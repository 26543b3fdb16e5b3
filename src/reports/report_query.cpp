/*
 * Turns a stored report definition into a SELECT statement, its column descriptions and, where one
 * pass can add up the totals, a second statement for them. buildReportQuery reads the heading
 * rows, finds the table in the catalog, then passes the output rows in serial order to a
 * StatementLists object, which gathers select, group, order, total and HAVING parts. The WHERE is
 * built after the rows and must be in the query before complete joins the parts. A refused row,
 * condition or table ends the build with a message.
 */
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

using namespace Qt::StringLiterals;

namespace wy::reports {

namespace {

using session::ReportRow;
using text::Value;

// With several rows for a node the first one counts. The pointer leads into the definition, or is
// null when the node is absent.
const ReportRow* firstRow(const session::ReportRows& definition, const QString& node)
{
    const auto found =
        std::find_if(definition.begin(), definition.end(), [&](const ReportRow& row) { return row.node == node; });
    return found == definition.end() ? nullptr : &*found;
}

// The alias is only a prefix: the number of columns already built is appended, so a sum in the
// third column is named Sum2.
struct Aggregate {
    QString symbol;
    QString function;
    QString alias;
};

// The match is exact, so callers trim the symbol first. GROUP and an empty symbol give null, as
// does any other text outside the table.
const Aggregate* aggregateOf(const QString& symbol)
{
    static const Aggregate aggregates[] = {
        {u"计数"_s, u"COUNT"_s, u"Cnt"_s}, {u"求和"_s, u"SUM"_s, u"Sum"_s},   {u"平均数"_s, u"AVG"_s, u"Avg"_s},
        {u"最小值"_s, u"MIN"_s, u"Min"_s}, {u"最大值"_s, u"MAX"_s, u"Max"_s},
    };
    for (const Aggregate& aggregate : aggregates)
        if (aggregate.symbol == symbol)
            return &aggregate;
    return nullptr;
}

// AVGINPRC contains INPRC, so it has to be tested first or average prices would take the other
// setting. The setting is held between 0 and 10; without a settings lookup in the context the
// answer is 2.
int moneyDecimals(const DictionaryField& field, const QueryContext& context)
{
    const QString name = field.fieldName.toUpper();
    QString setting = u"FDecimalJE"_s;
    if (name.contains(u"AVGINPRC"_s))
        setting = u"FDecimalAvgPrc"_s;
    else if (name.contains(u"INPRC"_s))
        setting = field.displayName.contains(u"成本"_s) ? u"FDecimalAvgPrc"_s : u"FDecimalInprc"_s;
    else if (name.contains(u"SNPRC"_s))
        setting = u"FDecimalSnprc"_s;
    return context.setting ? int(std::clamp<long long>(context.setting(setting).asInteger(), 0, 10)) : 2;
}

// The display format of date and time columns.
QString dateFormatOf(int type)
{
    // An empty format tells fieldRow to leave the column unformatted. The formats run from the
    // largest unit to the smallest, so the text sorts in the order of time.
    switch (type) {
    case 7: return u"yyyy-mm-dd"_s;
    case 134: return u"hh:mm"_s;
    case 135:
    case 141: return u"yyyy-mm-dd hh:mm"_s;
    default: return {};
    }
}

// "[display name]" in an expression column becomes "[column]".
QString withColumnNames(QString text, const FieldDictionary& dictionary)
{
    // Names are gathered before anything is replaced, because a replacement changes the text's
    // length and would shift the scan position. A bracket that is never closed ends the scan, and
    // names the dictionary does not know stay as written.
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
    return services::GetItemValue(options, u"FORMAT-CURRENCY"_s, u"T"_s) == u"T"_s;
}

// The definition's options, title and heading height, and its query table.
void readHeading(const session::ReportRows& definition, ReportQuery& query)
{
    // A missing options or title row leaves the query's own defaults in place.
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
    // The sort is stable, so rows with equal serials keep their order in the definition. The
    // pointers hold only while the definition is unchanged.
    std::stable_sort(outputs.begin(), outputs.end(), [](auto* a, auto* b) { return a->serial < b->serial; });
    return outputs;
}

// One output row on its way to the statement: its column and the expression
// that computes it, or the field it reads as it stands.
struct Output {
    ReportColumn column;
    QString expression;
    // A computed item gets an alias in the select list and is normally sorted by its position; a
    // plain column needs neither.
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

    // Dictionary and context are held by reference and must outlive this object.
    const FieldDictionary& dictionary_;
    const QueryContext& context_;
    const bool moneyAsText_;
    // Its size numbers the column being built, both for generated names and for ORDER BY
    // positions, so a column is pushed only once all its parts are done.
    std::vector<ReportColumn> columns_;
    QStringList select_, group_, order_, totals_;
    SqlFragment having_;
    bool grouped_ = false;
};

// The order of the steps matters: the aggregate wraps the raw expression, money formatting wraps
// the aggregate, and only then are the select item, total and sort key taken from the result. A
// refusal can leave the lists partly filled, so the caller has to give up the build.
bool StatementLists::add(const ReportRow& row, QString& error)
{
    const QString symbol = row.symbol.trimmed();
    const Aggregate* aggregate = aggregateOf(symbol);
    Output out;
    if (row.fieldName.startsWith(u"Exp:"_s)) {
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
    // Kept before money becomes text, because group rules and totals need the number: SUM([A])
    // rather than Format(SUM([A]), ...).
    const QString plain = out.expression;
    if (out.field && !fieldGrouping(row, symbol, plain, out, error))
        return false;
    select_ << (out.computed ? out.expression + u" AS "_s + db::bracketedName(out.column.name) : out.expression);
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
    // Numbered from 0 by the columns already built, so an expression in the third column is Exp2.
    // Skipped rows do not count.
    out.column.name = u"Exp"_s + QString::number(columns_.size());
    if (symbol == u"GROUP"_s) {
        group_ << out.expression;
        grouped_ = true;
    }
    out.column.type = row.logic.trimmed() == u"数字"_s ? 6 : 202;
    return true;
}

bool StatementLists::fieldRow(const DictionaryField& field, const Aggregate* aggregate, Output& out,
                              QString& error) const
{
    out.column.name = field.fieldName;
    out.expression = db::bracketedName(field.fieldName);
    // Plain until the dictionary's expression or a date format replaces the bare name. An
    // expression takes precedence, and no date format is then applied.
    out.computed = false;
    if (!field.expression.isEmpty()) {
        if (!translateExpression(field.expression, out.expression, error))
            return false;
        out.computed = true;
    } else if (const QString format = dateFormatOf(field.type); !format.isEmpty()) {
        out.expression = u"Format("_s + out.expression + u",'"_s + format + u"')"_s;
        out.computed = true;
    }
    out.column.type = field.type;
    if (aggregate && aggregate->symbol != u"计数"_s)
        out.column.type = db::isNumberTypeCode(field.type) ? field.type : 6;
    return true;
}

void StatementLists::aggregateOrBrackets(const Aggregate* aggregate, const QString& symbol, Output& out)
{
    // The generated name replaces the field's, so a sum of [A] in the third column reads SUM([A])
    // AS [Sum2]. Other computed items are bracketed, except a grouped expression row: its text is
    // already in the GROUP BY list and the select item must stay identical to it.
    if (aggregate) {
        grouped_ = true;
        out.expression = aggregate->function + u'(' + out.expression + u')';
        out.column.name = aggregate->alias + QString::number(columns_.size());
        out.computed = true;
        if (aggregate->symbol == u"计数"_s)
            out.column.type = 3;
    } else if (out.computed && !(out.field == nullptr && symbol == u"GROUP"_s)) {
        out.expression = u'(' + out.expression + u')';
    }
}

// A field's money shown as text, its grouping and its group rule.
bool StatementLists::fieldGrouping(const ReportRow& row, const QString& symbol, const QString& plain, Output& out,
                                   QString& error)
{
    // Setting moneyDecimals also tells layOut that the select item is now text and the plain
    // expression must be totalled.
    if (out.field->type == 6 && moneyAsText_) {
        out.column.moneyDecimals = moneyDecimals(*out.field, context_);
        out.expression =
            u"Format("_s + out.expression + u",'"_s + text::decimalsPattern(out.column.moneyDecimals) + u"')"_s;
        out.computed = true;
    }
    // Grouping uses the same text as the select item, including any money format.
    if (symbol == u"GROUP"_s)
        group_ << out.expression;
    // A group rule counts only on a row that also has a symbol; otherwise it is ignored.
    if (symbol.isEmpty() || row.groupRule.trimmed().isEmpty())
        return true;
    SqlFragment term;
    if (!groupRuleTerm(row.groupRule, plain, term, error))
        return false;
    if (!having_.isEmpty())
        having_ += u" AND ";
    // Each rule gets its own brackets, so two of them read (a) AND (b).
    having_ += u"(";
    having_ += term;
    having_ += u")";
    return true;
}

// The column's caption, width and total.
void StatementLists::layOut(const ReportRow& row, const QString& plain, Output& out)
{
    ReportColumn& column = out.column;
    column.caption = row.example.trimmed().isEmpty() ? column.name : row.example;
    // An empty mark or NO gives width 0, yet the column is still selected. Without a stored width
    // it is worked out from the characters shown plus one: an expression row counts as 10, so at 9
    // points it gets 11 * 9 * 10 = 990 twips.
    const QString shown = row.logic.trimmed().toUpper();
    if (shown.isEmpty() || shown == u"NO"_s)
        column.widthTwips = 0;
    else if (row.width > 0)
        column.widthTwips = int(row.width);
    else
        column.widthTwips = int(((out.field ? out.field->showLength : 10) + 1) * context_.gridFontPoints * 10);
    column.totalled = row.sum == u"合计"_s;
    // A totalled text column is retyped as 6 before addOrder runs, so it too sorts through VAL
    // when money is shown as text.
    if (column.totalled && column.type == 202)
        column.type = 6;
    if (column.totalled)
        totals_ << (column.moneyDecimals >= 0 ? plain : out.expression);
}

void StatementLists::addOrder(const ReportRow& row, const Output& out)
{
    // Formatted money would sort as text, with 10.00 before 9.00; VAL brings back the numeric
    // order. Elsewhere the position is the column count plus one, since this column is not pushed
    // yet. Any other order text adds no sort key.
    const QString order = row.orderNo.trimmed();
    if (out.column.type == 6 && moneyAsText_) {
        if (order == u"升序"_s)
            order_ << u"VAL("_s + out.expression + u')';
        else if (order == u"降序"_s)
            order_ << u"VAL("_s + out.expression + u") DESC"_s;
    } else if (order == u"升序"_s || order == u"降序"_s) {
        // A column of the table sorts by its name, the order an index of the
        // table can serve: a report read by page then reads its keys and
        // their count from the table alone. Others by their number.
        order_ << (out.computed ? QString::number(columns_.size() + 1) : out.expression)
                + (order == u"降序"_s ? u" DESC"_s : QString());
    }
}

// Both statements come from here, so the totals cover the same rows under the same conditions.
// ORDER BY is left to complete, as adding up needs no order.
SqlFragment StatementLists::select(const QStringList& list, const ReportQuery& query, const QString& table) const
{
    SqlFragment statement(u"SELECT " + definitionSql(list.join(u',')) + u" FROM " + definitionSql(table));
    if (!query.where.isEmpty()) {
        statement += u" WHERE ";
        statement += query.where;
    }
    if (!group_.isEmpty())
        statement += u" GROUP BY " + definitionSql(group_.join(u','));
    if (!having_.isEmpty()) {
        statement += u" HAVING ";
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
        query.statement += u" ORDER BY " + definitionSql(order_.join(u','));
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
    // The expression is bracketed so that the operator applies to the whole of it, and the value
    // is bound rather than written into the text. On a rule that does not parse, term is left
    // unchanged.
    term = SqlFragment{u"(" + definitionSql(expression + u") "_s + parsed.op + u' ')};
    term.bind(parsed.value);
    return true;
}

// Empty when the table row is missing or blank, which buildReportQuery answers with NothingToRun
// rather than a failure.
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
    // Returns a copy of the build, so whatever was read before the failure, such as the title,
    // goes back with the message.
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
    // Also reached when there were output rows but the dictionary knew none of their fields.
    if (lists.columns().empty())
        return fail(u"查询方案未指定输出字段。"_s);

    // A copy, because the context is const and the conditions need the catalog's table name.
    ConditionSettings conditions = context.conditions;
    conditions.table = table->table;
    ConditionOutcome where = buildConditions(definition, dictionary, conditions);
    if (!where.error.isEmpty())
        return fail(where.error);
    // Must come before complete, which reads the WHERE from the query for both statements.
    query.where = where.where;
    lists.complete(query, table->table);
    build.result = QueryBuild::Result::Built;
    return build;
}

} // namespace wy::reports
