#include "accountsets/set_copy.h"

#include "platform/db/database_catalogue.h"
#include "platform/db/forward_reader.h"
#include "platform/db/server_databases.h"
#include "platform/db/set_transfer.h"
#include "platform/db/sql_literal.h"
#include "schema/account_set_template.h"
#include "schema/new_file.h"
#include "schema/schema_scripts.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

constexpr std::int64_t ProgressEveryRows = 2000;

Said saidOf(const db::DbError& error)
{
    return {error.description, error.jetText.isEmpty() ? error.description : error.jetText};
}

Said withCause(const Said& what, const Said& cause)
{
    return {what.chinese + u"："_s + cause.chinese, what.english + u": "_s + cause.english};
}

// The Access type of a column the template lacks (a fee item's money), as
// the dialect's ALTER TABLE reads it.
QString accessTypeOf(const db::ColumnType& type)
{
    switch (type.type) {
    case db::AdoType::SmallInt: return u"short"_s;
    case db::AdoType::Integer: return u"long"_s;
    case db::AdoType::Single: return u"single"_s;
    case db::AdoType::Double: return u"double"_s;
    case db::AdoType::Currency: return u"money"_s;
    case db::AdoType::Date: return u"datetime"_s;
    case db::AdoType::Boolean: return u"bit"_s;
    case db::AdoType::UnsignedTinyInt: return u"byte"_s;
    case db::AdoType::LongVarWChar: return u"memo"_s;
    case db::AdoType::LongVarBinary: return u"longbinary"_s;
    case db::AdoType::VarWChar: return u"text(%1)"_s.arg(type.definedSize);
    default: return u"double"_s;
    }
}

