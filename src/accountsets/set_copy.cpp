/*
 * Copies an account set from one place to another, file or server, checks it and words the
 * outcome. copyAccountSet opens the source, pins it to one moment and has SetCopyRun check it
 * before the target is touched. It then hands the run to copyToFile or copyToServer, which refuse
 * a target that is already in use and share copyWithin for the transaction. Failures travel up as
 * a Said, Chinese and English together, and an empty one means success. SetPlace turns a user's
 * argument or a connection string into a place and back, and copyReport puts a finished result
 * into words.
 */
#include "accountsets/set_copy.h"

#include "accountsets/older_books.h"
#include "accountsets/set_copy_run.h"
#include "platform/db/connection_string.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/database_store.h"
#include "schema/new_file.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

// The copy into a target opened and empty, in one transaction of it.
Said copyWithin(SetCopyRun& copy, db::Connection& target, bool onServer, int version, std::vector<TableTally>& tallies,
                db::AttachedFile* attached = nullptr)
{
    // If the transaction cannot begin there is nothing to roll back, so this returns at once.
    if (const db::DbError error = target.beginTrans(); error.isError())
        return saidOf(error);
    Said failure = copy.copyInto(target, onServer, version, tallies, attached);
    // A failed commit joins a failed copy here, so both reach the rollback below and the target
    // keeps no half of the rows.
    if (failure.isEmpty()) {
        if (const db::DbError error = target.commitTrans(); error.isError())
            failure = saidOf(error);
    }
    if (!failure.isEmpty())
        (void)target.rollbackTrans(); // the failure is the one told
    return failure;
}

// attach: the source's file, which the target reads attached to copy rows as stored (empty for none).
Said copyToFile(SetCopyRun& copy, const QString& path, std::uint32_t mark, bool passing, int version,
                std::vector<TableTally>& tallies, bool& leftoverRemoved, const QString& attach)
{
    // Asked before anything is built, so a refused copy leaves the existing file as it was.
    if (QFileInfo::exists(path))
        return {u"目标文件“%1”已经存在，不能覆盖；请换一个文件名或文件夹"_s.arg(QDir::toNativeSeparators(path)),
                u"the target file %1 exists already; it is not overwritten: choose another name or folder"_s.arg(
                    QDir::toNativeSeparators(path))};
    if (const db::DbError refused = db::databaseStoreAt(path)->placeRefused(); refused.isError())
        return saidOf(refused);
    // Kept outside the builder below, which can hand back only one text: the Chinese goes through
    // createNewDatabaseFile, while both languages survive here.
    Said failure;
    const QString made = schema::createNewDatabaseFile(
        path,
        [&](const QString& buildPath) {
            // Local to the builder, so the connection is closed before createNewDatabaseFile goes
            // on with the file just built.
            db::Connection target;
            // A file only passing through never needs the disk (SetPlace::passing).
            if (db::DbError error = target.openFile(buildPath);
                error.isError() || (passing && (error = db::commitUnsynced(target)).isError()))
                failure = saidOf(error);
            else if (attach.isEmpty())
                failure = copyWithin(copy, target, false, version, tallies);
            else {
                // Declared after target and so destroyed before it: the attachment ends while its
                // connection is still open.
                db::AttachedFile attached(target, attach);
                failure = attached.error().isError() ? saidOf(attached.error())
                                                     : copyWithin(copy, target, false, version, tallies, &attached);
            }
            return failure.isEmpty() ? QString() : failure.chinese;
        },
        &leftoverRemoved, mark);
    // With no failure from the builder, a text in made comes from making the file itself. It
    // exists in one language only, so it serves for both.
    if (failure.isEmpty() && !made.isEmpty())
        failure = {made, made};
    return failure;
}

