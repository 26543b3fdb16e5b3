// Backing up and restoring a whole account set with the database tool's
// routines (the set's store: setStoreOf(…)->backup and ->restore, as 备份 and
// 恢复 run them, their questions answered yes), against the same work by
// hand, in the same run on one set (generated, or made earlier with
// wy_make_large_set). Each side is timed from the command to what the
// operator waits for: a backup to its file in place, a restore to the set
// replaced.
// On a file the hand side copies the set's file to its backup
// (std::filesystem::copy_file), and restores it by the fastest row copy a
// person would write: a new file with the backup's tables and indexes, the
// backup ATTACHed and one INSERT … SELECT a table, in one transaction, then
// renamed over the set. With
// --server, on the test server (scripts/pg_test_server.sh) reached over TCP,
// it writes the set's database to a file with `pg_dump -Fc`, and restores
// that archive as a restore must to be equal: an empty database made,
// `pg_restore` into it (one transaction, stopping at the first error, no
// owners), then the set's database renamed aside and the new one into its
// place.
// What the program does that its hand side does not: the backup seals its
// file and reads back what it wrote (on a server it asks the tools' version
// first); the restore checks the seal, builds the set from the program's
// template and brings the backup's rows into it, reads every table back and
// tallies every value against the backup's (a table copied engine-side as
// well), checks what it built as an account set, keeps the set it replaces (a
// file beside it, a database under another name) and on a server gathers the
// new set's statistics; a file is replaced under its write lock.
// In each pair both sides make their backup, then each side's backup is
// restored, the sides taking turns to go first; each ratio (backup, restore)
// is the median of the pairs' ratios, with its spread. After every restore
// each table of the set is tallied (set_tally.h: its rows and a checksum over
// every value) and compared with the tallies of the set as it was made: a
// difference fails the run.
//   bench_backup_restore (SET.ZQ | --householders N [--periods P]) [pairs] [--server]
#include "accountsets/set_store.h"
#include "accountsets/set_tally.h"
#include "generator/bare_sqlite.h"
#include "generator/bench_size.h"
#include "generator/child_measure.h"
#include "generator/exit_on_error.h"
#include "generator/generated_set.h"
#include "generator/server_set.h"
#include "platform/db/connection.h"
#include "platform/db/connection_string.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/server_databases.h"
#include "platform/db/sqlite/sqlite_access.h"
#include "platform/text/local_time_zone.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;
using namespace wy;

namespace {

using bench::Timed;

struct TableColumns {
    QString table;
    QStringList columns;
};

// Where the set lives, and the hand way of backing it up and restoring it.
class SetSides {
public:
    virtual ~SetSides() = default;
    // The set as the workstation's configuration names it: a path, or a libpq string.
    virtual QString place() const = 0;
    virtual db::DbError open(db::Connection& connection) const = 0;
    virtual void backUpByHand(const QString& backup) = 0;
    // Gives where the restore set aside the set it replaced.
    virtual QString restoreByHand(const QString& backup) = 0;
    // Takes away what a restore set aside, and leaves the set as settled as a set in use.
    virtual void afterRestore(const QString& replaced) = 0;
    virtual const char* handBackup() const = 0;
    virtual const char* handRestore() const = 0;
};

void copyFile(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::copy_file(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(),
                               std::filesystem::copy_options::overwrite_existing, error);
    bench::exitOnFailure(error ? QString::fromLocal8Bit(error.message()) : QString(), u"copying to "_s + to);
}

// The backup's rows copied by hand into a new file at target: its tables
// and indexes as the backup declares them, the backup ATTACHed and one
// INSERT … SELECT a table, all in one transaction.
void copyRowsByHand(const QString& backup, const QString& target)
{
    QFile::remove(target);
    sqlite3* db =
        bench::openAsTheLayer(QFile::encodeName(target).toStdString(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    bench::exitOnFailure(db ? QString() : u"cannot be made"_s, target);
    // The set's indexes keep text in the program's order, which a connection writing them registers.
    db::dialect::registerTextCollation(db);
    const QByteArray backupName = QFile::encodeName(backup);
    sqlite3_stmt* attach = nullptr;
    bool attached = sqlite3_prepare_v2(db, "ATTACH DATABASE ? AS backup", -1, &attach, nullptr) == SQLITE_OK
        && sqlite3_bind_text(attach, 1, backupName.constData(), int(backupName.size()), SQLITE_STATIC) == SQLITE_OK
        && sqlite3_step(attach) == SQLITE_DONE;
    attached = sqlite3_finalize(attach) == SQLITE_OK && attached;
    bench::exitOnFailure(attached ? QString() : QString::fromUtf8(sqlite3_errmsg(db)), u"attaching "_s + backup);
    std::vector<std::string> statements{"BEGIN"};
    std::vector<std::string> tables;
    const bool read = bench::eachBareRow(
        db,
        "SELECT type, name, sql FROM backup.sqlite_schema WHERE type IN ('table', 'index') "
        "AND sql IS NOT NULL AND name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY type DESC",
        [&](sqlite3_stmt* row) {
            statements.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(row, 2)));
            if (std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(row, 0))) == "table")
                tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(row, 1)));
        });
    bench::exitOnFailure(read ? QString() : u"its schema was not read"_s, backup);
    for (const std::string& table : tables)
        statements.push_back("INSERT INTO main.\"" + table + "\" SELECT * FROM backup.\"" + table + '"');
    statements.emplace_back("COMMIT");
    bool copied = true;
    for (const std::string& statement : statements)
        copied = copied && bench::execBare(db, statement);
    sqlite3_close(db);
    bench::exitOnFailure(copied ? QString() : u"the rows were not copied"_s, target);
}