bool containsName(const QStringList& names, const QString& name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

class SetCopy {
public:
    SetCopy(db::Connection& source, const SetCopyProgressFn& progress) : source_(source), progress_(progress) {}

    // What the source must be: an account set of the template this program makes.
    Said checkSource(int& version)
    {
        QStringList tables;
        if (const db::DbError error = db::readTableNames(source_, tables); error.isError())
            return saidOf(error);
        if (!containsName(tables, u"MMAisSet"_s))
            return {u"源数据库不是帐套"_s, u"the source is not an account set"_s};
        if (const db::DbError error = db::readSetVersion(source_, version); error.isError())
            return saidOf(error);
        if (version != schema::kTemplateSchemaVersion)
            return {u"源帐套的版本（%1）与本程序（%2）不同，请先用本程序打开它一次"_s.arg(version).arg(
                        schema::kTemplateSchemaVersion),
                    u"the source set is of version %1, this program makes version %2: open it with this "
                    "program once first"_s.arg(version)
                        .arg(schema::kTemplateSchemaVersion)};
        for (const QString& table : tables)
            if (!containsName(schema::templateTableNames(), table))
                return {u"源帐套有本程序不认识的表“%1”"_s.arg(table),
                        u"the source set has a table this program does not know: %1"_s.arg(table)};
        tables_ = schema::templateTableNames();
        return {};
    }

    // Everything into the target's open transaction, then checked there.
    Said copyInto(db::Connection& target, bool onServer, int version, std::vector<TableTally>& tallies)
    {
        target_ = &target;
        const schema::TableScript script = schema::tableScript(schema::SchemaScript::TemplateTables, onServer);
        for (const QString& statement : script.tables)
            if (const db::DbError error = db::executeNative(*target_, statement); error.isError())
                return withCause({u"建立表失败"_s, u"could not make the tables"_s}, saidOf(error));
        if (const db::DbError error = db::markSetVersion(*target_, version); error.isError())
            return saidOf(error);
        for (int i = 0; i < tables_.size(); ++i) {
            TableTally tally;
            if (Said failure = copyTable(i, tally); !failure.isEmpty())
                return withCause({u"复制表“%1”失败"_s.arg(tables_[i]), u"could not copy table %1"_s.arg(tables_[i])},
                                 failure);
            tallies.push_back(tally);
        }
        // Rows come in with the stamps they had: the triggers that stamp new rows follow them.
        for (const QString& statement : script.triggers)
            if (const db::DbError error = db::executeNative(*target_, statement); error.isError())
                return withCause({u"建立触发器失败"_s, u"could not make the triggers"_s}, saidOf(error));
        if (const QString failure = schema::makeViews(*target_); !failure.isEmpty())
            return {u"建立查询（视图）失败："_s + failure, u"could not make the views: "_s + failure};
        if (Said failure = check(tallies); !failure.isEmpty())
            return failure;
        if (const db::DbError error = db::gatherStatistics(*target_); error.isError())
            return withCause({u"收集统计信息失败"_s, u"could not gather the statistics"_s}, saidOf(error));
        return {};
    }

private:
    bool tell(SetCopyProgress::Stage stage, int table, std::int64_t rows)
    {
        return !progress_ || progress_({stage, tables_[table], table + 1, int(tables_.size()), rows});
    }

    static Said cancelled() { return {u"复制已取消"_s, u"the copy was cancelled"_s}; }

    // The source's columns the target lacks (a fee item's) are added with
    // their types; targetNames receives the source's columns as the target names them.
    Said matchColumns(const QString& table, const QStringList& columns, const db::ForwardReader& rows,
                      QStringList& targetNames)
    {
        QStringList made;
        if (const db::DbError error = db::readTableColumns(*target_, table, made); error.isError())
            return saidOf(error);
        for (const QString& column : made)
            if (!containsName(columns, column))
                return {u"源帐套缺少字段“%1”"_s.arg(column), u"the source set lacks the column %1"_s.arg(column)};
        for (int i = 0; i < columns.size(); ++i) {
            const auto found = std::find_if(made.begin(), made.end(), [&](const QString& name) {
                return name.compare(columns[i], Qt::CaseInsensitive) == 0;
            });
            if (found != made.end()) {
                targetNames << *found;
                continue;
            }
            const QString add = u"ALTER TABLE "_s + db::bracketedName(table) + u" ADD COLUMN "_s
                + db::bracketedName(columns[i]) + u' ' + accessTypeOf(rows.fieldType(i)) + u" NULL"_s;
            if (const db::DbError error = target_->execute(add); error.isError())
                return saidOf(error);
            targetNames << columns[i];
        }
        return {};
    }

    Said copyTable(int index, TableTally& tally)
    {
        const QString& table = tables_[index];
        tally = {table};
        QStringList columns;
        if (const db::DbError error = db::readTableColumns(source_, table, columns); error.isError())
            return saidOf(error);
        db::ForwardReader rows;
        if (const db::DbError error = rows.open(selectColumnsSql(table, columns), source_); error.isError())
            return saidOf(error);
        QStringList targetNames;
        if (Said failure = matchColumns(table, columns, rows, targetNames); !failure.isEmpty())
            return failure;
        db::RowBatchWriter insert(*target_, table, targetNames);
        // A failed batch names the rows it held: those not written before it.
        const auto failedRows = [&](const db::DbError& error) {
            return withCause({u"第 %1 至 %2 行"_s.arg(insert.written() + 1).arg(tally.rows),
                              u"rows %1 to %2"_s.arg(insert.written() + 1).arg(tally.rows)},
                             saidOf(error));
        };
        if (!tell(SetCopyProgress::Stage::Copying, index, 0))
            return cancelled();
        std::vector<text::Value> values(std::size_t(columns.size()));
        while (rows.next()) {
            for (int i = 0; i < columns.size(); ++i)
                values[std::size_t(i)] = rows.value(i);
            tally.addRow(values);
            if (db::DbError error = insert.add(values); error.isError())
                return failedRows(error);
            if (tally.rows % ProgressEveryRows == 0 && !tell(SetCopyProgress::Stage::Copying, index, tally.rows))
                return cancelled();
        }
        if (rows.error().isError())
            return saidOf(rows.error());
        if (db::DbError error = insert.flush(); error.isError())
            return failedRows(error);
        return tell(SetCopyProgress::Stage::Copying, index, tally.rows) ? Said{} : cancelled();
    }

    // Every table read back from the target as the source's values were read.
    Said check(const std::vector<TableTally>& tallies)
    {
        for (int i = 0; i < tables_.size(); ++i) {
            const TableTally& read = tallies[std::size_t(i)];
            if (!tell(SetCopyProgress::Stage::Checking, i, read.rows))
                return cancelled();
            QStringList columns;
            if (const db::DbError error = db::readTableColumns(source_, read.table, columns); error.isError())
                return saidOf(error);
            TableTally written;
            if (const db::DbError error = tallyTable(*target_, read.table, columns, written); error.isError())
                return saidOf(error);
            if (!(written == read))
                return {u"核对失败：表“%1”源 %2 行（校验 %3），目标 %4 行（校验 %5）"_s.arg(
                            read.table, QString::number(read.rows), read.checksumText(), QString::number(written.rows),
                            written.checksumText()),
                        u"the check failed: table %1 has %2 rows (checksum %3) in the source, %4 (checksum %5) "
                        "in the target"_s.arg(read.table, QString::number(read.rows), read.checksumText(),
                                              QString::number(written.rows), written.checksumText())};
        }
        return {};
    }

    db::Connection& source_;
    db::Connection* target_ = nullptr;
    const SetCopyProgressFn& progress_;
    QStringList tables_;
};

// The copy into a target opened and empty, in one transaction of it.
Said copyWithin(SetCopy& copy, db::Connection& target, bool onServer, int version, std::vector<TableTally>& tallies)
{
    if (const db::DbError error = target.beginTrans(); error.isError())
        return saidOf(error);
    Said failure = copy.copyInto(target, onServer, version, tallies);
    if (failure.isEmpty()) {
        if (const db::DbError error = target.commitTrans(); error.isError())
            failure = saidOf(error);
    }
    if (!failure.isEmpty())
        target.rollbackTrans();
    return failure;
}

Said copyToFile(SetCopy& copy, const QString& path, int version, std::vector<TableTally>& tallies)
{
    if (QFileInfo::exists(path))
        return {u"目标文件“%1”已经存在，不能覆盖"_s.arg(QDir::toNativeSeparators(path)),
                u"the target file %1 exists already; it is not overwritten"_s.arg(QDir::toNativeSeparators(path))};
    Said failure;
    const QString made = schema::createNewDatabaseFile(path, [&](const QString& buildPath) {
        db::Connection target;
        if (const db::DbError error = target.openFile(buildPath); error.isError())
            failure = saidOf(error);
        else
            failure = copyWithin(copy, target, false, version, tallies);
        return failure.isEmpty() ? QString() : failure.chinese;
    });
    if (failure.isEmpty() && !made.isEmpty())
        failure = {made, made};
    return failure;
}

// A database that is missing is made where the login may; one that holds
// any table is never written, the dialect's functions included: it is looked
// at through a connection that installs nothing.
Said copyToServer(SetCopy& copy, const QString& connection, int version, std::vector<TableTally>& tallies,
                  QString& shown)
{
    db::Connection probe(db::nativeSqlite());
    QString made; // the database the copy made
    if (const db::DbError opened = probe.openServer(connection); opened.isError()) {
        QString name;
        bool exists = true;
        if (db::namedServerDatabase(connection, name).isError() || name.isEmpty()
            || db::serverDatabaseExists(connection, name, exists).isError() || exists)
            return saidOf(opened);
        if (const db::DbError error = db::createServerDatabase(connection, name, u"template1"_s); error.isError())
            return withCause({u"目标数据库不存在，也不能建立（请数据库管理员建立它，或给登录角色 CREATEDB 权限）"_s,
                              u"the target database does not exist and could not be made (an administrator makes "
                              "it, or gives the login role CREATEDB)"_s},
                             saidOf(error));
        made = name;
        if (const db::DbError error = probe.openServer(connection); error.isError())
            return saidOf(error);
    }
    shown = probe.dataSource();
    QStringList tables;
    if (const db::DbError error = db::readTableNames(probe, tables); error.isError())
        return saidOf(error);
    probe.close();
    if (!tables.isEmpty()) {
        if (containsName(tables, u"MMAisSet"_s))
            return {u"目标数据库中已有帐套，不能覆盖"_s,
                    u"the target database holds an account set already; it is "
                    "not overwritten"_s};
        return {u"目标数据库不是空的（有 %1 个表），也不是帐套，不写入"_s.arg(tables.size()),
                u"the target database is not empty (%1 tables) and is no account set: nothing is written"_s.arg(
                    tables.size())};
    }
    db::Connection target;
    Said failure;
    if (const db::DbError error = target.openServer(connection); error.isError())
        failure = saidOf(error);
    else
        failure = copyWithin(copy, target, true, version, tallies);
    if (!failure.isEmpty() && !made.isEmpty()) {
        target.close();
        if (const db::DbError error = db::dropServerDatabase(connection, made); error.isError())
            failure = withCause(failure,
                                withCause({u"删除刚建立的数据库失败"_s,
                                           u"could not remove the database "
                                           "just made"_s},
                                          saidOf(error)));
    }
    return failure;
}

db::DbError openSource(db::Connection& source, const SetPlace& place)
{
    return place.kind == SetPlace::Kind::File ? source.openFile(place.text) : source.openServer(place.text);
}

} // namespace

