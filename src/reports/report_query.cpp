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
    if (definition.empty()) {
        build.result = QueryBuild::Result::NothingToRun;
        return build;
    }
    if (const ReportRow* options = firstRow(definition, session::OptionsNode))
        query.options = options->example;
    if (const ReportRow* plan = firstRow(definition, session::TitleNode)) {
        query.title = plan->example;
        query.headerTwips = int(plan->width);
    }
    query.table = definitionTable(definition);
    if (query.table.isEmpty()) {
        build.result = QueryBuild::Result::NothingToRun;
        return build;
    }
    const CatalogTable* table = catalogTable(query.table);
    if (!table)
        return fail(unknownTableMessage(query.table));
    const bool moneyAsText =
        services::GetItemValue(query.options, QStringLiteral("FORMAT-CURRENCY"), QStringLiteral("T"))
        == QStringLiteral("T");

    std::vector<const ReportRow*> outputs;
    for (const ReportRow& row : definition)
        if (row.node == session::OutputNode)
            outputs.push_back(&row);
    std::stable_sort(outputs.begin(), outputs.end(), [](auto* a, auto* b) { return a->serial < b->serial; });

    QStringList selectList, groupList, orderList, totalsList;
    SqlFragment having;
    for (const ReportRow* row : outputs) {
        const int n = int(query.columns.size());
        const QString symbol = row->symbol.trimmed();
        const Aggregate* aggregate = aggregateOf(symbol);
        ReportColumn column;
        QString expression;
        bool computed = true;
        const DictionaryField* field = nullptr;
        if (row->fieldName.startsWith(QStringLiteral("Exp:"))) {
            const QString text = row->fieldName.mid(4);
            // A text constant is a literal already; the expression language
            // has no way to write its apostrophes.
            if (text.size() >= 2 && text.startsWith(u'\'') && text.endsWith(u'\''))
                expression = u'\'' + services::FixQuote(text.mid(1, text.size() - 2)) + u'\'';
            else if (!translateExpression(withColumnNames(text, dictionary), expression, build.message))
                return fail(build.message);
            column.name = QStringLiteral("Exp") + QString::number(n);
            if (symbol == QStringLiteral("GROUP")) {
                groupList << expression;
                query.grouped = true;
            }
            column.type = row->logic.trimmed() == QStringLiteral("数字") ? 6 : 202;
        } else {
            field = dictionary.find(row->fieldName);
            if (!field)
                continue;
            column.name = field->fieldName;
            expression = db::bracketedName(field->fieldName);
            computed = false;
            if (!field->expression.isEmpty()) {
                if (!translateExpression(field->expression, expression, build.message))
                    return fail(build.message);
                computed = true;
            } else if (const QString format = dateFormatOf(field->type); !format.isEmpty()) {
                expression =
                    QStringLiteral("Format(") + expression + QStringLiteral(",'") + format + QStringLiteral("')");
                computed = true;
            }
            column.type = field->type;
            if (aggregate && aggregate->symbol != QStringLiteral("计数"))
                column.type = db::isNumberTypeCode(field->type) ? field->type : 6;
        }
        if (aggregate) {
            query.grouped = true;
            expression = aggregate->function + u'(' + expression + u')';
            column.name = aggregate->alias + QString::number(n);
            computed = true;
            if (aggregate->symbol == QStringLiteral("计数"))
                column.type = 3;
        } else if (computed && !(field == nullptr && symbol == QStringLiteral("GROUP"))) {
            expression = u'(' + expression + u')';
        }
        const QString plain = expression;
        if (field) {
            if (field->type == 6 && moneyAsText) {
                column.moneyDecimals = moneyDecimals(*field, context);
                expression = QStringLiteral("Format(") + expression + QStringLiteral(",'")
                    + text::decimalsPattern(column.moneyDecimals) + QStringLiteral("')");
                computed = true;
            }
            if (symbol == QStringLiteral("GROUP"))
                groupList << expression;
            if (!symbol.isEmpty() && !row->groupRule.trimmed().isEmpty()) {
                SqlFragment term;
                if (!groupRuleTerm(row->groupRule, plain, term, build.message))
                    return fail(build.message);
                if (!having.isEmpty())
                    having += QStringLiteral(" AND ");
                having += QStringLiteral("(");
                having += term;
                having += QStringLiteral(")");
            }
        }
        selectList << (computed ? expression + QStringLiteral(" AS ") + db::bracketedName(column.name) : expression);

        column.caption = row->example.trimmed().isEmpty() ? column.name : row->example;
        const QString shown = row->logic.trimmed().toUpper();
        if (shown.isEmpty() || shown == QStringLiteral("NO"))
            column.widthTwips = 0;
        else if (row->width > 0)
            column.widthTwips = int(row->width);
        else
            column.widthTwips = int(((field ? field->showLength : 10) + 1) * context.gridFontPoints * 10);
        column.totalled = row->sum == QStringLiteral("合计");
        if (column.totalled && column.type == 202)
            column.type = 6;
        if (column.totalled)
            totalsList << (column.moneyDecimals >= 0 ? plain : expression);

        const QString order = row->orderNo.trimmed();
        if (column.type == 6 && moneyAsText) {
            if (order == QStringLiteral("升序"))
                orderList << QStringLiteral("VAL(") + expression + u')';
            else if (order == QStringLiteral("降序"))
                orderList << QStringLiteral("VAL(") + expression + QStringLiteral(") DESC");
        } else if (order == QStringLiteral("升序") || order == QStringLiteral("降序")) {
            // A column of the table sorts by its name, the order an index of
            // the table can serve: a report read by page then reads its keys
            // and their count from the table alone. Others by their number.
            orderList << (computed ? QString::number(n + 1) : expression)
                    + (order == QStringLiteral("降序") ? QStringLiteral(" DESC") : QString());
        }
        query.columns.push_back(column);
    }
    if (query.columns.empty())
        return fail(QStringLiteral("查询方案未指定输出字段。"));

    ConditionSettings conditions = context.conditions;
    conditions.table = table->table;
    ConditionOutcome where = buildConditions(definition, dictionary, conditions);
    if (!where.error.isEmpty())
        return fail(where.error);
    query.where = where.where;

    const auto select = [&](const QStringList& list) {
        SqlFragment statement(QStringLiteral("SELECT ") + list.join(u',') + QStringLiteral(" FROM ") + table->table);
        if (!query.where.isEmpty()) {
            statement += QStringLiteral(" WHERE ");
            statement += query.where;
        }
        if (!groupList.isEmpty())
            statement += QStringLiteral(" GROUP BY ") + groupList.join(u',');
        if (!having.isEmpty()) {
            statement += QStringLiteral(" HAVING ");
            statement += having;
        }
        return statement;
    };
    query.statement = select(selectList);
    if (!orderList.isEmpty())
        query.statement += QStringLiteral(" ORDER BY ") + orderList.join(u',');
    // Totalled by one pass over the rows: the pass reads only what it adds up.
    // A HAVING without grouping keeps the pass over the statement itself.
    if (!query.grouped && having.isEmpty() && !totalsList.isEmpty())
        query.totals = select(totalsList);
    build.result = QueryBuild::Result::Built;
    return build;
}

} // namespace wy::reports
