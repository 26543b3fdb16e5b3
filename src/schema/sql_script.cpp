#include "schema/sql_script.h"

namespace wy::schema {

using namespace Qt::StringLiterals;

QStringList splitSqlScript(const QString& script)
{
    QStringList statements;
    QString current;
    bool inQuote = false;
    bool atLineStart = true;

    auto finish = [&] {
        const QString statement = current.trimmed();
        if (!statement.isEmpty())
            statements << statement;
        current.clear();
    };

    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        if (!inQuote && atLineStart) {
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
        if (c == u'\'') {
            inQuote = !inQuote; // a doubled quote toggles twice
        } else if (c == u';' && !inQuote) {
            finish();
            continue;
        }
        current += c;
    }
    finish();
    return statements;
}

} // namespace wy::schema