class FileSides : public SetSides {
public:
    explicit FileSides(const bench::GeneratedSet& set) : set_(set) { fresh(); }
    QString place() const override { return set_.copy(); }
    db::DbError open(db::Connection& connection) const override { return connection.openFile(set_.copy()); }
    void backUpByHand(const QString& backup) override { copyFile(set_.copy(), backup); }
    QString restoreByHand(const QString& backup) override
    {
        const QString made = set_.copy() + u".hand"_s;
        copyRowsByHand(backup, made);
        std::error_code error;
        std::filesystem::rename(QFile::encodeName(made).toStdString(), QFile::encodeName(set_.copy()).toStdString(),
                                error);
        bench::exitOnFailure(error ? QString::fromLocal8Bit(error.message()) : QString(), made);
        return {};
    }
    // The set as it was made, whichever side restored it last (the hand side makes no triggers nor views).
    void afterRestore(const QString& replaced) override
    {
        if (!replaced.isEmpty())
            QFile::remove(replaced);
        fresh();
    }
    const char* handBackup() const override { return "copy_file of the set"; }
    const char* handRestore() const override { return "ATTACH, INSERT ... SELECT a table, rename"; }

private:
    void fresh() const { bench::exitOnFailure(set_.fresh() ? QString() : u"cannot copy"_s, set_.copy()); }

    const bench::GeneratedSet& set_;
};

// A client program of the server, of the newest version installed (the one
// the program runs too), else the one on the PATH.
QString clientTool(const QString& name)
{
    QString newest = QStandardPaths::findExecutable(name);
    int newestVersion = 0;
    const QDir versions(u"/usr/lib/postgresql"_s);
    for (const QString& version : versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString tool = versions.filePath(version + u"/bin/"_s + name);
        if (version.toInt() > newestVersion && QFileInfo(tool).isExecutable())
            newest = tool, newestVersion = version.toInt();
    }
    return newest;
}

void runTool(const QString& name, const QStringList& arguments)
{
    QProcess tool;
    tool.start(clientTool(name), arguments);
    tool.waitForFinished(-1);
    const bool ended = tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    bench::exitOnFailure(
        ended ? QString() : tool.errorString() + u"\n"_s + QString::fromUtf8(tool.readAllStandardError()), name);
}