SetPlace SetPlace::read(const QString& argument)
{
    const QString text = argument.trimmed();
    if (text.endsWith(u".ZQ"_s, Qt::CaseInsensitive))
        return file(argument);
    if (text.startsWith(u"postgresql://"_s, Qt::CaseInsensitive)
        || text.startsWith(u"postgres://"_s, Qt::CaseInsensitive) || text.contains(u'='))
        return server(argument);
    return file(argument);
}

SetCopyResult copyAccountSet(const SetPlace& source, const SetPlace& target, const SetCopyProgressFn& progress)
{
    SetCopyResult result;
    if (target.kind == SetPlace::Kind::File)
        result.target = QDir::toNativeSeparators(QFileInfo(target.text).absoluteFilePath());
    db::ConnectionOptions readOnly;
    readOnly.readOnly = true;
    db::Connection from(readOnly);
    if (const db::DbError error = openSource(from, source); error.isError()) {
        result.failure = withCause({u"不能打开源帐套"_s, u"could not open the source set"_s}, saidOf(error));
        return result;
    }
    // One moment of the source, however long the copy takes.
    const db::OneMomentRead moment(from);
    if (moment.error().isError()) {
        result.failure = saidOf(moment.error());
        return result;
    }
    int version = 0;
    SetCopy copy(from, progress);
    result.failure = copy.checkSource(version);
    if (!result.failure.isEmpty())
        return result;
    result.failure = target.kind == SetPlace::Kind::File
        ? copyToFile(copy, target.text, version, result.tallies)
        : copyToServer(copy, target.text, version, result.tallies, result.target);
    if (!result.copied())
        result.tallies.clear();
    return result;
}

} // namespace wy::accountsets
