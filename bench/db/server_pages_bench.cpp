// Paging a list of a table on the PostgreSQL server (WY_TEST_PG) as the
// operator pages it: the table opened by name through the layer, read by
// page through its primary key, every value of 25 rows read a page down at
// a time, at pages spread over the whole list. The hand-written side does
// the same work through libpq: every key read in the list's order, then the
// rows of a page by their keys, a block of 64 rows in one prepared statement
// as the layer fetches them (its page size, its "key = $n OR …" form, a
// short block asking for its last row again; so that scrolling on needs no
// fetch), each
// value of the rows shown taken in the form the program shows. Both sides sum
// every value shown into a checksum (a mismatch fails). The sides take turns;
// the ratio is the median of the pairs' ratios with its spread, and the
// layer's page down is given as its median and slowest. Goal: a page down at
// 100,000 rows at most 10 ms. The layer also reads the first screens' keys
// on their own before the rest, so that a window shows its first rows before
// every key is in: one round trip a hand side that waits for every key
// would not make, counted in the layer's pass.
// With --access the list is the program's own: an Access SELECT through the
// Access dialect over a table in the account set's server form (a case-blind
// code, its folded key and its order index), sorted in Jet's text order; the
// hand side reads the keys in that order the way the dialect asks for them.
//
//   bench_server_pages [rows] [pairs] [--access]   (defaults 100,000 rows, 5 pairs)
#include "generator/child_measure.h"
#include "generator/exit_on_error.h"
#include "generator/usage.h"
#include "platform/db/connection.h"
#include "platform/db/postgres/session_settings.h"
#include "platform/db/recordset.h"
#include "platform/text/local_time_zone.h"
#include "support/server_database.h"
#include "support/written_test_plant.h"

#include <QDateTime>

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;
using namespace wy;

