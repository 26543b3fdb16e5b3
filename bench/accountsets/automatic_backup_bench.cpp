// The set's own backup, beside the work it must not hinder and against the
// work it repeats, on one set (generated, or made earlier with
// wy_make_large_set), every comparison the median of alternated pairs' ratios
// with their spread:
// - the automatic backup (a generation, backup_generation.h, on a thread of
//   its own, at the lowest priority once the set is copied, as the program
//   runs it after a login),
//   timed to its file written, against the database tool's backup (备份,
//   the set's store) of the same set; and its read back with the restore's
//   checks (backup_check.h), timed apart, against the restore's own checks
//   of the same file (the backup read and checked, its rows copied into a new
//   file and read back, as a restore does before the set's place is touched);
//   every table of each backup made is tallied (set_tally.h: its rows and a
//   checksum over every value) against the set's, a difference failing the run;
// - the clerk beside it: another workstation's cashier saving a payment every
//   200 ms (cashier_saves.h) and the payment list (交费) paged down every
//   200 ms, each page down timed from the key to the frame painted, during the
//   day's backup after a login (accountsets/windows/day_backup_runner.h, its
//   thread at the lowest priority once the set is copied), against as many
//   saves and page downs with
//   no backup running, the medians compared; the screens each page down shows
//   (every value shown) must be the same in both halves of a pair, and every
//   save must be made. Goals: the backup and its check 1.1x, the save and the
//   page down 1.2x.
// In the test run (WY_BENCH_SIZE) the backups run at the run's own priority,
// which the tests beside it on a loaded machine would otherwise starve.
//   QT_QPA_PLATFORM=offscreen bench_automatic_backup (SET.ZQ | --householders N [--periods P]) [pairs]
#include "accountsets/backup_check.h"
#include "accountsets/backup_content.h"
#include "accountsets/backup_generation.h"
#include "accountsets/backup_packing.h"
#include "accountsets/set_store.h"
#include "accountsets/set_tally.h"
#include "accountsets/windows/day_backup_runner.h"
#include "generator/bench_size.h"
#include "generator/child_measure.h"
#include "generator/event_loop_frames.h"
#include "generator/exit_on_error.h"
#include "generator/generated_set.h"
#include "generator/list_screens.h"
#include "generator/painted_before.h"
#include "generator/session_on_set.h"
#include "payments/cashier_saves.h"
#include "payments/windows/frm_jf_man.h"
#include "platform/db/connection_string.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "platform/text/clock.h"
#include "platform/text/local_time_zone.h"
#include "services/thread_priority.h"
#include "services/work_points.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace wy;

