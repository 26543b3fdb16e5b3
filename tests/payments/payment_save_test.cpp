// The cashier's save: bill numbers taken inside the save's transaction, the
// columns written for paid and reopened rows, stale rows refused with nothing
// saved, and a counter held by another workstation; on a file, and the main
// paths on a server.
#include "payment_set_fixture.h"
#include "payments/payment_save.h"
#include "payments/row_state.h"
#include "session/period_guard.h"
#include "support/written_test_plant.h"

#include "platform/db/db_error.h"

using namespace Qt::StringLiterals;

using namespace wy;
using namespace wy::payments;

namespace {

class PaymentSaveTest : public test::PaymentSetTest {
protected:
    using PaymentSetTest::PaymentSetTest;

    PaymentRequest request(std::vector<MarkedRow> marked)
    {
        return {std::move(marked), u"2004-12-03"_s, u"王丽"_s, settings};
    }
    QString counter() { return value(u"SELECT FBillLastNo FROM MM单据编号"_s); }
    QString columns(int period, const char* list)
    {
        db::Recordset rs;
        EXPECT_FALSE(rs.open(wy::db::Sql::asWritten(u"SELECT "_s + QString::fromUtf8(list)
                                                        + u" FROM IC交费 WHERE FPeriod="_s + QString::number(period),
                                                    wy::db::Sql::Written::TestPlant{}),
                             connection)
                         .isError());
        QStringList cells;
        for (int i = 0; i < rs.fieldCount(); ++i)
            cells << (rs.value(i).isNull() ? u"Null"_s : rs.value(i).toText());
        return cells.join(u'|');
    }
};

using PaymentSaveOnEngines = test::OnEngines<PaymentSaveTest>;

TEST_P(PaymentSaveOnEngines, PaysPeriodsWithConsecutiveNumbersInPeriodOrder)
{
    exec(u"UPDATE MM单据编号 SET FBillLastNo=41");
    addRow(Code, Earlier, "0", "200", "0", "2004-11-30");
    addRow(Code, Current, "12.34", "100", "0", "2004-12-31");
    const PaymentOutcome outcome =
        savePayment(connection, request({{read(Code, Earlier), true}, {read(Code, Current), true}}));
    ASSERT_TRUE(outcome.committed()) << outcome.error.toStdString();
    EXPECT_EQ(outcome.billNumbers, (std::vector<long long>{42, 43}));
    EXPECT_EQ(outcome.paidPeriods, (std::vector<int>{Earlier, Current}));
    EXPECT_EQ(counter(), u"43"_s);
    EXPECT_EQ(columns(Earlier, "FFlag,单据编号,缴纳期间,缴费日期,收费操作人,滞纳金,应缴金额,实缴金额,期末结余"),
              u"Y|42|202412|2004-12-03|王丽|1.8|201.8|201.8|0"_s);
    EXPECT_EQ(columns(Current, "FFlag,单据编号,滞纳金,应缴金额,实缴金额,期末结余,实收大写"),
              u"Y|43|0|112.34|112|0.34|壹佰壹拾贰元整"_s);
}

TEST_F(PaymentSaveTest, ReopenClearsTheNumberAndTheLateFee)
{
    addRow(Code, Current, "0", "200", "0", "2004-11-30");
    ASSERT_TRUE(savePayment(connection, request({{read(Code, Current), true}})).committed());
    const PaymentOutcome outcome = savePayment(connection, request({{read(Code, Current), false}}));
    ASSERT_TRUE(outcome.committed()) << outcome.error.toStdString();
    EXPECT_TRUE(outcome.billNumbers.empty());
    EXPECT_EQ(columns(Current, "FFlag,单据编号,缴纳期间,缴费日期,收费操作人,滞纳金,应缴金额,实缴金额"),
              u"|0|-1|Null|王丽|0|200|200"_s);
    EXPECT_EQ(counter(), u"1"_s) << "a reopened row's number is not given back";
}

TEST_F(PaymentSaveTest, NothingMarkedCommitsAnEmptySave)
{
    const PaymentOutcome outcome = savePayment(connection, request({}));
    EXPECT_TRUE(outcome.committed());
    EXPECT_EQ(counter(), u"0"_s);
}

// A row read before another workstation paid or changed it is refused with
// the one row-changed message; the whole save is undone and its numbers
// given back, so no row is paid twice and no number is lost.
TEST_P(PaymentSaveOnEngines, StaleRowsFailTheWholeSave)
{
    struct Case {
        const char* what;
        const char* elsewhere;
    };
    const Case cases[] = {
        {"paid elsewhere", "UPDATE IC交费 SET FFlag='Y', 缴纳期间=202412, 单据编号=7"},
        {"charges re-entered", "UPDATE IC交费 SET 本期金额=150"},
        {"carried forward elsewhere", "UPDATE IC交费 SET 期末结余=200"},
    };
    for (const Case& c : cases) {
        exec(u"DELETE FROM IC交费");
        exec(u"UPDATE MM单据编号 SET FBillLastNo=5");
        addRow(Code, Earlier, "0", "100");
        addRow(Code, Current, "0", "200");
        const BillRow earlier = read(Code, Earlier);
        const BillRow current = read(Code, Current);
        exec(db::Sql::asWritten(QString::fromUtf8(c.elsewhere) + u" WHERE FPeriod="_s + QString::number(Current),
                                db::Sql::Written::TestPlant{}));
        const PaymentOutcome outcome = savePayment(connection, request({{earlier, true}, {current, true}}));
        EXPECT_FALSE(outcome.committed()) << c.what;
        EXPECT_TRUE(outcome.error.startsWith(SaveStep + u"\n\r"_s)) << c.what;
        EXPECT_TRUE(outcome.error.endsWith(db::rowChangedError().description)) << c.what;
        EXPECT_EQ(counter(), u"5"_s) << c.what;
        EXPECT_EQ(columns(Earlier, "FFlag,单据编号"), u"|0"_s) << c.what;
    }
}

TEST_P(PaymentSaveOnEngines, CounterHeldElsewhereGivesTheLockMessageAndSavesNothing)
{
    addRow(Code, Current, "0", "200");
    db::Connection other;
    ASSERT_FALSE(set.open(other).isError());
    ASSERT_FALSE(other.beginTrans().isError());
    ASSERT_FALSE(other.execute(u"UPDATE MM单据编号 SET FBillLastNo=FBillLastNo+1").isError());
    connection.setBusyTimeout(200);
    const PaymentOutcome outcome = savePayment(connection, request({{read(Code, Current), true}}));
    EXPECT_FALSE(outcome.committed());
    EXPECT_TRUE(outcome.error.startsWith(SaveStep + u"\r\n"_s + LockedLine + u"\n\r"_s)) << outcome.error.toStdString();
    ASSERT_FALSE(other.rollbackTrans().isError());
    EXPECT_EQ(counter(), u"0"_s);
    EXPECT_EQ(columns(Current, "FFlag"), QString());
}

// Right after a closing the current period's rows carry their opening
// balance with 本期金额 and 应缴金额 0: paying one would book the period paid
// before it is charged, and the calculation would never charge it. The save
// is refused whole; a calculated row with only arrears is paid as before.
TEST_F(PaymentSaveTest, ACurrentRowNotYetCalculatedIsNotPaid)
{
    const struct {
        const char* what;
        const char* opening;
        const char* due; // 应缴金额 as stored
        bool refused;
    } cases[] = {
        {"nothing carried", "0", "0", true},
        {"arrears carried", "269.76", "0", true},
        {"calculated, only arrears", "269.76", "269.76", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec(u"DELETE FROM IC交费");
        exec(u"UPDATE MM单据编号 SET FBillLastNo=0");
        addRow(Code, Earlier, "0", "269.76", "269.76");
        addRow(Code, Current, c.opening, "0");
        execBound(u"UPDATE IC交费 SET 应缴金额=? WHERE FPeriod=?", {money(c.due), Current});
        const PaymentOutcome outcome =
            savePayment(connection, request({{read(Code, Earlier), true}, {read(Code, Current), true}}));
        if (c.refused) {
            EXPECT_EQ(outcome.error,
                      SaveStep
                          + u"\n\r第202412期的费用尚未计算，不能缴纳。\r\n"
                            "请先进行费用综合计算，再收取本期费用。"_s);
            EXPECT_EQ(counter(), u"0"_s);
            EXPECT_EQ(columns(Earlier, "FFlag") + columns(Current, "FFlag"), QString());
        } else {
            ASSERT_TRUE(outcome.committed()) << outcome.error.toStdString();
            EXPECT_EQ(columns(Current, "FFlag,实缴金额,期末结余"), u"Y|270|-0.24"_s); // no paid decimals
            EXPECT_EQ(columns(Earlier, "FFlag,实缴金额,期末结余"), u"Y|0|269.76"_s)
                << "the arrears carried are collected once, in the current period";
        }
    }
    // A row of a period closed before it was calculated awaits the
    // calculation all the same: paid now, it would be settled at 0.
    exec(u"DELETE FROM IC交费");
    addRow(Code, Earlier, "0", "0");
    EXPECT_EQ(savePayment(connection, request({{read(Code, Earlier), true}})).error,
              SaveStep + u"\n\r第202411期的费用尚未计算，不能缴纳。\r\n请先进行费用综合计算，再收取本期费用。"_s);
    EXPECT_EQ(columns(Earlier, "FFlag"), QString());
    exec(u"UPDATE IC交费 SET FCalculated=-1");
    EXPECT_TRUE(savePayment(connection, request({{read(Code, Earlier), true}})).committed());
    // Once another workstation has closed the period, that is what the save
    // says, so that the cashier is offered to open the set again.
    addRow(Code, Current, "0", "0");
    exec(u"UPDATE MMAisSet SET FCurrPeriod=202501");
    const PaymentOutcome moved = savePayment(connection, request({{read(Code, Current), true}}));
    EXPECT_TRUE(session::isPeriodChanged(moved.error)) << moved.error.toStdString();
}

// The calculation charged the row at 0 (a householder type whose prices are
// all 0) and marked it: it owes nothing, and is paid with a bill number.
TEST_F(PaymentSaveTest, ACalculatedRowOwingNothingIsPaid)
{
    addRow(Code, Current, "0", "0");
    exec(u"UPDATE IC交费 SET FCalculated=-1");
    const PaymentOutcome outcome = savePayment(connection, request({{read(Code, Current), true}}));
    ASSERT_TRUE(outcome.committed()) << outcome.error.toStdString();
    EXPECT_EQ(columns(Current, "FFlag,实缴金额,期末结余"), u"Y|0|0"_s);
    EXPECT_EQ(counter(), u"1"_s);
}

TEST_F(PaymentSaveTest, CounterRowIsAddedOnceWhenMissing)
{
    exec(u"DELETE FROM MM单据编号");
    EXPECT_EQ(ensureBillCounter(connection), QString());
    EXPECT_EQ(ensureBillCounter(connection), QString());
    EXPECT_EQ(value(u"SELECT Count(*) & '/' & Max(FBillLastNo) FROM MM单据编号"_s), u"1/0"_s);
}

INSTANTIATE_TEST_SUITE_P(Engines, PaymentSaveOnEngines, ::testing::ValuesIn(test::BothEngines), test::engineCaseName);

TEST(SavedPaymentNote, NamesTheHouseholderAndTheBillNumbers)
{
    struct Case {
        std::vector<long long> bills;
        const char* note;
    };
    for (const Case& c : std::vector<Case>{
             {{}, "用户 01011010 的缴费已保存。"},
             {{12}, "用户 01011010 的缴费已保存，单据编号 0000000012。"},
             {{12, 13, 14}, "用户 01011010 的缴费已保存，单据编号 0000000012 至 0000000014。"},
         }) {
        PaymentOutcome outcome;
        outcome.billNumbers = c.bills;
        EXPECT_EQ(savedPaymentNote(u"01011010"_s, outcome), QString::fromUtf8(c.note));
    }
}

} // namespace
