#pragma once
// A generated set on the test server of scripts/pg_test_server.sh (WY_TEST_PG):
// copied there once from its file as `wuye --copy-set` does, then every run
// on a database of its own that the server makes from that copy (CREATE
// DATABASE … TEMPLATE, so no run sees another's writes), reached over TCP at
// 127.0.0.1 as from another machine (WY_TEST_PG_TCP). Beside it, what the
// hand-written sides of the server benchmarks do through libpq: run a
// statement, and checksum every value a statement gives.
#include "accountsets/set_copy.h"
#include "generator/exit_on_error.h"
#include "generator/generated_set.h"
#include "generator/stored_checksum.h"
#include "platform/db/postgres/session_settings.h"
#include "support/server_database.h"

#include <QString>

#include <libpq-fe.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wy::bench {

using namespace Qt::StringLiterals;

using PgConnection = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using PgResult = std::unique_ptr<PGresult, decltype(&PQclear)>;

// The connection string reaching its database over TCP instead of the socket.
inline QString overTcp(const QString& connection)
{
    const QString tcp = qEnvironmentVariable("WY_TEST_PG_TCP");
    exitOnFailure(tcp.isEmpty() ? u"not set"_s : QString(), u"WY_TEST_PG_TCP (scripts/pg_test_server.sh)"_s);
    return connection + u' ' + tcp; // libpq takes a keyword's last value
}

inline PgConnection pgConnect(const QString& connection)
{
    PgConnection pg(PQconnectdb(connection.toUtf8().constData()), &PQfinish);
    if (PQstatus(pg.get()) != CONNECTION_OK)
        exitOnFailure(QString::fromUtf8(PQerrorMessage(pg.get())), u"connecting to the server"_s);
    // The program's own session settings, so that both sides plan and run alike.
    const PgResult set(PQexec(pg.get(), db::ServerSessionSettings), &PQclear);
    if (PQresultStatus(set.get()) != PGRES_COMMAND_OK)
        exitOnFailure(QString::fromUtf8(PQerrorMessage(pg.get())), u"setting the session up"_s);
    return pg;
}

// The statement's result, its values bound as texts.
inline PgResult pgRun(PGconn* pg, const char* sql, const std::vector<std::string>& values = {})
{
    std::vector<const char*> params;
    for (const std::string& v : values)
        params.push_back(v.c_str());
    return {PQexecParams(pg, sql, int(params.size()), nullptr, params.data(), nullptr, nullptr, 0), &PQclear};
}