namespace {

using bench::Timed;

std::vector<accountsets::TableTally> tallied(const QString& file)
{
    db::Connection connection;
    bench::exitOnError(connection.openFile(file), file);
    QStringList names;
    bench::exitOnError(db::readTableNames(connection, names), file);
    std::vector<accountsets::TableTally> tallies;
    for (const QString& table : std::as_const(names)) {
        QStringList columns;
        bench::exitOnError(db::readTableColumns(connection, table, columns), table);
        tallies.emplace_back();
        bench::exitOnError(accountsets::tallyTable(connection, table, columns, tallies.back()), table);
    }
    return tallies;
}

// Every table of the backup's content against the set's tallies; the record of the backups left out, which a
// generation writes into the set as it is made.
bool holdsTheSet(const QString& backup, const std::vector<accountsets::TableTally>& expected)
{
    const QString content = backup + u".content"_s;
    const accountsets::UnpackedBackup unpacked = accountsets::unpackBackup(backup, content);
    bench::exitOnFailure(unpacked.state == accountsets::UnpackedBackup::State::Unpacked ? QString() : unpacked.reason,
                         backup);
    std::vector<accountsets::TableTally> tallies = tallied(content);
    QFile::remove(content);
    const auto mine = [](const accountsets::TableTally& tally) { return tally.table == u"MM备份记录"_s; };
    tallies.erase(std::remove_if(tallies.begin(), tallies.end(), mine), tallies.end());
    std::vector<accountsets::TableTally> wanted = expected;
    wanted.erase(std::remove_if(wanted.begin(), wanted.end(), mine), wanted.end());
    return tallies == wanted;
}

// The restore's own checks of a backup: read and checked, its rows copied into a new file as a restore copies
// them into the set's new place, and read back. The rows checked.
std::int64_t restoresChecks(const QString& backup, const QString& place)
{
    accountsets::BackupContent content(backup);
    bench::exitOnFailure(content.failure(), backup);
    accountsets::SetPlace target = accountsets::SetPlace::file(place);
    target.passing = true;
    accountsets::CopyReadBack readBack;
    bench::exitOnFailure(content.copyInto(target, readBack), place);
    bench::exitOnFailure(content.readBack(target, readBack), place);
    QFile::remove(place);
    std::int64_t rows = 0;
    for (const accountsets::TableTally& table : readBack.source)
        rows += table.rows;
    return rows;
}

struct Generation {
    Timed backup; // to its file written
    Timed check;  // its read back
    QString file;
};

// A generation written as the program writes one after a login, on a thread at the lowest priority.
Generation automaticBackup(const QString& connectionString, const QString& folder, bool lowestPriority)
{
    Generation made;
    bench::Stopwatch clock;
    double written = 0;
    services::setWorkPointHook([&](const char* point) {
        if (std::string_view(point) == "generation written")
            written = clock.wallSeconds();
    });
    ::sync();
    clock = {};
    std::thread([&] {
        accountsets::GenerationRequest request;
        request.connectionString = connectionString;
        request.folder = folder;
        if (lowestPriority)
            request.onceCopied = [] { services::lowerThisThreadToIdle(); };
        const accountsets::GenerationOutcome outcome = accountsets::writeGeneration(request);
        bench::exitOnFailure(outcome.end == accountsets::GenerationOutcome::End::Written ? QString() : outcome.text,
                             u"the automatic backup"_s);
        made.file = outcome.file;
    }).join();
    made.backup = {written};
    made.check = {clock.wallSeconds() - written};
    services::setWorkPointHook({});
    return made;
}

void printRatio(const char* what, const std::vector<Timed>& program, const std::vector<Timed>& baseline,
                const char* against, double goal)
{
    const bench::PairRatios ratio = bench::pairRatios(program, baseline);
    std::printf("%-34s %8.3f s against %8.3f s (%s): %.2fx, median of %d alternated pairs (spread %.2f-%.2f); goal "
                "<= %.1fx\n",
                what, bench::median(program).seconds, bench::median(baseline).seconds, against, ratio.median,
                ratio.pairs, ratio.lowest, ratio.highest, goal);
}

// The clerk's half of a pair: page downs every 200 ms, timed to their frames, and another workstation's saves
// meanwhile, until until() holds and at least pages page downs are made; the screens' checksum.
struct ClerkHalf {
    std::vector<double> pageDownMs;
    std::vector<std::uint64_t> screens; // every value each page down shows
    bench::SaveWaits saves;
};

ClerkHalf clerkWorks(payments::FrmJFMan& list, bench::CashierSaves& cashier, const std::function<bool()>& until,
                     std::size_t pages, int pagesBeforeTop)
{
    ClerkHalf half;
    widgets::GridView* grid = list.grid();
    bool painted = true;
    bool atTop = true; // a grid already at the top paints no frame for Ctrl+Home
    bench::pressAndPaint(grid, Qt::Key_Home, Qt::ControlModifier, atTop);
    cashier.start();
    auto next = std::chrono::steady_clock::now();
    for (int onPage = 0; !until() || half.pageDownMs.size() < pages; ++onPage) {
        next += std::chrono::milliseconds(200);
        while (std::chrono::steady_clock::now() < next)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (onPage == pagesBeforeTop) { // back to the top, outside the clock, so that both halves show the same screens
            bench::pressAndPaint(grid, Qt::Key_Home, Qt::ControlModifier, atTop);
            onPage = 0;
        }
        half.pageDownMs.push_back(bench::pressAndPaint(grid, Qt::Key_PageDown, Qt::NoModifier, painted).first * 1000);
        bench::StoredChecksum screen;
        bench::addScreen(screen, grid, grid->topRow(), grid->visibleRowCount());
        half.screens.push_back(screen.value());
    }
    half.saves = cashier.stop();
    bench::exitOnFailure(painted ? QString() : u"a page down painted no frame"_s, u"the payment list"_s);
    bench::exitOnFailure(half.saves.lockedOut + half.saves.failed == 0
                             ? QString()
                             : u"%1 saves locked out, %2 failed, the last: %3"_s.arg(half.saves.lockedOut)
                                   .arg(half.saves.failed)
                                   .arg(half.saves.lastRefusal),
                         u"the cashier"_s);
    return half;
}

} // namespace

