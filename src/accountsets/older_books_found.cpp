/*
 * Turns the paths the office chose into one result a file, in order, without writing to any of
 * them. findOlderBooks() expands folders into files and hands each to readFound(), which opens it,
 * lists its tables and lets the presence of MMAisSet or MMPosSet choose the reader that fills the
 * result. The readers return errors instead of deciding what they mean; readFound() turns an error
 * into a kind and a reason, so one bad file does not stop the rest.
 */
#include "accountsets/older_books_found.h"

#include "accountsets/older_books.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/forward_reader.h"
#include "schema/program_files.h"

#include <QDirIterator>
#include <QFileInfo>

#include <set>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

// Letter case is ignored, so a file that spells the name MMAISSET is still recognised.
bool holds(const QStringList& tables, const QString& table)
{
    return tables.contains(table, Qt::CaseInsensitive);
}

// The first row of a table, read whole as the books allow.
db::DbError readFirstRow(db::Connection& books, const QString& table,
                         const std::function<void(const db::ForwardReader&)>& take)
{
    db::ForwardReader row;
    if (db::DbError error = row.open(u"SELECT * FROM " + db::Sql::name(table), books); error.isError())
        return error;
    // An empty table is no error: take is not called, and what it would have filled keeps its
    // defaults.
    if (row.next())
        take(row);
    // next() gives false both at the end and on a failure; only error() tells the two apart.
    return row.error();
}

db::DbError readWorkstation(db::Connection& books, const QStringList& tables, OlderWorkstation& workstation)
{
    // One return serves two outcomes: a failed read passes its error on, and a file without
    // MMOemSet passes on the error object that holds no error, a success with the pictures left
    // empty.
    if (db::DbError error = readFirstRow(books, u"MMPosSet"_s,
                                         [&](const db::ForwardReader& row) {
                                             workstation.number = row.value(u"FPosNo"_s).toText().trimmed();
                                             workstation.setFile = row.value(u"FSQL_Database"_s).toText().trimmed();
                                             workstation.setFolder = row.value(u"FDataPath"_s).toText().trimmed();
                                             workstation.backupFolder = row.value(u"FBackupPath"_s).toText().trimmed();
                                         });
        error.isError() || !holds(tables, u"MMOemSet"_s))
        return error;
    return readFirstRow(books, u"MMOemSet"_s, [&](const db::ForwardReader& row) {
        const auto picture = [&](const QString& column) {
            // A column holding anything but bytes, a Null for instance, gives an empty picture and
            // not an error.
            const text::Value value = row.value(column);
            return value.kind() == text::Value::Kind::Bytes ? value.asBytes() : QByteArray();
        };
        workstation.splashPicture = picture(u"FStartPic"_s);
        workstation.navigationPicture = picture(u"FNavPic"_s);
        workstation.aboutPicture = picture(u"FLogoPic"_s);
    });
}

// Every table's rows counted, the periods of the fee rows and the householders told apart.
db::DbError readAccountSet(db::Connection& books, const QStringList& tables, FoundBooks& found)
{
    if (db::DbError error = readFirstRow(
            books, u"MMAisSet"_s,
            [&](const db::ForwardReader& row) { found.name = row.value(u"FPrjName"_s).toText().trimmed(); });
        error.isError())
        return error;
    // A set keeps each period once: fee rows of periods 1, 1 and 2 count as two periods.
    std::set<std::int64_t> periods;
    for (const QString& table : tables) {
        db::ForwardReader rows;
        if (db::DbError error = rows.open(u"SELECT * FROM " + db::Sql::name(table), books); error.isError())
            return error;
        // The index stays -1 for the other tables, which switches the collecting of periods off in
        // the loop below.
        const int period = table.compare(u"IC交费"_s, Qt::CaseInsensitive) == 0 ? rows.fieldIndex(u"FPeriod"_s) : -1;
        std::int64_t count = 0;
        // The rows are counted by reading them through, so damage in the middle of a table shows
        // up here as an error and the file is reported unreadable.
        while (rows.next()) {
            ++count;
            if (period >= 0 && !rows.value(period).isNull())
                periods.insert(rows.value(period).asInteger());
        }
        if (rows.error().isError())
            return rows.error();
        found.rows += count;
        if (table.compare(u"MM用户"_s, Qt::CaseInsensitive) == 0)
            found.householders = count;
    }
    found.periods = int(periods.size());
    return {};
}

// Why a file cannot be read, and what the office can do: a copy may have
// been cut short or the file damaged on the old machine. The workstation's
// settings file is told as what it is, which a set's import does not need.
QString unreadableReason(const QString& path, const QString& description)
{
    if (QFileInfo(path).fileName().compare(QString::fromUtf16(schema::kPosConfigFile), Qt::CaseInsensitive) == 0)
        return u"这是旧工作站的设置文件（不是帐套），它读不出来：%1 导入帐套不需要它；要带过旧工作站的设置，"
               "请从旧电脑上重新复制这个文件。"_s.arg(description);
    return description + u" "_s + unreadableBooksAdvice().chinese;
}

FoundBooks readFound(const QString& path)
{
    FoundBooks found;
    found.path = path;
    db::Connection books(readOnlyBooks());
    QStringList tables;
    db::DbError error = openBooksFile(books, path);
    if (!error.isError())
        error = db::readTableNames(books, tables);
    if (!error.isError()) {
        // The order decides for a file that holds both tables: it is taken as an account set.
        if (holds(tables, u"MMAisSet"_s)) {
            found.kind = FoundBooks::Kind::AccountSet;
            error = readAccountSet(books, tables, found);
        } else if (holds(tables, u"MMPosSet"_s)) {
            found.kind = FoundBooks::Kind::Workstation;
            error = readWorkstation(books, tables, found.workstation);
        } else {
            OlderBooksShape shape;
            // The shape is read only for the list of what is missing. If that read fails, the
            // block below replaces this kind and reason.
            error = readOlderBooksShape(books, shape);
            found.kind = FoundBooks::Kind::NotBooks;
            found.reason = notAnAccountSet(shape.missing).chinese + u"；也不是工作站设置（POS_CONFIG）"_s;
        }
    }
    // An error overrides whatever kind was set above. Fields filled before the failure, such as
    // the name or part of the row count, stay as they are, so a caller must look at kind first.
    if (error.isError()) {
        found.kind = FoundBooks::Kind::Unreadable;
        found.reason = unreadableReason(path, error.description);
    }
    return found;
}

} // namespace

std::vector<FoundBooks> findOlderBooks(const QStringList& chosen)
{
    QStringList files;
    for (const QString& path : chosen) {
        // A path that is no folder is taken as a file whatever its extension; the .ZQ patterns
        // apply to folders only.
        if (!QFileInfo(path).isDir()) {
            files << path;
            continue;
        }
        QDirIterator inside(path, {u"*.ZQ"_s, u"*.zq"_s, u"*.Zq"_s, u"*.zQ"_s}, QDir::Files,
                            QDirIterator::Subdirectories);
        QStringList here;
        while (inside.hasNext())
            here << inside.next();
        // QDirIterator promises no order, so each folder's files are sorted; the chosen paths
        // themselves keep the order they were given in.
        here.sort();
        files << here;
    }
    // A file chosen by itself and also found in a chosen folder is read once, at its first place.
    // The comparison is of the path text, so two spellings of one path stay two entries.
    files.removeDuplicates();
    std::vector<FoundBooks> found;
    for (const QString& file : files)
        found.push_back(readFound(file));
    return found;
}

} // namespace wy::accountsets
