// The payment list's settlement: pay, reopen, carry forward and take back,
// over all listed rows or the rows read, each with a name filter holding an
// apostrophe; stale rows and rows not calculated left and counted, rows owing
// nothing settled and counted; and the rows the deadline reaches. On a file,
// and the main paths on a server.
#include "lists/paged_list.h"
#include "payment_set_fixture.h"
#include "payments/list_settlement.h"
#include "payments/marked_settlement.h"
#include "payments/payment_deadline.h"
#include "payments/payment_marks.h"
#include "payments/row_stamps.h"
#include "platform/db/bookmark_set.h"
#include "platform/db/recordset.h"
#include "services/text_helpers.h"
#include "session/period_guard.h"

using namespace Qt::StringLiterals;

using namespace wy;
using namespace wy::payments;

namespace {

class ListSettlementTest : public test::PaymentSetTest {
protected:
    using PaymentSetTest::PaymentSetTest;

    void SetUp() override
    {
        PaymentSetTest::SetUp();
        addHouseholder(u"B1"_s, u"Bob"_s);
        addRow(Code, Earlier, "0", "100");
        addRow(Code, Current, "0.05", "100");
        addRow(u"B1"_s, Current, "0", "80");
        settings.decimalsSJ = 1;
        settings.decimalsJE = 2;
        scope.currPeriod = Current;
        scope.filter = {ListFilter::Name, {}, {}, u"O'N%"_s, u"用户名称"_s};
    }
    SettleRequest request(ListAction action) { return {action, u"2024-12-20"_s, u"O'Hara"_s, settings}; }
    QString row(const QString& code, int period, const char* columns)
    {
        return value(u"SELECT "_s + QString::fromUtf8(columns) + u" FROM IC交费 WHERE FPeriod="_s
                     + QString::number(period) + u" AND 用户编号='"_s + services::FixQuote(code) + u'\'');
    }

