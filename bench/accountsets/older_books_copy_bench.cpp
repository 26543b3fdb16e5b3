// Bringing older books in (copyAccountSet of a Jet file the tests' writer makes
// of the set as the older form kept it, rows moved and Memos on pages of their own:
// every table read whole, passwords replaced, the calculation's mark made,
// tables of the office's own made, every table checked) against the
// program's own copy of the same set of the current version, into a new file,
// or with --server into a fresh database of the test server (WY_TEST_PG).
// Each copy runs in a child of its own, the sides taking turns to go first;
// the ratio is the median of the pairs' ratios with its spread, and each
// side's peak memory above its start is told. After each pair the two
// targets' tables are tallied over the columns both hold (the passwords and
// what the copy adds aside): a difference fails the run. The same books of a
// tenth of the householders are copied once too: the peak of the full set's
// copy may not grow with its size (the rows are streamed, not held), judged
// where the tenth's rows are enough to show above the fixed memory.
//   bench_older_books_copy [--householders N [--periods P]] [pairs] [--server]
#include "accountsets/older_books.h"
#include "accountsets/set_copy.h"
#include "generator/bench_size.h"
#include "generator/child_measure.h"
#include "generator/exit_on_error.h"
#include "generator/generated_set.h"
#include "platform/db/database_catalogue.h"
#include "platform/text/local_time_zone.h"
#include "schema/account_set_template.h"
#include "support/jet_copy.h"
#include "support/older_books.h"
#include "support/server_database.h"

#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;
using namespace wy;

namespace {

const QString Password = u"bench-Adm1n"_s;

// Where one copy goes: a file of the working folder, or a fresh database.
class Target {
public:
    Target(const bench::GeneratedSet& set, const QString& server, const QString& name)
    {
        if (server.isEmpty()) {
            place_ = accountsets::SetPlace::file(set.filePath(name + u".ZQ"_s));
            QFile::remove(place_.text);
            return;
        }
        database_ = std::make_unique<test::ServerDatabase>(server, u"wy_older_"_s + name.toLower());
        bench::exitOnFailure(database_->failure(), u"the target database"_s);
        place_ = accountsets::SetPlace::server(database_->connectionString());
    }
    const accountsets::SetPlace& place() const { return place_; }

private:
    accountsets::SetPlace place_;
    std::unique_ptr<test::ServerDatabase> database_;
};

// The fee rows (householders by periods) from which a copy held in memory
// would stand clear of the fixed memory a copy starts with.
constexpr long long MemoryJudgedFromRows = 100000;

// One copy in a child of its own: its time and its peak memory.
bench::ChildResult copyInChild(const QString& source, const accountsets::SetPlace& target, bool olderBooks)
{
    return bench::StartedChild<bench::ChildResult>(
               [&] {
                   bench::ChildResult result;
                   const bench::Stopwatch clock;
                   const accountsets::SetCopyResult copied =
                       accountsets::copyAccountSet(accountsets::SetPlace::file(source), target, {}, [olderBooks] {
                           return olderBooks ? std::optional<QString>(Password) : std::nullopt;
                       });
                   result.seconds = clock.wallSeconds();
                   result.ok = copied.copied() && copied.fromOlderBooks == olderBooks;
                   if (!result.ok)
                       std::fprintf(stderr, "%s\n", copied.failure.english.toUtf8().constData());
                   return result;
               },
               -1)
        .finish();
}

// Every template table's tally over the columns both copies hold.
std::map<QString, accountsets::TableTally> comparable(const accountsets::SetPlace& place)
{
    db::Connection connection;
    const db::DbError opened = place.kind == accountsets::SetPlace::Kind::File ? connection.openFile(place.text)
                                                                               : connection.openServer(place.text);
    bench::exitOnFailure(opened.description, u"a copy"_s);
    std::map<QString, accountsets::TableTally> tallies;
    for (const QString& table : schema::templateTableNames()) {
        if (accountsets::tableAddedByThisProgram(table))
            continue;
        QStringList columns;
        bench::exitOnFailure(db::readTableColumns(connection, table, columns).description, table);
        columns.removeIf([&](const QString& column) {
            return accountsets::addedByThisProgram(table, column) || column == u"登录密码"_s
                || column == u"FUserPassword"_s || column == u"车位号"_s;
        });
        bench::exitOnFailure(accountsets::tallyTable(connection, table, columns, tallies[table]).description, table);
    }
    return tallies;
}

// The set's books of the older form as an office kept them after years of
// edits: a Jet file beside it, every seventh row of each table moved by a later
// edit and every Memo on pages of long values.
QString olderBooksOf(const bench::GeneratedSet& set)
{
    test::jet::Options edited;
    edited.movedEvery = 7;
    edited.longValuesOnPages = true;
    const QString books = set.filePath(u"OLD.ZQ"_s);
    const QString jet = set.filePath(u"OLD.MDB"_s);
    QFile::remove(books);
    QFile::remove(jet);
    bench::exitOnFailure(QFile::copy(set.original(), books) ? QString() : u"cannot copy"_s, books);
    bench::exitOnFailure(test::makeOlderBooks(books), books);
    bench::exitOnFailure(test::writeJetCopy(books, jet, {}, edited), jet);
    QFile::remove(books);
    return jet;
}

} // namespace