namespace {

constexpr int PageRows = 25;
constexpr int FetchRows = 64; // the layer's block of rows fetched by key
constexpr int Pages = 200;

// What the list is and how each side reads it.
struct Shape {
    bool access = false;
    db::Sql list() const { return access ? db::Sql(u"SELECT * FROM h ORDER BY code") : db::Sql(u"h"); }
    const char* handKeys() const
    {
        return access ? "SELECT code FROM h ORDER BY acc_text_key(code) NULLS FIRST, code"
                      : "SELECT code FROM h ORDER BY code";
    }
    QString table() const
    {
        return access ? u"CREATE TABLE h (code VARCHAR(10) COLLATE acc_nocase PRIMARY KEY, "
                        "name VARCHAR(40) COLLATE acc_nocase, amount NUMERIC(19,4), area INTEGER, moved TIMESTAMP(0)); "
                        "CREATE UNIQUE INDEX h_folded_key ON h (acc_fold(code)); "
                        "CREATE INDEX h_order ON h (acc_text_key(code))"_s
                      : u"CREATE TABLE h (code VARCHAR(10) PRIMARY KEY, name VARCHAR(40), "
                        "amount NUMERIC(19,4), area INTEGER, moved TIMESTAMP)"_s;
    }
    db::ConnectionOptions options() const
    {
        return access ? db::ConnectionOptions{} : db::ConnectionOptions{&db::makePassThroughDialect};
    }
};

struct Result {
    double seconds = 0;
    std::vector<double> pageSeconds;
    std::uint64_t checksum = 0;
};

void mix(std::uint64_t& sum, const QString& text)
{
    for (const QChar c : text)
        sum = (sum ^ c.unicode()) * 1099511628211ULL;
    sum = (sum ^ 0x1f) * 1099511628211ULL;
}

// The first position of each page read.
std::vector<long long> pageStarts(long long rows)
{
    std::vector<long long> starts;
    for (int page = 0; page < Pages; ++page)
        starts.push_back(std::min(rows - PageRows, rows * page / Pages));
    return starts;
}

Result pageInLayer(const QString& server, const Shape& shape)
{
    Result result;
    result.checksum = 14695981039346656037ULL;
    db::Connection conn(shape.options());
    bench::exitOnError(conn.openServer(server), u"open"_s);
    const bench::Stopwatch clock;
    db::Recordset list;
    bench::exitOnError(list.open(shape.list(), conn, db::CursorType::Keyset, db::LockType::Optimistic), u"list"_s);
    const long long rows = list.recordCount();
    const int fields = list.fieldCount();
    for (const long long start : pageStarts(rows)) {
        const bench::Stopwatch page;
        for (long long position = start; position < start + PageRows; ++position)
            for (int field = 0; field < fields; ++field)
                mix(result.checksum, list.valueAt(position, field).toText());
        result.pageSeconds.push_back(page.wallSeconds());
    }
    result.seconds = clock.wallSeconds();
    return result;
}

// "SELECT * FROM h WHERE code = $1 OR code = $2 …": a block of rows by their
// keys in one statement, as the layer asks for them on a server.
std::string blockByKeys()
{
    std::string sql = "SELECT * FROM h WHERE ";
    for (int row = 1; row <= FetchRows; ++row)
        sql += (row > 1 ? " OR code = $" : "code = $") + std::to_string(row);
    return sql;
}

Result pageByHand(const QString& server, const Shape& shape)
{
    Result result;
    result.checksum = 14695981039346656037ULL;
    PGconn* connection = PQconnectdb(server.toUtf8().constData());
    PQclear(PQexec(connection, db::ServerSessionSettings)); // the program's own session settings
    const bench::Stopwatch clock;
    PGresult* keys = PQexec(connection, shape.handKeys());
    PQclear(PQprepare(connection, "block", blockByKeys().c_str(), FetchRows, nullptr));
    const long long rows = PQntuples(keys);
    std::vector<PGresult*> blocks; // each block's rows, in the server's order
    std::vector<std::pair<const PGresult*, int>> fetched(std::size_t(rows), {nullptr, 0});
    for (const long long start : pageStarts(rows)) {
        const bench::Stopwatch page;
        for (long long block = start / FetchRows * FetchRows; block < start + PageRows; block += FetchRows) {
            if (fetched[block].first)
                continue;
            // A short block asks for its last row again, as the layer's does.
            const long long end = std::min(rows, block + FetchRows);
            std::vector<const char*> values;
            for (long long position = block; position < block + FetchRows; ++position)
                values.push_back(PQgetvalue(keys, int(std::min(position, end - 1)), 0));
            PGresult* read =
                blocks.emplace_back(PQexecPrepared(connection, "block", FetchRows, values.data(), nullptr, nullptr, 0));
            for (long long position = block; position < end; ++position)
                for (int row = 0; row < PQntuples(read); ++row)
                    if (std::strcmp(PQgetvalue(read, row, 0), values[std::size_t(position - block)]) == 0)
                        fetched[position] = {read, row};
        }
        for (long long position = start; position < start + PageRows; ++position) {
            const auto [row, at] = fetched[position];
            mix(result.checksum, QString::fromUtf8(PQgetvalue(row, at, 0)));
            mix(result.checksum, QString::fromUtf8(PQgetvalue(row, at, 1)));
            mix(result.checksum,
                text::Value(text::Currency::fromDouble(std::strtod(PQgetvalue(row, at, 2), nullptr))).toText());
            mix(result.checksum, text::Value(std::int64_t(std::strtoll(PQgetvalue(row, at, 3), nullptr, 10))).toText());
            mix(result.checksum,
                text::Value(
                    QDateTime::fromString(QString::fromLatin1(PQgetvalue(row, at, 4)), u"yyyy-MM-dd HH:mm:ss"_s))
                    .toText());
        }
        result.pageSeconds.push_back(page.wallSeconds());
    }
    for (PGresult* block : blocks)
        PQclear(block);
    result.seconds = clock.wallSeconds();
    PQclear(keys);
    PQfinish(connection);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    wy::bench::answerHelp(argc, argv,
                          "bench_server_pages [rows] [pairs] [--access]   (defaults 100,000 rows, 5 pairs)");
    text::pinLocalTimeZone();
    const int rows = std::max(PageRows * 2, argc > 1 ? std::atoi(argv[1]) : 100000);
    const int runs = std::max(5, argc > 2 ? std::atoi(argv[2]) : 5);
    const Shape shape{argc > 3 && std::string(argv[3]) == "--access"};
    const test::ServerDatabase server(qEnvironmentVariable("WY_TEST_PG"), u"wy_bench"_s);
    bench::exitOnFailure(server.failure(), u"the server database (WY_TEST_PG, scripts/pg_test_server.sh)"_s);
    {
        db::Connection program(shape.options()); // installs the Access functions the table needs
        bench::exitOnError(program.openServer(server.connectionString()), u"open"_s);
        db::Connection conn(db::ConnectionOptions{&db::makePassThroughDialect});
        bench::exitOnError(conn.openServer(server.connectionString()), u"open"_s);
        for (const QString& statement : shape.table().split(u"; "_s))
            bench::exitOnError(conn.execute(db::Sql::asWritten(statement, db::Sql::Written::TestPlant{})), u"table"_s);
        bench::exitOnError(conn.execute(db::Sql::asWritten(
                               u"INSERT INTO h SELECT 'H' || lpad(g::text, 7, '0'), '住户' || g, "
                               "(g % 100000) / 4.0, g % 17, TIMESTAMP '2024-01-01' + g * INTERVAL '1 hour' "
                               "FROM generate_series(1, %1) g"_s.arg(rows),
                               db::Sql::Written::TestPlant{})),
                           u"rows"_s);
        bench::exitOnError(conn.execute(u"ANALYZE h"), u"analyze"_s);
    }
    std::vector<Result> layer, hand;
    for (int run = 0; run < runs; ++run) {
        const auto layerRun = [&] { layer.push_back(pageInLayer(server.connectionString(), shape)); };
        const auto handRun = [&] { hand.push_back(pageByHand(server.connectionString(), shape)); };
        if (run % 2 == 0)
            layerRun(), handRun();
        else
            handRun(), layerRun();
    }
    std::vector<double> pages;
    for (const Result& r : layer)
        pages.insert(pages.end(), r.pageSeconds.begin(), r.pageSeconds.end());
    const bench::PairRatios ratio = bench::pairRatios(layer, hand);
    std::printf("%d rows on the server (%s), %d pages of %d rows a pass, %d passes a side\n", rows,
                shape.access ? "an Access SELECT in Jet's text order" : "the table by its key", Pages, PageRows, runs);
    std::printf("  the list through the layer    %8.3f s a pass, page down median %.2f ms, slowest %.2f ms\n",
                bench::median(layer).seconds, bench::medianOf(pages) * 1000,
                *std::max_element(pages.begin(), pages.end()) * 1000);
    std::printf("  the same by hand (libpq)      %8.3f s a pass\n", bench::median(hand).seconds);
    std::printf("ratio %.2fx (%.2f-%.2f), median of %d pairs; goal: page down <= 10 ms\n", ratio.median, ratio.lowest,
                ratio.highest, ratio.pairs);
    bool same = true;
    for (const Result& r : layer)
        same = same && r.checksum == hand.front().checksum;
    for (const Result& r : hand)
        same = same && r.checksum == hand.front().checksum;
    if (!same)
        std::printf("CHECKSUM MISMATCH\n");
    return same ? 0 : 1;
}
