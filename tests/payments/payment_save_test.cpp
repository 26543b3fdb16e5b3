// The cashier's save on an account-set file: bill numbers taken inside the
// save's transaction, the columns written for paid and reopened rows, stale
// rows refused with nothing saved, and a counter held by another workstation.
#include "payment_set_fixture.h"
#include "payments/payment_save.h"
#include "payments/row_state.h"
#include "session/period_guard.h"

#include "platform/db/db_error.h"

using namespace wy;
using namespace wy::payments;

namespace {

class PaymentSaveTest : public test::PaymentSetTest {
protected:
    PaymentRequest request(std::vector<MarkedRow> marked)
    {
        return {std::move(marked), QStringLiteral("2004-12-03"), QStringLiteral("王丽"), settings};
    }
    QString counter() { return value(QStringLiteral("SELECT FBillLastNo FROM MM单据编号")); }
    QString columns(int period, const char* list)
    {
        db::Recordset rs;
        rs.open(QStringLiteral("SELECT ") + QString::fromUtf8(list) + QStringLiteral(" FROM IC交费 WHERE FPeriod=")
                    + QString::number(period),
                connection);
        QStringList cells;
        for (int i = 0; i < rs.fieldCount(); ++i)
            cells << (rs.value(i).isNull() ? QStringLiteral("Null") : rs.value(i).toText());
        return cells.join(u'|');
    }
};

TEST_F(PaymentSaveTest, PaysPeriodsWithConsecutiveNumbersInPeriodOrder)
{
    exec(QStringLiteral("UPDATE MM单据编号 SET FBillLastNo=41"));
    addRow(Code, Earlier, "0", "200", "0", "2004-11-30");
    addRow(Code, Current, "12.34", "100", "0", "2004-12-31");
    const PaymentOutcome outcome =
        savePayment(connection, request({{read(Code, Earlier), true}, {read(Code, Current), true}}));
    ASSERT_TRUE(outcome.committed()) << outcome.error.toStdString();
    EXPECT_EQ(outcome.billNumbers, (std::vector<long long>{42, 43}));
    EXPECT_EQ(outcome.paidPeriods, (std::vector<int>{Earlier, Current}));
    EXPECT_EQ(counter(), QStringLiteral("43"));
    EXPECT_EQ(columns(Earlier, "FFlag,单据编号,缴纳期间,缴费日期,收费操作人,滞纳金,应缴金额,实缴金额,期末结余"),
              QStringLiteral("Y|42|202412|2004-12-03|王丽|1.8|201.8|201.8|0"));
    EXPECT_EQ(columns(Current, "FFlag,单据编号,滞纳金,应缴金额,实缴金额,期末结余,实收大写"),
              QStringLiteral("Y|43|0|112.34|112|0.34|壹佰壹拾贰元整"));
}

TEST_F(PaymentSaveTest, ReopenClearsTheNumberAndTheLateFee)
{
    addRow(Code, Current, "0", "200", "0", "2004-11-30");
    ASSERT_TRUE(savePayment(connection, request({{read(Code, Current), true}})).committed());
    const PaymentOutcome outcome = savePayment(connection, request({{read(Code, Current), false}}));
    ASSERT_TRUE(outcome.committed()) << outcome.error.toStdString();
    EXPECT_TRUE(outcome.billNumbers.empty());
    EXPECT_EQ(columns(Current, "FFlag,单据编号,缴纳期间,缴费日期,收费操作人,滞纳金,应缴金额,实缴金额"),
              QStringLiteral("|0|-1|Null|王丽|0|200|200"));
    EXPECT_EQ(counter(), QStringLiteral("1")) << "a reopened row's number is not given back";
}

TEST_F(PaymentSaveTest, NothingMarkedCommitsAnEmptySave)
{
    const PaymentOutcome outcome = savePayment(connection, request({}));
    EXPECT_TRUE(outcome.committed());
    EXPECT_EQ(counter(), QStringLiteral("0"));
}

// A row read before another workstation paid or changed it is refused with
// the one row-changed message; the whole save is undone and its numbers
// given back, so no row is paid twice and no number is lost.
TEST_F(PaymentSaveTest, StaleRowsFailTheWholeSave)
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
        exec(QStringLiteral("DELETE FROM IC交费"));
        exec(QStringLiteral("UPDATE MM单据编号 SET FBillLastNo=5"));
        addRow(Code, Earlier, "0", "100");
        addRow(Code, Current, "0", "200");
        const BillRow earlier = read(Code, Earlier);
        const BillRow current = read(Code, Current);
        exec(QString::fromUtf8(c.elsewhere) + QStringLiteral(" WHERE FPeriod=") + QString::number(Current));
        const PaymentOutcome outcome = savePayment(connection, request({{earlier, true}, {current, true}}));
        EXPECT_FALSE(outcome.committed()) << c.what;
        EXPECT_TRUE(outcome.error.startsWith(SaveStep + QStringLiteral("\n\r"))) << c.what;
        EXPECT_TRUE(outcome.error.endsWith(db::rowChangedError().description)) << c.what;
        EXPECT_EQ(counter(), QStringLiteral("5")) << c.what;
        EXPECT_EQ(columns(Earlier, "FFlag,单据编号"), QStringLiteral("|0")) << c.what;
    }
}

