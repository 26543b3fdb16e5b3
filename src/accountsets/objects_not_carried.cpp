/*
 * Lists, in phrases for the operator, what a set holds beyond its copy and the program's own
 * objects. Views are compared between the two databases, triggers with the names in the program's
 * scripts, and rules and policies with an empty list, so each named one is reported. Views come
 * first, then the template's tables in order. An error ends the reading and leaves in the list
 * what was gathered so far.
 */
#include "accountsets/objects_not_carried.h"

#include "platform/db/database_catalogue.h"
#include "schema/account_set_template.h"
#include "schema/schema_scripts.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

QStringList missingFrom(const QStringList& held, const QStringList& copied)
{
    QStringList missing;
    // Names differing only in case count as the same, and an empty name is passed over.
    for (const QString& name : held)
        if (!name.isEmpty() && !copied.contains(name, Qt::CaseInsensitive))
            missing << name;
    return missing;
}

// The triggers the program makes on its tables, on either engine, as its own
// scripts name them (a server's stamps have one a file has not).
QStringList programTriggers()
{
    static const QRegularExpression named(u"CREATE\\s+(?:CONSTRAINT\\s+)?TRIGGER\\s+\"?([^\"\\s]+)"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    // Both scripts are read whichever engine the set is on, so a trigger made for only one of them
    // is still known as the program's.
    for (const bool onServer : {false, true})
        for (const QString& statement : schema::tableScript(schema::SchemaScript::TemplateTables, onServer).triggers)
            if (const QRegularExpressionMatch match = named.match(statement); match.hasMatch())
                names << match.captured(1);
    return names;
}

} // namespace

db::DbError readObjectsNotCarried(db::Connection& set, db::Connection& copy, QStringList& named)
{
    named.clear();
    QStringList views;
    QStringList copiedViews;
    if (db::DbError error = db::readViewNames(set, views); error.isError())
        return error;
    if (db::DbError error = db::readViewNames(copy, copiedViews); error.isError())
        return error;
    for (const QString& view : missingFrom(views, copiedViews))
        named << u"视图“%1”"_s.arg(view);
    // The program makes no rule nor policy.
    static const QStringList triggersMade = programTriggers();
    for (const QString& table : schema::templateTableNames()) {
        // Only the set's table is read here; whether the copy has the same trigger, rule or policy
        // is not looked at.
        db::TableShape held;
        if (db::DbError error = db::readTableShape(set, table, held); error.isError())
            return error;
        const std::pair<QStringList, QString> kinds[] = {
            {missingFrom(held.triggers, triggersMade), u"触发器"_s},
            {missingFrom(held.rules, {}), u"规则"_s},
            {missingFrom(held.policies, {}), u"行级安全策略"_s},
        };
        for (const auto& [names, kind] : kinds)
            for (const QString& name : names)
                named << u"表“%1”的%2“%3”"_s.arg(table, kind, name);
    }
    return {};
}

} // namespace wy::accountsets
