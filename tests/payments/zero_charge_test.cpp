// A householder type whose prices are all 0 gives its householders a
// calculated row at 本期金额 and 应缴金额 0, in a set of 300 householders:
// such a row owes nothing. The cashier takes it; the payment list's commands
// over every row settle the other 299 with it and count it. A householder
// another workstation adds after the calculation has a row that waits for the
// calculation: the commands pass over it and say so, and settle the rest. On
// a file and on a server.
#include "accountsets/fee_calculation.h"
#include "householders/householder_store.h"
#include "payments/list_settlement.h"
#include "payments/payment_save.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "session/ais_settings.h"
#include "support/first_value.h"
#include "support/written_test_plant.h"
#include "two_workstations_fixture.h"

using namespace wy;
using namespace wy::payments;
using namespace Qt::StringLiterals;

namespace {

// Drives single payments and whole-list settlement over calculated rows, at least one of which has
// a charge of 0. The fixture plants a type priced 0 throughout, moves one householder to it and
// has the second connection run the calculation, so each test starts from rows it did not
// calculate itself. The tests read bill rows through the first connection, hand them or a list
// scope to the settling functions, then compare the returned counts with what SQL finds in the
// table.
class ZeroChargeSet : public test::TwoWorkstationsTest {
protected:
    using TwoWorkstationsTest::TwoWorkstationsTest;

    // The order matters: the base opens both connections and reads the shown period, the type must
    // exist before a householder is moved to it, and the calculation comes last so that it sees
    // the new prices.
    void SetUp() override
    {
        TwoWorkstationsTest::SetUp();
        exec(u"INSERT INTO MMHouseType (FHouseTypeNo,FHouseType,原单价1,原单价2,原单价3,原单价4,原单价5,原单价6,"
             "原单价7,原单价8,原单价9) VALUES ('09','免费',0,0,0,0,0,0,0,0,0)");
        // Taking the lowest code gives the same householder on every run; it is kept because the
        // first test looks its row up by code.
        free = test::firstValue(here, u"SELECT Min(用户编号) FROM MM用户"_s);
        exec(db::Sql::asWritten(u"UPDATE MM用户 SET FHouseTypeNo='09' WHERE 用户编号='"_s + free + u'\'',
                                db::Sql::Written::TestPlant{}));
        ASSERT_EQ(ensureBillCounter(here), QString());
        calculateElsewhere();
    }

    // A failed assertion leaves only this helper, so the caller runs on with the test already
    // marked failed.
    void exec(const db::Sql& sql)
    {
        const db::DbError error = here.execute(sql);
        ASSERT_FALSE(error.isError()) << sql.text().toStdString() << ": " << error.description.toStdString();
    }
    QString value(const QString& sql) { return test::firstValue(here, sql); }
    // The condition is appended after AND without brackets, so one with a top-level OR must bring
    // its own. The count comes back as text.
    QString periodRows(const QString& condition)
    {
        return value(u"SELECT Count(*) FROM IC交费 WHERE FPeriod="_s + QString::number(shown) + u" AND "_s + condition);
    }

    // The calculation run by another workstation on the same set.
    void calculateElsewhere() { ASSERT_EQ(accountsets::calculateFees(other), QString()); }

    // Reads 交费, where the period column is 期间, not the FPeriod of IC交费, so conditions must use
    // that table's names. Failures are EXPECT because ASSERT cannot be used in a function
    // returning a value.
    std::vector<BillRow> rows(const QString& condition)
    {
        db::Recordset read;
        EXPECT_FALSE(read.open(wy::db::Sql::asWritten(u"SELECT * FROM 交费 WHERE 期间="_s + QString::number(shown)
                                                          + u" AND "_s + condition + u" ORDER BY 用户编号"_s,
                                                      wy::db::Sql::Written::TestPlant{}),
                               here)
                         .isError());
        std::vector<BillRow> all;
        for (; !read.eof(); wy::db::nextRow(read))
            all.push_back(billRowOf(read));
        return all;
    }

    SettleRequest request(ListAction action) const { return {action, u"2026-12-20"_s, u"王丽"_s, paymentSettings}; }