TEST_F(PaymentSaveTest, CounterHeldElsewhereGivesTheLockMessageAndSavesNothing)
{
    addRow(Code, Current, "0", "200");
    db::Connection other;
    ASSERT_FALSE(other.openFile(path).isError());
    ASSERT_FALSE(other.beginTrans().isError());
    ASSERT_FALSE(other.execute(QStringLiteral("UPDATE MM单据编号 SET FBillLastNo=FBillLastNo+1")).isError());
    connection.setBusyTimeout(200);
    const PaymentOutcome outcome = savePayment(connection, request({{read(Code, Current), true}}));
    EXPECT_FALSE(outcome.committed());
    EXPECT_TRUE(outcome.error.startsWith(SaveStep + QStringLiteral("\r\n") + LockedLine + QStringLiteral("\n\r")))
        << outcome.error.toStdString();
    ASSERT_FALSE(other.rollbackTrans().isError());
    EXPECT_EQ(counter(), QStringLiteral("0"));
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
        exec(QStringLiteral("DELETE FROM IC交费"));
        exec(QStringLiteral("UPDATE MM单据编号 SET FBillLastNo=0"));
        addRow(Code, Earlier, "0", "269.76", "269.76");
        addRow(Code, Current, c.opening, "0");
        execBound(QStringLiteral("UPDATE IC交费 SET 应缴金额=? WHERE FPeriod=?"), {money(c.due), Current});
        const PaymentOutcome outcome =
            savePayment(connection, request({{read(Code, Earlier), true}, {read(Code, Current), true}}));
        if (c.refused) {
            EXPECT_EQ(outcome.error,
                      SaveStep
                          + QStringLiteral("\n\r第202412期的费用尚未计算，不能缴纳。\r\n"
                                           "请先进行费用综合计算，再收取本期费用。"));
            EXPECT_EQ(counter(), QStringLiteral("0"));
            EXPECT_EQ(columns(Earlier, "FFlag") + columns(Current, "FFlag"), QString());
        } else {
            ASSERT_TRUE(outcome.committed()) << outcome.error.toStdString();
            EXPECT_EQ(columns(Current, "FFlag,实缴金额,期末结余"), QStringLiteral("Y|270|-0.24")); // no paid decimals
            EXPECT_EQ(columns(Earlier, "FFlag,实缴金额,期末结余"), QStringLiteral("Y|0|269.76"))
                << "the arrears carried are collected once, in the current period";
        }
    }
    // Reopening such a row, or paying a row of an earlier period, stays possible.
    exec(QStringLiteral("DELETE FROM IC交费"));
    addRow(Code, Earlier, "0", "0");
    EXPECT_TRUE(savePayment(connection, request({{read(Code, Earlier), true}})).committed());
    // Once another workstation has closed the period, that is what the save
    // says, so that the cashier is offered to open the set again.
    addRow(Code, Current, "0", "0");
    exec(QStringLiteral("UPDATE MMAisSet SET FCurrPeriod=202501"));
    const PaymentOutcome moved = savePayment(connection, request({{read(Code, Current), true}}));
    EXPECT_TRUE(session::isPeriodChanged(moved.error)) << moved.error.toStdString();
}

// The calculation charged the row at 0 (a householder type whose prices are
// all 0) and marked it: it owes nothing, and is paid with a bill number.
TEST_F(PaymentSaveTest, ACalculatedRowOwingNothingIsPaid)
{
    addRow(Code, Current, "0", "0");
    exec(QStringLiteral("UPDATE IC交费 SET FCalculated=-1"));
    const PaymentOutcome outcome = savePayment(connection, request({{read(Code, Current), true}}));
    ASSERT_TRUE(outcome.committed()) << outcome.error.toStdString();
    EXPECT_EQ(columns(Current, "FFlag,实缴金额,期末结余"), QStringLiteral("Y|0|0"));
    EXPECT_EQ(counter(), QStringLiteral("1"));
}

TEST_F(PaymentSaveTest, CounterRowIsAddedOnceWhenMissing)
{
    exec(QStringLiteral("DELETE FROM MM单据编号"));
    EXPECT_EQ(ensureBillCounter(connection), QString());
    EXPECT_EQ(ensureBillCounter(connection), QString());
    EXPECT_EQ(value(QStringLiteral("SELECT Count(*) & '/' & Max(FBillLastNo) FROM MM单据编号")), QStringLiteral("1/0"));
}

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
        EXPECT_EQ(savedPaymentNote(QStringLiteral("01011010"), outcome), QString::fromUtf8(c.note));
    }
}

} // namespace