int main(int argc, char** argv)
{
    text::pinLocalTimeZone();
    std::vector<char*> arguments(argv, argv + argc);
    bool onServer = false;
    for (auto at = arguments.begin() + 1; at != arguments.end(); ++at)
        if (std::strcmp(*at, "--server") == 0) {
            onServer = true;
            arguments.erase(at);
            break;
        }
    bench::LargeSetSpec defaults;
    defaults.householders = bench::benchSize(100000);
    defaults.periods = 12;
    char householders[] = "--householders";
    std::string size = std::to_string(defaults.householders);
    if (arguments.size() < 2 || std::atoi(arguments[1]) > 0)
        arguments.insert(arguments.begin() + 1, {householders, size.data()});
    int next = 1;
    const auto set =
        bench::setFromArguments(int(arguments.size()), arguments.data(), &next, defaults,
                                "bench_older_books_copy [--householders N [--periods P]] [pairs] [--server]");
    if (!set)
        return 2;
    const int asked = next < int(arguments.size()) ? std::atoi(arguments[std::size_t(next)]) : 5;
    const int pairs = bench::pairsOnServer(asked);
    const QString server = onServer ? qEnvironmentVariable("WY_TEST_PG") : QString();
    if (onServer)
        bench::exitOnFailure(server.isEmpty() ? u"not set"_s : QString(), u"WY_TEST_PG (scripts/pg_test_server.sh)"_s);
    const QString books = olderBooksOf(*set);

    std::vector<bench::ChildResult> older, own;
    bool same = true;
    for (int pair = 0; pair < pairs; ++pair) {
        const Target fromBooks(*set, server, u"books%1"_s.arg(pair));
        const Target fromSet(*set, server, u"own%1"_s.arg(pair));
        const auto olderRun = [&] { older.push_back(copyInChild(books, fromBooks.place(), true)); };
        const auto ownRun = [&] { own.push_back(copyInChild(set->original(), fromSet.place(), false)); };
        if (pair % 2 == 0)
            olderRun(), ownRun();
        else
            ownRun(), olderRun();
        bench::exitOnFailure(older.back().ok && own.back().ok ? QString() : u"failed"_s, u"a copy"_s);
        if (comparable(fromBooks.place()) != comparable(fromSet.place())) {
            std::printf("CHECKSUM MISMATCH in pair %d\n", pair + 1);
            same = false;
        }
    }

    // The same books of a tenth of the householders, for the memory's growth.
    bench::LargeSetSpec smaller = set->model().spec();
    smaller.householders = std::max(1, smaller.householders / 10);
    const bench::GeneratedSet small{bench::LargeSetModel(smaller)};
    bench::exitOnFailure(small.failure(), u"the smaller set"_s);
    const Target smallTarget(small, server, u"small"_s);
    const bench::ChildResult smallCopy = copyInChild(olderBooksOf(small), smallTarget.place(), true);
    bench::exitOnFailure(smallCopy.ok ? QString() : u"failed"_s, u"the smaller copy"_s);

    const bench::ChildResult o = bench::median(older);
    const bench::ChildResult p = bench::median(own);
    const bench::PairRatios ratio = bench::pairRatios(older, own);
    std::printf("%d householders, %d periods, file to %s, %d pairs\n", set->model().spec().householders,
                set->model().spec().periods, onServer ? "server" : "file", pairs);
    std::printf("  older books (copyAccountSet)        %8.3f s  peak %8ld KB\n", o.seconds, o.peakKilobytes);
    std::printf("  the program's own copy of the set   %8.3f s  peak %8ld KB\n", p.seconds, p.peakKilobytes);
    std::printf("  older books of %d householders       %8.3f s  peak %8ld KB\n", smaller.householders,
                smallCopy.seconds, smallCopy.peakKilobytes);
    std::printf("ratio %.2fx (%.2f-%.2f), median of %d pairs; checksums %s\n", ratio.median, ratio.lowest,
                ratio.highest, ratio.pairs, same ? "equal" : "DIFFER");
    // Streamed: ten times the rows may not need much more memory than a tenth
    // of them (not held under the sanitizers, which keep freed blocks back).
    // Judged only where the smaller copy has rows enough to stand above the
    // fixed memory both copies start with (about 73 MB, the same from 2,000 to
    // 20,000 householders of 12 periods): below, held rows would not show.
#ifdef WY_SANITIZE
    const bool judged = false;
#else
    const bool judged = (long long)smaller.householders * smaller.periods >= MemoryJudgedFromRows;
#endif
    const bool flat = !judged || o.peakKilobytes <= smallCopy.peakKilobytes * 3 / 2 + 32 * 1024;
    if (!judged)
        std::printf("memory not judged: the smaller copy has fewer than %lld fee rows\n", MemoryJudgedFromRows);
    if (!flat)
        std::printf("MEMORY GROWS with the set: %ld KB against %ld KB\n", o.peakKilobytes, smallCopy.peakKilobytes);
    return same && flat ? 0 : 1;
}
