/*
 * Turns the condition rows of a report definition into one WHERE condition with its bound values.
 * buildConditions splits the rows into a fixed and an ad hoc set, has rowTerm make the term of
 * each row and a ConditionSet join them, then adds the opener's extra condition and the automatic
 * period. The first error stops the work, and the outcome then carries the message and an empty
 * condition.
 */
#include "reports/report_conditions.h"

#include "expressions/expression_sql.h"
#include "platform/db/sql_literal.h"
#include "reports/table_catalog.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace wy::reports {

namespace {

// Blanks around the name and letter case do not matter. A row that names this field switches off
// the automatic period in buildConditions.
bool isPeriodField(const QString& displayName)
{
    const QString upper = displayName.trimmed().toUpper();
    return upper == u"FPERIOD"_s || upper == u"期间"_s;
}

// One set of condition rows, in FSerialNum order.
struct ConditionSet {
    SqlFragment text;
    // True once an OR has opened a parenthesis that is still to be closed.
    bool groupOpen = false;
    bool hasTerm = false;
    // The connective of the last term added; it stands between that term and the next one.
    QString previousLogic;

    // OR starts a new group and anything else, an empty connective included, joins with "and".
    // Terms A (OR), B (AND), C give "A OR (B and C)"; A (OR), B (OR), C give "A OR (B) OR (C)".
    void add(const SqlFragment& term, const QString& logic)
    {
        if (previousLogic == u"OR"_s) {
            text += groupOpen ? db::Sql(u") OR (") : db::Sql(u" OR (");
            groupOpen = true;
        } else if (hasTerm) {
            text += u" and ";
        }
        text += term;
        hasTerm = true;
        previousLogic = logic.trimmed().toUpper();
    }
    // Call it once, after the last add: a second call would append another closing parenthesis.
    SqlFragment finished()
    {
        if (groupOpen)
            text += u")";
        return text;
    }
};

// Both sides are wrapped because either may hold an OR, which binds more weakly than "and". If one
// side is empty the other is returned unwrapped.
SqlFragment joinedWithAnd(const SqlFragment& first, const SqlFragment& second)
{
    if (first.isEmpty())
        return second;
    if (second.isEmpty())
        return first;
    SqlFragment both{u"("};
    both += first;
    both += u") and (";
    both += second;
    both += u")";
    return both;
}

} // namespace

QString periodOperator(const QString& word)
{
    if (word == u"大于"_s)
        return u">"_s;
    if (word == u"大于等于"_s)
        return u">="_s;
    if (word == u"小于"_s)
        return u"<"_s;
    if (word == u"小于等于"_s)
        return u"<="_s;
    return u"="_s;
}

// On failure sql keeps its old value and only error is written.
bool translateExpression(const QString& expression, QString& sql, QString& error)
{
    const expressions::ExpressionSql translated = expressions::checkedSql(expression);
    if (!translated.error.isEmpty()) {
        error = u"字段输出表达式错误：\r\n"_s + translated.error;
        return false;
    }
    sql = translated.sql;
    return true;
}

bool fieldSql(const DictionaryField& field, QString& sql, QString& error)
{
    if (field.expression.isEmpty()) {
        sql = db::bracketedName(field.fieldName);
        return true;
    }
    return translateExpression(field.expression, sql, error);
}

namespace {

// The term of one condition; empty for "<全部>" and for a field the
// dictionary does not hold, which the report leaves out, and with error set
// for a condition that cannot be read.
SqlFragment rowTerm(const session::ReportRow& row, const FieldDictionary& dictionary, const ConditionSettings& settings,
                    QString& error)
{
    const DictionaryField* field = dictionary.find(row.fieldName.trimmed());
    // Tested before the comparison and the value, so a row that is left out cannot fail the report
    // through a bad operator.
    if (row.example.trimmed() == AllValues || !field)
        return SqlFragment{};
    const QString op = normalOperator(row.symbol);
    if (op.isEmpty()) {
        error = u"条件“"_s + row.fieldName.trimmed() + u"”的比较关系“"_s + row.symbol.trimmed()
            + u"”无效，请重新设置查询条件。"_s;
        return SqlFragment{};
    }
    // A value that does not fit the field's type is refused here, before any SQL is made from it;
    // kind is the wording for what was expected.
    if (const QString kind = conditionValueProblem(field->type, op, row.example, settings.words); !kind.isEmpty()) {
        error = u"条件“"_s + row.fieldName.trimmed() + u"”的值“"_s + row.example.trimmed() + u"”不是有效的"_s + kind
            + u"，请重新设置查询条件。"_s;
        return SqlFragment{};
    }
    QString sql;
    if (!fieldSql(*field, sql, error))
        return SqlFragment{};
    return conditionTerm(sql, field->type, field->displayName, op, row.example, settings.words);
}

} // namespace

