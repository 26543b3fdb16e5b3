// Copying a whole account set from a file to a PostgreSQL server (WY_TEST_PG)
// as `wuye --copy-set` does (copyAccountSet: the tables, every row, the
// triggers and views, every table read back and checked, one transaction),
// into a fresh empty database each run, against the same rows copied by
// hand: every table of the file read through the SQLite C API and written
// with libpq's COPY into tables like the program's (made before the clock
// starts), every row read back and counted, one transaction. The sides take
// turns to go first; the ratio is the median of the pairs' ratios with its
// spread. After each pair every table of both targets is digested by the
// server over every value of every row (order aside): a digest that differs
// from the first copy's fails the run.
//   bench_set_copy [SET.ZQ | --householders N [--periods P] [--items K]] [pairs]
#include "accountsets/set_copy.h"
#include "generator/bare_sqlite.h"
#include "generator/bench_size.h"
#include "generator/child_measure.h"
#include "generator/exit_on_error.h"
#include "generator/generated_set.h"
#include "platform/db/postgres/session_settings.h"
#include "platform/text/local_time_zone.h"
#include "support/server_database.h"

#include <QString>

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;
using namespace wy;

namespace {

struct Result {
    double seconds = 0;
    long long rows = 0;
    std::map<std::string, std::string> digests; // by table
};

struct Table {
    std::string name;
    std::vector<std::string> columns;
};

std::string sqlName(const std::string& name)
{
    std::string out = "\"";
    for (const char c : name)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + '"';
}

std::string columnList(const Table& table)
{
    std::string list;
    for (const std::string& column : table.columns)
        list += (list.empty() ? "" : ", ") + sqlName(column);
    return list;
}

std::vector<Table> tablesOf(sqlite3* db)
{
    std::vector<Table> tables;
    sqlite3_stmt* names = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'", -1,
                       &names, nullptr);
    while (sqlite3_step(names) == SQLITE_ROW)
        tables.push_back({reinterpret_cast<const char*>(sqlite3_column_text(names, 0)), {}});
    sqlite3_finalize(names);
    for (Table& table : tables) {
        sqlite3_stmt* info = nullptr;
        sqlite3_prepare_v2(db, ("PRAGMA table_info(" + sqlName(table.name) + ")").c_str(), -1, &info, nullptr);
        while (sqlite3_step(info) == SQLITE_ROW)
            table.columns.push_back(reinterpret_cast<const char*>(sqlite3_column_text(info, 1)));
        sqlite3_finalize(info);
    }
    return tables;
}

PGconn* connect(const QString& server)
{
    PGconn* connection = PQconnectdb(server.toUtf8().constData());
    if (PQstatus(connection) != CONNECTION_OK)
        bench::exitOnFailure(QString::fromUtf8(PQerrorMessage(connection)), u"connect"_s);
    // The program's own session settings, so that both sides run alike.
    PGresult* set = PQexec(connection, db::ServerSessionSettings);
    if (PQresultStatus(set) != PGRES_COMMAND_OK)
        bench::exitOnFailure(QString::fromUtf8(PQresultErrorMessage(set)), u"session settings"_s);
    PQclear(set);
    return connection;
}

void run(PGconn* connection, const std::string& sql)
{
    PGresult* result = PQexec(connection, sql.c_str());
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        bench::exitOnFailure(QString::fromUtf8(PQresultErrorMessage(result)),
                             QString::fromStdString(sql.substr(0, 200)));
    PQclear(result);
}

// Every value of every row of each table, in any order, as the server digests it.
std::map<std::string, std::string> digests(const QString& server, const std::string& schema,
                                           const std::vector<Table>& tables)
{
    PGconn* connection = connect(server);
    std::map<std::string, std::string> out;
    for (const Table& table : tables) {
        const std::string row = "md5(ROW(" + columnList(table) + ")::text)";
        const std::string sql = "SELECT count(*) || ':' || coalesce(md5(string_agg(" + row + ", ',' ORDER BY " + row
            + ")), '') FROM " + schema + "." + sqlName(table.name);
        PGresult* result = PQexec(connection, sql.c_str());
        if (PQresultStatus(result) != PGRES_TUPLES_OK)
            bench::exitOnFailure(QString::fromUtf8(PQresultErrorMessage(result)), u"digest"_s);
        out[table.name] = PQgetvalue(result, 0, 0);
        PQclear(result);
    }
    PQfinish(connection);
    return out;
}

