/*
 * Turns an operator's expression into SQL that can stand as one part of a statement, or into the
 * reason for refusing it. checkedSql lets CastSqlExp consume the text, stops at its error or at
 * leftover text, and then has structuralFault scan the translation rather than the typed text,
 * because the translation is what goes into the statement. The scans share skipEnclosed, so
 * strings and bracketed names end at the same place for the structural check and for both name
 * searches.
 */
#include "expressions/expression_sql.h"

#include "expressions/cast_sql_exp.h"
#include "expressions/written_expression.h"

#include <algorithm>
#include <vector>

namespace wy::expressions {

using namespace Qt::StringLiterals;

// The error is not looked at here, so callers test it first; a refused expression has an empty
// sql.
db::Sql ExpressionSql::statementText() const
{
    return db::Sql::asWritten(sql, db::Sql::Written::ExpressionTranslation{});
}

namespace {

// Letters of any script count, so a Chinese column name is scanned as one word.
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
        // In 'a''b' the quote at 2 is followed by another, both are passed over and the result is
        // 6. A bracketed name has no such pair and ends at its first "]".
        if (open != u'[' && i + 1 < sql.size() && sql[i + 1] == close) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return -1;
}

// How deeply parts stand inside one another: each open parenthesis, and each
// sign in front of an operand until the operand ends.
class Nesting {
public:
    // For "-(-1)" the sign rises to 1, the parenthesis to 2 and the inner sign to 3; the operand
    // falls back to 2 and the closing parenthesis to 0, with 3 kept as the deepest.
    void open()
    {
        rise();
        outer_.push_back(level_);
        afterOperand_ = false;
    }
    void close()
    {
        // The base entry 0 must stay, because operand() and binary() read outer_.back() even after
        // a surplus ")".
        if (outer_.size() > 1)
            outer_.pop_back();
        operand();
    }
    void sign()
    {
        // After an operand the sign is an addition or subtraction and costs no level: "1 - 2"
        // stays at 0, while "- - 1" reaches 2.
        if (afterOperand_) {
            binary();
            return;
        }
        rise();
    }
    void operand()
    {
        level_ = outer_.back();
        afterOperand_ = true;
    }
    void binary()
    {
        level_ = outer_.back();
        afterOperand_ = false;
    }
    int deepest() const { return deepest_; }

private:
    void rise() { deepest_ = std::max(deepest_, ++level_); }

    std::vector<int> outer_{0}; // the level inside each open parenthesis
    int level_ = 0;
    int deepest_ = 0;
    bool afterOperand_ = false;
};

// Reads the SQL as the database will: outside strings and names nothing may
// end the statement, start a comment or open a query.
QString structuralFault(const QString& sql)
{
    Nesting nesting;
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql[i];
        const QChar next = i + 1 < sql.size() ? sql[i + 1] : QChar();
        // Enclosed parts are skipped before the other tests, so a ";" or "--" inside a string is
        // no fault.
        if (c == u'\'' || c == u'"' || c == u'[') {
            i = skipEnclosed(sql, i);
            if (i < 0)
                return c == u'[' ? u"表达式中的字段名缺少“]”！"_s : u"表达式中的字符串缺少结束的引号！"_s;
            nesting.operand();
            continue;
        }
        if (c == u';')
            return u"表达式不能含有“;”！"_s;
        if ((c == u'-' && next == u'-') || (c == u'/' && next == u'*'))
            return u"表达式不能含有注释！"_s;
        if (isWordChar(c)) {
            const qsizetype start = i;
            while (i < sql.size() && isWordChar(sql[i]))
                ++i;
            // The whole word is compared, so a longer one such as SELECTED passes.
            if (QStringView(sql).mid(start, i - start).compare(u"SELECT", Qt::CaseInsensitive) == 0)
                return u"表达式不能含有子查询！"_s;
            nesting.operand();
            continue;
        }
        // Blanks and points change no state, so in "[a].[b] - 1" the minus still follows an
        // operand.
        if (c == u'(')
            nesting.open();
        else if (c == u')')
            nesting.close();
        else if (c == u'-' || c == u'+')
            nesting.sign();
        else if (c != u' ' && c != u'.')
            nesting.binary();
        ++i;
    }
    if (nesting.deepest() > MaxExpressionNesting)
        return u"表达式嵌套的层数太多（括号、函数和正负号最多%1层）！"_s.arg(MaxExpressionNesting);
    return {};
}

} // namespace

ExpressionSql checkedSql(const QString& expression)
{
    CastSqlExp cast;
    QString rest = expression;
    cast.GetExp(rest);
    // The translator's own error goes first, since text left unread may only be a consequence of
    // it.
    if (!cast.ErrorStr.isEmpty())
        return {{}, cast.ErrorStr};
    if (!rest.trimmed().isEmpty())
        return {{}, u"表达式后面有多余的内容：“"_s + rest.trimmed() + u"”"_s};
    if (QString fault = structuralFault(cast.NewStr); !fault.isEmpty())
        return {{}, fault};
    return {cast.NewStr.trimmed(), {}};
}

std::vector<NamedField> namedFields(const QString& expression)
{
    std::vector<NamedField> fields;
    for (qsizetype i = 0; i < expression.size();) {
        const QChar c = expression[i];
        if (c != u'\'' && c != u'"' && c != u'[') {
            ++i;
            continue;
        }
        const qsizetype start = i;
        i = skipEnclosed(expression, i);
        if (i < 0)
            break;
        // For "2*[ab]" start is 2 and i is 6: the name is the two characters from 3, and the
        // length with brackets is 4.
        if (c == u'[')
            fields.push_back({expression.mid(start + 1, i - start - 2), start, i - start});
    }
    return fields;
}

bool readsAnyName(const QString& sql, const QStringList& names)
{
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql[i];
        const qsizetype start = i;
        if (c == u'\'' || c == u'"' || c == u'[') {
            i = skipEnclosed(sql, i);
            // Names before the unclosed part were already compared without a match, and nothing
            // after its start counts as a name.
            if (i < 0)
                return false;
            if (c == u'[' && names.contains(QStringView(sql).mid(start + 1, i - start - 2), Qt::CaseInsensitive))
                return true;
        } else if (isWordChar(c)) {
            while (i < sql.size() && isWordChar(sql[i]))
                ++i;
            if (names.contains(QStringView(sql).mid(start, i - start), Qt::CaseInsensitive))
                return true;
        } else {
            ++i;
        }
    }
    return false;
}

} // namespace wy::expressions
