// Marked rows settled as they stood at the marking, while another workstation
// writes between the marking and the command: exactly the marked rows
// unchanged since are written, once; no other row of IC交费 changes; every
// marked row is counted by what became of it. On a file and on a server.
#include "payment_set_fixture.h"
#include "payments/list_scope.h"
#include "payments/list_settlement.h"
#include "payments/row_stamps.h"
#include "platform/db/query_only.h"
#include "platform/db/row_pass.h"
#include "support/written_test_plant.h"

#include "support/fee_row_stamps.h"
#include "support/wait_until.h"

#include <QMap>

#include <atomic>
#include <functional>
#include <thread>
#include <tuple>

using namespace Qt::StringLiterals;

using namespace wy;
using namespace wy::payments;

namespace {

struct Key {
    int period;
    QString code;
};

class SettleAsMarkedTest : public test::PaymentSetTest {
protected:
    using PaymentSetTest::PaymentSetTest;

    void SetUp() override
    {
        PaymentSetTest::SetUp();
        exec(u"Insert into MM楼座 (楼号,名称,区号) Values ('02','甲2','A1')");
        for (int i = 1; i <= 13; ++i)
            addHouseholder(u"H%1"_s.arg(i, 2, 10, QChar(u'0')), u"户"_s);
        addHouseholder(u"X01"_s, u"外"_s);
        exec(u"UPDATE MM用户 SET 楼号='02' WHERE 用户编号='X01'");
        for (const char* code : {"H01", "H02", "H04", "H05", "H06", "H07", "H08", "H09", "H10", "H12", "X01"})
            addRow(QString::fromLatin1(code), Current, "0", "100");
        addRow(u"H03"_s, Current, "0", "378.85");
        addRow(u"H11"_s, Earlier, "0", "60");
        exec(u"UPDATE IC交费 SET FCalculated=-1 WHERE 用户编号<>'H10'");
        exec(u"UPDATE IC交费 SET 本期金额=0, 应缴金额=0 WHERE 用户编号='H10'"); // not calculated yet
        // Paid when marked: H07, H08, H09, H12 in the current period, H11 in its own.
        exec(u"UPDATE IC交费 SET FFlag='Y', 缴纳期间=FPeriod, 实缴金额=应缴金额, 单据编号=Val(Mid(用户编号,2)) "
             "WHERE 用户编号 IN ('H07','H08','H09','H11','H12')");
        ASSERT_FALSE(set.open(other).isError());
        // All periods, paid rows too, building 01 of area A1.
        scope.shownPeriod = -1;
        scope.dueOnly = false;
        scope.currPeriod = Current;
        scope.filter = {ListFilter::Building, u"A1"_s, u"01"_s, {}, u"楼座"_s};
    }

    // Every row the list shows, marked, with the fence read before.
    void markTheList()
    {
        ASSERT_FALSE(readStampFence(connection, fence).isError());
        db::Recordset keys;
        const db::SqlFragment listed = listQuery(scope, u"用户编号", {}, {u"期间"_s, u"用户编号"_s});
        ASSERT_FALSE(
            keys.open(listed.text, connection, db::CursorType::Unspecified, db::LockType::Unspecified, listed.values)
                .isError());
        for (; !keys.eof(); wy::db::nextRow(keys))
            marked.push_back({int(keys.value(0).asInteger()), keys.value(1).toText()});
    }