    QString free;
};

using ZeroChargeTest = test::OnEngines<ZeroChargeSet>;

TEST_P(ZeroChargeTest, TheCashierTakesARowThatOwesNothing)
{
    // Makes sure the row exists with both amounts at 0 before it is paid, otherwise the payment
    // would prove nothing.
    ASSERT_EQ(periodRows(u"本期金额=0 AND 应缴金额=0 AND 用户编号='"_s + free + u'\''), u"1"_s);
    const std::vector<BillRow> owed = rows(u"用户编号='"_s + free + u'\'');
    ASSERT_EQ(owed.size(), 1u);
    const PaymentOutcome outcome =
        savePayment(here, {{{owed.front(), true}}, u"2026-12-20"_s, u"王丽"_s, paymentSettings});
    ASSERT_TRUE(outcome.committed()) << outcome.error.toStdString();
    EXPECT_EQ(outcome.billNumbers.size(), 1u);
    // Counts paid rows of the whole period, so 1 also shows that no other row was marked paid.
    EXPECT_EQ(periodRows(u"FFlag='Y'"_s), u"1"_s);
}

TEST_P(ZeroChargeTest, BulkCommandsSettleEveryRowAndCountTheOneOwingNothing)
{
    const QString all = periodRows(u"1=1"_s);
    ASSERT_EQ(all, u"300"_s);
    // Counted from the data, since the demo set may hold other rows at 0 besides the planted one.
    const long long owingNothing = periodRows(u"应缴金额=0"_s).toLongLong();
    ASSERT_GE(owingNothing, 1);
    ListScope scope;
    scope.shownPeriod = shown;
    scope.currPeriod = shown;
    const struct {
        const char* what;
        ListAction action;
        bool listed;
    } cases[] = {
        {"pay all", ListAction::Pay, true},
        {"carry all forward", ListAction::CarryForward, true},
        {"pay the rows selected", ListAction::Pay, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reopens what the previous case paid; otherwise the next case would not find 300 unpaid
        // rows to write.
        exec(db::Sql::asWritten(u"UPDATE IC交费 SET FFlag='', 缴纳期间=-1 WHERE FPeriod="_s + QString::number(shown),
                                db::Sql::Written::TestPlant{}));
        calculateElsewhere();
        // settleListed finds its rows from the scope, while settleRows is given rows read here,
        // after the recalculation, so they match the table.
        const SettleResult result = c.listed ? settleListed(here, request(c.action), scope)
                                             : settleRows(here, request(c.action), rows(u"1=1"_s));
        ASSERT_FALSE(result.error.isError()) << result.error.description.toStdString();
        EXPECT_EQ(result.written, 300);
        // A part of the 300 written, not an addition: with one such row, 299 owe something and one
        // owes nothing.
        EXPECT_EQ(result.owedNothing, owingNothing);
        EXPECT_EQ(result.uncalculated, 0);
        EXPECT_EQ(periodRows(u"FFlag='Y'"_s), all);
        EXPECT_EQ(settleReport(result),
                  u"共处理 300 条记录。\r\n其中 "_s + QString::number(owingNothing) + u" 条记录应缴金额为 0。"_s);
    }

    // Added elsewhere after the calculation: its row waits for the next one.
    exec(db::Sql::asWritten(u"UPDATE IC交费 SET FFlag='', 缴纳期间=-1 WHERE FPeriod="_s + QString::number(shown),
                            db::Sql::Written::TestPlant{}));
    calculateElsewhere();
    // The newcomer has the zero-price type too, so its charge stays 0 once calculated. What sets
    // its row apart from the planted one is the missing calculation, not the amount.
    ASSERT_EQ(householders::addHouseholder(other, shown, newcomer(u"N1"_s, u"09"_s), false), QString());
    const SettleResult passed = settleListed(here, request(ListAction::Pay), scope);
    ASSERT_FALSE(passed.error.isError()) << passed.error.description.toStdString();
    // The period now holds 301 rows: 300 written and one passed over.
    EXPECT_EQ(passed.written, 300);
    EXPECT_EQ(passed.uncalculated, 1);
    EXPECT_EQ(periodRows(u"FFlag='Y'"_s), u"300"_s);
    EXPECT_TRUE(settleReport(passed).contains(u"1 条记录的费用尚未计算，未处理，请先进行费用综合计算。"_s));
    const std::vector<BillRow> waiting = rows(u"用户编号='N1'"_s);
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_TRUE(savePayment(here, {{{waiting.front(), true}}, u"2026-12-20"_s, u"王丽"_s, paymentSettings})
                    .error.endsWith(u"请先进行费用综合计算，再收取本期费用。"_s));
    calculateElsewhere();
    // The row is read again because the copy in waiting dates from before the calculation.
    EXPECT_TRUE(
        savePayment(here, {{{rows(u"用户编号='N1'"_s).front(), true}}, u"2026-12-20"_s, u"王丽"_s, paymentSettings})
            .committed());
}

INSTANTIATE_TEST_SUITE_P(Engines, ZeroChargeTest, ::testing::ValuesIn(test::BothEngines), test::engineCaseName);

} // namespace
