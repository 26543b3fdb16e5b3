#pragma once
// Copies a whole account set between a file and a PostgreSQL server (or file
// to file, server to server): every table and the fee views, in one
// transaction of the target, then every table read back and checked against
// the source, row counts and a checksum over every value (set_tally.h),
// before the copy counts. The source is read as one moment of it while other
// workstations go on working. A target that holds anything is refused; a
// failure at any step leaves the target as it was found: no file (a file is
// built under a temporary name and takes its place only when checked), an
// empty database (the server rolls back; a database the copy made is removed
// again).
//
// Each row of a set of this version comes in only as the program's own
// writes could have left it (copied_value.h, copied_rows.h; into a backup,
// money beyond a file's range in the backup's own form, backup_money.h), and the
// office's own tables and columns come along (own_tables.h); a refusal
// names the table, the row and the column. A backup's table going into a
// file whose every stored cell the value copy would take and write as it
// stands, and whose every row keeps the target's CHECKs and NOT NULLs (one
// pass of the engine over its cells, db::KeptCell, which also tallies them
// and judges the template's own conditions, and over the rules' columns,
// beside the copy it decides, which is taken back where it finds another) is
// copied engine-side instead, one INSERT … SELECT that moves its records and
// the entries of each index it holds as the template declares it (made
// before the rows, the rest after), and checked as every table is: its rows read back by
// the engine in one pass, every value tallied as the value copy tallies it;
// a table with any other cell goes value by value, which judges and names it.
//
// The source may also be books of the older form (a Jet file, or a set
// without this program's version mark, older_books.h): the set made of them
// is of the current version; ADMIN's password is asked for before anything
// is written, and every other operator waits for the administrator to set
// theirs.
#include "accountsets/set_tally.h"
#include "platform/db/db_error.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace wy::accountsets {

// Where an account set lives.
struct SetPlace {
    enum class Kind { File, Server };
    Kind kind = Kind::File;
    QString text;        // the file's path, or the libpq connection string
    bool backup = false; // a file in a backup's form, keeping money over the whole Currency range (backup_money.h)
    // A file made as the target carries it in its header from its first
    // write on (a backup's mark: a file still being written is no set).
    std::uint32_t fileMark = 0;
    // A file read whole once written and then removed, whose commits need
    // never reach the disk: a backup's (packed at once, and only the packed
    // backup must be there), a restore's new set (its pages then go into the
    // set's under the set's own journal, and a restore stopped before that
    // removes it). Every backup passes so.
    bool passing = false;

    // A path ending in ".ZQ", or a file that is there, names a file; a
    // postgresql:// or postgres:// URI, or libpq's key=value form (service=…
    // among them), a server database; anything else a file.
    static SetPlace read(const QString& argument);
    static SetPlace file(const QString& path, std::uint32_t mark = 0) { return {Kind::File, path, false, mark, false}; }
    static SetPlace server(const QString& connection) { return {Kind::Server, connection, false, 0, false}; }
    static SetPlace backupFile(const QString& path, std::uint32_t mark = 0)
    {
        return {Kind::File, path, true, mark, true};
    }
    // The place a connection string (db::ConnectionString) names.
    static SetPlace of(const QString& connectionString);
    // The connection string naming it (db::ConnectionString).
    QString connectionString() const;
};

// One message in the program's Chinese and in English, for a command line
// run in another language.
struct Said {
    QString chinese;
    QString english;
    bool isEmpty() const { return chinese.isEmpty(); }
    // As a step's error (none when empty), for the steps a backup runs.
    db::DbError asError() const
    {
        return isEmpty() ? db::DbError{} : db::DbError::make(db::ErrorCategory::Other, english, chinese);
    }
};

struct SetCopyProgress {
    enum class Stage { Copying, Checking };
    Stage stage = Stage::Copying;
    QString table;
    int tableNumber = 0; // from 1
    int tableCount = 0;
    std::int64_t rows = 0; // of this table so far
};
// Told at each table and every few thousand rows; false stops the copy, which
// then fails as cancelled.
using SetCopyProgressFn = std::function<bool(const SetCopyProgress&)>;

// Asked once the source is found to be older books, before the target is
// touched: ADMIN's password for the new set, or nothing when the operator
// gave none (the copy then fails, writing nothing).
using AdministratorPasswordFn = std::function<std::optional<QString>()>;

struct SetCopyResult {
    Said failure;                    // empty when copied
    QString target;                  // as it may be shown: a path, or the server's string without a password
    std::vector<TableTally> tallies; // every table's rows and checksum, the same on both sides
    bool fromOlderBooks = false;
    QStringList queriesNotCarried; // older books: saved queries of the office's own
    QStringList passwordsToSet;    // older books: the operators whose password ADMIN must set
    bool leftoverRemoved = false;  // a file target: an interrupted copy's half-made file was removed first
    bool leftoverTaken = false;    // a server target without a table held what an interrupted copy installed
    bool cancelled = false;        // failed since the progress asked it to stop
    bool moneyBeyondFile = false;  // refused: an amount a set in a file cannot keep exactly (a server's can)
    bool copied() const { return failure.isEmpty(); }
};

// How a copy into a file reads back what it wrote (each table as it was read
// from the source), where its caller runs that later, on a connection of its
// own once the file is committed: a restore reads its new set back while the
// set's pages are replaced, whose commit waits for it, and a server set's
// backup while it is sealed and packed. Each table's columns
// as read back, its cells' kinds where it went as stored (kept_cells.h; else
// it is read value by value) and the source's tally, in the copy's order.
struct CopyReadBack {
    std::vector<QStringList> columns;
    std::vector<QString> keptKinds;
    std::vector<TableTally> source;
    // Every table of the copy at path read back: empty when each holds its
    // source's rows and checksum, else why not, naming the table. Nothing
    // to read (a copy read back as it was made) is no difference. interrupted,
    // where given, is asked as it reads: true stops it, told as a difference.
    Said readFile(const QString& path, const std::function<bool()>& interrupted = {}) const;
};

// readLater, given with a file target: the copy is committed and named
// without its reading back, which it receives to run before the file is
// used; a server's copy is read back inside its transaction as ever, and
// readLater receives nothing to read.
SetCopyResult copyAccountSet(const SetPlace& source, const SetPlace& target, const SetCopyProgressFn& progress = {},
                             const AdministratorPasswordFn& administratorPassword = {},
                             CopyReadBack* readLater = nullptr);

// What a copy made, as told once it is checked: every table's rows and
// checksum, and of older books the queries not carried and the operators
// whose password ADMIN must set ("密码待设置"). In Chinese, or in English.
QString copyReport(const SetCopyResult& result, bool chinese);

} // namespace wy::accountsets
