/*
 * Judges the source and settles which tables the copy goes through, and in what order. checkSource
 * tries one refusal after another and returns the first; an empty Said means the source passed.
 * Version 0 branches to checkOlderBooks, which fills tables_ and ownTables_ from the shape it
 * reads. Otherwise the lists come from the template plus the source's own tables, whose
 * descriptions go to ownShapes_ for copyTable to create them from. After a refusal these members
 * may be half filled and must not be used.
 */
#include "accountsets/set_copy_run.h"

#include "accountsets/older_books.h"
#include "accountsets/rows_hidden.h"
#include "platform/db/database_catalogue.h"
#include "schema/account_set_template.h"
#include "schema/account_set_upgrade.h"
#include "startup/password_check.h"

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

// "源数据库不是帐套：…" of a refusal that says "不是帐套：…".
Said ofTheSource(const Said& refusal)
{
    return {u"源数据库"_s + refusal.chinese, u"the source database is "_s + refusal.english};
}

} // namespace

Said SetCopyRun::checkSource(int& version, const AdministratorPasswordFn& administratorPassword, SetCopyResult& result)
{
    QStringList tables;
    if (const db::DbError error = db::readTableNames(source_, tables); error.isError())
        return saidOf(error);
    QList<db::RowsHidden> hidden;
    if (const db::DbError error = db::readRowsHidden(source_, hidden); error.isError())
        return saidOf(error);
    if (Said refusal = refusalOfRowsHidden(hidden); !refusal.isEmpty())
        return refusal;
    // Without this table the source is refused in any case; the shape is read just to list in the
    // refusal what is missing.
    if (!containsName(tables, u"MMAisSet"_s)) {
        OlderBooksShape shape;
        if (const db::DbError error = readOlderBooksShape(source_, shape); error.isError())
            return saidOf(error);
        return ofTheSource(notAnAccountSet(shape.missing));
    }
    if (const db::DbError error = db::readSetVersion(source_, version); error.isError())
        return saidOf(error);
    // Version 0 means older books. The caller gets the template's version in its place, and
    // checkOlderBooks fills the table lists, so nothing below runs for them.
    if (version == 0) {
        version = schema::kTemplateSchemaVersion;
        return checkOlderBooks(administratorPassword, result);
    }
    // A set of an earlier version that lacks only tables the upgrade adds is copied as it stands (its backup
    // before the upgrade), those tables empty, the copy of its version.
    const bool earlier = version >= schema::kFirstServerVersion && version < schema::kTemplateSchemaVersion;
    // Were the first server version 5 and the template's 8, then 5 to 7 would pass as earlier, 8
    // as current, and 4 or 9 would be refused.
    if (version != schema::kTemplateSchemaVersion && !earlier)
        return {u"源帐套的版本（%1）与本程序（%2）不同，请先用本程序打开它一次"_s.arg(version).arg(
                    schema::kTemplateSchemaVersion),
                u"the source set is of version %1, this program makes version %2: open it with this "
                "program once first"_s.arg(version)
                    .arg(schema::kTemplateSchemaVersion)};
    if (Said refusal = refusalOfOwnTableNames(tables); !refusal.isEmpty())
        return refusal;
    tables_ = schema::templateTableNames();
    // A name goes when the upgrade adds the table and the source lacks it; one the source already
    // has stays and is copied with its rows.
    if (earlier)
        tables_.removeIf(
            [&](const QString& table) { return schema::tableAddedByUpgrade(table) && !containsName(tables, table); });
    for (const QString& table : tables) {
        if (isTemplateTableOf(tables, table))
            continue;
        OwnTable own{table, {}, {}};
        if (const db::DbError error = db::readColumnDescriptions(source_, table, own.columns); error.isError())
            return saidOf(error);
        if (const db::DbError error = db::readTableShape(source_, table, own.shape); error.isError())
            return saidOf(error);
        if (Said refusal = refusalOfOwnTable(own); !refusal.isEmpty())
            return refusal;
        // Own tables are appended behind the template's, so the template's order is kept and the
        // own ones come last.
        tables_ << table;
        ownTables_ << table;
        ownShapes_.push_back(own);
    }
    return {};
}

Said SetCopyRun::checkOlderBooks(const AdministratorPasswordFn& administratorPassword, SetCopyResult& result)
{
    olderBooks_ = true;
    result.fromOlderBooks = true;
    OlderBooksShape shape;
    if (const db::DbError error = readOlderBooksShape(source_, shape); error.isError())
        return saidOf(error);
    if (!shape.missing.empty())
        return ofTheSource(notAnAccountSet(shape.missing));
    if (Said refusal = refusalOfOwnTableNames(shape.ownTables); !refusal.isEmpty())
        return refusal;
    tables_ = shape.templateOnes + shape.ownTables;
    ownTables_ = shape.ownTables;
    result.queriesNotCarried = shape.ownQueries;
    db::ForwardReader settings;
    if (const db::DbError error = settings.open(u"SELECT * FROM MMAisSet", source_); error.isError())
        return saidOf(error);
    // A table without a row gives a null period. next() is false at a failure too, so the error is
    // asked before the period is relied on.
    currentPeriod_ = settings.next() ? settings.value(u"FCurrPeriod"_s) : text::Value::null();
    if (settings.error().isError())
        return saidOf(settings.error());
    settings.close();
    // Asked last, so that nobody is made to choose a password for books that the checks above
    // refuse. A missing function, no answer and an empty answer are refused alike.
    const std::optional<QString> password = administratorPassword ? administratorPassword() : std::nullopt;
    if (!password || password->isEmpty())
        return {u"没有给出系统管理员（ADMIN）的新密码，未复制"_s,
                u"no new password for ADMIN was given: nothing was copied"_s};
    // The member keeps the stored form, not the password typed; an empty form means it could not
    // be made.
    administratorPassword_ = startup::storedPasswordOf(*password);
    if (administratorPassword_.isEmpty())
        return {u"不能保存系统管理员的新密码"_s, u"the new password of ADMIN could not be stored"_s};
    return {};
}

} // namespace wy::accountsets
