// A server list's reader ahead has its statement on rows by key planned as it
// opens, once for every page of keys, so that no screen's read pays for a
// plan; its other work, whose values are a list's filter, is planned for
// those values as ever. The pages the list reads on its own connection (the
// reader yet opening) are planned once too, the connection's other
// statements for their values.
#include "db_test_support.h"
#include "platform/db/connection.h"
#include "platform/db/connection_access.h"
#include "platform/db/engine/key_order.h"
#include "platform/db/engine/row_store.h"
#include "platform/db/engine/rows_by_key.h"
#include "platform/db/recordset.h"
#include "test_database.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

using test::TestEngine;

constexpr int PlanRows = 300;
constexpr std::size_t PlanBatch = 64;
constexpr std::chrono::minutes PlanWait{2}; // a bound for a hung reader, not a timing

// How the reader's statements stand when asked, on the reader itself.
struct Plans {
    long long generic = -1;
    long long custom = -1;
    std::string mode; // the session's, for other work
};

// rows: the alias of the derived rows the statement on rows by key reads.
DbError readPlans(ConnectionCore& reader, Plans& plans, const std::string& rows = "probe")
{
    StatementHandle st;
    // The pattern split, so that it does not match this statement itself.
    if (DbError error = reader.prepare("SELECT generic_plans, custom_plans, current_setting('plan_cache_mode') "
                                       "FROM pg_prepared_statements WHERE statement LIKE '%AS "
                                           + rows + "' || '_rows WHERE%'",
                                       st);
        error.isError())
        return error;
    if (st->step() != EngineStatement::Step::Row)
        return st->failure();
    plans.generic = st->cell(0).integer;
    plans.custom = st->cell(1).integer;
    plans.mode.assign(st->cell(2).bytes, static_cast<std::size_t>(st->cell(2).size));
    st->reset();
    return {};
}

// A table of PlanRows rows on the test server, and a connection to it.
class ReadAheadPlan : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(database.failure(), u""_s);
        ASSERT_OK(database.createIdTable(PlanRows));
        ASSERT_OK(database.open(conn));
    }

    test::TestDatabase database{TestEngine::Postgres};
    Connection conn;
};

TEST_F(ReadAheadPlan, TheReadsByKeyArePlannedOnceAsTheReaderOpens)
{
    const std::string sql = "SELECT * FROM (SELECT id, s, id AS \"" + hiddenKeyName(0)
        + "\" FROM t) AS probe_rows WHERE " + keysAmongParameters(1, 1, false, int(PlanBatch));
    RowsByKeyApart reader(ConnectionAccess::core(conn)->readerOpener(), sql, {}, {1, 1, PlanBatch}, 2, [] {});

    const auto planned = [&reader] {
        Plans plans;
        RowsByKeyApart::Ask ask;
        ask.work = [&plans](ConnectionCore& on) { return readPlans(on, plans); };
        const std::uint64_t number = reader.ask(std::move(ask));
        EXPECT_TRUE(reader.await(number, PlanWait));
        for (const RowsByKeyApart::Read& read : reader.take())
            EXPECT_OK(read.error);
        return plans;
    };
    // Rows 1..70 asked for one page at a time, seven times: more than the
    // server's five runs planned afresh.
    const auto readPages = [&reader] {
        for (int page = 0; page < 7; ++page) {
            RowsByKeyApart::Ask ask;
            RowEncoder key;
            for (std::uint32_t row = 0; row < 10; ++row) {
                key.clear();
                key.addInteger(page * 10 + row + 1);
                ask.rows.push_back(row);
                ask.keyAt.push_back(ask.keys.size());
                ask.keys.insert(ask.keys.end(), key.bytes().begin(), key.bytes().end());
            }
            const std::uint64_t number = reader.ask(std::move(ask));
            ASSERT_TRUE(reader.await(number, PlanWait));
            for (const RowsByKeyApart::Read& read : reader.take()) {
                ASSERT_OK(read.error);
                for (const auto& [at, size] : read.cells)
                    EXPECT_GT(size, 0u) << "a row asked for was not read";
            }
        }
    };

    struct Stage {
        const char* name;
        bool pagesRead;
        long long generic; // runs of the one plan: the opening's, then each page's
    };
    const Stage stages[] = {
        {"opened", false, 1},
        {"seven pages read", true, 8},
    };
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.name);
        if (stage.pagesRead)
            readPages();
        const Plans plans = planned();
        EXPECT_EQ(plans.generic, stage.generic);
        EXPECT_EQ(plans.custom, 0) << "a read by key was planned for its own keys";
        EXPECT_EQ(plans.mode, "auto") << "the reader's other work was planned once for all values";
    }
}

TEST_F(ReadAheadPlan, TheListsOwnPagesByKeyArePlannedOnce)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT id, s FROM t ORDER BY id", conn, CursorType::Keyset, LockType::ReadOnly));
    // No reader ahead asked for: every page is read on the list's connection, the first at open.
    ASSERT_EQ(rs.recordCount(), PlanRows);
    for (int row = 0; row < PlanRows; row += int(PlanBatch))
        EXPECT_EQ(rs.valueAt(row, 0).asInteger(), row + 1);

    Plans plans;
    ASSERT_OK(readPlans(*ConnectionAccess::core(conn), plans, "wy"));
    EXPECT_EQ(plans.generic, (PlanRows + long(PlanBatch) - 1) / long(PlanBatch)) << "one run a page";
    EXPECT_EQ(plans.custom, 0) << "a page was planned for its own keys";
    EXPECT_EQ(plans.mode, "auto") << "the connection's other statements were planned once for all values";
}

} // namespace
} // namespace wy::db