int main(int argc, char** argv)
{
    text::pinLocalTimeZone();
    int next = 1;
    const auto set = bench::setFromArguments(
        argc, argv, &next, {}, "bench_automatic_backup (SET.ZQ | --householders N [--periods P]) [pairs]");
    if (!set)
        return 2;
    const int pairs = bench::ratioPairs(next < argc ? std::atoi(argv[next]) : 5);
    QApplication app(argc, argv);
    bench::paintAsTheMainWindowHas();
    const bool lowestPriority = !qEnvironmentVariableIsSet("WY_BENCH_SIZE");
    bench::exitOnFailure(set->fresh() ? QString() : u"cannot copy"_s, set->copy());
    const QString connectionString = db::ConnectionString::forDatabase(set->copy()).toString();
    const QString folder = set->filePath(u"备份"_s);
    const std::vector<accountsets::TableTally> expected = tallied(set->copy());
    bool same = true;
    const auto checked = [&](const QString& backup, const char* which) {
        if (!holdsTheSet(backup, expected)) {
            std::printf("CHECKSUM MISMATCH: %s %s\n", which, qPrintable(backup));
            same = false;
        }
    };

    // The backups and their checks, alone on the machine.
    std::vector<Timed> automatic, manual, checks, restores;
    for (int pair = 0; pair < pairs; ++pair) {
        const QString manualFile = set->filePath(u"manual.bk"_s);
        for (const bool generation : {pair % 2 == 0, pair % 2 != 0}) {
            if (generation) {
                text::Clock::setFixed(QDateTime(QDate(2026, 12, 14).addDays(pair), QTime(9, 0)));
                const Generation made = automaticBackup(connectionString, folder, lowestPriority);
                automatic.push_back(made.backup);
                checks.push_back(made.check);
                checked(made.file, "the automatic backup");
                std::int64_t rows = 0;
                restores.push_back(bench::timedOnSyncedDisk(
                    [&] { rows = restoresChecks(made.file, set->filePath(u"restored.ZQ"_s)); }));
                bench::exitOnFailure(rows > 0 ? QString() : u"no rows"_s, u"the restore's checks"_s);
                QDir(folder).removeRecursively();
            } else {
                QFile::remove(manualFile);
                manual.push_back(bench::timedOnSyncedDisk([&] {
                    const accountsets::CopyOutcome copied =
                        accountsets::setStoreOf(connectionString)->backup(manualFile, {});
                    bench::exitOnFailure(copied.done() ? QString() : copied.text, u"the database tool's backup"_s);
                }));
                checked(manualFile, "the database tool's backup");
            }
        }
        std::fprintf(stderr, "pair %d of %d: backup %.3f s against %.3f s, check %.3f s against %.3f s\n", pair + 1,
                     pairs, automatic.back().seconds, manual.back().seconds, checks.back().seconds,
                     restores.back().seconds);
    }

    // The clerk beside the day's backup: the payment list and another workstation's cashier.
    bench::exitOnFailure(bench::openSessionOn(set->copy(), u"王丽"_s) ? QString() : u"cannot be opened"_s, set->copy());
    std::vector<std::pair<QString, int>> unpaid;
    {
        db::Connection connection;
        bench::exitOnError(connection.openFile(set->copy()), set->copy());
        db::Recordset rows;
        // The last householders' rows: far below the screens paged, so that both halves show the same values.
        bench::exitOnError(rows.open(u"SELECT 用户编号, FPeriod FROM IC交费 WHERE FFlag <> 'Y' OR FFlag IS NULL "
                                     "ORDER BY 用户编号 DESC, FPeriod DESC",
                                     connection),
                           u"the unpaid rows"_s);
        for (; !rows.eof() && unpaid.size() < 20000; db::nextRow(rows))
            unpaid.emplace_back(rows.value(0).toText(), int(rows.value(1).asInteger()));
    }
    const int period = int(session::GetAisSet(u"FCurrPeriod"_s).asInteger());
    bench::CashierSaves cashier(set->copy(), period, unpaid);
    payments::FrmJFMan list;
    list.load();
    list.show();
    const int pagesBeforeTop = lowestPriority ? 40 : 4;
    std::size_t pagesLastDuring = 10;
    accountsets::DayBackupRunner runner;
    std::vector<Timed> savesDuring, savesQuiet, pagesDuring, pagesQuiet;
    for (int pair = 0; pair < pairs; ++pair) {
        ClerkHalf during, quiet;
        for (const bool backingUp : {pair % 2 == 0, pair % 2 != 0}) {
            if (backingUp) {
                text::Clock::setFixed(QDateTime(QDate(2027, 1, 4).addDays(pair), QTime(9, 0)));
                bool ended = false;
                const QMetaObject::Connection done =
                    QObject::connect(&runner, &accountsets::DayBackupRunner::ended, [&] { ended = true; });
                ::sync();
                runner.start({connectionString, u"bench"_s, u"王丽"_s, set->filePath(QString()), false, {}},
                             lowestPriority);
                during = clerkWorks(
                    list, cashier, [&] { return ended; }, 0, pagesBeforeTop);
                QObject::disconnect(done);
                pagesLastDuring = during.pageDownMs.size();
            } else {
                ::sync();
                quiet = clerkWorks(
                    list, cashier, [] { return true; }, pagesLastDuring, pagesBeforeTop);
            }
        }
        // As many page downs each way, from the top, show the same screens.
        const std::size_t pages = std::min(during.pageDownMs.size(), quiet.pageDownMs.size());
        during.pageDownMs.resize(pages);
        quiet.pageDownMs.resize(pages);
        if (!std::equal(during.screens.begin(), during.screens.begin() + std::ptrdiff_t(pages),
                        quiet.screens.begin())) {
            std::printf("CHECKSUM MISMATCH: the screens paged during the backup of pair %d\n", pair + 1);
            same = false;
        }
        QDir(folder).removeRecursively();
        savesDuring.push_back({during.saves.percentile(0.5) / 1000});
        savesQuiet.push_back({quiet.saves.percentile(0.5) / 1000});
        pagesDuring.push_back({bench::medianOf(during.pageDownMs) / 1000});
        pagesQuiet.push_back({bench::medianOf(quiet.pageDownMs) / 1000});
        std::fprintf(stderr,
                     "pair %d of %d: save %.1f ms against %.1f ms (%zu and %zu saves), page down %.1f ms against "
                     "%.1f ms (%zu each)\n",
                     pair + 1, pairs, savesDuring.back().seconds * 1000, savesQuiet.back().seconds * 1000,
                     during.saves.ms.size(), quiet.saves.ms.size(), pagesDuring.back().seconds * 1000,
                     pagesQuiet.back().seconds * 1000, pages);
    }

    const bench::LargeSetSpec& spec = set->model().spec();
    std::printf("%d householders, %d periods, set file %.1f MB, %d pairs\n", spec.householders, spec.periods,
                QFileInfo(set->original()).size() / 1048576.0, pairs);
    printRatio("automatic backup to its file", automatic, manual, "备份", 1.1);
    printRatio("its read back", checks, restores, "the restore's checks", 1.1);
    printRatio("cashier's save during the backup", savesDuring, savesQuiet, "without", 1.2);
    printRatio("payment list's page down during it", pagesDuring, pagesQuiet, "without", 1.2);
    std::printf("checksums %s\n", same ? "equal" : "DIFFER");
    return same ? 0 : 1;
}