    // What another workstation does after the marking, each row a case.
    void othersWrite()
    {
        const auto run = [&](const QString& sql) {
            ASSERT_FALSE(other.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{})).isError())
                << sql.toStdString();
        };
        run(u"UPDATE IC交费 SET FFlag='Y', 缴纳期间=202412, 实缴金额=100, 单据编号=102 WHERE 用户编号='H02'"_s);
        run(u"UPDATE IC交费 SET 本期金额=478.85, 应缴金额=478.85 WHERE 用户编号='H03'"_s);
        run(u"UPDATE MM用户 SET 楼号='02' WHERE 用户编号='H04'"_s); // out of the filter
        run(u"DELETE FROM IC交费 WHERE 用户编号='H05'"_s);
        run(u"DELETE FROM IC交费 WHERE 用户编号='H06'"_s);
        run(u"Insert Into IC交费 (FPeriod,用户编号,本期金额,应缴金额,FCalculated) Values (202412,'H06',100,100,-1)"_s);
        for (const char* code : {"H07", "H09", "H12"})
            run(u"UPDATE IC交费 SET FFlag='', 缴纳期间=-1, 实缴金额=0, 单据编号=0 WHERE 用户编号='"_s
                + QString::fromLatin1(code) + u'\'');
        // Paid again: a new bill number.
        run(u"UPDATE IC交费 SET FFlag='Y', 缴纳期间=202412, 实缴金额=100, 单据编号=119 WHERE 用户编号='H09'"_s);
        // Added after the marking: not marked.
        run(u"Insert Into IC交费 (FPeriod,用户编号,本期金额,应缴金额,FCalculated) Values (202412,'H13',100,100,-1)"_s);
    }

    // Hands out the marked rows as the list gives them now, a few at a time
    // (each handful a transaction of its own); shownNow, when given, tells
    // what the list shows of a row now beside what was seen of it when marked
    // (its digests); between, when given, runs before each handful is read,
    // told how many were handed out before, and may fail the reading.
    MarkedListRowSource source(
        std::function<std::pair<std::uint64_t, std::uint64_t>(const QString& code)> shownNow = {},
        std::size_t handful = 5, std::function<db::DbError(std::size_t handed)> between = {})
    {
        return [this, shownNow, handful, between, at = std::size_t(0)](std::vector<MarkedListRow>& rows, long long,
                                                                       db::DbError& error) mutable {
            if (at >= marked.size())
                return false;
            if (between)
                if (error = between(at); error.isError())
                    return false;
            for (const std::size_t end = std::min(marked.size(), at + handful); at < end && !error.isError();) {
                const Key& key = marked[at++];
                db::Recordset now;
                const db::SqlFragment listed = listQuery(scope, {}, db::Sql(u"期间=? AND 用户编号=?"));
                std::vector<text::Value> values = listed.values; // the filter's, then the row's key
                values.insert(values.end(), {key.period, key.code});
                error = db::openQuery(now, listed.text, values, connection);
                MarkedListRow& row = rows.emplace_back();
                row.period = key.period;
                row.code = key.code;
                row.ceiling = fence;
                row.present = !error.isError() && !now.eof();
                if (row.present)
                    row.row = billRowOf(now);
                if (shownNow)
                    std::tie(row.seen, row.shown) = shownNow(key.code);
            }
            return !error.isError();
        };
    }

    ListScope scope;
    db::Connection other; // another workstation
    long long fence = 0;
    std::vector<Key> marked;
};

struct MarkedCase {
    const char* name;
    ListAction action;
    QStringList written; // "code/period"
    SettleResult counts; // asked, written, uncalculated and the reasons
};

using SettleAsMarkedCases = test::OnEnginesWith<SettleAsMarkedTest, MarkedCase>;

TEST_P(SettleAsMarkedCases, WritesExactlyTheRowsUnchangedSinceAndCountsEveryOther)
{
    const MarkedCase& c = testCase();
    ASSERT_NO_FATAL_FAILURE(markTheList());
    ASSERT_EQ(marked.size(), 12u);
    ASSERT_NO_FATAL_FAILURE(othersWrite());
    const QMap<QString, test::StampedRow> before = test::everyFeeRow(connection);
    const long long counterBefore = test::stampCounter(connection);

    const SettleResult result = settleAsMarked(connection, {c.action, u"2024-12-20"_s, u"收银"_s, settings},
                                               (long long)marked.size(), source());
    ASSERT_FALSE(result.error.isError()) << result.error.description.toStdString();

    const QMap<QString, test::StampedRow> after = test::everyFeeRow(connection);
    ASSERT_EQ(after.keys(), before.keys());
    QStringList changed;
    for (auto it = after.begin(); it != after.end(); ++it)
        if (it.value() != before.value(it.key()))
            changed << it.key();
    EXPECT_EQ(changed, c.written);
    EXPECT_EQ(test::stampCounter(connection) - counterBefore, c.written.size()) << "each written once";

    const SettleResult& e = c.counts;
    EXPECT_EQ(result.written, e.written);
    EXPECT_EQ(result.asked - result.written, e.asked - e.written) << "changed otherwise";
    EXPECT_EQ(result.uncalculated, e.uncalculated);
    EXPECT_EQ(result.gone, e.gone);
    EXPECT_EQ(result.changedNowPaid, e.changedNowPaid);
    EXPECT_EQ(result.changedNowUnpaid, e.changedNowUnpaid);
    EXPECT_EQ(result.alreadyPaid, e.alreadyPaid);
    EXPECT_EQ(result.notPaid, e.notPaid);
    EXPECT_EQ(result.paidInOtherPeriod, e.paidInOtherPeriod);
    EXPECT_EQ(result.asked + result.uncalculated + result.gone + result.changedNowPaid + result.changedNowUnpaid
                  + result.alreadyPaid + result.notPaid + result.paidInOtherPeriod,
              (long long)marked.size());
    EXPECT_EQ((long long)result.left.size(),
              result.asked - result.written + result.changedNowPaid + result.changedNowUnpaid)
        << "every row refused is named";
    EXPECT_EQ((long long)result.outOfList.size(), result.gone) << "and every row gone, apart";
    EXPECT_EQ(result.unreached, 0);
}

