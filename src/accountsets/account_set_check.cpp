#include "accountsets/account_set_check.h"

#include "platform/db/connection.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/database_store.h"
#include "platform/db/recordset.h"
#include "schema/account_set_template.h"
#include "schema/account_set_upgrade.h"
#include "schema/fee_views.h"
#include "schema/statement_runner.h"
#include "session/database_connections.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

using Outcome = AccountSetCheck::Outcome;

// The columns of a table or view; an error when it cannot be read.
db::DbError readColumns(db::Connection& connection, const QString& table, QStringList& columns)
{
    db::Recordset empty;
    const db::DbError error = empty.open(u"SELECT * FROM " + db::Sql::name(table) + u" WHERE 1 = 0", connection,
                                         db::CursorType::ForwardOnly, db::LockType::ReadOnly);
    columns.clear();
    for (int i = 0; !error.isError() && i < empty.fieldCount(); ++i)
        columns << empty.field(i).name();
    return error;
}

// The template's tables with their columns, built once in memory.
const QList<std::pair<QString, QStringList>>& templateColumns()
{
    static const QList<std::pair<QString, QStringList>> tables = [] {
        QList<std::pair<QString, QStringList>> read;
        db::Connection memory(db::nativeSqlite());
        if (memory.openInMemory().isError()
            || !schema::runScript(memory, schema::SchemaScript::TemplateTables).isEmpty())
            return read;
        for (const QString& table : schema::templateTableNames()) {
            QStringList columns;
            if (readColumns(memory, table, columns).isError())
                return QList<std::pair<QString, QStringList>>();
            read.append({table, columns});
        }
        return read;
    }();
    return tables;
}

// The settings row's period as stored: the recordset reads a declared whole
// number through a conversion (202612.5 reads as 202612), which would hide a
// value no write of the set can match, so the values are read as stored.
struct StoredPeriod {
    bool started = false;
    text::Value period, periodsPerYear, year;
};

// The first settings row, the one the program reads.
db::DbError readStoredPeriodOn(db::Connection& connection, StoredPeriod& stored)
{
    QList<text::Value> row;
    if (const db::DbError error = db::readStoredRow(
            connection, u"SELECT FInitFlag, FCurrPeriod, FPeriodsPerYear, FCurrYear FROM MMAisSet", row);
        error.isError())
        return error;
    row.resize(4); // no row: nothing stored
    stored = {row.at(0).asBool(), row.at(1), row.at(2), row.at(3)};
    return {};
}

db::DbError readStoredPeriod(const QString& path, StoredPeriod& stored)
{
    db::ConnectionOptions options = db::nativeSqlite();
    options.readOnly = true;
    options.fromOutside = true;
    db::Connection native(options);
    if (const db::DbError error = native.openFile(path); error.isError())
        return error;
    return readStoredPeriodOn(native, stored);
}

// The current period as every window reads it: year × 100 + the period's
// number within the year, stored as whole numbers that agree with the set's
// own calendar (its periods a year, or -1 for a set whose periods end on the
// dates its closing is given, and its current year); none only before the set
// is started.
bool currentPeriodValid(const StoredPeriod& stored)
{
    using Kind = text::Value::Kind;
    if (stored.period.isNull())
        return !stored.started;
    if (stored.period.kind() != Kind::Integer || stored.periodsPerYear.kind() != Kind::Integer
        || stored.year.kind() != Kind::Integer)
        return false;
    const qlonglong code = stored.period.asInteger();
    const qlonglong perYear = stored.periodsPerYear.asInteger();
    const qlonglong lastNumber = perYear == -1 ? 99 : perYear;
    return lastNumber >= 1 && lastNumber <= 99 && code / 100 >= 1 && code / 100 <= 9999 && code % 100 >= 1
        && code % 100 <= lastNumber && stored.year.asInteger() == code / 100;
}

