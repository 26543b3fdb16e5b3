// The statements the list windows and the demo reports open by page read the
// rows a read in full reads, on the demo set with its one period of fee rows
// and again once the set holds the rows of earlier periods too (as every set
// does after its first closing), on a file and on a server.
#include "basedata/list_definitions.h"
#include "feeentry/fee_entry_variant.h"
#include "feeentry/fee_list_query.h"
#include "householders/householder_pick_query.h"
#include "householders/register_query.h"
#include "payments/list_scope.h"
#include "platform/db/query_only.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "reports/report_build.h"
#include "reports/report_state.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "support/demo_session_fixture.h"
#include "support/sorted_rows.h"
#include "support/written_test_plant.h"

using namespace Qt::StringLiterals;

namespace wy {
namespace {

class PagedStatements : public test::EngineDemoSessionTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EngineDemoSessionTest::SetUp());
        ASSERT_EQ(session::OpenAisConn(), "");
        ASSERT_EQ(session::loadAisSet(), "");
        period = int(session::GetAisSet(u"FCurrPeriod"_s).asInteger());
    }
    void TearDown() override
    {
        session::CloseAisConn();
        DemoSessionTest::TearDown();
    }

    QString rows(const QString& statement, const std::vector<text::Value>& values, db::CursorType cursor)
    {
        db::Recordset rs;
        const db::DbError error = db::openQuery(rs, db::Sql::asWritten(statement, db::Sql::Written::TestPlant{}),
                                                values, session::AisConn(), cursor);
        EXPECT_FALSE(error.isError()) << statement.toStdString() << ": " << error.description.toStdString();
        return error.isError() ? QString() : test::sortedRows(rs);
    }

    void readBothWays(const QString& statement, const std::vector<text::Value>& values = {})
    {
        SCOPED_TRACE(statement.toStdString());
        const QString forward = rows(statement, values, db::CursorType::ForwardOnly);
        EXPECT_EQ(rows(statement, values, db::CursorType::Keyset).toStdString(), forward.toStdString());
    }

    void readEveryStatement()
    {
        for (const db::Sql& order : {db::Sql(u"用户编号"), db::Sql(u"用户名称 DESC")}) {
            const db::SqlFragment statement = householders::registerStatement(period, {}, order);
            readBothWays(statement.text.text(), statement.values);
        }
        readBothWays(householders::pickStatement({}).text.text());
        for (const char* word :
             {"MM收费项目", "MM辅助收费项目", "MMHOUSETYPE", "MM单价项目", "MM区域", "MM楼座", "MM打印样式主体"}) {
            const auto list = basedata::listDefinition(QString::fromUtf8(word));
            ASSERT_TRUE(list) << word;
            readBothWays(basedata::listStatement(*list).text());
        }
        for (const feeentry::FeeEntryVariant* variant : {&feeentry::householderVariant(), &feeentry::buildingVariant()})
            for (const int shown : {period, -1}) {
                const db::SqlFragment statement = feeentry::feeListStatement(*variant, shown, {}, {});
                readBothWays(statement.text.text(), statement.values);
            }
        for (const bool dueOnly : {true, false}) {
            const db::SqlFragment statement =
                payments::listQuery(payments::ListScope{-1, dueOnly, period, {}}, u"用户编号");
            readBothWays(statement.text.text(), statement.values);
        }

        reports::ReportState state;
        state.period = period;
        db::Recordset ids;
        ASSERT_FALSE(
            ids.open(u"SELECT ID FROM OUTINI GROUP BY ID", session::AisConn(), db::CursorType::ForwardOnly).isError());
        int built = 0;
        for (; !ids.eof(); wy::db::nextRow(ids)) {
            state.repId = int(ids.value(0).asInteger());
            const reports::ReportBuild build = reports::buildReport(
                session::AisConn(), state.repId, state.buildContext(reports::ReportWindowVariant), u"0.00"_s);
            if (build.result != reports::QueryBuild::Result::Built)
                continue;
            ++built;
            readBothWays(build.query.statement.text.text(), build.query.statement.values);
        }
        EXPECT_GT(built, 10);
    }

    int period = 0;
};

TEST_P(PagedStatements, ListsAndReportsReadTheSameRowsByPageAsInFull)
{
    readEveryStatement();
    db::Connection plain{db::nativeSqlite()};
    ASSERT_FALSE(openSet(plain).isError());
    for (const int earlier : {period - 1, period - 2}) {
        // Quoted names, which both engines' own SQL keeps as written.
        for (const QString& step :
             {u"CREATE TEMP TABLE 上期 AS SELECT * FROM \"IC交费\" WHERE \"FPeriod\" = %1"_s.arg(period),
              u"UPDATE 上期 SET \"FPeriod\" = %1, 本期金额 = 本期金额 + 1"_s.arg(earlier),
              u"INSERT INTO \"IC交费\" SELECT * FROM 上期"_s, u"DROP TABLE 上期"_s}) {
            const db::DbError error = plain.execute(db::Sql::asWritten(step, db::Sql::Written::TestPlant{}));
            ASSERT_FALSE(error.isError()) << step.toStdString() << ": " << error.description.toStdString();
        }
    }
    readEveryStatement();
}

INSTANTIATE_TEST_SUITE_P(Engines, PagedStatements, ::testing::ValuesIn(test::BothEngines), test::engineCaseName);

} // namespace
} // namespace wy