Result copyInProgram(const QString& file, const QString& serverAdmin, const std::vector<Table>& tables)
{
    test::ServerDatabase target(serverAdmin, u"wy_copy_program"_s);
    bench::exitOnFailure(target.failure(), u"the target database"_s);
    Result result;
    const bench::Stopwatch clock;
    const accountsets::SetCopyResult copied = accountsets::copyAccountSet(
        accountsets::SetPlace::file(file), accountsets::SetPlace::server(target.connectionString()));
    result.seconds = clock.wallSeconds();
    bench::exitOnFailure(copied.failure.english, u"the copy"_s);
    for (const accountsets::TableTally& tally : copied.tallies)
        result.rows += tally.rows;
    result.digests = digests(target.connectionString(), "public", tables);
    return result;
}

// One value as COPY's text form takes it.
void appendCopyValue(std::string& line, sqlite3_stmt* rows, int column)
{
    switch (sqlite3_column_type(rows, column)) {
    case SQLITE_NULL: line += "\\N"; return;
    case SQLITE_INTEGER: line += std::to_string(sqlite3_column_int64(rows, column)); return;
    case SQLITE_FLOAT: {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", sqlite3_column_double(rows, column));
        line += text;
        return;
    }
    case SQLITE_BLOB: {
        static const char hex[] = "0123456789abcdef";
        const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(rows, column));
        line += "\\\\x";
        for (int i = 0; i < sqlite3_column_bytes(rows, column); ++i)
            line += {hex[bytes[i] >> 4], hex[bytes[i] & 15]};
        return;
    }
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows, column));
        for (int i = 0, n = sqlite3_column_bytes(rows, column); i < n; ++i)
            switch (text[i]) {
            case '\\': line += "\\\\"; break;
            case '\t': line += "\\t"; break;
            case '\n': line += "\\n"; break;
            case '\r': line += "\\r"; break;
            default: line += text[i];
            }
    }
    }
}

