#include "reports/group_rule.h"

#include "services/text_helpers.h"

#include <QRegularExpression>
#include <QStringList>

namespace wy::reports {

namespace {

using text::Value;

bool groupRuleLiteral(const QString& text, Value& value)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (number.match(text).hasMatch()) {
        value = text.contains(u'.') ? Value(text.toDouble()) : Value(text.toLongLong());
        return true;
    }
    if (text.size() >= 2 && text.startsWith(u'\'') && text.endsWith(u'\'')) {
        QString inner = text.mid(1, text.size() - 2);
        if (QString(inner).remove(QStringLiteral("''")).contains(u'\''))
            return false;
        value = Value(inner.replace(QStringLiteral("''"), QStringLiteral("'")));
        return true;
    }
    return false;
}

} // namespace

bool parseGroupRule(const QString& rule, GroupRule& parsed, QString& error)
{
    static const QStringList comparisons{QStringLiteral("NOT LIKE "), QStringLiteral("LIKE "), QStringLiteral(">="),
                                         QStringLiteral("<="),        QStringLiteral("<>"),    QStringLiteral("="),
                                         QStringLiteral(">"),         QStringLiteral("<")};
    const QString trimmed = rule.trimmed();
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
    if (!groupRuleLiteral(literal, read.value)) {
        error = QStringLiteral("分组条件“") + trimmed
            + QStringLiteral("”无效：只能是比较符号后跟数字或单引号内的文字（如 >1000），或者只写数字或文字。");
        return false;
    }
    parsed = read;
    return true;
}

QString groupRuleText(const GroupRule& rule)
{
    const QString literal =
        rule.value.kind() == Value::Kind::Text ? services::quotedText(rule.value.toText()) : rule.value.toText();
    if (rule.bare)
        return literal;
    return rule.op.contains(QStringLiteral("LIKE")) ? rule.op + u' ' + literal : rule.op + literal;
}

} // namespace wy::reports
