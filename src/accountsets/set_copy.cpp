#include "accountsets/set_copy.h"

#include "accountsets/backup_money.h"
#include "accountsets/copied_rows.h"
#include "accountsets/copied_value.h"
#include "accountsets/older_books.h"
#include "accountsets/own_tables.h"
#include "accountsets/rows_hidden.h"
#include "platform/db/bound_statement.h"
#include "platform/db/connection_string.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/database_store.h"
#include "platform/db/forward_reader.h"
#include "platform/db/kept_cells.h"
#include "platform/db/server_tables.h"
#include "platform/db/set_transfer.h"
#include "platform/db/sql_literal.h"
#include "platform/text/ascii_case.h"
#include "platform/text/names_read.h"
#include "schema/account_set_template.h"
#include "schema/account_set_upgrade.h"
#include "schema/new_file.h"
#include "schema/schema_scripts.h"
#include "schema/written_schema.h"
#include "services/work_points.h"
#include "startup/password_check.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <future>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

constexpr std::int64_t ProgressEveryRows = 2000;

// One statement of the program's own schema (the template's, or a table the
// office added as the program words it), in the target's own SQL.
db::DbError runSchemaStatement(db::Connection& target, const QString& statement)
{
    return db::executeNative(target, db::Sql::asWritten(statement, db::Sql::Written::Schema{}));
}

Said saidOf(const db::DbError& error)
{
    return {error.description, error.jetText.isEmpty() ? error.description : error.jetText};
}

Said withCause(const Said& what, const Said& cause)
{
    return {what.chinese + u"："_s + cause.chinese, what.english + u": "_s + cause.english};
}

// "源数据库不是帐套：…" of a refusal that says "不是帐套：…".
Said ofTheSource(const Said& refusal)
{
    return {u"源数据库"_s + refusal.chinese, u"the source database is "_s + refusal.english};
}

// Whether the names hold the name as the engines take it (text::indexOfName).
bool containsName(const QStringList& names, const QString& name)
{
    return text::indexOfName(names, name) >= 0;
}

// A set in a file keeps money as a Double, exact to the ten-thousandth only
// within Currency::heldExactlyByDouble: an amount beyond it is refused, naming
// where it is, rather than written as another amount.
Said moneyBeyondFile(std::int64_t row, const QStringList& columns, const std::vector<text::Value>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i].kind() != text::Value::Kind::Currency || values[i].asCurrency().heldExactlyByDouble())
            continue;
        const QString amount = values[i].asCurrency().toString(4);
        const QString column = columns[qsizetype(i)];
        return {u"第 %1 行字段“%2”的金额 %3 超出帐套文件能精确保存的范围（绝对值小于 1000 亿），请复制到服务器"_s.arg(
                    QString::number(row), column, amount),
                u"row %1, column %2: the amount %3 is beyond the money a set in a file keeps exactly (under "
                "100,000,000,000 either way): copy it to a server"_s.arg(QString::number(row), column, amount)};
    }
    return {};
}

// A CREATE INDEX of the template that is not UNIQUE, in either engine's form.
bool isSecondaryIndex(const QString& statement)
{
    static const QRegularExpression createIndex(u"^\\s*CREATE\\s+INDEX\\s"_s,
                                                QRegularExpression::CaseInsensitiveOption);
    return createIndex.match(statement).hasMatch();
}

// A table copied as stored, read back as its source was: its rows and their digest. apart, where given, opens
// more connections to the committed copy, among which a large table's rows are read.
db::DbError readKeptTally(db::Connection& target, const TableTally& source, const QStringList& columns,
                          const QString& kinds, TableTally& read, const db::SameFileOpener& apart)
{
    read = {source.table};
    db::KeptRows kept;
    if (db::DbError error = apart ? db::readKeptRowsApart(target, apart, source.table, columns, kinds, kept)
                                  : db::readKeptRows(target, source.table, columns, kinds, kept);
        error.isError())
        return error;
    read.rows = kept.rows;
    // A cell no longer kept is a checksum no tally of kept cells gives.
    read.checksum = kept.digest.value_or(~source.checksum);
    return {};
}

// A table of a copy read back from target as its source was read (CopyReadBack): empty when it holds the
// source's rows and checksum, else the difference.
Said readBack(db::Connection& target, const TableTally& source, const QStringList& columns, const QString& keptKinds,
              const db::SameFileOpener& apart = {})
{
    TableTally written;
    if (const db::DbError error = keptKinds.isEmpty()
            ? tallyTable(target, source.table, columns, written)
            : readKeptTally(target, source, columns, keptKinds, written, apart);
        error.isError())
        return saidOf(error);
    if (written == source)
        return {};
    return {u"核对失败：表“%1”源 %2 行（校验 %3），目标 %4 行（校验 %5）"_s.arg(
                source.table, QString::number(source.rows), source.checksumText(), QString::number(written.rows),
                written.checksumText()),
            u"the check failed: table %1 has %2 rows (checksum %3) in the source, %4 (checksum %5) "
            "in the target"_s.arg(source.table, QString::number(source.rows), source.checksumText(),
                                  QString::number(written.rows), written.checksumText())};
}

class SetCopy {
public:
    // fromBackup, intoBackup: the source or target is a file in a backup's form (backup_money.h).
    SetCopy(db::Connection& source, const SetCopyProgressFn& progress, bool fromBackup, bool intoBackup)
        : source_(source), progress_(progress), fromBackup_(fromBackup), intoBackup_(intoBackup)
    {
    }

