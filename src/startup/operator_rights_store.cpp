/*
 * Reads operator names, report captions and rights strings from the account set through
 * recordsets, and stores a changed rights string on condition that the old one still stands. The
 * rights that ReadOperatorRights returns are what saveOperatorRights expects back as readRights,
 * so a caller has to keep them unchanged beside the edited copy. The save takes one of two paths,
 * chosen by whether the set holds server logins. Failures come back as a DbError, by itself or
 * inside the result.
 */
#include "startup/operator_rights_store.h"

#include "platform/db/connection.h"
#include "platform/db/db_error_texts.h"
#include "platform/db/recordset.h"
#include "platform/db/set_logins.h"
#include "platform/db/write_steps.h"

using namespace Qt::StringLiterals;

namespace wy::startup {

db::DbError loadOperatorNames(db::Connection& connection, QStringList& names)
{
    names.clear();
    db::Recordset operators;
    db::DbError error = operators.open(u"Select * From GY_SYSTEM ORDER BY FNO", connection);
    // An error from open() or from the latest moveNext() ends the loop before eof() is looked at.
    // Names read before a failure stay in the list, so the returned error decides whether the list
    // is complete.
    for (; !error.isError() && !operators.eof(); error = operators.moveNext())
        names << operators.value(u"FName"_s).toText();
    operators.close();
    return error;
}

db::DbError loadReportTitles(db::Connection& connection, QMap<int, QString>& titles)
{
    titles.clear();
    db::Recordset reports;
    db::DbError error =
        reports.open(u"SELECT * FROM OUTINI where ID >= 100 and ID <= 420 and node = '方案' Order by ID", connection,
                     db::CursorType::Static, db::LockType::ReadOnly);
    for (; !error.isError() && !reports.eof(); error = reports.moveNext()) {
        const int id = int(reports.value(u"ID"_s).asInteger());
        // QMap::insert would replace an earlier title, hence the check: of two rows with ID 120
        // the second one's Example is dropped. Sorting by ID alone does not settle which of the
        // two comes first.
        if (!titles.contains(id))
            titles.insert(id, reports.value(u"Example"_s).toText());
    }
    reports.close();
    return error;
}

QString reportBoxCaption(const QMap<int, QString>& titles, int reportId)
{
    // The fallback is for an ID without an entry; a report whose row holds a Null or empty Example
    // gets an empty caption instead.
    return titles.value(reportId, u"<未使用>"_s);
}

OperatorRights ReadOperatorRights(db::Connection& connection, const QString& name)
{
    OperatorRights result;
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        result.outcome = OperatorRights::Outcome::Found;
        return result;
    }
    db::Recordset row;
    result.error = row.open(u"Select FName, 权限  From MMEmployee WHERE FName=?", connection,
                            db::CursorType::Unspecified, db::LockType::Unspecified, {trimmed});
    if (result.error.isError()) {
        result.outcome = OperatorRights::Outcome::Failed;
    } else if (!row.eof()) {
        // With no error and no row neither branch runs, and the outcome keeps its initial
        // NotFound.
        result.outcome = OperatorRights::Outcome::Found;
        result.name = row.value(u"FName"_s).toText();
        result.rights = row.value(u"权限"_s).toText();
    }
    row.close();
    return result;
}

// The update names the old rights in its WHERE clause, so comparing and writing are one statement.
// Rights read as empty need a statement of their own, because in SQL a comparison with Null is not
// true: readRights "" has to match both Null and '', while "0110" matches just that string.
db::DbError saveOperatorRights(db::Connection& connection, const QString& name, const QString& readRights,
                               const QString& rights)
{
    db::WriteSteps steps(connection, QString());
    // On a server whose operators log in as themselves the server's own save
    // writes the row and gives the operator's login the right roles with it.
    bool serverLogins = false;
    if (db::DbError error = db::readHoldsSetLogins(connection, serverLogins); error.isError())
        return error;
    if (serverLogins) {
        steps.perform(QString(), [&]() -> db::DbError {
            long long changed = 0;
            if (db::DbError error = db::saveOperatorRights(connection, name, readRights, rights, changed);
                error.isError())
                return error;
            // A count other than one becomes an error inside the step, so a save that met no
            // matching row ends like a failed statement.
            return changed == 1 ? db::DbError() : db::rowChangedError();
        });
        return steps.finish(QString()).isEmpty() ? db::DbError() : steps.error();
    }
    // The operator's row as the editor read it: another workstation's change
    // or deletion meanwhile is the row-changed error, not overwritten.
    if (readRights.isEmpty())
        steps.run(QString(), u"Update MMEmployee SET 权限=? WHERE FName=? AND (权限 IS NULL OR 权限='')",
                  {rights, name}, 1);
    else
        steps.run(QString(), u"Update MMEmployee SET 权限=? WHERE FName=? AND 权限=?", {rights, name, readRights}, 1);
    return steps.finish(QString()).isEmpty() ? db::DbError() : steps.error();
}

} // namespace wy::startup
