/*
 * Builds a new account-set file and remakes the views of an existing one. Creation goes in stages
 * on a file under a build path: tables and version mark, then views and starting rows, then the
 * caller's fill. Steps return an empty string on success, and the first failure text stops the
 * rest. The name lists are parsed from the same schema scripts that make the objects, so the two
 * can't drift apart, save for the fee views, which are named in code.
 */
#include "schema/account_set_template.h"

#include "platform/db/database_catalogue.h"
#include "platform/text/clock.h"
#include "platform/text/dates.h"
#include "schema/fee_view_rebuild.h"
#include "schema/fee_views.h"
#include "schema/new_file.h"
#include "schema/schema_scripts.h"
#include "schema/statement_runner.h"
#include "session/operator_password.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace wy::schema {

using namespace Qt::StringLiterals;

namespace {

// The table script runs on a native SQLite connection, with the version mark in the same
// transaction, so tables and version come together.
QString createTables(const QString& path)
{
    return inTransactionOnFile(path, db::nativeSqlite(), [](db::Connection& connection) {
        if (QString failure = runScript(connection, SchemaScript::TemplateTables); !failure.isEmpty())
            return failure;
        return markTemplateVersion(connection);
    });
}

// The names of the objects of one kind ("TABLE", "VIEW") a script creates, in its order.
QStringList createdNames(SchemaScript script, const QString& kind)
{
    // The name ends at a space or an opening bracket: "CREATE TABLE MMAisSet (" gives MMAisSet. An
    // IF NOT EXISTS would be taken for the name, so scripts read this way must do without it.
    const QRegularExpression create(u"^\\s*CREATE\\s+"_s + kind + u"\\s+([^\\s(]+)"_s,
                                    QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    for (const QString& statement : schemaStatements(script)) {
        if (const QRegularExpressionMatch match = create.match(statement); match.hasMatch())
            names << match.captured(1);
    }
    return names;
}

QString createViewsAndRows(const QString& path, const QString& fileName)
{
    // A second connection with default options, not native SQLite, because makeViews needs the
    // Access dialect.
    return inTransactionOnFile(path, {}, [&](db::Connection& connection) -> QString {
        if (QString failure = makeViews(connection); !failure.isEmpty())
            return failure;
        if (QString failure = runScript(connection, SchemaScript::TemplateRows); !failure.isEmpty())
            return failure;
        // An UPDATE changes just rows that exist, so this follows the script of starting rows.
        if (QString failure = runStatement(connection, u"UPDATE MMAisSet SET FFileName=?, FCtDate=?",
                                           {fileName, text::dateText(text::Clock::today())});
            !failure.isEmpty())
            return failure;
        return runStatement(connection,
                            u"Insert Into DBUser (FUserName,FUserPassword,FUserLevel,FAttrib,FPOWER)  Values "
                            "('ADMIN',?,'A',1,'ALL=T')",
                            {session::emptyPasswordMark()});
    });
}

} // namespace

QString markTemplateVersion(db::Connection& connection)
{
    return db::markSetVersion(connection, kTemplateSchemaVersion).description;
}

QStringList templateTableNames()
{
    return createdNames(SchemaScript::TemplateTables, u"TABLE"_s);
}

QStringList templateViewNames()
{
    QStringList names = createdNames(SchemaScript::TemplateViews, u"VIEW"_s);
    // The fee views are built in code and don't appear in the view script. A new FeeView has to be
    // added here too, or the name lists miss it.
    for (const FeeView view :
         {FeeView::Fee, FeeView::Apportioned, FeeView::FeeWithApportioned, FeeView::ApportionedWithResidents})
        names << feeViewName(view);
    return names;
}

QStringList templateObjectNames()
{
    // Optional words and an opening quote are skipped, so CREATE UNIQUE INDEX IF NOT EXISTS "a"
    // gives a without quotes. The longer forms matter for the server's trigger script, which may
    // replace functions.
    static const QRegularExpression create(
        u"^\\s*CREATE\\s+(?:OR\\s+REPLACE\\s+)?(?:UNIQUE\\s+|CONSTRAINT\\s+)?(?:TABLE|VIEW|INDEX|TRIGGER|FUNCTION)\\s+"
        "(?:IF\\s+NOT\\s+EXISTS\\s+)?\"?([^\\s(\"]+)"_s,
        QRegularExpression::CaseInsensitiveOption);
    // The views come first, then names from the two scripts, each added once even if several
    // statements create it.
    QStringList names = templateViewNames();
    for (const SchemaScript script : {SchemaScript::TemplateTables, SchemaScript::ServerTriggers})
        for (const QString& statement : schemaStatements(script))
            if (const QRegularExpressionMatch match = create.match(statement);
                match.hasMatch() && !names.contains(match.captured(1)))
                names << match.captured(1);
    return names;
}

QString makeViews(db::Connection& connection)
{
    // The names come from the script about to run, so a view dropped from the script is not
    // dropped from an older set here.
    for (const QString& view : createdNames(SchemaScript::TemplateViews, u"VIEW"_s))
        (void)connection.execute(u"DROP VIEW " + db::Sql::name(view)); // a view the set lacks is no failure
    if (QString failure = runScript(connection, SchemaScript::TemplateViews); !failure.isEmpty())
        return failure;
    // The fee views depend on the set's fee items, so the codes are read from this connection.
    // While a template is being created this happens before the starting rows go in.
    FeeItemCodes codes;
    if (QString failure = readFeeItemCodes(connection, codes); !failure.isEmpty())
        return failure;
    return recreateAllFeeViews(connection, codes);
}

QString createAccountSetTemplate(const QString& path, const std::function<QString(const QString& buildPath)>& fill)
{
    return createNewDatabaseFile(path, [&](const QString& buildPath) {
        if (QString failure = createTables(buildPath); !failure.isEmpty())
            return failure;
        // The stored file name is taken from the final path, not the build path: for sets/a.db it
        // is a.db, whatever the temporary name.
        if (QString failure = createViewsAndRows(buildPath, QFileInfo(path).fileName()); !failure.isEmpty())
            return failure;
        // fill runs last, when tables, views and starting rows are in place. Its failure text is
        // returned like that of the earlier stages, and without a fill the result is empty,
        // meaning success.
        return fill ? fill(buildPath) : QString();
    });
}

} // namespace wy::schema