    // What the source must be: an account set of the template this program
    // makes, or older books of the form it came from.
    Said checkSource(int& version, const AdministratorPasswordFn& administratorPassword, SetCopyResult& result)
    {
        QStringList tables;
        if (const db::DbError error = db::readTableNames(source_, tables); error.isError())
            return saidOf(error);
        QList<db::RowsHidden> hidden;
        if (const db::DbError error = db::readRowsHidden(source_, hidden); error.isError())
            return saidOf(error);
        if (Said refusal = refusalOfRowsHidden(hidden); !refusal.isEmpty())
            return refusal;
        if (!containsName(tables, u"MMAisSet"_s)) {
            OlderBooksShape shape;
            if (const db::DbError error = readOlderBooksShape(source_, shape); error.isError())
                return saidOf(error);
            return ofTheSource(notAnAccountSet(shape.missing));
        }
        if (const db::DbError error = db::readSetVersion(source_, version); error.isError())
            return saidOf(error);
        if (version == 0) {
            version = schema::kTemplateSchemaVersion;
            return checkOlderBooks(administratorPassword, result);
        }
        // A set of an earlier version that lacks only tables the upgrade adds is copied as it stands (its backup
        // before the upgrade), those tables empty, the copy of its version.
        const bool earlier = version >= schema::kFirstServerVersion && version < schema::kTemplateSchemaVersion;
        if (version != schema::kTemplateSchemaVersion && !earlier)
            return {u"源帐套的版本（%1）与本程序（%2）不同，请先用本程序打开它一次"_s.arg(version).arg(
                        schema::kTemplateSchemaVersion),
                    u"the source set is of version %1, this program makes version %2: open it with this "
                    "program once first"_s.arg(version)
                        .arg(schema::kTemplateSchemaVersion)};
        if (Said refusal = refusalOfOwnTableNames(tables); !refusal.isEmpty())
            return refusal;
        tables_ = schema::templateTableNames();
        if (earlier)
            tables_.removeIf([&](const QString& table) {
                return schema::tableAddedByUpgrade(table) && !containsName(tables, table);
            });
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
            tables_ << table;
            ownTables_ << table;
            ownShapes_.push_back(own);
        }
        return {};
    }

    // Older books: every table and column the template needs, ADMIN's new
    // password, and the current period the fee rows' marks are told by.
    Said checkOlderBooks(const AdministratorPasswordFn& administratorPassword, SetCopyResult& result)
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
        currentPeriod_ = settings.next() ? settings.value(u"FCurrPeriod"_s) : text::Value::null();
        if (settings.error().isError())
            return saidOf(settings.error());
        settings.close();
        const std::optional<QString> password = administratorPassword ? administratorPassword() : std::nullopt;
        if (!password || password->isEmpty())
            return {u"没有给出系统管理员（ADMIN）的新密码，未复制"_s,
                    u"no new password for ADMIN was given: nothing was copied"_s};
        administratorPassword_ = startup::storedPasswordOf(*password);
        if (administratorPassword_.isEmpty())
            return {u"不能保存系统管理员的新密码"_s, u"the new password of ADMIN could not be stored"_s};
        return {};
    }

    // The source is a file whose rows may be copied engine-side where they
    // stand as the value copy would write them, found by reading it
    // natively on content, and on the connections apart opens, among which a large table's rows are read; the
    // target reads it attached (db::AttachedFile).
    void copyAsStoredWhereKept(db::Connection& content, db::SameFileOpener apart)
    {
        content_ = &content;
        contentApart_ = std::move(apart);
    }
    // The copy into a file is read back by its caller once committed (CopyReadBack).
    void readBackLater(CopyReadBack& readBack) { readLater_ = &readBack; }

    const QStringList& passwordsToSet() const { return passwordsToSet_; }
    bool wasCancelled() const { return cancelled_; }
    bool refusedMoneyBeyondFile() const { return refusedMoneyBeyondFile_; }

    // Everything into the target's open transaction, then checked there.
    Said copyInto(db::Connection& target, bool onServer, int version, std::vector<TableTally>& tallies,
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

private:
    bool tell(SetCopyProgress::Stage stage, int table, std::int64_t rows)
    {
        return !progress_ || progress_({stage, tables_[table], table + 1, int(tables_.size()), rows});
    }

    Said cancelled()
    {
        cancelled_ = true;
        return {u"复制已取消"_s, u"the copy was cancelled"_s};
    }

    // The source's columns the target lacks (a fee item's) are added with
    // their types; targetNames receives the source's columns as the target names them.
    Said matchColumns(const QString& table, const QStringList& columns, const db::ForwardReader& rows,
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
            const db::Sql add = u"ALTER TABLE " + db::Sql::name(table) + u" ADD COLUMN " + db::Sql::name(columns[i])
                + u" " + db::Sql::asWritten(columnWordsOf(rows.fieldType(i)).access, db::Sql::Written::Schema{})
                + u" NULL";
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

    Said copyTable(int index, TableTally& tally)
    {
        const QString& table = tables_[index];
        tally = {table};
        if (const auto own = std::find_if(ownShapes_.begin(), ownShapes_.end(),
                                          [&](const OwnTable& made) { return made.name == table; });
            own != ownShapes_.end())
            if (Said failure = createOwnTable(*own); !failure.isEmpty())
                return failure;
        QStringList columns;
        if (const db::DbError error = db::readTableColumns(source_, table, columns); error.isError())
            return saidOf(error);
        db::ForwardReader rows;
        if (const db::DbError error = rows.open(selectColumnsSql(table, columns), source_); error.isError())
            return saidOf(error);
        QStringList targetNames;
        if (Said failure = matchColumns(table, columns, rows, targetNames); !failure.isEmpty())
            return failure;
        readBack_.columns.push_back(columns);
        std::vector<db::ColumnType> types;
        QStringList key;
        std::vector<UniqueColumns> uniques;
        QStringList conditions;
        std::vector<bool> required;
        if (Said failure = readTarget(table, targetNames, types, key, uniques, conditions, required);
            !failure.isEmpty())
            return failure;
        CopiedRowRules rules(table, targetNames);
        if (attached_ && !rules.readByProgramOnly()) {
            bool asStored = false;
            if (Said failure = copyAsStored(index, {columns, targetNames, types, conditions, required}, rules, key,
                                            uniques, tally, asStored);
                !failure.isEmpty() || asStored)
                return failure;
        }
        db::RowBatchWriter insert(*target_, table, targetNames);
        // A failed batch names the rows it held: those not written before it, or the rows of a key twice.
        const auto failedRows = [&](const db::DbError& error) {
            if (error.category == db::ErrorCategory::KeyViolation)
                if (Said twice = repeatedKey(table, key, uniques); !twice.isEmpty())
                    return twice;
            if (Said refused = rowRefusedByTarget(table, columns, targetNames, key, insert.written());
                !refused.isEmpty())
                return refused;
            return withCause({u"第 %1 至 %2 行"_s.arg(insert.written() + 1).arg(tally.rows),
                              u"rows %1 to %2"_s.arg(insert.written() + 1).arg(tally.rows)},
                             saidOf(error));
        };
        if (!tell(SetCopyProgress::Stage::Copying, index, 0))
            return cancelled();
        std::vector<db::AdoType> sourceTypes;
        for (int i = 0; i < columns.size(); ++i)
            sourceTypes.push_back(rows.fieldType(i).type);
        std::vector<text::Value> values(std::size_t(columns.size()));
        text::Value stored;
        RowTally rowTally;
        while (rows.next()) {
            for (int i = 0; i < columns.size(); ++i) {
                const std::size_t at = std::size_t(i);
                const db::RawCell cell = rows.cell(i);
                // A number the target stores as the source does goes on as it is stored.
                if (sourceTypes[at] == types[at].type && db::storedAsItStands(cell, types[at].type)) {
                    const ValueFault fault = cell.kind == db::RawCell::Kind::Null && required[at]
                        ? ValueFault::Required
                        : faultOf(db::valueOfCell(cell), types[at], onServer_);
                    const bool keptByBackup = keptInBackupForm(fault);
                    if (fault != ValueFault::None && !keptByBackup)
                        return refusedValue(table, key, rows, tally.rows, targetNames[i], fault, types[at]);
                    if (!rowTally.addCell(cell, sourceTypes[at]))
                        rowTally.addValue(rows.value(i));
                    if (keptByBackup)
                        insert.put(backupMoneyCell(rows.value(i).asCurrency()));
                    else
                        insert.put(cell);
                    if (rules.reads(i))
                        values[at] = rows.value(i);
                    continue;
                }
                if (const ValueFault damaged = faultOfCell(cell); damaged != ValueFault::None)
                    return refusedRow(table, key, rows, tally.rows, targetNames[i],
                                      {faultText(damaged, types[at], true), faultText(damaged, types[at], false)});
                // A text or bytes is read as it is stored; numbers and dates are checked before their conversion.
                const bool asRead = types[at].type == db::AdoType::VarWChar
                    || types[at].type == db::AdoType::LongVarWChar || types[at].type == db::AdoType::LongVarBinary;
                const std::optional<text::Currency> backedUp =
                    fromBackup_ && types[at].type == db::AdoType::Currency ? moneyOfBackupCell(cell) : std::nullopt;
                if (backedUp)
                    values[at] = stored = text::Value(*backedUp);
                else
                    values[at] = asRead ? rows.value(i) : rows.value(i, stored);
                const ValueFault fault = values[at].isNull() && required[at]
                    ? ValueFault::Required
                    : faultOf(asRead ? values[at] : stored, types[at], onServer_);
                const bool keptByBackup = keptInBackupForm(fault);
                if (fault != ValueFault::None && !keptByBackup)
                    return refusedValue(table, key, rows, tally.rows, targetNames[i], fault, types[at]);
                rowTally.addValue(values[at]);
                insert.put(keptByBackup ? backupMoneyCell(values[at].asCurrency()) : values[at]);
            }
            if (const CopiedRowRules::Broken broken = rules.check(values); !broken.column.isEmpty())
                return refusedRow(table, key, rows, tally.rows, broken.column, broken.why);
            tally.addRow(rowTally);
            if (db::DbError error = insert.endRow(); error.isError())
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

    // Money beyond a file's range, which a backup keeps in its own form rather than refuses.
    bool keptInBackupForm(ValueFault fault) const { return fault == ValueFault::BeyondFile && intoBackup_; }

    // The columns no two rows may share the values of: a key, or a unique index's.
    struct UniqueColumns {
        QString chinese; // 主键, 唯一索引“i”
        QString english;
        QStringList columns;
    };

    // A table of the source and the target's declaration of its columns.
    struct Declared {
        const QStringList& columns;     // the source's, in its order
        const QStringList& targetNames; // the same as the target names them
        const std::vector<db::ColumnType>& types;
        // The target's CHECKs as conditions on a row (the template's own text, never the source's), and
        // its NOT NULL columns, at the places of types: the engine moving the stored records whole judges
        // none of them.
        const QStringList& conditions;
        const std::vector<bool>& required;
    };

    // Whether every row of the source's table is one the value copy would take and write as stored, and keep
    // the target's conditions and the rules (copied_rows.h): one pass of the engine over the table's stored
    // cells, which also tallies its rows, and the rules' own statements. kinds receives each column's
    // KeptCell where it is, else nothing.
    Said rowsToJudge(const QString& table, const Declared& declared, const CopiedRowRules& rules, QString& kinds,
                     TableTally& tally)
    {
        kinds.clear();
        QString asked;
        for (std::size_t i = 0; i < declared.types.size(); ++i) {
            asked += QChar(char(keptInFile(declared.types[i])));
            if (declared.required[i])
                asked += QChar(db::KeptCellRequired);
        }
        // What a cell's kind proves of the rows is not judged again.
        std::vector<db::Sql> judged;
        for (const QString& condition : declared.conditions) {
            bool implied = false;
            for (std::size_t i = 0; i < declared.types.size() && !implied; ++i)
                implied =
                    db::keptCellImplies(keptInFile(declared.types[i]), declared.targetNames[qsizetype(i)], condition);
            if (!implied)
                judged.push_back(db::Sql::asWritten(condition, db::Sql::Written::Schema{}));
        }
        db::KeptRows kept;
        if (const db::DbError error =
                db::readKeptRowsApart(*content_, contentApart_, table, declared.columns, asked, kept, judged);
            error.isError())
            return saidOf(error);
        if (!kept.digest || kept.breaking > 0)
            return {};
        for (const QString& rule : rules.mayBeBroken(table)) {
            db::ForwardReader found;
            if (const db::DbError error = found.open(db::Sql::asWritten(rule, db::Sql::Written::Schema{}), *content_);
                error.isError())
                return saidOf(error);
            if (found.next())
                return {};
            if (found.error().isError())
                return saidOf(found.error());
        }
        kinds = asked;
        tally.rows = kept.rows;
        tally.checksum = *kept.digest;
        return {};
    }

    // A table whose every row the value copy would take and write as stored is copied engine-side (asStored);
    // the check then reads it back in one pass of the engine, as the source was read, every value tallied. The
    // pass over the source that decides it runs on the content's own connection beside the copy, which is taken
    // back where the pass finds a row to judge: the table then goes value by value.
    Said copyAsStored(int index, const Declared& declared, const CopiedRowRules& rules, const QStringList& key,
                      const std::vector<UniqueColumns>& uniques, TableTally& tally, bool& asStored)
    {
        const QStringList& targetNames = declared.targetNames;
        const QString& table = tables_[index];
        if (!tell(SetCopyProgress::Stage::Copying, index, 0))
            return cancelled();
        // The backup's every column, in the order of the target's: the engine may take its records whole.
        QStringList made;
        if (const db::DbError error = db::readTableColumns(*target_, table, made); error.isError())
            return saidOf(error);
        QString kinds;
        Said judged;
        std::future<void> judging =
            std::async(std::launch::async, [&] { judged = rowsToJudge(table, declared, rules, kinds, tally); });
        const auto kept = [&] {
            judging.get();
            return judged.isEmpty() && !kinds.isEmpty();
        };
        long long rows = 0;
        const db::DbError error =
            attached_->copyRows(table, declared.columns, targetNames, made == targetNames, rows, kept);
        if (judging.valid())
            judging.get();
        if (!judged.isEmpty())
            return judged;
        asStored = !kinds.isEmpty();
        if (!asStored)
            return {};
        if (error.isError()) {
            if (error.category == db::ErrorCategory::KeyViolation)
                if (Said twice = repeatedKey(table, key, uniques); !twice.isEmpty())
                    return twice;
            return saidOf(error);
        }
        readBack_.columns.back() = targetNames;
        readBack_.keptKinds.back() = kinds;
        return tell(SetCopyProgress::Stage::Copying, index, tally.rows) ? Said{} : cancelled();
    }

    // The declarations of the indexes the source file read natively holds, as its engine keeps them.
    Said readIndexesOfContent(QSet<QString>& statements)
    {
        for (const QString& table : tables_) {
            db::TableShape shape;
            if (const db::DbError error = db::readTableShape(*content_, table, shape); error.isError())
                return saidOf(error);
            for (const QString& declaration : shape.indexDeclarations)
                statements.insert(declaration);
        }
        return {};
    }

    // The target's types of the columns written, the key its rows are named by, what it holds unique, its
    // CHECKs as conditions a row meets, and which of the columns are NOT NULL.
    Said readTarget(const QString& table, const QStringList& names, std::vector<db::ColumnType>& types,
                    QStringList& key, std::vector<UniqueColumns>& uniques, QStringList& conditions,
                    std::vector<bool>& required)
    {
        QList<db::ColumnDescription> described;
        if (const db::DbError error = db::readColumnDescriptions(*target_, table, described); error.isError())
            return saidOf(error);
        for (const QString& name : names) {
            const auto found = std::find_if(described.begin(), described.end(),
                                            [&](const db::ColumnDescription& c) { return c.name == name; });
            types.push_back(found == described.end() ? db::ColumnType{db::AdoType::Empty, 0} : found->type);
            required.push_back(found != described.end() && !found->nullable);
        }
        db::TableShape shape;
        if (const db::DbError error = db::readTableShape(*target_, table, shape); error.isError())
            return saidOf(error);
        key = shape.primaryKey;
        conditions = shape.conditions;
        if (!key.isEmpty())
            uniques.push_back({u"主键"_s, u"key"_s, key});
        for (const db::TableIndex& index : shape.indexes)
            if (index.unique && !index.columns.contains(QString()))
                uniques.push_back(
                    {u"唯一索引“%1”"_s.arg(index.name), u"unique index %1"_s.arg(index.name), index.columns});
        return {};
    }

    // A row of the source by its key's values ("用户编号“0001”、FPeriod“202612”"), or by its place.
    static Said rowNamed(const QStringList& key, const db::ForwardReader& rows, std::int64_t before)
    {
        QStringList chinese;
        QStringList english;
        for (const QString& column : key) {
            const QString value = rows.value(column).toText();
            chinese << column + u"“"_s + value + u"”"_s;
            english << column + u" "_s + value;
        }
        if (chinese.isEmpty() || chinese.size() != key.size())
            return {u"第 %1 行"_s.arg(before + 1), u"row %1"_s.arg(before + 1)};
        return {u"记录（"_s + chinese.join(u"、"_s) + u"）"_s, u"the row of "_s + english.join(u", "_s)};
    }

    static Said refusedRow(const QString& table, const QStringList& key, const db::ForwardReader& rows,
                           std::int64_t before, const QString& column, const Said& why)
    {
        const Said row = rowNamed(key, rows, before);
        return {
            u"表“%1”的%2的字段“%3”%4，不能复制"_s.arg(table, row.chinese, column, why.chinese),
            u"table %1, %2, column %3: the value %4; nothing is copied"_s.arg(table, row.english, column, why.english)};
    }

    // A value the target cannot take, refused naming its row and column.
    Said refusedValue(const QString& table, const QStringList& key, const db::ForwardReader& rows, std::int64_t before,
                      const QString& column, ValueFault fault, const db::ColumnType& type)
    {
        refusedMoneyBeyondFile_ = fault == ValueFault::BeyondFile;
        return refusedRow(table, key, rows, before, column,
                          {faultText(fault, type, true), faultText(fault, type, false)});
    }

    // The first row of the source whose key, or a unique index's columns, another row holds too, compared
    // as the program compares texts (ASCII case aside); empty when none does (the failure was another's).
    Said repeatedKey(const QString& table, const QStringList& key, const std::vector<UniqueColumns>& uniques)
    {
        for (const UniqueColumns& unique : uniques) {
            QStringList read = key;
            for (const QString& column : unique.columns)
                if (!containsName(read, column))
                    read << column;
            db::ForwardReader rows;
            if (const db::DbError error = rows.open(selectColumnsSql(table, read), source_); error.isError())
                return saidOf(error);
            QSet<QString> seen;
            for (std::int64_t before = 0; rows.next(); ++before) {
                QStringList values;
                for (const QString& column : unique.columns)
                    values << text::asciiFolded(rows.value(column).toText());
                const QString held = values.join(QChar(0x1f));
                if (!seen.contains(held)) {
                    seen.insert(held);
                    continue;
                }
                const Said row = rowNamed(key.isEmpty() ? unique.columns : key, rows, before);
                return {u"表“%1”的%2与另一条记录的%3相同，不能复制"_s.arg(table, row.chinese, unique.chinese),
                        u"table %1: %2 has the %3 of another row; nothing is copied"_s.arg(table, row.english,
                                                                                           unique.english)};
            }
            if (rows.error().isError())
                return saidOf(rows.error());
        }
        return {};
    }

    // The first row of the source's table from the row numbered from on (from 0) that the target refuses written
    // alone (a CHECK of the template it breaks), named by its key: a batch of rows failed, where the rows before it
    // went in; empty when none is refused so (the failure was another's).
    Said rowRefusedByTarget(const QString& table, const QStringList& columns, const QStringList& targetNames,
                            const QStringList& key, std::int64_t from)
    {
        db::ForwardReader rows;
        if (const db::DbError error = rows.open(selectColumnsSql(table, columns), source_); error.isError())
            return saidOf(error);
        std::vector<db::Sql> names;
        std::vector<db::Sql> marks;
        for (const QString& name : targetNames) {
            names.push_back(db::Sql::name(name));
            marks.push_back(u"?");
        }
        const db::Sql insert = u"INSERT INTO " + db::Sql::name(table) + u" (" + db::Sql::joined(names, u", ")
            + u") VALUES (" + db::Sql::joined(marks, u", ") + u")";
        std::vector<text::Value> values(std::size_t(columns.size()));
        for (std::int64_t before = 0; rows.next(); ++before) {
            if (before < from)
                continue;
            for (int i = 0; i < columns.size(); ++i) {
                const std::optional<text::Currency> backedUp =
                    fromBackup_ ? moneyOfBackupCell(rows.cell(i)) : std::nullopt;
                values[std::size_t(i)] = backedUp ? text::Value(*backedUp) : rows.value(i);
            }
            if (const db::DbError error = db::executeBound(*target_, insert, values); error.isError()) {
                const Said row = rowNamed(key, rows, before);
                const Said why = saidOf(error);
                return {u"表“%1”的%2不符合本程序对该表的规则（%3），不能复制"_s.arg(table, row.chinese, why.english),
                        u"table %1, %2 breaks a rule of the table (%3); nothing is copied"_s.arg(table, row.english,
                                                                                                 why.english)};
            }
        }
        return {};
    }

    // A table the office added itself, in the target's form: its columns, key and indexes.
    Said createOwnTable(const OwnTable& own)
    {
        QStringList statements = ownTableStatements(own);
        if (onServer_)
            if (const db::DbError error = db::serverTableStatementsOf(QStringList(statements), statements);
                error.isError())
                return withCause({u"自建表“%1”不能建立在数据库服务器上"_s.arg(own.name),
                                  u"the office's own table %1 cannot be made on a server"_s.arg(own.name)},
                                 saidOf(error));
        for (const QString& statement : statements)
            if (const db::DbError error = runSchemaStatement(*target_, statement); error.isError())
                return saidOf(error);
        return {};
    }

    // A table of older books, read whole as it stands, its rows as the new
    // set takes them (older_books.h); the checksum is over the values written.
    Said copyOlderTable(int index, TableTally& tally)
    {
        const QString& table = tables_[index];
        tally = {table};
        db::ForwardReader rows;
        if (const db::DbError error = rows.open(u"SELECT * FROM " + db::Sql::name(table), source_); error.isError())
            return saidOf(error);
        QStringList columns;
        for (int i = 0; i < rows.fieldCount(); ++i)
            columns << rows.fieldName(i);
        if (ownTables_.contains(table)) {
            OwnTable own{table, {}, {}};
            for (int i = 0; i < columns.size(); ++i)
                own.columns.append({columns[i], rows.fieldType(i), true});
            if (const db::DbError error = db::readTableShape(source_, table, own.shape); error.isError())
                return saidOf(error);
            if (Said failure = createOwnTable(own); !failure.isEmpty())
                return failure;
        }
        OlderBooksRows rewrite(table, columns, currentPeriod_, administratorPassword_);
        QStringList targetNames;
        if (Said failure = matchColumns(table, rewrite.writtenColumns(), rows, targetNames); !failure.isEmpty())
            return failure;
        readBack_.columns.push_back(targetNames);
        // A refusal names the row by the key the target gives the table.
        db::TableShape shape;
        if (const db::DbError error = db::readTableShape(*target_, table, shape); error.isError())
            return saidOf(error);
        db::RowBatchWriter insert(*target_, table, targetNames);
        const auto written = [&](std::vector<text::Value>& values) -> Said {
            if (Said beyond = onServer_ ? Said{} : moneyBeyondFile(tally.rows + 1, targetNames, values);
                !beyond.isEmpty()) {
                refusedMoneyBeyondFile_ = true;
                return beyond;
            }
            for (std::size_t i = 0; i < values.size(); ++i)
                if (const ValueFault fault = faultKeptByNoSet(values[i]); fault != ValueFault::None)
                    return refusedRow(table, shape.primaryKey, rows, tally.rows, targetNames[qsizetype(i)],
                                      {faultText(fault, {}, true), faultText(fault, {}, false)});
            tally.addRow(values);
            if (db::DbError error = insert.add(values); error.isError())
                return withCause({u"第 %1 至 %2 行"_s.arg(insert.written() + 1).arg(tally.rows),
                                  u"rows %1 to %2"_s.arg(insert.written() + 1).arg(tally.rows)},
                                 saidOf(error));
            return {};
        };
        if (!tell(SetCopyProgress::Stage::Copying, index, 0))
            return cancelled();
        std::vector<text::Value> values;
        while (rows.next()) {
            values.resize(std::size_t(columns.size()));
            for (int i = 0; i < columns.size(); ++i) {
                if (const ValueFault damaged = faultOfCell(rows.cell(i)); damaged != ValueFault::None)
                    return refusedRow(table, shape.primaryKey, rows, tally.rows, targetNames[qsizetype(i)],
                                      {faultText(damaged, {}, true), faultText(damaged, {}, false)});
                values[std::size_t(i)] = rows.value(i);
            }
            rewrite.rewrite(values);
            if (Said failure = written(values); !failure.isEmpty())
                return failure;
            if (tally.rows % ProgressEveryRows == 0 && !tell(SetCopyProgress::Stage::Copying, index, tally.rows))
                return cancelled();
        }
        if (rows.error().isError())
            return saidOf(rows.error());
        // Books without their administrator get one, with the password just given.
        if (text::sameNameToEngines(table, u"DBUser"_s) && !rewrite.sawAdministrator()) {
            values.assign(std::size_t(targetNames.size()), text::Value::null());
            const std::pair<QString, text::Value> administrator[] = {{u"FUserName"_s, u"ADMIN"_s},
                                                                     {u"FUserPassword"_s, administratorPassword_},
                                                                     {u"FUserLevel"_s, u"A"_s},
                                                                     {u"FAttrib"_s, 1},
                                                                     {u"FPOWER"_s, u"ALL=T"_s}};
            for (const auto& [column, value] : administrator)
                for (int i = 0; i < targetNames.size(); ++i)
                    if (text::sameNameToEngines(targetNames[i], column))
                        values[std::size_t(i)] = value;
            if (Said failure = written(values); !failure.isEmpty())
                return failure;
        }
        passwordsToSet_ += rewrite.passwordsToSet();
        if (db::DbError error = insert.flush(); error.isError())
            return saidOf(error);
        return tell(SetCopyProgress::Stage::Copying, index, tally.rows) ? Said{} : cancelled();
    }

    // Every table read back from the target as the source's values were read.
    Said check(const std::vector<TableTally>& tallies)
    {
        for (int i = 0; i < tables_.size(); ++i) {
            const std::size_t at = std::size_t(i);
            if (!tell(SetCopyProgress::Stage::Checking, i, tallies[at].rows))
                return cancelled();
            if (Said differs = readBack(*target_, tallies[at], readBack_.columns[at], readBack_.keptKinds[at]);
                !differs.isEmpty())
                return differs;
        }
        return {};
    }

    db::Connection& source_;
    db::Connection* target_ = nullptr;
    bool onServer_ = false;
    const SetCopyProgressFn& progress_;
    bool fromBackup_ = false;
    bool intoBackup_ = false;
    QStringList tables_;
    bool olderBooks_ = false;
    QStringList ownTables_;
    std::vector<OwnTable> ownShapes_; // of a set of this version
    text::Value currentPeriod_;
    QString administratorPassword_; // as stored
    QStringList passwordsToSet_;
    bool cancelled_ = false;
    bool refusedMoneyBeyondFile_ = false;
    db::Connection* content_ = nullptr; // the source file read natively, when its rows may go as stored
    db::SameFileOpener contentApart_;
    db::AttachedFile* attached_ = nullptr;
    CopyReadBack readBack_;             // each table's, in tables_'s order
    CopyReadBack* readLater_ = nullptr; // where the check is left to the caller
};

// The copy into a target opened and empty, in one transaction of it.
Said copyWithin(SetCopy& copy, db::Connection& target, bool onServer, int version, std::vector<TableTally>& tallies,
                db::AttachedFile* attached = nullptr)
{
    if (const db::DbError error = target.beginTrans(); error.isError())
        return saidOf(error);
    Said failure = copy.copyInto(target, onServer, version, tallies, attached);
    if (failure.isEmpty()) {
        if (const db::DbError error = target.commitTrans(); error.isError())
            failure = saidOf(error);
    }
    if (!failure.isEmpty())
        (void)target.rollbackTrans(); // the failure is the one told
    return failure;
}

// attach: the source's file, which the target reads attached to copy rows as stored (empty for none).
Said copyToFile(SetCopy& copy, const QString& path, std::uint32_t mark, bool passing, int version,
                std::vector<TableTally>& tallies, bool& leftoverRemoved, const QString& attach)
{
    if (QFileInfo::exists(path))
        return {u"目标文件“%1”已经存在，不能覆盖；请换一个文件名或文件夹"_s.arg(QDir::toNativeSeparators(path)),
                u"the target file %1 exists already; it is not overwritten: choose another name or folder"_s.arg(
                    QDir::toNativeSeparators(path))};
    if (const db::DbError refused = db::databaseStoreAt(path)->placeRefused(); refused.isError())
        return saidOf(refused);
    Said failure;
    const QString made = schema::createNewDatabaseFile(
        path,
        [&](const QString& buildPath) {
            db::Connection target;
            // A file only passing through never needs the disk (SetPlace::passing).
            if (db::DbError error = target.openFile(buildPath);
                error.isError() || (passing && (error = db::commitUnsynced(target)).isError()))
                failure = saidOf(error);
            else if (attach.isEmpty())
                failure = copyWithin(copy, target, false, version, tallies);
            else {
                db::AttachedFile attached(target, attach);
                failure = attached.error().isError() ? saidOf(attached.error())
                                                     : copyWithin(copy, target, false, version, tallies, &attached);
            }
            return failure.isEmpty() ? QString() : failure.chinese;
        },
        &leftoverRemoved, mark);
    if (failure.isEmpty() && !made.isEmpty())
        failure = {made, made};
    return failure;
}

// A database that is missing is made where the login may; one that holds
// any table is never written, the dialect's functions included: it is looked
// at through a connection that installs nothing.
Said copyToServer(SetCopy& copy, const QString& connection, int version, std::vector<TableTally>& tallies,
                  QString& shown, bool& leftoverTaken)
{
    db::Connection probe(db::nativeSqlite());
    const std::unique_ptr<db::DatabaseStore> store =
        db::databaseStoreOf(SetPlace::server(connection).connectionString());
    if (const db::DbError refused = store->placeRefused(); refused.isError())
        return saidOf(refused);
    bool made = false; // the copy made the database
    if (const db::DbError opened = probe.openServer(connection); opened.isError()) {
        bool exists = true;
        if (store->exists(exists).isError() || exists)
            return saidOf(opened);
        if (const db::DbError error = store->create(); error.isError())
            return withCause({u"目标数据库不存在，也不能建立（请数据库管理员建立它，或给登录角色 CREATEDB 权限）"_s,
                              u"the target database does not exist and could not be made (an administrator makes "
                              "it, or gives the login role CREATEDB)"_s},
                             saidOf(error));
        made = true;
        if (const db::DbError error = probe.openServer(connection); error.isError())
            return saidOf(error);
    }
    shown = probe.dataSource();
    QStringList tables;
    if (const db::DbError error = db::readTableNames(probe, tables); error.isError())
        return saidOf(error);
    if (tables.isEmpty())
        if (const db::DbError error = db::readHoldsLayerObjects(probe, leftoverTaken); error.isError())
            return saidOf(error);
    (void)probe.close(); // it only read: a failed close loses nothing
    if (!tables.isEmpty()) {
        if (containsName(tables, u"MMAisSet"_s))
            return {u"目标数据库中已有帐套，不能覆盖；请换一个数据库名或服务器"_s,
                    u"the target database holds an account set already; it is "
                    "not overwritten: choose another database or server"_s};
        return {u"目标数据库不是空的（有 %1 个表），也不是帐套，不写入；请换一个数据库名或服务器"_s.arg(tables.size()),
                u"the target database is not empty (%1 tables) and is no account set: nothing is written; choose "
                "another database or server"_s.arg(tables.size())};
    }
    db::ConnectionOptions everyRow;
    everyRow.everyRow = true; // its read back too
    db::Connection target(everyRow);
    Said failure;
    if (const db::DbError error = target.openServer(connection); error.isError())
        failure = saidOf(error);
    else
        failure = copyWithin(copy, target, true, version, tallies);
    if (!failure.isEmpty() && made) {
        (void)target.close(); // a close that fails shows in the drop's error
        if (const db::DbError error = store->drop(); error.isError())
            failure = withCause(failure,
                                withCause({u"删除刚建立的数据库失败"_s,
                                           u"could not remove the database "
                                           "just made"_s},
                                          saidOf(error)));
    }
    return failure;
}

} // namespace

Said CopyReadBack::readFile(const QString& path, const std::function<bool()>& interrupted) const
{
    if (source.empty())
        return {};
    db::ConnectionOptions readOnly;
    readOnly.readOnly = true;
    // The copy is committed and nothing writes it until it is used: a large table is read on several connections.
    const db::SameFileOpener apart = [&](std::unique_ptr<db::Connection>& opened) {
        opened = std::make_unique<db::Connection>(readOnly);
        opened->setInterruptCheck(interrupted);
        return opened->openFile(path);
    };
    std::unique_ptr<db::Connection> copy;
    if (const db::DbError error = apart(copy); error.isError())
        return saidOf(error);
    for (std::size_t i = 0; i < source.size(); ++i)
        if (Said differs = readBack(*copy, source[i], columns[i], keptKinds[i], apart); !differs.isEmpty())
            return differs;
    return {};
}

QString SetPlace::connectionString() const
{
    db::ConnectionString string;
    if (kind == Kind::Server)
        string.provider = db::ConnectionString::serverProvider();
    string.dataSource = text;
    return string.toString();
}

SetPlace SetPlace::of(const QString& connectionString)
{
    const db::ConnectionString string = db::ConnectionString::parse(connectionString).value_or(db::ConnectionString{});
    return string.namesServer() ? server(string.dataSource) : file(string.dataSource);
}

SetPlace SetPlace::read(const QString& argument)
{
    const QString text = argument.trimmed();
    // A file there is a file whatever its name: books kept before this
    // program may be called anything (the layer knows a Jet file by its header).
    if (text.endsWith(u".ZQ"_s, Qt::CaseInsensitive) || QFileInfo(argument).isFile())
        return file(argument);
    if (text.startsWith(u"postgresql://"_s, Qt::CaseInsensitive)
        || text.startsWith(u"postgres://"_s, Qt::CaseInsensitive) || text.contains(u'='))
        return server(argument);
    return file(argument);
}

QString copyReport(const SetCopyResult& result, bool chinese)
{
    std::int64_t rows = 0;
    QString lines;
    for (const TableTally& tally : result.tallies) {
        rows += tally.rows;
        lines += u"%1  %2  %3\n"_s.arg(tally.rows, 10).arg(tally.checksumText(), tally.table);
    }
    const QString tables = QString::number(result.tallies.size());
    // Of older books the passwords are the values written in place of the books' own.
    const QString same = result.fromOlderBooks
        ? (chinese ? u"每个表读回的行数和校验值都与写入的相同；写入的值除操作员密码和本程序新增的字段外都取自旧帐套"_s
                   : u"every table read back has the rows and checksum written; every value written is the old "
                     "books' but the operators' passwords and the columns this program adds"_s)
        : (chinese ? u"每个表的行数和校验值都与源帐套相同"_s
                   : u"every table's row count and checksum equal the source's"_s);
    QString report = chinese
        ? u"已复制到“%1”并核对：%2 个表共 %3 行，%4。\n"_s.arg(result.target, tables, QString::number(rows), same)
        : u"Copied to %1 and checked: %2 tables, %3 rows; %4.\n"_s.arg(result.target, tables, QString::number(rows),
                                                                       same);
    report += lines;
    if (result.leftoverRemoved)
        report += chinese
            ? u"上次中断的复制留下的未完成文件“%1.part”已删除。\n"_s.arg(result.target)
            : u"the half-made file %1.part of an interrupted copy was removed first.\n"_s.arg(result.target);
    if (result.leftoverTaken)
        report += chinese ? u"目标数据库中没有表，只有上次中断的复制装入的本程序函数：已沿用该数据库。\n"_s
                          : u"the target database held no table, only the program's functions an interrupted copy "
                            "installed: it was used as it stood.\n"_s;
    if (!result.fromOlderBooks)
        return report;
    for (const QString& query : result.queriesNotCarried)
        report += chinese ? u"未带过来的自建查询：%1\n"_s.arg(query)
                          : u"saved query of the office's own, not carried: %1\n"_s.arg(query);
    for (const QString& operatorName : result.passwordsToSet)
        report += chinese ? u"操作员 %1：密码待设置\n"_s.arg(operatorName)
                          : u"operator %1: 密码待设置 (password to be set by ADMIN)\n"_s.arg(operatorName);
    return report;
}

SetCopyResult copyAccountSet(const SetPlace& source, const SetPlace& target, const SetCopyProgressFn& progress,
                             const AdministratorPasswordFn& administratorPassword, CopyReadBack* readLater)
{
    SetCopyResult result;
    if (target.kind == SetPlace::Kind::File)
        result.target = QDir::toNativeSeparators(QFileInfo(target.text).absoluteFilePath());
    db::Connection from(readOnlyBooks());
    if (const db::DbError error = from.open(source.connectionString()); error.isError()) {
        result.failure = withCause({u"不能打开源帐套"_s, u"could not open the source set"_s}, saidOf(error));
        // Books in a Jet file (only read) the office can copy again or have repaired.
        if (!db::databaseStoreOf(source.connectionString())->writable())
            result.failure = {result.failure.chinese + u" "_s + unreadableBooksAdvice().chinese,
                              result.failure.english + u" "_s + unreadableBooksAdvice().english};
        return result;
    }
    // One moment of the source, however long the copy takes.
    const db::OneMomentRead moment(from);
    if (moment.error().isError()) {
        result.failure = saidOf(moment.error());
        return result;
    }
    int version = 0;
    SetCopy copy(from, progress, source.backup, target.backup);
    result.failure = copy.checkSource(version, administratorPassword, result);
    if (!result.failure.isEmpty())
        return result;
    // A backup's content going into a file set: its rows that the value copy would write as they stand are
    // copied engine-side, found by reading the file natively, as from outside.
    db::ConnectionOptions nativeOutside = db::nativeSqlite();
    nativeOutside.readOnly = true;
    nativeOutside.fromOutside = true;
    db::Connection content(nativeOutside);
    const bool asStored = source.backup && source.kind == SetPlace::Kind::File && target.kind == SetPlace::Kind::File;
    if (asStored) {
        if (const db::DbError error = content.openFile(source.text); error.isError()) {
            result.failure = saidOf(error);
            return result;
        }
        // Nothing writes the backup's content, read by parts on connections of its own as on content.
        copy.copyAsStoredWhereKept(content, [&](std::unique_ptr<db::Connection>& opened) {
            opened = std::make_unique<db::Connection>(nativeOutside);
            return opened->openFile(source.text);
        });
    }
    if (readLater && target.kind == SetPlace::Kind::File)
        copy.readBackLater(*readLater);
    result.failure = target.kind == SetPlace::Kind::File
        ? copyToFile(copy, target.text, target.fileMark, target.passing, version, result.tallies,
                     result.leftoverRemoved, asStored ? source.text : QString())
        : copyToServer(copy, target.text, version, result.tallies, result.target, result.leftoverTaken);
    if (result.copied())
        result.passwordsToSet = copy.passwordsToSet();
    else
        result.tallies.clear();
    result.cancelled = copy.wasCancelled();
    result.moneyBeyondFile = copy.refusedMoneyBeyondFile();
    return result;
}

} // namespace wy::accountsets