class ServerSides : public SetSides {
public:
    explicit ServerSides(const bench::GeneratedSet& set)
    {
        {
            const bench::ServerSet copied(set.original());
            database_ = copied.fresh();
            maintenance_ = copied.login();
        }
        place_ = bench::overTcp(database_->connectionString());
        settle();
    }
    QString place() const override { return place_; }
    db::DbError open(db::Connection& connection) const override { return connection.openServer(place_); }
    void backUpByHand(const QString& backup) override
    {
        runTool(u"pg_dump"_s,
                {u"--format=custom"_s, u"--no-password"_s, u"--file="_s + backup, u"--dbname="_s + place_});
    }
    QString restoreByHand(const QString& backup) override
    {
        const QString made = database_->name() + u"_hand"_s;
        const QString replaced = database_->name() + u"_hand_before"_s;
        const bench::PgConnection server = bench::pgConnect(maintenance_);
        run(server.get(), {"CREATE DATABASE \"" + made.toStdString() + "\" TEMPLATE template0"});
        runTool(u"pg_restore"_s,
                {u"--no-password"_s, u"--dbname="_s + bench::overTcp(place_ + u" dbname="_s + made),
                 u"--single-transaction"_s, u"--exit-on-error"_s, u"--no-owner"_s, backup});
        run(server.get(),
            {"BEGIN",
             "ALTER DATABASE \"" + database_->name().toStdString() + "\" RENAME TO \"" + replaced.toStdString() + '"',
             "ALTER DATABASE \"" + made.toStdString() + "\" RENAME TO \"" + database_->name().toStdString() + '"',
             "COMMIT"});
        return replaced;
    }
    void afterRestore(const QString& replaced) override
    {
        if (!replaced.isEmpty())
            bench::exitOnError(db::dropServerDatabase(maintenance_, replaced), replaced);
        settle();
    }
    const char* handBackup() const override { return "pg_dump -Fc"; }
    const char* handRestore() const override { return "createdb, pg_restore, renames"; }

private:
    static void run(PGconn* server, const std::vector<std::string>& statements)
    {
        bench::exitOnFailure(bench::pgRunAll(server, statements) ? QString() : u"failed"_s, u"a statement by hand"_s);
    }
    // A set just loaded has its rows' visibility and statistics still to
    // settle, which the server's background work would do in the middle of
    // the next side's run (and be taken for a workstation on the set): done
    // now, outside the clock.
    void settle() const { run(bench::pgConnect(place_).get(), {"VACUUM (ANALYZE)"}); }

    std::unique_ptr<test::ServerDatabase> database_;
    QString maintenance_;
    QString place_;
};

std::vector<TableColumns> tablesOf(db::Connection& connection)
{
    QStringList names;
    bench::exitOnError(db::readTableNames(connection, names), u"the set's tables"_s);
    std::vector<TableColumns> tables;
    for (const QString& name : std::as_const(names)) {
        tables.push_back({name, {}});
        bench::exitOnError(db::readTableColumns(connection, name, tables.back().columns), name);
    }
    return tables;
}

std::vector<accountsets::TableTally> tallied(db::Connection& connection, const std::vector<TableColumns>& tables)
{
    std::vector<accountsets::TableTally> tallies(tables.size());
    for (std::size_t i = 0; i < tables.size(); ++i)
        bench::exitOnError(accountsets::tallyTable(connection, tables[i].table, tables[i].columns, tallies[i]),
                           tables[i].table);
    return tallies;
}

// The tables whose tally differs from the one expected, named; empty when none.
QString differingTables(const SetSides& sides, const std::vector<TableColumns>& tables,
                        const std::vector<accountsets::TableTally>& expected)
{
    db::Connection connection;
    bench::exitOnError(sides.open(connection), u"the restored set"_s);
    const std::vector<accountsets::TableTally> tallies = tallied(connection, tables);
    QStringList differing;
    for (std::size_t i = 0; i < tables.size(); ++i)
        if (!(tallies[i] == expected[i]))
            differing << tables[i].table;
    return differing.join(u", "_s);
}

accountsets::RestoreNotes restoreInProgram(const QString& place, const QString& backup)
{
    const accountsets::CopyOutcome restored =
        accountsets::setStoreOf(db::ConnectionString::forDatabase(place).toString())
            ->restore(backup, {.replaceFile = true});
    bench::exitOnFailure(restored.done() ? QString() : restored.text, u"the program's restore"_s);
    bench::exitOnFailure(restored.notes.verified ? QString() : u"not verified by its seal"_s,
                         u"the program's backup"_s);
    return restored.notes;
}

void backUpInProgram(const QString& place, const QString& backup)
{
    QFile::remove(backup);
    const accountsets::CopyOutcome copied =
        accountsets::setStoreOf(db::ConnectionString::forDatabase(place).toString())->backup(backup, {});
    bench::exitOnFailure(copied.done() ? QString() : copied.text, u"the program's backup"_s);
}

void printSide(const char* what, const char* side, const std::vector<Timed>& runs)
{
    const auto [fastest, slowest] = std::minmax_element(
        runs.begin(), runs.end(), [](const Timed& a, const Timed& b) { return a.seconds < b.seconds; });
    std::printf("  %-8s %9.3f s  (%.3f-%.3f)  %s\n", what, bench::median(runs).seconds, fastest->seconds,
                slowest->seconds, side);
}

} // namespace

