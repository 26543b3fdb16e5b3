#include "schema/sql_script.h"

#include <QRegularExpression>

namespace wy::schema {

using namespace Qt::StringLiterals;

namespace {

// A trigger's body holds statements of its own, each ended by ";": the
// trigger ends at the ";" after its END. A trigger that calls a function (the
// server's form) has no body.
bool insideTriggerBody(const QString& statement)
{
    static const QRegularExpression trigger(u"^\\s*CREATE\\s+(TEMP\\s+|TEMPORARY\\s+)?TRIGGER\\s"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression begin(u"\\bBEGIN\\b"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression end(u"\\bEND\\s*$"_s, QRegularExpression::CaseInsensitiveOption);
    return trigger.match(statement).hasMatch() && begin.match(statement).hasMatch() && !end.match(statement).hasMatch();
}

} // namespace

QStringList splitSqlScript(const QString& script)
{
    QStringList statements;
    QString current;
    bool inQuote = false;
    bool inDollarQuote = false;
    bool atLineStart = true;

    auto finish = [&] {
        const QString statement = current.trimmed();
        if (!statement.isEmpty())
            statements << statement;
        current.clear();
    };

    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        if (!inQuote && !inDollarQuote && atLineStart) {
            qsizetype j = i;
            while (j < script.size() && (script[j] == u' ' || script[j] == u'\t'))
                ++j;
            if (script.mid(j, 2) == u"--"_s) {
                const qsizetype end = script.indexOf(u'\n', j);
                if (end < 0)
                    break;
                i = end; // the line break itself keeps atLineStart
                continue;
            }
        }
        atLineStart = (c == u'\n');
        if (!inQuote && c == u'$' && script.mid(i, 2) == u"$$"_s) {
            inDollarQuote = !inDollarQuote;
            current += u"$$"_s;
            ++i;
            continue;
        }
        if (inDollarQuote) {
            current += c;
            continue;
        }
        if (c == u'\'') {
            inQuote = !inQuote; // a doubled quote toggles twice
        } else if (c == u';' && !inQuote && !insideTriggerBody(current)) {
            finish();
            continue;
        }
        current += c;
    }
    finish();
    return statements;
}

} // namespace wy::schema