// The same rows by hand, into tables like the program's in a schema of the
// program's first copy.
Result copyByHand(const QString& file, const QString& model, const std::vector<Table>& tables, int turn)
{
    const std::string schema = "hand_" + std::to_string(turn);
    PGconn* connection = connect(model);
    run(connection, "CREATE SCHEMA " + schema);
    for (const Table& table : tables)
        run(connection,
            "CREATE TABLE " + schema + "." + sqlName(table.name) + " (LIKE public." + sqlName(table.name)
                + " INCLUDING ALL)");
    Result result;
    const bench::Stopwatch clock;
    sqlite3* db = bench::openAsTheLayer(file.toStdString(), SQLITE_OPEN_READONLY);
    run(connection, "BEGIN");
    for (const Table& table : tables) {
        const std::string target = schema + "." + sqlName(table.name);
        run(connection, "COPY " + target + " (" + columnList(table) + ") FROM STDIN");
        sqlite3_stmt* rows = nullptr;
        sqlite3_prepare_v2(db, ("SELECT " + columnList(table) + " FROM " + sqlName(table.name)).c_str(), -1, &rows,
                           nullptr);
        std::string chunk;
        long long written = 0;
        while (sqlite3_step(rows) == SQLITE_ROW) {
            for (int i = 0; i < int(table.columns.size()); ++i) {
                if (i)
                    chunk += '\t';
                appendCopyValue(chunk, rows, i);
            }
            chunk += '\n';
            ++written;
            if (chunk.size() > (1 << 20)) {
                PQputCopyData(connection, chunk.data(), int(chunk.size()));
                chunk.clear();
            }
        }
        sqlite3_finalize(rows);
        PQputCopyData(connection, chunk.data(), int(chunk.size()));
        PQputCopyEnd(connection, nullptr);
        PGresult* copied = PQgetResult(connection);
        if (PQresultStatus(copied) != PGRES_COMMAND_OK)
            bench::exitOnFailure(QString::fromUtf8(PQresultErrorMessage(copied)), QString::fromStdString(target));
        PQclear(copied);
        while (PGresult* rest = PQgetResult(connection))
            PQclear(rest);
        // Read back, as the program checks its copy.
        PGresult* back = PQexec(connection, ("SELECT " + columnList(table) + " FROM " + target).c_str());
        std::size_t bytes = 0;
        for (int r = 0; r < PQntuples(back); ++r)
            for (int c = 0; c < PQnfields(back); ++c)
                bytes += std::size_t(PQgetlength(back, r, c));
        if (PQntuples(back) != written || bytes == std::size_t(-1))
            bench::exitOnFailure(u"rows read back differ"_s, QString::fromStdString(target));
        PQclear(back);
        result.rows += written;
    }
    run(connection, "COMMIT");
    sqlite3_close(db);
    result.seconds = clock.wallSeconds();
    PQfinish(connection);
    result.digests = digests(model, schema, tables);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    text::pinLocalTimeZone();
    int next = 1;
    bench::LargeSetSpec defaults;
    defaults.householders = bench::benchSize(20000);
    defaults.periods = 1;
    // Without a set named, the generated one at its size.
    char householders[] = "--householders";
    std::string size = std::to_string(defaults.householders);
    std::vector<char*> arguments(argv, argv + argc);
    if (argc < 2 || std::atoi(argv[1]) > 0)
        arguments.insert(arguments.begin() + 1, {householders, size.data()});
    const auto set = bench::setFromArguments(int(arguments.size()), arguments.data(), &next, defaults,
                                             "bench_set_copy [SET.ZQ | --householders N [--periods P]] [pairs]");
    if (!set)
        return 2;
    const int pairs = std::max(5, next < int(arguments.size()) ? std::atoi(arguments[std::size_t(next)]) : 5);
    const QString server = qEnvironmentVariable("WY_TEST_PG");
    bench::exitOnFailure(server.isEmpty() ? u"not set"_s : QString(), u"WY_TEST_PG (scripts/pg_test_server.sh)"_s);
    sqlite3* db = bench::openAsTheLayer(set->original().toStdString(), SQLITE_OPEN_READONLY);
    const std::vector<Table> tables = tablesOf(db);
    sqlite3_close(db);

    // The program's first copy: the tables the hand side's are made like, and the digests every copy must give.
    test::ServerDatabase model(server, u"wy_copy_model"_s);
    bench::exitOnFailure(model.failure(), u"the model database"_s);
    const accountsets::SetCopyResult first = accountsets::copyAccountSet(
        accountsets::SetPlace::file(set->original()), accountsets::SetPlace::server(model.connectionString()));
    bench::exitOnFailure(first.failure.english, u"the first copy"_s);
    const std::map<std::string, std::string> expected = digests(model.connectionString(), "public", tables);

    std::vector<Result> program, hand;
    for (int pair = 0; pair < pairs; ++pair) {
        const auto programRun = [&] { program.push_back(copyInProgram(set->original(), server, tables)); };
        const auto handRun = [&] {
            hand.push_back(copyByHand(set->original(), model.connectionString(), tables, pair));
        };
        if (pair % 2 == 0)
            programRun(), handRun();
        else
            handRun(), programRun();
    }
    bool same = true;
    for (const std::vector<Result>* side : {&program, &hand})
        for (const Result& r : *side)
            for (const auto& [table, digest] : expected)
                if (r.digests.at(table) != digest) {
                    std::printf("CHECKSUM MISMATCH in %s: %s against %s\n", table.c_str(), r.digests.at(table).c_str(),
                                digest.c_str());
                    same = false;
                }
    const Result p = bench::median(program);
    const Result h = bench::median(hand);
    const bench::PairRatios ratio = bench::pairRatios(program, hand);
    std::printf("%d householders, %zu tables, %lld rows, file to server, %d pairs\n", set->model().spec().householders,
                tables.size(), p.rows, pairs);
    std::printf("  wuye --copy-set (copyAccountSet)  %8.3f s  %10.0f rows/s\n", p.seconds, double(p.rows) / p.seconds);
    std::printf("  the same rows by hand (libpq COPY) %7.3f s  %10.0f rows/s\n", h.seconds, double(h.rows) / h.seconds);
    std::printf("ratio %.2fx (%.2f-%.2f), median of %d pairs\n", ratio.median, ratio.lowest, ratio.highest,
                ratio.pairs);
    return same ? 0 : 1;
}