SettleResult counts(long long written, long long changedOtherwise, long long uncalculated, long long gone,
                    long long nowPaid, long long nowUnpaid, long long alreadyPaid, long long notPaid,
                    long long otherPeriod)
{
    SettleResult r;
    r.written = written;
    r.asked = written + changedOtherwise;
    r.uncalculated = uncalculated;
    r.gone = gone;
    r.changedNowPaid = nowPaid;
    r.changedNowUnpaid = nowUnpaid;
    r.alreadyPaid = alreadyPaid;
    r.notPaid = notPaid;
    r.paidInOtherPeriod = otherPeriod;
    return r;
}

INSTANTIATE_TEST_SUITE_P(
    Actions, SettleAsMarkedCases,
    testing::Combine(testing::ValuesIn(test::BothEngines),
                     testing::Values(
                         // H01 unchanged and unpaid; H02 and H09 paid since; H03 (amount), H06
                         // (deleted and added again), H07 and H12 (reopened) changed; H04 moved
                         // out of the filter, H05 deleted; H08 and H11 paid when marked; H10 not
                         // calculated.
                         MarkedCase{"pay", ListAction::Pay, {u"H01/202412"_s}, counts(1, 4, 1, 2, 2, 0, 2, 0, 0)},
                         // H08 unchanged and paid; H09 reopened and paid again with a new bill
                         // and H02 paid since: changed, never reversed; H03, H06, H07 and H12
                         // changed and unpaid now; H01 and H10 unpaid when marked; H11 paid in
                         // its own period.
                         MarkedCase{
                             "reopen", ListAction::Reopen, {u"H08/202412"_s}, counts(1, 2, 0, 2, 0, 4, 0, 2, 1)})),
    test::engineAndCaseName<MarkedCase>);

TEST_F(SettleAsMarkedTest, TheReportNamesEveryReason)
{
    ASSERT_NO_FATAL_FAILURE(markTheList());
    ASSERT_NO_FATAL_FAILURE(othersWrite());
    const QString report = settleReport(settleAsMarked(
        connection, {ListAction::Pay, u"2024-12-20"_s, u"收银"_s, settings}, (long long)marked.size(), source()));
    EXPECT_EQ(report,
              u"共处理 1 条记录。\r\n"
              "1 条记录的费用尚未计算，未处理，请先进行费用综合计算。\r\n"
              "4 条记录已被其他用户修改，未处理。\r\n"
              "2 条记录在选择后已被其他用户修改，现已缴纳，未处理。\r\n"
              "2 条记录已不在列表中（已被其他用户删除或移出），未处理。\r\n"
              "2 条记录选择时已缴纳，未处理。\r\n"
              "未处理的记录仍保持选择，其中：\r\n"
              "    H02/202412  已被其他用户缴纳\r\n"
              "    H03/202412  已被其他用户修改\r\n"
              "    H06/202412  已被其他用户修改\r\n"
              "    H07/202412  已被其他用户修改\r\n"
              "    H09/202412  已被其他用户缴纳\r\n"
              "    ……共 6 条\r\n"
              "已不在列表中的记录（不再保持选择）：\r\n"
              "    H04/202412\r\n"
              "    H05/202412"_s);
}

// A command stopped by a failure or by the operator between two transactions:
// the rows of the transactions before stay written and counted, those after
// are not reached, and the report says so.
struct StoppedCase {
    const char* name;
    bool fails; // the fourth handful's reading fails; else the operator stops before it
};

