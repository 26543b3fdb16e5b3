#include "accountsets/fee_expression_sql.h"

#include "expressions/cast_sql_exp.h"
#include "platform/db/sql_literal.h"

namespace wy::accountsets {

using namespace Qt::StringLiterals;

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// The position after the closing quote or bracket of the part opened at
// start, or -1 when it is never closed. A doubled quote stays inside a string.
qsizetype skipEnclosed(const QString& sql, qsizetype start)
{
    const QChar open = sql[start];
    const QChar close = open == u'[' ? u']' : open;
    for (qsizetype i = start + 1; i < sql.size(); ++i) {
        if (sql[i] != close)
            continue;
        if (open != u'[' && i + 1 < sql.size() && sql[i + 1] == close) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return -1;
}

// Reads the SQL as the database will: outside strings and names nothing may
// end the statement, start a comment or open a query.
QString structuralFault(const QString& sql)
{
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql[i];
        const QChar next = i + 1 < sql.size() ? sql[i + 1] : QChar();
        if (c == u'\'' || c == u'"' || c == u'[') {
            i = skipEnclosed(sql, i);
            if (i < 0)
                return c == u'[' ? u"表达式中的字段名缺少“]”！"_s : u"表达式中的字符串缺少结束的引号！"_s;
        } else if (c == u';') {
            return u"表达式不能含有“;”！"_s;
        } else if ((c == u'-' && next == u'-') || (c == u'/' && next == u'*')) {
            return u"表达式不能含有注释！"_s;
        } else if (isWordChar(c)) {
            const qsizetype start = i;
            while (i < sql.size() && isWordChar(sql[i]))
                ++i;
            if (QStringView(sql).mid(start, i - start).compare(u"SELECT", Qt::CaseInsensitive) == 0)
                return u"表达式不能含有子查询！"_s;
        } else {
            ++i;
        }
    }
    return {};
}

} // namespace

FeeExpressionSql translateFeeExpression(const QString& expression)
{
    if (expression.trimmed().isEmpty())
        return {};
    expressions::CastSqlExp cast;
    QString rest = expression;
    cast.GetExp(rest);
    if (!cast.ErrorStr.isEmpty())
        return {{}, cast.ErrorStr};
    if (!rest.trimmed().isEmpty())
        return {{}, u"表达式后面有多余的内容：“"_s + rest.trimmed() + u"”"_s};
    if (QString fault = structuralFault(cast.NewStr); !fault.isEmpty())
        return {{}, fault};
    return {cast.NewStr.trimmed(), {}};
}

QString roundedFeeValueSql(const QString& value, const QString& mask)
{
    return u"IIF(ISNULL("_s + value + u"), Null, Format("_s + value + u", '"_s + mask + u"'))"_s;
}

QString payableTermSql(const QString& code)
{
    const QString column = db::bracketedName(code);
    return u"IIF(ISNULL("_s + column + u"),0,"_s + column + u')';
}

QStringList balanceAssignments(const QString& maskJE, const QString& maskSJ)
{
    return {u"应缴金额 =VAL(Format(期初结余+本期金额+滞纳金,'"_s + maskJE + u"'))"_s,
            u"实缴金额 =VAL(Format(应缴金额,'"_s + maskSJ + u"')), 实收大写=''"_s, u"期末结余 =应缴金额 - 实缴金额"_s};
}

} // namespace wy::accountsets