int main(int argc, char** argv)
{
    text::pinLocalTimeZone();
    const bool onServer = std::find(argv + 1, argv + argc, std::string_view("--server")) != argv + argc;
    argc = int(std::remove(argv + 1, argv + argc, std::string_view("--server")) - argv);
    int next = 1;
    const auto set = bench::setFromArguments(
        argc, argv, &next, {}, "bench_backup_restore (SET.ZQ | --householders N [--periods P]) [pairs] [--server]");
    if (!set)
        return 2;
    const int pairs = bench::ratioPairs(next < argc ? std::atoi(argv[next]) : 5);
    // The routines are the account sets' core's, which ask nothing and need no window.
    QCoreApplication app(argc, argv);

    std::vector<TableColumns> tables;
    std::vector<accountsets::TableTally> expected;
    {
        db::Connection original;
        bench::exitOnError(original.openFile(set->original()), set->original());
        tables = tablesOf(original);
        expected = tallied(original, tables);
    }
    const std::unique_ptr<SetSides> sides =
        onServer ? std::unique_ptr<SetSides>(std::make_unique<ServerSides>(*set)) : std::make_unique<FileSides>(*set);
    const QString programBackup = set->filePath(u"program.bk"_s);
    const QString handBackup = set->filePath(u"hand.bk"_s);

    std::vector<Timed> programBackups, handBackups, programRestores, handRestores;
    bool same = true;
    const auto check = [&](const char* side, int pair) {
        if (const QString differing = differingTables(*sides, tables, expected); !differing.isEmpty()) {
            std::printf("CHECKSUM MISMATCH after %s's restore of pair %d in: %s\n", side, pair + 1,
                        qPrintable(differing));
            same = false;
        }
    };
    for (int pair = 0; pair < pairs; ++pair) {
        const auto backUpBoth = [&](bool programFirst) {
            for (const bool program : {programFirst, !programFirst})
                if (program)
                    programBackups.push_back(
                        bench::timedOnSyncedDisk([&] { backUpInProgram(sides->place(), programBackup); }));
                else
                    handBackups.push_back(bench::timedOnSyncedDisk([&] { sides->backUpByHand(handBackup); }));
        };
        const auto restoreBoth = [&](bool programFirst) {
            for (const bool program : {programFirst, !programFirst}) {
                QString replaced;
                if (program)
                    programRestores.push_back(bench::timedOnSyncedDisk(
                        [&] { replaced = restoreInProgram(sides->place(), programBackup).replaced; }));
                else
                    handRestores.push_back(
                        bench::timedOnSyncedDisk([&] { replaced = sides->restoreByHand(handBackup); }));
                check(program ? "the program" : "the hand side", pair);
                sides->afterRestore(replaced);
            }
        };
        backUpBoth(pair % 2 == 0);
        restoreBoth(pair % 2 == 0);
        // A long run tells how far it is.
        std::fprintf(stderr, "pair %d of %d: backup %.3f s against %.3f s, restore %.3f s against %.3f s\n", pair + 1,
                     pairs, programBackups.back().seconds, handBackups.back().seconds, programRestores.back().seconds,
                     handRestores.back().seconds);
    }

    long long rows = 0;
    for (const accountsets::TableTally& tally : expected)
        rows += tally.rows;
    const bench::LargeSetSpec& spec = set->model().spec();
    std::printf("%d householders, %d periods, %zu tables, %lld rows, set file %.1f MB, %s, %d pairs\n",
                spec.householders, spec.periods, tables.size(), rows, QFileInfo(set->original()).size() / 1048576.0,
                onServer ? "on the server over TCP" : "on a file", pairs);
    std::printf("  backups of the last pair: the program's %.1f MB, by hand %.1f MB\n",
                QFileInfo(programBackup).size() / 1048576.0, QFileInfo(handBackup).size() / 1048576.0);
    printSide("backup", "the program (备份)", programBackups);
    printSide("backup", sides->handBackup(), handBackups);
    printSide("restore", "the program (恢复)", programRestores);
    printSide("restore", sides->handRestore(), handRestores);
    for (const auto& [what, program, hand] :
         {std::tuple{"backup", &programBackups, &handBackups}, {"restore", &programRestores, &handRestores}}) {
        const bench::PairRatios ratio = bench::pairRatios(*program, *hand);
        std::printf("%s: %.2fx the hand way, median of %d alternated pairs' ratios (spread %.2f-%.2f)%s\n", what,
                    ratio.median, ratio.pairs, ratio.lowest, ratio.highest, onServer ? "; goal <= 2x" : "");
    }
    std::printf("checksums %s\n", same ? "equal" : "DIFFER");
    return same ? 0 : 1;
}
