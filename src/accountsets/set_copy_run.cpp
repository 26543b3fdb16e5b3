#include "accountsets/set_copy_run.h"

#include "platform/db/bound_statement.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/server_tables.h"
#include "platform/text/names_read.h"
#include "schema/account_set_upgrade.h"
#include "schema/schema_scripts.h"
#include "schema/written_schema.h"
#include "services/work_points.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

// One statement of the program's own schema (the template's, or a table the
// office added as the program words it), in the target's own SQL.
db::DbError runSchemaStatement(db::Connection& target, const QString& statement)
{
    return db::executeNative(target, db::Sql::asWritten(statement, db::Sql::Written::Schema{}));
}

// A CREATE INDEX of the template that is not UNIQUE, in either engine's form.
bool isSecondaryIndex(const QString& statement)
{
    static const QRegularExpression createIndex(u"^\\s*CREATE\\s+INDEX\\s"_s,
                                                QRegularExpression::CaseInsensitiveOption);
    return createIndex.match(statement).hasMatch();
}

} // namespace

Said saidOf(const db::DbError& error)
{
    return {error.description, error.jetText.isEmpty() ? error.description : error.jetText};
}

Said withCause(const Said& what, const Said& cause)
{
    return {what.chinese + u"："_s + cause.chinese, what.english + u": "_s + cause.english};
}

// Whether the names hold the name as the engines take it (text::indexOfName).
bool containsName(const QStringList& names, const QString& name)
{
    return text::indexOfName(names, name) >= 0;
}

Said SetCopyRun::copyInto(db::Connection& target, bool onServer, int version, std::vector<TableTally>& tallies,
                          db::AttachedFile* attached)
{
    target_ = &target;
    attached_ = attached;
    onServer_ = onServer;
    const schema::TableScript script = schema::tableScript(schema::SchemaScript::TemplateTables, onServer);
    // An index that holds nothing unique is built once over the rows in, as a sort, rather than grown row by
    // row; keys and unique indexes are there first, to refuse a row twice as it comes. A backup holds none:
    // its restore builds the set's indexes over the rows it takes, or takes the entries of an index its
    // table holds declared as the template declares it with the table's records as they stand
    // (copyAsStored), so writing them would only lengthen the backup and the wait for it.
    QSet<QString> held;
    if (attached_)
        if (Said failure = readIndexesOfContent(held); !failure.isEmpty())
            return failure;
    QStringList afterRows;
    for (const QString& statement : script.tables) {
        if (isSecondaryIndex(statement) && !held.contains(statement)) {
            if (!intoBackup_)
                afterRows << statement;
            continue;
        }
        if (const db::DbError error = runSchemaStatement(*target_, statement); error.isError())
            return withCause({u"建立表失败"_s, u"could not make the tables"_s}, saidOf(error));
    }
    if (const db::DbError error = db::markSetVersion(*target_, version); error.isError())
        return saidOf(error);
    // What the older books lack starts as the template starts it (the stamps' counter).
    if (olderBooks_)
        for (const QString& statement : script.rows)
            if (const db::DbError error = runSchemaStatement(*target_, statement); error.isError())
                return withCause({u"建立表失败"_s, u"could not make the tables"_s}, saidOf(error));
    for (int i = 0; i < tables_.size(); ++i) {
        TableTally tally;
        readBack_.keptKinds.emplace_back();
        if (Said failure = olderBooks_ ? copyOlderTable(i, tally) : copyTable(i, tally); !failure.isEmpty())
            return withCause({u"复制表“%1”失败"_s.arg(tables_[i]), u"could not copy table %1"_s.arg(tables_[i])},
                             failure);
        tallies.push_back(tally);
    }
    for (const QString& statement : afterRows)
        if (const db::DbError error = runSchemaStatement(*target_, statement); error.isError())
            return withCause({u"建立索引失败"_s, u"could not make the indexes"_s}, saidOf(error));
    // Rows come in with the stamps they had: the triggers that stamp new rows follow them.
    for (const QString& statement : script.triggers)
        if (const db::DbError error = runSchemaStatement(*target_, statement); error.isError())
            return withCause({u"建立触发器失败"_s, u"could not make the triggers"_s}, saidOf(error));
    if (const QString failure = schema::makeViews(*target_); !failure.isEmpty())
        return {u"建立查询（视图）失败："_s + failure, u"could not make the views: "_s + failure};
    services::reachWorkPoint("copy written");
    if (readLater_) {
        readBack_.source = tallies;
        *readLater_ = std::move(readBack_);
    } else if (Said failure = check(tallies); !failure.isEmpty())
        return failure;
    if (const db::DbError error = db::gatherStatistics(*target_); error.isError())
        return withCause({u"收集统计信息失败"_s, u"could not gather the statistics"_s}, saidOf(error));
    return {};
}

