// The reports of the demo set as the menus and the navigation screen offer them.
#include "demo_reports_fixture.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "platform/text/currency.h"
#include "platform/text/value.h"
#include "session/report_definitions.h"
#include "support/first_value.h"
#include "support/written_test_plant.h"

#include <QProcess>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace wy::reports {
namespace {

// Adds a reader of whole columns to the shared demo fixture. TEST_F builds its fixture without
// arguments, so the default engine puts those tests on SQLite, while the tests of
// DemoReportsOnEngines get their engine as a test parameter.
class DemoReports : public testing::DemoReportsTest {
protected:
    explicit DemoReports(db::test::TestEngine engine = db::test::TestEngine::Sqlite) : DemoReportsTest(engine) {}

    // Reads one field of all rows into a single comma-separated text, so two recordsets can be
    // compared in content and order with one check. It rewinds first and leaves the recordset at
    // its end, so it can be called again after a requery. No rows give an empty text.
    QString column(db::Recordset& rows, int index)
    {
        QStringList values;
        for (wy::db::firstRow(rows); !rows.eof(); wy::db::nextRow(rows))
            values << rows.value(index).toText();
        return values.join(u',');
    }
};

// The reports' rows and totals on a file and on a server.
using DemoReportsOnEngines = test::OnEngines<DemoReports>;

// Each listed report must build, show at least one row and fill the totals its columns ask for.
// The payment follows the calculation because the list includes 402, which shows paid bills and
// would be empty without one.
TEST_F(DemoReports, EveryReportOfTheMenusAndTheNavigationShowsRowsAndTotals)
{
    // A fatal failure inside a helper leaves the helper alone, so the macro is needed to end the
    // test here as well.
    ASSERT_NO_FATAL_FAILURE(calculate());
    ASSERT_NO_FATAL_FAILURE(payOneHouseholder());
    for (int id : {316, 323, 400, 401, 402, 403, 410, 411, 412, 413, 414, 415, 416, 417, 110, 120, 121}) {
        ReportBuild build = run(id);
        ASSERT_EQ(build.result, QueryBuild::Result::Built) << id << ": " << build.message.toStdString();
        EXPECT_GT(build.rows->recordCount(), 0) << id << ": " << build.query.statement.text.text().toStdString();
        // The columns decide whether totals are due. The check below works both ways: a report
        // without a totalled column must not claim to have made totals.
        const bool totalled = std::any_of(build.query.columns.begin(), build.query.columns.end(),
                                          [](const ReportColumn& c) { return c.totalled; });
        EXPECT_EQ(build.totals.made, totalled) << id;
        // The texts of the totals run parallel to the query's columns, so one index serves both.
        // Columns that are not totalled are passed over, since their text may be empty.
        for (std::size_t c = 0; c < build.query.columns.size(); ++c) {
            if (build.query.columns[c].totalled) {
                EXPECT_FALSE(build.totals.texts[c].isEmpty()) << id << " column " << c;
            }
        }
    }
}

// Each report does what its title says, row for row as hand-written SQL gives
// it, with some householders paid in full: 欠费用户明细表 lists only the unpaid
// rows, the summaries one line per area or building with its sums.
TEST_P(DemoReportsOnEngines, TheReportsShowWhatTheirTitlesSay)
{
    // The bills have to be calculated before some are marked paid below, as both the report and
    // the hand-written SQL read the resulting amounts.
    ASSERT_NO_FATAL_FAILURE(calculate());
    db::Connection& connection = session::AisConn();
    const QString period = QString::number(state.period);
    // Pays the three lowest 用户编号 of the period. The count of 3 returns in the check on 401 below,
    // so the two must change together. The 1.5 puts something other than zero into the 滞纳金 sums of
    // 121 and 403.
    ASSERT_FALSE(
        connection
            .execute(db::Sql::asWritten(u"UPDATE IC交费 SET FFlag = 'Y', 滞纳金 = 1.5 WHERE FPeriod = "_s + period
                                            + " AND 用户编号 IN (SELECT TOP 3 用户编号 FROM IC交费 ORDER BY 用户编号)",
                                        db::Sql::Written::TestPlant{}))
            .isError());
    // Wraps a field for the summaries, so 本期金额 becomes Format(SUM(本期金额),'0.00'). The fields are
    // compared as texts further down, so the expected sums need the two decimals the report shows.
    const auto money = [](const char* field) { return u"Format(SUM(%1),'0.00')"_s.arg(QString::fromUtf8(field)); };
    struct Case {
        int id;
        QString handSql;
    };
    // Every query ends in an ORDER BY on the order the report is expected to have. Rows are
    // compared pair by pair, so the same rows in another order would fail.
    for (const Case& c : std::vector<Case>{
             {401,
              "SELECT 用户编号, 用户名称, 区域名称, 楼座名称, 期间, Format(应缴金额,'0.00'), "
              "Format(期末结余,'0.00'), 联系电话 FROM 交费 WHERE 缴纳否 <> 'Y' AND 应缴金额 <> 0 ORDER BY 用户编号"},
             {121,
              "SELECT 区域名称, " + money("本期金额") + ", " + money("滞纳金") + ", " + money("应缴金额") + ", "
                  + money("实缴金额") + " FROM 交费 GROUP BY 区域名称 ORDER BY 区域名称"},
             {403,
              "SELECT 区域名称, 楼座名称, " + money("本期金额") + ", " + money("滞纳金") + ", " + money("应缴金额")
                  + ", " + money("实缴金额") + ", " + money("期末结余")
                  + " FROM 交费 GROUP BY 区域名称, 楼座名称 ORDER BY 区域名称, 楼座名称"},
         }) {
        ReportBuild build = run(c.id);
        ASSERT_EQ(build.result, QueryBuild::Result::Built) << c.id << ": " << build.message.toStdString();
        db::Recordset expected;
        ASSERT_FALSE(
            expected.open(wy::db::Sql::asWritten(c.handSql, wy::db::Sql::Written::TestPlant{}), connection).isError())
            << c.handSql.toStdString();
        // Checked fatally before the loop, which takes its field indexes from the expected
        // recordset and uses them on the report's rows too.
        ASSERT_EQ(build.rows->fieldCount(), expected.fieldCount()) << c.id;
        long count = 0;
        // Both recordsets are walked in step, with the expected one ruling the loop. A report that
        // is too short fails on the check inside, one that is too long on the check after the
        // loop.
        for (wy::db::firstRow(expected), wy::db::firstRow(*build.rows); !expected.eof(); wy::db::nextRow(expected)) {
            ASSERT_FALSE(build.rows->eof()) << c.id << ": fewer rows than the hand-written SQL";
            for (int f = 0; f < expected.fieldCount(); ++f)
                EXPECT_EQ(build.rows->value(f).toText(), expected.value(f).toText())
                    << c.id << " row " << count << " field " << f;
            // The loop header advances the expected rows alone, so the report's rows are moved on
            // here, after their fields were compared.
            wy::db::nextRow(*build.rows);
            ++count;
        }
        EXPECT_TRUE(build.rows->eof()) << c.id << ": more rows than the hand-written SQL";
        // Guards against an empty comparison: two recordsets without rows would have passed
        // everything above.
        EXPECT_GT(count, 1) << c.id;
        // For 401 the row count must be exactly three short, which holds as long as each row not
        // paid above owes an amount other than zero. For the summaries it is enough that rows were
        // merged: five lines, for example, need more than twenty rows behind them.
        const long householders = test::firstValue(connection, "SELECT COUNT(*) FROM 交费").toLong();
        if (c.id == 401)
            EXPECT_EQ(count, householders - 3) << "the paid householders are left out";
        else
            EXPECT_LT(count * 4, householders) << c.id << " groups its rows";
    }
}

// After a period-end closing the new period's rows owe nothing yet:
// 欠费用户明细表 lists the rows that owe money of every period, the unpaid rows
// of the closed period, not the window's period at 0.00.
TEST_P(DemoReportsOnEngines, TheArrearsListShowsTheRowsOwingMoneyOfEveryPeriod)
{
    // Gives the closed period amounts that are owed; without them the arrears list would have
    // nothing to show.
    ASSERT_NO_FATAL_FAILURE(calculate());
    db::Connection& connection = session::AisConn();
    const QString closed = QString::number(state.period);
    // Three householders are paid in the closed period, so the list has rows of that period to
    // leave out too.
    ASSERT_FALSE(
        connection
            .execute(db::Sql::asWritten(u"UPDATE IC交费 SET FFlag = 'Y' WHERE FPeriod = "_s + closed
                                            + " AND 用户编号 IN (SELECT TOP 3 用户编号 FROM IC交费 ORDER BY 用户编号)",
                                        db::Sql::Written::TestPlant{}))
            .isError());
    // Copies each row of the closed period into the following one with all amounts at 0 and an
    // empty flag. Such rows count as unpaid but owe nothing, so a list that tested the flag alone
    // would wrongly include them.
    ASSERT_FALSE(connection
                     .execute(db::Sql::asWritten(
                         u"INSERT INTO IC交费 (FPeriod, 用户编号, 期初结余, 本期金额, 滞纳金, 应缴金额, 实缴金额, "
                         "期末结余, FFlag) SELECT FPeriod + 1, 用户编号, 0, 0, 0, 0, 0, 0, '' FROM IC交费 "
                         "WHERE FPeriod = "_s
                             + closed,
                         db::Sql::Written::TestPlant{}))
                     .isError());
    // Moves the window on to the new period before the report is built. A report tied to the
    // window's period would now find just the rows at zero and come out empty.
    state.period += 1;
    ReportBuild build = run(401);
    ASSERT_EQ(build.result, QueryBuild::Result::Built) << build.message.toStdString();
    // Each entry joins 用户编号 from field 0 with 期间 from field 4, so a row of the right householder
    // but the wrong period makes the lists differ.
    QStringList listed;
    for (wy::db::firstRow(*build.rows); !build.rows->eof(); wy::db::nextRow(*build.rows))
        listed << build.rows->value(0).toText() + u'/' + build.rows->value(4).toText();
    // The expected rows are asked for by the closed period explicitly, while the report has to
    // arrive at them without being told that period.
    db::Recordset owing;
    ASSERT_FALSE(owing
                     .open(wy::db::Sql::asWritten(u"SELECT 用户编号, 期间 FROM 交费 WHERE 期间 = "_s + closed
                                                      + " AND 缴纳否 <> 'Y' AND 应缴金额 <> 0 ORDER BY 用户编号",
                                                  wy::db::Sql::Written::TestPlant{}),
                           connection)
                     .isError());
    QStringList expected;
    for (wy::db::firstRow(owing); !owing.eof(); wy::db::nextRow(owing))
        expected << owing.value(0).toText() + u'/' + owing.value(1).toText();
    // With fewer than two rows owing, the comparison below would say little about the rows or
    // their order.
    EXPECT_GT(expected.size(), 1);
    EXPECT_EQ(listed, expected);
}

// The collection summary lists the bills paid in the period, in their
// numbers' order, and totals the money taken in it: arrears of an earlier
// period paid now included, a row paid in an earlier period and what the
// unpaid rows are due left out.
TEST_F(DemoReports, TheCollectionSummaryCountsTheMoneyTakenInThePeriod)
{
    // This test writes the amounts it needs itself and does without the calculation. The paid sums
    // are chosen so that each bill can be told from the others in the total.
    db::Connection& connection = session::AisConn();
    const QString period = QString::number(state.period);
    const QString earlier = QString::number(state.period - 1);
    // Takes the four lowest 用户编号 of the period. Three of them pay now, and the fourth stands for a
    // householder who paid in the earlier period.
    db::Recordset first;
    ASSERT_FALSE(first
                     .open(wy::db::Sql::asWritten(u"SELECT TOP 4 用户编号 FROM IC交费 WHERE FPeriod = "_s + period
                                                      + " ORDER BY 用户编号",
                                                  wy::db::Sql::Written::TestPlant{}),
                           connection)
                     .isError());
    QStringList codes;
    for (; !first.eof(); wy::db::nextRow(first))
        codes << first.value(0).toText();
    ASSERT_EQ(codes.size(), 4);
    // Marks one row as paid. feePeriod picks the row the money is owed for, and paidIn says when
    // it was taken. Both places of %1 receive the bill number, so bill 6 is paid with 106 and a
    // wrong row shows up in the sum.
    const auto pay = [&](const QString& code, const QString& feePeriod, const QString& paidIn, int bill) {
        ASSERT_FALSE(
            connection
                .execute(db::Sql::asWritten(
                    u"UPDATE IC交费 SET FFlag = 'Y', 单据编号 = %1, 实缴金额 = 100 + %1, 缴纳期间 = "_s.arg(bill)
                        + paidIn + " WHERE FPeriod = " + feePeriod + " AND 用户编号 = '" + code + "'",
                    db::Sql::Written::TestPlant{}))
                .isError());
    };
    // An earlier period's rows: the first householder's left unpaid until now, the fourth's paid then.
    for (const QString& code : {codes[0], codes[3]})
        ASSERT_FALSE(connection
                         .execute(db::Sql::asWritten(
                             u"INSERT INTO IC交费 (FPeriod, 用户编号, 本期金额, 应缴金额, 实缴金额) VALUES ("_s
                                 + earlier + ", '" + code + "', 270.22, 270.22, 270.22)",
                             db::Sql::Written::TestPlant{}))
                         .isError());
    // Bill 5 was both owed and paid in the earlier period. Neither its line nor its 105 may appear
    // in the report.
    pay(codes[3], earlier, earlier, 5);
    pay(codes[0], earlier, period, 6); // arrears paid now, on the same bill as his current row
    // Gives bills 7, 8 and 9 to the first three householders. The current row of the fourth stays
    // unpaid and is among those set to 50 below.
    for (int i = 0; i < 3; ++i)
        pay(codes[i], period, period, 7 + i);
    // The calculation leaves the amount to pay in 实缴金额 of the unpaid rows, which the summary leaves out.
    ASSERT_FALSE(connection.execute(u"UPDATE IC交费 SET 实缴金额 = 50 WHERE FFlag IS NULL OR FFlag <> 'Y'").isError());

    ReportBuild build = run(402);
    ASSERT_EQ(build.result, QueryBuild::Result::Built) << build.message.toStdString();
    // The checks below read fields and totals by number, so the positions of the two columns are
    // pinned by name first.
    ASSERT_EQ(build.query.columns[0].name, u"单据编号"_s);
    ASSERT_EQ(build.query.columns[5].name, u"实缴金额"_s);
    // Each entry holds bill number, householder and the period the fee belongs to, which tells the
    // first householder's arrears from his current row.
    QStringList listed;
    for (wy::db::firstRow(*build.rows); !build.rows->eof(); wy::db::nextRow(*build.rows))
        listed << build.rows->value(0).toText() + u' ' + build.rows->value(1).toText() + u' '
                + build.rows->value(3).toText();
    // The arrears on bill 6 come first and the order follows the bill numbers. The fourth
    // householder is absent altogether.
    EXPECT_EQ(listed,
              (QStringList{u"6 "_s + codes[0] + u' ' + earlier, u"7 "_s + codes[0] + u' ' + period,
                           u"8 "_s + codes[1] + u' ' + period, u"9 "_s + codes[2] + u' ' + period}));
    ASSERT_TRUE(build.totals.made);
    // The expected sum is taken from the table by the period of payment, independently of the
    // report.
    const QString taken =
        test::firstValue(connection, u"SELECT SUM(实缴金额) FROM IC交费 WHERE 缴纳期间 = "_s + period);
    // First makes sure the hand-written query itself is right: the four bills add up to 430,
    // without the 105 of bill 5 and without the 50 of the unpaid rows.
    EXPECT_EQ(text::Currency::parse(taken), text::Currency::fromInteger(106 + 107 + 108 + 109));
    // Compared as amounts, since one text comes formatted from the report and the other plain from
    // SQL. The check before has shown that the expected text is readable, so two unreadable texts
    // cannot pass as equal.
    EXPECT_EQ(text::Currency::parse(build.totals.texts[5]), text::Currency::parse(taken))
        << build.totals.texts[5].toStdString();
}

// A total over a grouped report has to apply the group rule as well. Adding up the rows underneath
// would count householders the report does not show.
TEST_F(DemoReports, TotalsCountExactlyTheGroupsTheReportShows)
{
    // 412 keeps the householders whose floor area adds up to more than 120.
    ReportBuild build = run(412);
    ASSERT_EQ(build.result, QueryBuild::Result::Built) << build.message.toStdString();
    double shown = 0;
    // There is no rewind here: the loop relies on the rows standing on the first one after the
    // build.
    for (; !build.rows->eof(); wy::db::nextRow(*build.rows)) {
        // The rule is a strict comparison, so a group of exactly 120 would be an error here.
        EXPECT_GT(build.rows->value(2).asDouble(), 120);
        shown += build.rows->value(2).asDouble();
    }
    // The two sums may add their doubles in a different order, hence the small tolerance in place
    // of equality.
    EXPECT_NEAR(build.totals.texts[2].toDouble(), shown, 1e-6);
    // The first column has no sum of its own and carries the label of the totals line.
    EXPECT_EQ(build.totals.texts[0], "合计");
    // Shows that the rule really left something out. If all groups passed it, a total that ignored
    // the rule would look right too.
    const double all = test::firstValue(session::AisConn(), "SELECT SUM(建筑面积) FROM 交费").toDouble();
    EXPECT_LT(shown, all) << "groups left out by the rule are not counted";
}

// A definition written under 1003 must run like a stored one while OUTINI gets no row with an ID
// above 1000. Deleting it must leave the definition it was copied from in place.
TEST_F(DemoReports, WorkingCopiesStayInThisProgram)
{
    db::Connection& connection = session::AisConn();
    session::ReportRows rows;
    ASSERT_FALSE(session::readReportDefinition(connection, 400, rows).isError());
    // One more condition, holding the lowest 用户编号, is added to the rows of 400. It makes the copy
    // behave differently from its source, so the row count below tells which of the two ran.
    session::ReportRow own;
    own.node = u"条件"_s;
    own.fieldName = u"用户编号"_s;
    own.symbol = u"="_s;
    own.example = test::firstValue(connection, "SELECT MIN(用户编号) FROM 交费");
    rows.push_back(own);
    ASSERT_FALSE(session::writeReportDefinition(connection, 1003, rows).isError());
    EXPECT_EQ(test::firstValue(connection, "SELECT COUNT(*) FROM OUTINI WHERE ID > 1000"), "0");

    ReportBuild build = run(1003);
    ASSERT_EQ(build.result, QueryBuild::Result::Built) << build.message.toStdString();
    // The added condition leaves a single householder. More rows would mean that the condition did
    // not reach the query.
    EXPECT_EQ(build.rows->recordCount(), 1);

    // After the deletion the ID has no definition left, and running it reports that there is
    // nothing to run instead of falling back to 400.
    ASSERT_FALSE(session::deleteReportDefinition(connection, 1003).isError());
    EXPECT_EQ(run(1003).result, QueryBuild::Result::NothingToRun);
    EXPECT_NE(test::firstValue(connection, "SELECT COUNT(*) FROM OUTINI WHERE ID = 400"), "0");
}

// Condition values travel bound, whatever they hold: the report's rows, read
// by page, its totals and a requery see exactly the rows the values name.
TEST_P(DemoReportsOnEngines, ConditionValuesSelectExactlyTheirRowsWhateverTheyHold)
{
    db::Connection& connection = session::AisConn();
    const QString householder = test::firstValue(connection, "SELECT MIN(用户编号) FROM 交费");
    // A quote, a question mark and two dashes would end the text, pass for a parameter or start a
    // comment if the value were pasted into the statement.
    const QString odd = u"O'Brien ? -- 1"_s;
    // The name is written to MM用户 and later looked up through 交费. The doubled quote is how SQL
    // writes the single one in the value above.
    const db::DbError renamed = connection.execute(
        db::Sql::asWritten(u"UPDATE MM用户 SET 用户名称 = 'O''Brien ? -- 1' WHERE 用户编号 = '"_s + householder + u'\'',
                           db::Sql::Written::TestPlant{}));
    ASSERT_FALSE(renamed.isError()) << renamed.description.toStdString();
    // The smallest floor area of the period. A condition asking for more than this drops the
    // smallest and keeps the others, so it selects some rows but not all.
    const QString least =
        test::firstValue(connection, u"SELECT MIN(建筑面积) FROM 交费 WHERE 期间 = "_s + QString::number(state.period));
    // Rows with an earlier date than the latest are asked for below. The value is cut to ten
    // characters there, the length of a date written yyyy-mm-dd.
    const QString latestOpening =
        test::firstValue(connection, "SELECT MAX(立户日期) FROM 交费 WHERE 立户日期 IS NOT NULL");
    // Builds a condition row as a definition stores it: field, comparison, value and the
    // connective to the row after it.
    const auto condition = [](const char* field, const char* op, const QString& value) {
        session::ReportRow row;
        row.node = u"条件"_s;
        row.fieldName = QString::fromUtf8(field);
        row.symbol = QString::fromUtf8(op);
        row.example = value;
        row.logic = u"AND"_s;
        return row;
    };
    // Pairs the conditions given to the report with the same selection as plain SQL. The second
    // case has two values of different types, so binding them in the wrong order would change the
    // rows.
    const struct {
        std::vector<session::ReportRow> conditions;
        QString where; // the same rows, written by hand
    } cases[] = {
        {{condition("用户名称", "=", odd)}, "用户名称 = 'O''Brien ? -- 1'"},
        {{condition("用户名称", "<>", odd), condition("建筑面积", ">", least)},
         "用户名称 <> 'O''Brien ? -- 1' AND 建筑面积 > " + least},
        {{condition("立户日期", "<", latestOpening.left(10))}, "立户日期 < '" + latestOpening.left(10) + u'\''},
    };
    session::ReportRows base;
    ASSERT_FALSE(session::readReportDefinition(connection, 400, base).isError());
    for (const auto& c : cases) {
        // Starts from a fresh copy of the rows of 400, so that the conditions of one case do not
        // carry over to the next.
        session::ReportRows rows = base;
        rows.insert(rows.end(), c.conditions.begin(), c.conditions.end());
        // Counts on each write replacing what the case before left under 1003. If rows piled up,
        // the first two cases would ask for the name to be both equal and unequal, and nothing
        // would be found.
        ASSERT_FALSE(session::writeReportDefinition(connection, 1003, rows).isError());
        ReportBuild build = run(1003);
        ASSERT_EQ(build.result, QueryBuild::Result::Built) << build.message.toStdString();
        // The hand-written side has to name the window's period itself. The same clause serves the
        // list of householders and the sum.
        const QString where = u" FROM 交费 WHERE 期间 = "_s + QString::number(state.period) + " AND " + c.where;
        db::Recordset expected;
        const db::DbError listed =
            expected.open(wy::db::Sql::asWritten(u"SELECT 用户编号"_s + where + " ORDER BY 用户编号",
                                                 wy::db::Sql::Written::TestPlant{}),
                          connection);
        ASSERT_FALSE(listed.isError()) << where.toStdString() << ": " << listed.description.toStdString();
        const QString householders = column(expected, 0);
        // Two empty lists would agree, so a case that selects nothing fails here.
        ASSERT_FALSE(householders.isEmpty()) << c.where.toStdString();
        EXPECT_EQ(column(*build.rows, 0), householders) << c.where.toStdString();
        // Field 4 is the 本期金额 column. Its total must rest on the same conditions as the rows,
        // whatever way it is computed.
        EXPECT_DOUBLE_EQ(build.totals.texts[4].toDouble(),
                         test::firstValue(connection, u"SELECT SUM(本期金额)"_s + where).toDouble())
            << c.where.toStdString();
        // Runs the query again on the same recordset, which needs the bound values a second time.
        // A lost or changed value would show as a different list.
        ASSERT_FALSE(build.rows->requery().isError());
        EXPECT_EQ(column(*build.rows, 0), householders) << "requery " << c.where.toStdString();
    }
    ASSERT_FALSE(session::deleteReportDefinition(connection, 1003).isError());
}

// A report read by page totals its money in a pass of its own over the plain
// amounts: the total is still the sum of the amounts as the rows show them,
// rounded half away from zero to the money decimals, whatever is stored.
TEST_P(DemoReportsOnEngines, MoneyTotalsAddTheAmountsAsTheRowsShowThem)
{
    db::Connection& connection = session::AisConn();
    // A large amount as the set keeps it: a file under 100,000,000,000, a server far beyond.
    const char* const large = GetParam() == db::test::TestEngine::Postgres ? "1000000000000.5" : "99999999999.5";
    // Most amounts sit on or beside a rounding edge. At two decimals 0.125 and 0.005 show as 0.13
    // and 0.01, together 0.14, while rounding their sum gives 0.13. The negative ones check that
    // halves move away from zero, and NULL must add nothing.
    const char* const stored[] = {"0.125", "-0.125", "0.005",        "1.00495", "-2.675", "0.0049999",
                                  "2.5",   "NULL",   "12345678.915", large,     "-0.004", "7"};
    db::Recordset householders;
    ASSERT_FALSE(householders
                     .open(wy::db::Sql::asWritten(u"SELECT 用户编号 FROM IC交费 WHERE FPeriod = "_s
                                                      + QString::number(state.period) + " ORDER BY 用户编号",
                                                  wy::db::Sql::Written::TestPlant{}),
                           connection)
                     .isError());
    // Ends up as the 用户编号 that received the final amount. As the householders come in ascending
    // order, it serves as the upper limit of the report's condition.
    QString last;
    for (const char* amount : stored) {
        ASSERT_FALSE(householders.eof()) << "the demo's period has too few householders";
        last = householders.value(0).toText();
        const db::DbError written = connection.execute(
            db::Sql::asWritten(u"UPDATE IC交费 SET 本期金额 = "_s + QString::fromLatin1(amount) + " WHERE FPeriod = "
                                   + QString::number(state.period) + " AND 用户编号 = '" + last + "'",
                               db::Sql::Written::TestPlant{}));
        ASSERT_FALSE(written.isError()) << written.description.toStdString();
        EXPECT_FALSE(householders.moveNext().isError());
    }
    // The definition is put together by hand with two output columns: 用户编号, which sets the order,
    // and 本期金额, which is totalled. The table's row goes in front of them and the condition behind.
    session::ReportRows definition;
    for (const char* field : {"用户编号", "本期金额"}) {
        session::ReportRow row;
        row.node = u"输出"_s;
        row.fieldName = row.example = QString::fromUtf8(field);
        row.logic = u"Yes"_s;
        row.sum = row.fieldName == "本期金额" ? u"合计"_s : QString();
        row.orderNo = row.fieldName == "用户编号" ? u"升序"_s : QString();
        definition.push_back(row);
    }
    session::ReportRow table, upTo;
    table.node = u"表"_s;
    table.example = u"交费"_s;
    upTo.node = u"条件"_s;
    upTo.fieldName = u"用户编号"_s;
    upTo.symbol = u"<="_s;
    upTo.example = last;
    upTo.logic = u"AND"_s;
    definition.insert(definition.begin(), table);
    definition.push_back(upTo);
    ASSERT_FALSE(session::writeReportDefinition(connection, 1003, definition).isError());

    // The number of decimals changes what the rows show and so the expected total: with none, 2.5
    // shows as 3 and -2.675 as -3.
    for (int decimals : {2, 0, 3, 6}) {
        QueryContext context = state.buildContext(ReportWindowVariant);
        // Answers the one setting under test and passes all other names on to the session, so the
        // stored settings stay untouched.
        context.setting = [decimals](const QString& name) {
            return name == u"FDecimalJE"_s ? text::Value(decimals) : session::GetAisSet(name);
        };
        // Calls the build directly because it needs the changed context.
        ReportBuild build = buildReport(connection, 1003, context, QString());
        ASSERT_EQ(build.result, QueryBuild::Result::Built) << build.message.toStdString();
        // The condition has to keep exactly the rows written above. A further householder would
        // bring in an amount that was not chosen here.
        ASSERT_EQ(build.rows->recordCount(), long(std::size(stored)));
        // Adds up the texts as displayed, in Currency and not in doubles, so the expected total
        // carries no binary rounding error. A text that is no amount counts as zero.
        text::Currency shown;
        for (wy::db::firstRow(*build.rows); !build.rows->eof(); wy::db::nextRow(*build.rows))
            shown = shown.plus(text::Currency::parse(build.rows->value(1).toText()).value_or(text::Currency())).value();
        ASSERT_TRUE(build.totals.made);
        EXPECT_EQ(build.totals.texts[1], text::Value(shown).toText()) << decimals << " decimals";
    }
    ASSERT_FALSE(session::deleteReportDefinition(connection, 1003).isError());
}

// Two processes work on the same demo file, each with a working copy that names a different
// householder. If the copies were shared, the later one would decide what both reports show.
TEST_F(DemoReports, TwoProgramsRunTheSameReportEachWithItsOwnConditions)
{
    db::Connection& connection = session::AisConn();
    const QString first = test::firstValue(connection, "SELECT MIN(用户编号) FROM 交费");
    const QString last = test::firstValue(connection, "SELECT MAX(用户编号) FROM 交费");
    // Gives up this program's own connection before the workers open the file. It is opened again
    // at the end for the last check.
    session::CloseAisConn();
    std::vector<std::unique_ptr<QProcess>> workers;
    for (const QString& householder : {first, last}) {
        // A QProcess can be neither copied nor moved, so the vector holds pointers and may grow
        // freely.
        auto& worker = workers.emplace_back(std::make_unique<QProcess>());
        worker->start(QString::fromUtf8(REPORT_TEST_WORKER), {demoFile(), householder});
        // The worker's first line says that it is prepared. Waiting for it here, up to 60 seconds,
        // is what makes the shared start below possible.
        ASSERT_TRUE(worker->waitForReadyRead(60000)) << worker->readAllStandardError().toStdString();
        ASSERT_EQ(worker->readLine().trimmed(), "ready");
    }
    // Both working copies are written before either report runs.
    for (const auto& worker : workers)
        worker->write("go\n");
    std::vector<QString> seen;
    for (const auto& worker : workers) {
        ASSERT_TRUE(worker->waitForFinished(60000));
        EXPECT_EQ(worker->exitCode(), 0) << worker->readAllStandardError().toStdString();
        // The line with "ready" has been read already, so what remains is the householder the
        // worker found in its report.
        seen.push_back(QString::fromUtf8(worker->readAll()).trimmed());
    }
    EXPECT_EQ(seen[0], first);
    EXPECT_EQ(seen[1], last);
    // An empty text means that the connection opened. The count after it shows that neither worker
    // left rows of its copy in the shared table.
    ASSERT_EQ(session::OpenAisConn(), "");
    EXPECT_EQ(test::firstValue(session::AisConn(), "SELECT COUNT(*) FROM OUTINI WHERE ID > 1000"), "0");
}

TEST_F(DemoReports, PrintSettingsAndDeletionGoThroughTheStore)
{
    db::Connection& connection = session::AisConn();
    // The print settings are saved within a transaction that the caller begins and commits. They
    // are read back after the commit.
    ASSERT_FALSE(connection.beginTrans().isError());
    ASSERT_FALSE(session::saveReportPrintSettings(connection, 400, "DR=收费条").isError());
    ASSERT_FALSE(connection.commitTrans().isError());
    QString block;
    ASSERT_FALSE(session::readReportPrintSettings(connection, 400, block).isError());
    EXPECT_EQ(block, "DR=收费条");
    std::vector<int> ids;
    // The callback collects the IDs of the range as they are delivered, so the comparison covers
    // their ascending order and the gap between 403 and 410 too.
    ASSERT_FALSE(
        session::readReportTitles(connection, 400, 429, [&](int id, const QString&) { ids.push_back(id); }).isError());
    EXPECT_EQ(ids, (std::vector<int>{400, 401, 402, 403, 410, 411, 412, 413, 414, 415, 416, 417}));
    // An ID below 1000 is deleted from OUTINI itself, unlike the working copies of the other
    // tests.
    ASSERT_FALSE(session::deleteReportDefinition(connection, 400).isError());
    EXPECT_EQ(test::firstValue(connection, "SELECT COUNT(*) FROM OUTINI WHERE ID = 400"), "0");
}

// Without this line the TEST_P cases above would have no parameter to run with. Each runs once per
// engine, with a name made by engineCaseName.
INSTANTIATE_TEST_SUITE_P(Engines, DemoReportsOnEngines, ::testing::ValuesIn(test::BothEngines), test::engineCaseName);

} // namespace
} // namespace wy::reports