    ListScope scope;
};

using ListSettlementOnEngines = test::OnEngines<ListSettlementTest>;

TEST_P(ListSettlementOnEngines, PayAndReopenAllListedRowsTouchOnlyTheFilteredRows)
{
    SettleResult paid = settleListed(connection, request(ListAction::Pay), scope);
    ASSERT_FALSE(paid.error.isError()) << paid.error.description.toStdString();
    EXPECT_EQ(paid.written, 2);
    EXPECT_EQ(row(Code, Earlier, "FFlag & '|' & 缴纳期间 & '|' & 缴费日期 & '|' & 收费操作人 & '|' & 单据编号"),
              u"Y|202412|2024-12-20|O'Hara|0"_s);
    EXPECT_EQ(row(u"B1"_s, Current, "FFlag"), QString()) << "outside the filter";

    exec(u"UPDATE IC交费 SET 单据编号=9, 滞纳金=3, 应缴金额=103.05 WHERE FPeriod=202412");
    SettleResult reopened = settleListed(connection, request(ListAction::Reopen), scope);
    ASSERT_FALSE(reopened.error.isError()) << reopened.error.description.toStdString();
    EXPECT_EQ(reopened.written, 2);
    EXPECT_EQ(row(Code, Current,
                  "FFlag & '|' & 缴纳期间 & '|' & 单据编号 & '|' & 滞纳金 & '|' & 应缴金额 & '|' & "
                  "实缴金额 & '|' & 期末结余"),
              u"|-1|9|0|100.05|100.1|-0.05"_s)
        << "the bill number stays as it was";
    EXPECT_EQ(row(Code, Earlier, "实缴金额 & '|' & 期末结余"), u"100|0"_s);
}

TEST_F(ListSettlementTest, CarryForwardAndTakeBack)
{
    scope.shownPeriod = Current;
    SettleResult carried = settleListed(connection, request(ListAction::CarryForward), scope);
    ASSERT_FALSE(carried.error.isError());
    EXPECT_EQ(carried.written, 1) << "the current period's row of the filtered householder";
    EXPECT_EQ(row(Code, Current, "FFlag & '|' & 实缴金额 & '|' & 期末结余"), u"Y|0|100.05"_s);
    EXPECT_EQ(row(Code, Earlier, "FFlag"), QString());

    SettleResult back = settleListed(connection, request(ListAction::UndoCarryForward), scope);
    ASSERT_FALSE(back.error.isError()) << back.error.description.toStdString();
    EXPECT_EQ(back.written, 1);
    EXPECT_EQ(row(Code, Current, "FFlag & '|' & 缴纳期间 & '|' & 实缴金额 & '|' & 期末结余"), u"|-1|100.1|-0.05"_s);
}

// Rows the list read are written only while they still are as read: a row
// another workstation paid meanwhile is left and counted, never paid twice,
// and one owing nothing left so is not counted among the rows settled.
TEST_F(ListSettlementTest, SelectedRowsChangedMeanwhileAreLeftAndCounted)
{
    addHouseholder(u"C1"_s, u"Carol"_s);
    addRow(u"C1"_s, Current, "0", "0");
    exec(u"UPDATE IC交费 SET FCalculated=-1 WHERE 用户编号='C1'");
    const std::vector<BillRow> selected{read(Code, Earlier), read(Code, Current), read(u"B1"_s, Current),
                                        read(u"C1"_s, Current)};
    exec(u"UPDATE IC交费 SET FFlag='Y', 缴纳期间=202412, 单据编号=5, 收费操作人='收银' "
         "WHERE 用户编号 IN ('B1', 'C1')");
    const SettleResult paid = settleRows(connection, request(ListAction::Pay), selected);
    ASSERT_FALSE(paid.error.isError());
    EXPECT_EQ(paid.asked, 4);
    EXPECT_EQ(paid.written, 2);
    EXPECT_EQ(paid.owedNothing, 0) << "the row owing nothing was not written";
    EXPECT_EQ(row(u"B1"_s, Current, "收费操作人 & '|' & 单据编号"), u"收银|5"_s);
    EXPECT_TRUE(settleReport(paid).contains(u"2 条记录已被其他用户修改"_s)) << settleReport(paid).toStdString();
    EXPECT_FALSE(settleReport(paid).contains(u"应缴金额为 0"_s));

    const std::vector<BillRow> again{read(Code, Earlier), read(u"B1"_s, Current)};
    const SettleResult reopened = settleRows(connection, request(ListAction::Reopen), again);
    EXPECT_EQ(reopened.written, 2);
    EXPECT_EQ(row(u"B1"_s, Current, "FFlag & '|' & 单据编号"), u"|5"_s);
}

// The rows marked in the list, read by key: a marked row another workstation
// deleted meanwhile is counted as gone from the list, not passed over unseen;
// the rows left unmarked stay as they are.
TEST_P(ListSettlementOnEngines, MarkedRowsAreSettledAndOneDeletedMeanwhileIsCounted)
{
    ListScope all;
    all.currPeriod = Current;
    const auto marked = [&](db::Recordset& list, long long first, long long last) {
        list.setKeysetFence(stampFenceStatement());
        EXPECT_FALSE(lists::openPagedList(list, listQuery(all, u"用户编号, 期间"), connection).isError());
        PaymentMarks marks;
        marks.mark(list.bookmarksBetween(first, last), list.keysetFence());
        return marks;
    };
    db::Recordset list;
    const PaymentMarks everyRow = marked(list, 0, 2);
    exec(u"DELETE FROM IC交费 WHERE 用户编号='B1'");
    const SettleResult paid = settleMarked(connection, request(ListAction::Pay), list, everyRow);
    ASSERT_FALSE(paid.error.isError()) << paid.error.description.toStdString();
    EXPECT_EQ(paid.written, 2);
    EXPECT_EQ(paid.gone, 1);
    EXPECT_TRUE(settleReport(paid).contains(u"1 条记录已不在列表中"_s));
    EXPECT_EQ(row(Code, Earlier, "FFlag & '|' & 缴纳期间 & '|' & 收费操作人"), u"Y|202412|O'Hara"_s);

    db::Recordset again;
    const PaymentMarks second = marked(again, 1, 1);
    const SettleResult reopened = settleMarked(connection, request(ListAction::Reopen), again, second);
    ASSERT_FALSE(reopened.error.isError()) << reopened.error.description.toStdString();
    EXPECT_EQ(reopened.asked, 1);
    EXPECT_EQ(reopened.written, 1);
    EXPECT_EQ(row(Code, Current, "FFlag & '|' & 缴纳期间"), u"|-1"_s);
    EXPECT_EQ(row(Code, Earlier, "FFlag"), u"Y"_s) << "not marked";
}

// The same through the list's statement narrowed to the fields a settlement
// reads: the marked rows come through it as they are, and are settled from
// that state.
TEST_F(ListSettlementTest, MarkedRowsReadThroughTheNarrowedListAreSettledAsThroughTheList)
{
    db::Connection native(db::nativeSqlite());
    ASSERT_FALSE(native.openFile(path).isError());
    ASSERT_FALSE(native
                     .execute(u"WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 400) "
                              "INSERT INTO IC交费 (FPeriod, 用户编号, 本期金额, 应缴金额, FCalculated) "
                              "SELECT 202412, printf('N%04d', i), 10, 10, -1 FROM c")
                     .isError());
    EXPECT_FALSE(native.close().isError());
    ListScope all;
    all.currPeriod = Current;
    const db::Sql order = u"用户编号, 期间";
    for (const ListAction action : {ListAction::Pay, ListAction::Reopen}) {
        exec(u"UPDATE IC交费 SET 期初结余=期初结余+5 WHERE 用户编号='N0400'");
        db::Recordset list;
        list.setKeysetFence(stampFenceStatement());
        ASSERT_FALSE(lists::openPagedList(list, listQuery(all, order), connection).isError());
        PaymentMarks everyRow;
        everyRow.mark(list.bookmarksBetween(0, list.recordCount() - 1), list.keysetFence());
        const SettleResult result =
            settleMarked(connection, request(action), list, everyRow, {}, listQuery(all, order, {}, settledFields()));
        ASSERT_FALSE(result.error.isError()) << result.error.description.toStdString();
        EXPECT_EQ(result.asked, 403);
        EXPECT_EQ(result.written, 403);
    }
    EXPECT_EQ(row(u"N0400"_s, Current, "FFlag & '|' & 缴纳期间 & '|' & 应缴金额 & '|' & 实缴金额 & '|' & 期末结余"),
              u"|-1|20|20|0"_s);
    EXPECT_EQ(row(Code, Earlier, "FFlag & '|' & 缴纳期间 & '|' & 收费操作人"), u"|-1|O'Hara"_s);
}

TEST_P(ListSettlementOnEngines, AFailingRowUndoesTheWholeCommand)
{
    ASSERT_FALSE(set.refuseUpdates(u"IC交费"_s, {}, u"NEW.\"用户编号\" = 'B1'"_s).isError());
    const std::vector<BillRow> selected{read(Code, Earlier), read(u"B1"_s, Current)};
    const SettleResult paid = settleRows(connection, request(ListAction::Pay), selected);
    EXPECT_TRUE(paid.error.isError());
    EXPECT_EQ(paid.written, 0);
    EXPECT_EQ(row(Code, Earlier, "FFlag"), QString()) << "rows before the failing one are not left paid";
}

// A row at 本期金额 and 应缴金额 0 awaits its period's calculation until the
// calculation has marked it, in the current period and in an earlier one (a
// period closed before it was calculated): paying or carrying forward the
// listed rows or the rows read passes over such a row and counts it, and
// settles every other. Once calculated it owes nothing and is settled, and
// counted so.
TEST_F(ListSettlementTest, ARowNotCalculatedIsPassedOverAndOneOwingNothingIsSettled)
{
    addHouseholder(u"C1"_s, u"O'Nolan"_s);
    scope.shownPeriod = -1;
    const struct {
        ListAction action;
        bool listed;
        int period;      // of C1's row at 0
        bool calculated; // C1's row carries the calculation's mark
        long long written, owedNothing, uncalculated;
    } cases[] = {
        {ListAction::Pay, true, Current, false, 2, 0, 1},
        {ListAction::Pay, true, Current, true, 3, 1, 0},
        {ListAction::CarryForward, true, Current, false, 1, 0, 1},
        {ListAction::CarryForward, true, Current, true, 2, 1, 0},
        {ListAction::Pay, false, Current, false, 1, 0, 1},
        {ListAction::Pay, false, Current, true, 2, 1, 0},
        {ListAction::CarryForward, false, Current, false, 1, 0, 1},
        {ListAction::CarryForward, false, Current, true, 2, 1, 0},
        {ListAction::Pay, true, Earlier, false, 2, 0, 1},
        {ListAction::Pay, true, Earlier, true, 3, 1, 0},
        {ListAction::Pay, false, Earlier, false, 1, 0, 1},
        {ListAction::Pay, false, Earlier, true, 2, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.action) << (c.listed ? " listed " : " read ") << c.period
                                        << (c.calculated ? " calculated" : " not calculated"));
        exec(u"DELETE FROM IC交费 WHERE 用户编号='C1'");
        exec(u"UPDATE IC交费 SET FFlag='', 缴纳期间=-1, 实缴金额=应缴金额, 期末结余=0");
        addRow(u"C1"_s, c.period, "0", "0");
        if (c.calculated)
            exec(u"UPDATE IC交费 SET FCalculated=-1 WHERE 用户编号='C1'");
        const std::vector<BillRow> rows{read(Code, Current), read(u"C1"_s, c.period)};
        const SettleResult result = c.listed ? settleListed(connection, request(c.action), scope)
                                             : settleRows(connection, request(c.action), rows);
        ASSERT_FALSE(result.error.isError()) << result.error.description.toStdString();
        EXPECT_EQ(result.written, c.written);
        EXPECT_EQ(result.owedNothing, c.owedNothing);
        EXPECT_EQ(result.uncalculated, c.uncalculated);
        EXPECT_EQ(row(u"C1"_s, c.period, "FFlag"), c.uncalculated ? QString() : u"Y"_s);
        EXPECT_EQ(row(Code, Current, "FFlag"), u"Y"_s);
        if (c.uncalculated) {
            EXPECT_TRUE(settleReport(result).contains(u"1 条记录的费用尚未计算，未处理，请先进行费用综合计算。"_s));
        }
        if (c.owedNothing) {
            EXPECT_TRUE(settleReport(result).contains(u"其中 1 条记录应缴金额为 0。"_s));
        }
    }
    // A period closed elsewhere is what the command says first: the window then offers to reopen the set.
    exec(u"UPDATE MMAisSet SET FCurrPeriod=202501");
    addRow(u"C1"_s, Current, "0", "0");
    const std::vector<BillRow> rows{read(u"C1"_s, Current)};
    EXPECT_TRUE(session::isPeriodChanged(settleListed(connection, request(ListAction::Pay), scope).error.description));
    EXPECT_TRUE(session::isPeriodChanged(settleRows(connection, request(ListAction::Pay), rows).error.description));
}