ConditionOutcome buildConditions(const session::ReportRows& definition, const FieldDictionary& dictionary,
                                 const ConditionSettings& settings)
{
    std::vector<const session::ReportRow*> fixedRows;
    std::vector<const session::ReportRow*> adHocRows;
    for (const session::ReportRow& row : definition) {
        if (row.node != session::ConditionNode)
            continue;
        // Rows with any other mark belong to neither set and are ignored.
        if (row.orderNo == u"基本"_s)
            fixedRows.push_back(&row);
        else if (row.orderNo.isEmpty())
            adHocRows.push_back(&row);
    }
    bool periodCondition = false;
    ConditionOutcome outcome;
    const auto termOf = [&](const session::ReportRow& row) {
        // Noted before the term is made, so a period row counts even when it yields no term: 期间
        // with "<全部>" gives a report over all periods instead of the window's period.
        periodCondition = periodCondition || isPeriodField(row.fieldName);
        return rowTerm(row, dictionary, settings, outcome.error);
    };
    const auto buildSet = [&](std::vector<const session::ReportRow*>& rows) {
        // Rows with equal serials keep the order they have in the definition.
        std::stable_sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->serial < b->serial; });
        ConditionSet set;
        for (const session::ReportRow* row : rows) {
            const SqlFragment term = termOf(*row);
            if (!outcome.error.isEmpty())
                return SqlFragment{};
            // A row without a term takes its connective with it; the next term is joined by the
            // connective of the last row that was added.
            if (!term.isEmpty())
                set.add(term, row->logic);
        }
        return set.finished();
    };
    const SqlFragment fixedText = buildSet(fixedRows);
    if (!outcome.error.isEmpty())
        return outcome;
    const SqlFragment adHocText = buildSet(adHocRows);
    if (!outcome.error.isEmpty())
        return outcome;

    SqlFragment where = joinedWithAnd(fixedText, adHocText);
    if (!settings.extra.isEmpty()) {
        // The opener restricts the report: a condition it names that cannot
        // be read is refused rather than left out.
        const QStringList parts = settings.extra.split(u'|');
        session::ReportRow row;
        row.fieldName = parts.value(0);
        row.symbol = parts.value(1);
        // Only the first two bars separate: "区域号|=|01|02" gives the value "01|02".
        row.example = parts.mid(2).join(u'|');
        // Goes through termOf like a stored row, so an extra condition on the period also replaces
        // the automatic one. Too few parts or an unknown field give an empty term, which is judged
        // below.
        const SqlFragment term =
            parts.size() >= 3 && dictionary.find(row.fieldName.trimmed()) ? termOf(row) : SqlFragment{};
        if (!outcome.error.isEmpty())
            return outcome;
        // An empty term is accepted only when the value is "<全部>", which asks for no restriction.
        if (term.isEmpty() && row.example.trimmed() != AllValues) {
            outcome.error = u"附加条件“"_s + settings.extra + u"”无效。"_s;
            return outcome;
        }
        where = joinedWithAnd(where, term);
    }
    // With period 202403 and "大于等于" this puts "期间 >=" and the bound 202403 in front. The
    // conditions so far go in parentheses, so that an OR among them cannot get round the period.
    if (isPeriodTable(settings.table) && !periodCondition) {
        SqlFragment period;
        period.bind(definitionSql(settings.table + u".期间 "_s + periodOperator(settings.periodOp)), settings.period);
        if (!where.isEmpty()) {
            period += u" and (";
            period += where;
            period += u")";
        }
        where = period;
    }
    outcome.where = where;
    return outcome;
}

} // namespace wy::reports