inline bool pgOk(const PgResult& result)
{
    const ExecStatusType status = PQresultStatus(result.get());
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// The rows a write changes a round trip, as the program's writes over many
// rows send them (pipelined).
constexpr std::size_t PipelinedRows = 256;

// Runs the prepared statement once for each row of values, all of them in one
// round trip (libpq's pipeline), as the program runs a write over many rows;
// adds the rows each changed to changed. False when one failed, which is told.
inline bool pgRunEachPrepared(PGconn* pg, const char* statement, const std::vector<std::vector<std::string>>& rows,
                              long long& changed)
{
    if (rows.empty())
        return true;
    bool ok = PQenterPipelineMode(pg) == 1;
    for (const std::vector<std::string>& values : rows) {
        std::vector<const char*> params;
        for (const std::string& v : values)
            params.push_back(v.c_str());
        ok = ok && PQsendQueryPrepared(pg, statement, int(params.size()), params.data(), nullptr, nullptr, 0) == 1;
    }
    ok = ok && PQpipelineSync(pg) == 1;
    for (std::size_t i = 0; ok && i < rows.size(); ++i) {
        const PgResult result(PQgetResult(pg), &PQclear);
        ok = pgOk(result);
        changed += ok ? std::atoll(PQcmdTuples(result.get())) : 0;
        while (PGresult* end = PQgetResult(pg)) // the null after each result
            PQclear(end);
    }
    for (PGresult* rest; (rest = PQgetResult(pg)) != nullptr;) // the sync, or what a failure left
        if (PQresultStatus(rest) == PGRES_PIPELINE_SYNC) {
            PQclear(rest);
            break;
        } else {
            PQclear(rest);
        }
    PQexitPipelineMode(pg);
    if (!ok)
        std::fprintf(stderr, "%s\n%s", statement, PQerrorMessage(pg));
    return ok;
}

// Runs the statements in turn until one fails, which is told; false then.
inline bool pgRunAll(PGconn* pg, const std::vector<std::string>& statements)
{
    for (const std::string& sql : statements) {
        if (!pgOk(pgRun(pg, sql.c_str()))) {
            std::fprintf(stderr, "%s\n%s", sql.c_str(), PQerrorMessage(pg));
            return false;
        }
    }
    return true;
}

// The trail's triggers of the fee rows disabled on the set at connection:
// the same work without the trail, to time what the trail costs.
inline bool disableFeeRowsTrail(const QString& connection)
{
    std::vector<std::string> disabled;
    for (const char* table : {"IC交费", "IC分摊费用"})
        for (const char* operation : {"新增", "修改", "删除"})
            disabled.push_back(std::string("ALTER TABLE \"") + table + "\" DISABLE TRIGGER \"" + table + "_审计"
                               + operation + "\"");
    return pgRunAll(pgConnect(connection).get(), disabled);
}

// Adds every value of the result but the fee rows' change stamp (see
// isChangeStamp), each by its text, row by row.
inline void addRows(StoredChecksum& sum, const PGresult* rows)
{
    for (int r = 0; r < PQntuples(rows); ++r) {
        for (int c = 0; c < PQnfields(rows); ++c) {
            if (std::string_view(PQfname(rows, c)) == "FStamp")
                continue;
            if (PQgetisnull(rows, r, c))
                sum.null();
            else
                sum.text({PQgetvalue(rows, r, c), std::size_t(PQgetlength(rows, r, c))});
        }
        sum.endRow();
    }
}

// Every value the statements give, in their order; ok false when one failed.
inline std::uint64_t pgChecksum(const QString& connection, const std::vector<std::string>& statements, bool& ok)
{
    const PgConnection pg = pgConnect(connection);
    StoredChecksum sum;
    ok = true;
    for (const std::string& sql : statements) {
        const PgResult rows = pgRun(pg.get(), sql.c_str());
        ok = ok && pgOk(rows);
        if (!pgOk(rows))
            std::fprintf(stderr, "%s: %s", sql.c_str(), PQerrorMessage(pg.get()));
        addRows(sum, rows.get());
    }
    return sum.value();
}

class ServerSet {
public:
    // The set of the file, copied to the test server; a failure stops the benchmark.
    explicit ServerSet(const QString& file)
        : server_(qEnvironmentVariable("WY_TEST_PG")),
          copied_(std::make_unique<test::ServerDatabase>(server_, u"wy_bench_set"_s))
    {
        exitOnFailure(server_.isEmpty() ? u"not set"_s : QString(), u"WY_TEST_PG (scripts/pg_test_server.sh)"_s);
        exitOnFailure(copied_->failure(), u"the set's database"_s);
        const accountsets::SetCopyResult copy = accountsets::copyAccountSet(
            accountsets::SetPlace::file(file), accountsets::SetPlace::server(copied_->connectionString()));
        exitOnFailure(copy.failure.english, u"copying the set to the server"_s);
    }

    // A database of one run's own holding the set as copied, dropped with the object.
    std::unique_ptr<test::ServerDatabase> fresh() const
    {
        auto database = std::make_unique<test::ServerDatabase>(server_, u"wy_bench_run"_s, copied_->name());
        exitOnFailure(database->failure(), u"a fresh copy of the set on the server"_s);
        // The copy's files reach the disk now, not while a side is timed.
        ::sync();
        return database;
    }

    // The server's maintenance database over TCP: what a session's server login names.
    QString login() const { return overTcp(server_); }

private:
    QString server_;
    std::unique_ptr<test::ServerDatabase> copied_;
};

// The set where one run works on it afresh: on the server, a database of its
// own that database holds (reached over TCP); otherwise the file's working
// copy, made again. Empty when the copy could not be made.
inline QString freshPlace(const GeneratedSet& set, const ServerSet* server,
                          std::unique_ptr<test::ServerDatabase>& database)
{
    if (!server)
        return set.fresh() ? set.copy() : QString();
    database = server->fresh();
    return overTcp(database->connectionString());
}

} // namespace wy::bench