// With one period shown the deadline reaches every unpaid row of that period,
// whether the filter lists it or not; with all periods shown, the listed
// unpaid rows of every period. A paid row keeps its deadline either way.
TEST_F(ListSettlementTest, DeadlineReachesTheShownPeriodsUnpaidRowsOrTheListedOnes)
{
    const auto deadline = [&](const QString& code, int period) {
        return row(code, period, "IIf(缴费期限 IS NULL,'none',缴费期限)");
    };
    const struct {
        const char* name;
        int shownPeriod;
        long long written;
        const char* ownCurrent; // O'1, listed by the name filter
        const char* ownEarlier;
        const char* otherCurrent; // B1, outside the filter
        const char* note;
    } cases[] = {
        {"one period shown", Current, 2, "2024-12-01", "none", "2024-12-01", "第202412期的全部未缴费记录"},
        {"all periods shown", -1, 2, "2024-12-01", "2024-12-01", "none", "全部期间中列出的未缴费记录"},
    };
    addHouseholder(u"P1"_s, u"O'Paid"_s); // listed by the filter, but paid
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(u"UPDATE IC交费 SET 缴费期限=NULL");
        addRow(u"P1"_s, Current, "0", "10", "0", "2024-10-31");
        exec(u"UPDATE IC交费 SET FFlag='Y', 缴纳期间=202412 WHERE 用户编号='P1'");
        scope.shownPeriod = c.shownPeriod;
        long long written = 0;
        ASSERT_FALSE(setRowsDeadline(connection, Current, QDate(2024, 12, 1), deadlineRows(scope), &written).isError());
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(deadline(Code, Current), QString::fromUtf8(c.ownCurrent));
        EXPECT_EQ(deadline(Code, Earlier), QString::fromUtf8(c.ownEarlier));
        EXPECT_EQ(deadline(u"B1"_s, Current), QString::fromUtf8(c.otherCurrent));
        EXPECT_EQ(deadline(u"P1"_s, Current), u"2024-10-31"_s) << "paid";
        EXPECT_EQ(deadlineRowsText(scope), QString::fromUtf8(c.note));
        exec(u"DELETE FROM IC交费 WHERE 用户编号='P1'");
    }
    EXPECT_EQ(deadlineSetNote({DeadlineAnswer::Date, QDate(2024, 12, 1)}, deadlineRowsText(scope), 2),
              u"缴费期限已设置为 2024-12-01：全部期间中列出的未缴费记录，共 2 条。"_s);
    EXPECT_EQ(deadlineSetNote({DeadlineAnswer::Clear, {}}, u"第202412期的全部未缴费记录"_s, 0),
              u"缴费期限已取消：第202412期的全部未缴费记录，共 0 条。"_s);
}

INSTANTIATE_TEST_SUITE_P(Engines, ListSettlementOnEngines, ::testing::ValuesIn(test::BothEngines),
                         test::engineCaseName);

TEST(ListScope, CaptionSaysWhichRowsAreListed)
{
    ListScope scope;
    EXPECT_EQ(listedRowsText(scope), u"全部期间 未缴及本期已缴"_s);
    scope.shownPeriod = 202412;
    scope.dueOnly = false;
    EXPECT_EQ(listedRowsText(scope), u" 第202412期 全部记录"_s);
}

} // namespace