// What the program needs of an account set: every template table with at
// least the template's columns, the fee views that compile, the settings row
// with a valid current period.
AccountSetCheck checkContent(db::Connection& connection, const QString& file,
                             const std::function<db::DbError(StoredPeriod&)>& readPeriod)
{
    for (const auto& [table, expected] : templateColumns()) {
        QStringList columns;
        const db::DbError error = readColumns(connection, table, columns);
        if (error.category == db::ErrorCategory::ObjectMissing && schema::tableAddedByUpgrade(table))
            continue; // a set made earlier gains it when opened
        if (error.category == db::ErrorCategory::ObjectMissing)
            return {Outcome::NotAccountSet, file + u"不是帐务数据库：缺少数据表“"_s + table + u"”。"_s};
        if (error.isError())
            return {Outcome::OpenFailed, error.description};
        for (const QString& column : expected)
            // SQLite ignores the case of names; a set made earlier gains some columns when opened.
            if (!columns.contains(column, Qt::CaseInsensitive) && !schema::addedByUpgrade(table, column))
                return {Outcome::NotAccountSet,
                        file + u"不是完整的帐务数据库：数据表“"_s + table + u"”缺少列“"_s + column + u"”。"_s};
    }
    for (schema::FeeView view : {schema::FeeView::Fee, schema::FeeView::Apportioned,
                                 schema::FeeView::FeeWithApportioned, schema::FeeView::ApportionedWithResidents}) {
        QStringList columns;
        if (const db::DbError error = readColumns(connection, schema::feeViewName(view), columns); error.isError())
            return {Outcome::NotAccountSet,
                    file + u"不是完整的帐务数据库：视图“"_s + schema::feeViewName(view) + u"”无法使用。"_s + u"\r\n"_s
                        + error.description};
    }
    db::Recordset settings;
    const db::DbError error = settings.open(u"SELECT count(*) FROM MMAisSet", connection, db::CursorType::ForwardOnly,
                                            db::LockType::ReadOnly);
    if (error.isError())
        return {Outcome::OpenFailed, error.description};
    if (settings.value(0).asInteger() < 1)
        return {Outcome::NotAccountSet, file + u"不是完整的帐务数据库：帐套设置表（MMAisSet）中没有记录。"_s};
    settings.close();
    // The first row is the one the program reads.
    StoredPeriod stored;
    if (const db::DbError read = readPeriod(stored); read.isError())
        return {Outcome::OpenFailed, read.description};
    if (!currentPeriodValid(stored))
        return {Outcome::NotAccountSet,
                file + u"不是完整的帐务数据库：帐套设置表（MMAisSet）中的当前会计期间“"_s + stored.period.toText()
                    + u"”无效。"_s};
    return {};
}

} // namespace

AccountSetCheck checkAccountSetFile(const QString& path, const QString& named)
{
    const QString file = named.isEmpty() ? u"文件“"_s + QDir::toNativeSeparators(path) + u"”"_s : named;
    const QFileInfo info(path);
    if (!info.exists())
        return {Outcome::Missing, file + u"不存在。"_s};
    // Older books (a Jet file) are copied into a set, never opened as one.
    if (const std::unique_ptr<db::DatabaseStore> store = db::databaseStoreAt(path);
        !info.isFile() || !store->writable() || !store->holdsDatabase())
        return {Outcome::NotAccountSet, file + u"不是数据库文件。"_s};

    // The file is only read, as a file from outside: a write-protected backup
    // passes, a file in WAL mode keeps its mode.
    db::ConnectionOptions readOnly;
    readOnly.readOnly = true;
    readOnly.fromOutside = true;
    db::Connection connection(readOnly);
    const QString opened = session::OpenDB(u"ACCESS"_s, connection, path);
    if (!opened.isEmpty())
        return {Outcome::OpenFailed, opened};
    const AccountSetCheck check =
        checkContent(connection, file, [&](StoredPeriod& stored) { return readStoredPeriod(path, stored); });
    session::CloseDB(connection);
    return check;
}

AccountSetCheck checkServerAccountSet(const QString& serverConnection, const QString& named)
{
    db::Connection connection;
    if (const db::DbError error = connection.openServer(serverConnection); error.isError())
        return {Outcome::OpenFailed, error.description};
    return checkContent(connection, named,
                        [&](StoredPeriod& stored) { return readStoredPeriodOn(connection, stored); });
}

} // namespace wy::accountsets