using StoppedCommands = test::OnEnginesWith<SettleAsMarkedTest, StoppedCase>;

TEST_P(StoppedCommands, KeepTheRowsWrittenBeforeAndCountTheRest)
{
    const StoppedCase& c = testCase();
    ASSERT_NO_FATAL_FAILURE(markTheList());
    int asked = 0;
    const SettleResult result =
        settleAsMarked(connection, {ListAction::Pay, u"2024-12-20"_s, u"收银"_s, settings}, (long long)marked.size(),
                       source({}, 1,
                              [&](std::size_t handed) {
                                  return c.fails && handed == 3
                                      ? db::DbError::make(db::ErrorCategory::Other, u"读取失败"_s)
                                      : db::DbError();
                              }),
                       {}, [&] { return !c.fails && ++asked == 3; });
    EXPECT_EQ(result.error.isError(), c.fails);
    EXPECT_EQ(result.stopped, !c.fails);
    EXPECT_EQ(value(u"SELECT Count(*) & Min(用户编号) & Max(用户编号) FROM IC交费 WHERE 收费操作人='收银'"_s),
              u"3H01H03"_s);
    EXPECT_EQ(result.written, 3);
    EXPECT_EQ(result.unreached, (long long)marked.size() - 3);
    EXPECT_TRUE(settleReport(result).startsWith(u"共处理 3 条记录。\r\n"_s + (c.fails ? u""_s : u"操作已取消，"_s)
                                                + u"其余 9 条选择的记录未处理，仍保持选择。"_s))
        << settleReport(result).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Settle, StoppedCommands,
                         testing::Combine(testing::ValuesIn(test::BothEngines),
                                          testing::Values(StoppedCase{"failure", true}, StoppedCase{"stop", false})),
                         test::engineAndCaseName<StoppedCase>);

// Another workstation saves while a command over many marked rows runs: its
// write, begun while a transaction of the command holds the write lock, goes
// in between two of them, not after the command.
using SaveDuringACommand = test::OnEngines<SettleAsMarkedTest>;

TEST_P(SaveDuringACommand, GoesInBetweenTwoTransactions)
{
    ASSERT_NO_FATAL_FAILURE(markTheList());
    // A workstation of its own sees the save once it is committed; on a
    // server, where the database is the test's own, the server tells when a
    // session waits for the lock.
    db::Connection watcher;
    ASSERT_FALSE(set.open(watcher).isError());
    db::Connection serverWatcher(db::nativeSqlite());
    const bool onServer = !set.server().isEmpty();
    if (onServer) {
        ASSERT_FALSE(set.open(serverWatcher).isError());
    }
    const QString saveWaits =
        u"SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND wait_event_type = 'Lock'"_s;
    std::atomic<bool> started = false;
    db::DbError saveError;
    std::thread save;
    bool seenBetween = false;
    const SettleResult result = settleAsMarked(
        connection, {ListAction::Pay, u"2024-12-20"_s, u"收银"_s, settings}, (long long)marked.size(),
        source({}, 1, [&](std::size_t handed) {
            if (handed == 0) {
                // Inside the first transaction: the save waits for its lock.
                save = std::thread([&] {
                    started = true;
                    saveError = other.execute(u"UPDATE MM用户 SET 用户名称='收' WHERE 用户编号='X01'");
                });
                EXPECT_TRUE(test::waitUntil([&] { return started.load(); }));
                if (onServer) {
                    EXPECT_TRUE(test::waitUntil([&] { return test::firstValue(serverWatcher, saveWaits) == u"1"_s; }))
                        << "the save waits for the command's lock";
                }
            }
            seenBetween = seenBetween
                || test::firstValue(watcher, u"SELECT 用户名称 FROM MM用户 WHERE 用户编号='X01'"_s) == u"收"_s;
            return db::DbError();
        }));
    save.join();
    ASSERT_FALSE(result.error.isError());
    EXPECT_FALSE(saveError.isError()) << saveError.description.toStdString();
    EXPECT_TRUE(seenBetween) << "saved before the command's last transaction";
    EXPECT_EQ(result.written, 6);
}

INSTANTIATE_TEST_SUITE_P(Settle, SaveDuringACommand, testing::ValuesIn(test::BothEngines), test::engineCaseName);