bool SetCopyRun::tell(SetCopyProgress::Stage stage, int table, std::int64_t rows)
{
    return !progress_ || progress_({stage, tables_[table], table + 1, int(tables_.size()), rows});
}

Said SetCopyRun::cancelled()
{
    cancelled_ = true;
    return {u"复制已取消"_s, u"the copy was cancelled"_s};
}

Said SetCopyRun::matchColumns(const QString& table, const QStringList& columns, const db::ForwardReader& rows,
                              QStringList& targetNames)
{
    QStringList made;
    if (const db::DbError error = db::readTableColumns(*target_, table, made); error.isError())
        return saidOf(error);
    // Each column the target has is the source's column of its name as the engines take it; any other the
    // office added, whose name a person must not read as another's.
    std::vector<qsizetype> madeAt(std::size_t(columns.size()), -1);
    for (qsizetype m = 0; m < made.size(); ++m) {
        const qsizetype at = text::indexOfName(columns, made[m]);
        if (at >= 0)
            madeAt[std::size_t(at)] = m;
        else if (!(olderBooks_ && addedByThisProgram(table, made[m])))
            return {u"源帐套缺少字段“%1”"_s.arg(made[m]), u"the source set lacks the column %1"_s.arg(made[m])};
    }
    QList<db::ColumnDescription> added; // of a template table, by the office
    for (int i = 0; i < columns.size(); ++i) {
        if (const qsizetype m = madeAt[std::size_t(i)]; m >= 0) {
            targetNames << made[m];
            continue;
        }
        if (Said alike = refusalOfAddedColumnName(table, columns[i], made + columns); !alike.isEmpty())
            return alike;
        if (const db::DbError refused = onServer_ ? db::serverNameRefused(columns[i]) : db::DbError{};
            refused.isError())
            return saidOf(refused);
        const db::Sql add = u"ALTER TABLE " + db::Sql::name(table) + u" ADD COLUMN " + db::Sql::name(columns[i]) + u" "
            + db::Sql::asWritten(columnWordsOf(rows.fieldType(i)).access, db::Sql::Written::Schema{}) + u" NULL";
        if (const db::DbError error = target_->execute(add); error.isError())
            return saidOf(error);
        targetNames << columns[i];
        added.append({columns[i], rows.fieldType(i), true});
    }
    if (added.isEmpty() || olderBooks_ || ownTables_.contains(table))
        return {};
    db::TableShape shape;
    if (const db::DbError error = db::readTableShape(source_, table, shape); error.isError())
        return saidOf(error);
    return refusalOfAddedColumns(table, added, shape);
}

Said SetCopyRun::readTarget(const QString& table, const QStringList& names, TargetTable& target)
{
    QList<db::ColumnDescription> described;
    if (const db::DbError error = db::readColumnDescriptions(*target_, table, described); error.isError())
        return saidOf(error);
    for (const QString& name : names) {
        const auto found = std::find_if(described.begin(), described.end(),
                                        [&](const db::ColumnDescription& c) { return c.name == name; });
        target.types.push_back(found == described.end() ? db::ColumnType{db::AdoType::Empty, 0} : found->type);
        target.required.push_back(found != described.end() && !found->nullable);
    }
    db::TableShape shape;
    if (const db::DbError error = db::readTableShape(*target_, table, shape); error.isError())
        return saidOf(error);
    target.key = shape.primaryKey;
    target.conditions = shape.conditions;
    if (!target.key.isEmpty())
        target.uniques.push_back({u"主键"_s, u"key"_s, target.key});
    for (const db::TableIndex& index : shape.indexes)
        if (index.unique && !index.columns.contains(QString()))
            target.uniques.push_back(
                {u"唯一索引“%1”"_s.arg(index.name), u"unique index %1"_s.arg(index.name), index.columns});
    return {};
}
Said SetCopyRun::createOwnTable(const OwnTable& own)
{
    QStringList statements = ownTableStatements(own);
    if (onServer_)
        if (const db::DbError error = db::serverTableStatementsOf(QStringList(statements), statements); error.isError())
            return withCause({u"自建表“%1”不能建立在数据库服务器上"_s.arg(own.name),
                              u"the office's own table %1 cannot be made on a server"_s.arg(own.name)},
                             saidOf(error));
    for (const QString& statement : statements)
        if (const db::DbError error = runSchemaStatement(*target_, statement); error.isError())
            return saidOf(error);
    return {};
}

} // namespace wy::accountsets
