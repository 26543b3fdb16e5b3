/*
 * Takes a group rule apart into comparison and literal, and puts it together again. parseGroupRule
 * cuts off a leading comparison and passes the rest to groupRuleLiteral, which tries a number
 * first and then a quoted text. Either fills both value, for binding, and literal, from which
 * groupRuleText writes the rule back.
 */
#include "reports/group_rule.h"

#include "platform/text/decimal_digits.h"
#include "services/text_helpers.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace wy::reports {

namespace {

using text::Value;

// A number is bound as SQLite reads the same literal: a whole number that
// fits 64 bits as an integer, any other as a double. Its text keeps every
// digit typed, so that writing the rule back changes nothing.
bool groupRuleNumber(const QString& text, GroupRule& rule)
{
    static const QRegularExpression number(u"^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"_s);
    if (!number.match(text).hasMatch())
        return false;
    const std::optional<text::DecimalDigits> digits = text::DecimalDigits::parse(text.toStdString());
    if (!digits)
        return false;
    rule.literal = QString::fromStdString(digits->plainText());
    bool whole = false;
    // "1000" fits and is bound as an integer; "12.5" fails here and goes on as a double. A number
    // too large for a double makes the function return false.
    const qlonglong integer = rule.literal.toLongLong(&whole);
    if (whole) {
        rule.value = Value(integer);
        return true;
    }
    bool finite = false;
    const double real = rule.literal.toDouble(&finite);
    rule.value = Value(real);
    return finite;
}

bool groupRuleLiteral(const QString& text, GroupRule& rule)
{
    if (groupRuleNumber(text, rule))
        return true;
    if (text.size() >= 2 && text.startsWith(u'\'') && text.endsWith(u'\'')) {
        QString inner = text.mid(1, text.size() - 2);
        // With the doubled apostrophes taken out, one that is left stands alone: 'a''b' passes and
        // gives a'b, 'a'b' is refused.
        if (QString(inner).remove(u"''"_s).contains(u'\''))
            return false;
        rule.value = Value(inner.replace(u"''"_s, u"'"_s));
        rule.literal = services::quotedText(rule.value.toText());
        return true;
    }
    return false;
}

} // namespace

bool parseGroupRule(const QString& rule, GroupRule& parsed, QString& error)
{
    // Longer signs come before their beginnings: were ">" tried first, ">=5" would leave "=5",
    // which is no literal. The blank after LIKE is part of the match, so "LIKE'a'" is refused.
    static const QStringList comparisons{u"NOT LIKE "_s, u"LIKE "_s, u">="_s, u"<="_s, u"<>"_s, u"="_s, u">"_s, u"<"_s};
    const QString trimmed = rule.trimmed();
    // Filled apart from parsed, so a refused rule leaves the caller's rule as it was.
    GroupRule read;
    QString literal = trimmed;
    for (const QString& comparison : comparisons) {
        if (trimmed.startsWith(comparison, Qt::CaseInsensitive)) {
            read.op = comparison.trimmed().toUpper();
            read.bare = false;
            literal = trimmed.mid(comparison.size()).trimmed();
            break;
        }
    }
    if (!groupRuleLiteral(literal, read)) {
        error = u"分组条件“"_s + trimmed
            + u"”无效：只能是比较符号后跟数字或单引号内的文字（如 >1000），或者只写数字或文字。"_s;
        return false;
    }
    parsed = read;
    return true;
}

QString groupRuleText(const GroupRule& rule)
{
    if (rule.bare)
        return rule.literal;
    return rule.op.contains(u"LIKE"_s) ? rule.op + u' ' + rule.literal : rule.op + rule.literal;
}

} // namespace wy::reports