// Rows stamped since the marking with what the list shows unchanged (a
// stamped value the list does not show) are written; a row whose shown values
// changed is left.
TEST_F(SettleAsMarkedTest, ARowWrittenSinceIsWrittenWhileItShowsWhatWasSeen)
{
    ASSERT_NO_FATAL_FAILURE(markTheList());
    ASSERT_FALSE(other.execute(u"UPDATE IC交费 SET FStamp=0 WHERE 用户编号 IN ('H01','H03','H04')").isError());
    const SettleResult result =
        settleAsMarked(connection, {ListAction::Pay, u"2024-12-20"_s, u"收银"_s, settings}, (long long)marked.size(),
                       source([](const QString& code) {
                           return std::pair<std::uint64_t, std::uint64_t>{1, code == u"H03"_s ? 2 : 1};
                       }));
    ASSERT_FALSE(result.error.isError());
    EXPECT_EQ(value(u"SELECT FFlag FROM IC交费 WHERE 用户编号='H01'"_s), u"Y"_s);
    EXPECT_NE(value(u"SELECT FFlag FROM IC交费 WHERE 用户编号='H03'"_s), u"Y"_s);
    EXPECT_EQ(result.asked - result.written, 1) << "H03";
    ASSERT_EQ(result.left.size(), 1u);
    EXPECT_EQ(result.left.front().code, u"H03"_s);
    EXPECT_EQ(result.left.front().why, u"已被其他用户修改"_s);
}

// Fault of the marks read afresh: paid rows marked, one reopened and paid
// again elsewhere, then reopening the marked rows leaves the new payment.
TEST_F(SettleAsMarkedTest, ReopeningMarkedRowsNeverReversesAPaymentTakenAfterTheMarking)
{
    scope.dueOnly = true;
    scope.shownPeriod = Current;
    ASSERT_NO_FATAL_FAILURE(markTheList());
    ASSERT_FALSE(other.execute(u"UPDATE IC交费 SET FFlag='', 缴纳期间=-1, 单据编号=0 WHERE 用户编号='H08'").isError());
    ASSERT_FALSE(
        other.execute(u"UPDATE IC交费 SET FFlag='Y', 缴纳期间=202412, 单据编号=6632 WHERE 用户编号='H08'").isError());
    const SettleResult result = settleAsMarked(connection, {ListAction::Reopen, u"2024-12-20"_s, u"收银"_s, settings},
                                               (long long)marked.size(), source());
    ASSERT_FALSE(result.error.isError());
    EXPECT_EQ(value(u"SELECT FFlag & '|' & 单据编号 FROM IC交费 WHERE 用户编号='H08'"_s), u"Y|6632"_s);
    EXPECT_EQ(value(u"SELECT FFlag & '|' & 单据编号 FROM IC交费 WHERE 用户编号='H09'"_s), u"|9"_s)
        << "reopened, its bill number kept";
    EXPECT_EQ(result.written, 3) << "H07, H09, H12";
    EXPECT_TRUE(settleReport(result).contains(u"1 条记录已被其他用户修改"_s));
}

// A command's transactions fitted to the last one's pace: few commits once
// the pace is known, never a jump past four times or below half the rows.
struct FittingCase {
    const char* name;
    long long rows, tookMs, fitted;
};

using TransactionFitting = testing::TestWithParam<FittingCase>;

TEST_P(TransactionFitting, FitsTheNextTransactionToItsTime)
{
    const FittingCase& c = GetParam();
    EXPECT_EQ(fittedTransactionRows(c.rows, c.tookMs), c.fitted);
}

INSTANTIATE_TEST_SUITE_P(Settle, TransactionFitting,
                         testing::Values(FittingCase{"on_time", 1000, TransactionMs, 1000},
                                         FittingCase{"twice_as_fast", 1000, TransactionMs / 2, 2000},
                                         FittingCase{"under_a_millisecond", FirstTransactionRows, 0,
                                                     4 * FirstTransactionRows},
                                         FittingCase{"far_faster_grows_fourfold", 64, 5, 256},
                                         FittingCase{"slower_by_a_half", 1200, TransactionMs * 3 / 2, 800},
                                         FittingCase{"far_slower_halves", 1000, TransactionMs * 10, 500},
                                         FittingCase{"never_below_sixteen", 20, TransactionMs * 10, 16},
                                         FittingCase{"never_past_the_ceiling", 40000, 10, 65536}),
                         [](const testing::TestParamInfo<FittingCase>& info) { return info.param.name; });

} // namespace