// A database that is missing is made where the login may; one that holds
// any table is never written, the dialect's functions included: it is looked
// at through a connection that installs nothing.
Said copyToServer(SetCopyRun& copy, const QString& connection, int version, std::vector<TableTally>& tallies,
                  QString& shown, bool& leftoverTaken)
{
    db::Connection probe(db::nativeSqlite());
    // The store handles the database as a whole (exists, create, drop), while probe and target
    // work inside it.
    const std::unique_ptr<db::DatabaseStore> store =
        db::databaseStoreOf(SetPlace::server(connection).connectionString());
    if (const db::DbError refused = store->placeRefused(); refused.isError())
        return saidOf(refused);
    bool made = false; // the copy made the database
    if (const db::DbError opened = probe.openServer(connection); opened.isError()) {
        // Only a database known to be missing is made. When it exists, or the question itself
        // fails, the first opening error is the one told: a wrong password for an existing
        // database ends here and creates nothing.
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
    // Set before the refusals below, so the result names the database even when nothing is written
    // to it.
    shown = probe.dataSource();
    QStringList tables;
    if (const db::DbError error = db::readTableNames(probe, tables); error.isError())
        return saidOf(error);
    // Asked only of a database without tables. What an interrupted copy installed is no reason to
    // refuse, but the report mentions it.
    if (tables.isEmpty())
        if (const db::DbError error = db::readHoldsLayerObjects(probe, leftoverTaken); error.isError())
            return saidOf(error);
    (void)probe.close(); // it only read: a failed close loses nothing
    if (!tables.isEmpty()) {
        // The table MMAisSet marks an account set. Three tables with it among them give this
        // message; three without it give the next one, with the count 3.
        if (containsName(tables, u"MMAisSet"_s))
            return {u"目标数据库中已有帐套，不能覆盖；请换一个数据库名或服务器"_s,
                    u"the target database holds an account set already; it is "
                    "not overwritten: choose another database or server"_s};
        return {u"目标数据库不是空的（有 %1 个表），也不是帐套，不写入；请换一个数据库名或服务器"_s.arg(tables.size()),
                u"the target database is not empty (%1 tables) and is no account set: nothing is written; choose "
                "another database or server"_s.arg(tables.size())};
    }
    // The rows go through a second connection, opened only once the database has proved empty.
    db::ConnectionOptions everyRow;
    everyRow.everyRow = true; // its read back too
    db::Connection target(everyRow);
    Said failure;
    if (const db::DbError error = target.openServer(connection); error.isError())
        failure = saidOf(error);
    else
        failure = copyWithin(copy, target, true, version, tallies);
    // Only a database made by this call is dropped; one that was there before stays, with the
    // copy's transaction rolled back. The connection is closed first because PostgreSQL does not
    // drop a database that has sessions on it.
    if (!failure.isEmpty() && made) {
        (void)target.close(); // a close that fails shows in the drop's error
        // A failed drop is added to the copy's failure, not put in its place, so the reader learns
        // both why the copy failed and that a database remains.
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

QString SetPlace::connectionString() const
{
    // The provider is set for a server only; for a file it keeps its default, which is how
    // SetPlace::of tells the two apart again.
    db::ConnectionString string;
    if (kind == Kind::Server)
        string.provider = db::ConnectionString::serverProvider();
    string.dataSource = text;
    return string.toString();
}

SetPlace SetPlace::of(const QString& connectionString)
{
    // A string that does not parse raises no error here: it counts as an empty ConnectionString.
    const db::ConnectionString string = db::ConnectionString::parse(connectionString).value_or(db::ConnectionString{});
    return string.namesServer() ? server(string.dataSource) : file(string.dataSource);
}

SetPlace SetPlace::read(const QString& argument)
{
    // The trimmed text serves the tests only; the place receives the argument as given.
    const QString text = argument.trimmed();
    // A file there is a file whatever its name: books from before this
    // program may be called anything (the layer knows a Jet file by its header).
    if (text.endsWith(u".ZQ"_s, Qt::CaseInsensitive) || QFileInfo(argument).isFile())
        return file(argument);
    // Tested after the file rules, because a file name may hold an equals sign too: "set=2.ZQ" is
    // a file, "host=db dbname=books" is a server, and a plain name that matches nothing falls
    // through to a file not made yet.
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
        // The row count is right-aligned in ten places, so 42 gets eight spaces before it and the
        // columns line up.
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
    // All four values go in by one arg call, hence the number turned to text first: a percent sign
    // and digit in the target's name is then not taken for a placeholder.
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
    // The lines after this concern older books only: queries left behind and operators who need a
    // new password.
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
    // A server target gets its shown name later, from copyToServer once the database is open.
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
    SetCopyRun copy(from, progress, source.backup, target.backup);
    // Runs before either kind of target is opened or made, so a refused source leaves no trace
    // there. The version it finds is handed on to the copy.
    result.failure = copy.checkSource(version, administratorPassword, result);
    if (!result.failure.isEmpty())
        return result;
    // A backup's content going into a file set: its rows that the value copy would write as they stand are
    // copied engine-side, found by reading the file natively, as from outside.
    db::ConnectionOptions nativeOutside = db::nativeSqlite();
    nativeOutside.readOnly = true;
    nativeOutside.fromOutside = true;
    db::Connection content(nativeOutside);
    // All three must hold, since the target file attaches the source file to take its rows: a
    // server at either end, or a file that is no backup, goes through the value copy alone.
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
    // The caller then has to run the read back itself, as ServerSetStore::backup does with
    // readFile. For a server target readLater is passed over.
    if (readLater && target.kind == SetPlace::Kind::File)
        copy.readBackLater(*readLater);
    // An empty attach path tells copyToFile to attach nothing.
    result.failure = target.kind == SetPlace::Kind::File
        ? copyToFile(copy, target.text, target.fileMark, target.passing, version, result.tallies,
                     result.leftoverRemoved, asStored ? source.text : QString())
        : copyToServer(copy, target.text, version, result.tallies, result.target, result.leftoverTaken);
    // After a failure the tallies may count tables whose rows were rolled back, so they are
    // cleared.
    if (result.copied())
        result.passwordsToSet = copy.passwordsToSet();
    else
        result.tallies.clear();
    // Both flags are taken whatever the outcome, so a caller can tell a cancelled copy or refused
    // money from other failures without reading the text.
    result.cancelled = copy.wasCancelled();
    result.moneyBeyondFile = copy.refusedMoneyBeyondFile();
    return result;
}

} // namespace wy::accountsets
