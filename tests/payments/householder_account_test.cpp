// The statement's and the notices' money against the cashier's: for each case
// the bill the cashier loads, marked as loading marks it, totalled for the
// same date, is what the account and the arrears pass give; on both engines.
#include "payment_set_fixture.h"
#include "payments/arrears_pass.h"
#include "payments/cashier_bill.h"
#include "payments/householder_account.h"
#include "payments/payment_deadline.h"
#include "payments/payment_save.h"
#include "platform/text/dates.h"

using namespace Qt::StringLiterals;

using namespace wy;
using namespace wy::payments;

namespace {

struct AccountCase {
    const char* name;
    bool lateFeeOn;
    const char* onDate;
    // What the set holds before the date's money is asked (paidAfter: the
    // householder pays after it, once the cashier's money is taken).
    enum Setup { Paid, Several, DeadlineMoved, PartlyReopened, Uncalculated, PaidAfter } setup;
    const char* due;
    const char* lateFee;
    const char* asked;
    int owedPeriods;
};

class HouseholderAccountTest : public test::PaymentSetTest {
protected:
    using PaymentSetTest::PaymentSetTest;

    PaymentOutcome pay(std::vector<MarkedRow> marked, const char* date)
    {
        return savePayment(connection, {std::move(marked), QString::fromLatin1(date), u"王丽"_s, settings});
    }

    // The cashier's totals: the bill loaded, marked as loading marks it.
    BillTotals cashierTotals(const QDate& onDate)
    {
        CashierBill bill;
        const db::DbError error = bill.load(connection, Code, Current);
        EXPECT_FALSE(error.isError()) << error.description.toStdString();
        bill.markUnpaid();
        BillTotals totals;
        const db::DbError totalled = totalsOf(bill.marked(), text::dateText(onDate), settings, totals);
        EXPECT_FALSE(totalled.isError()) << totalled.description.toStdString();
        return totals;
    }

    std::vector<Arrears> passed(const ArrearsFilter& filter, const QDate& onDate)
    {
        std::vector<Arrears> all;
        const db::DbError error = passArrears(connection, filter, onDate, settings, [&](const Arrears& a) {
            all.push_back(a);
            return true;
        });
        EXPECT_FALSE(error.isError()) << error.description.toStdString();
        return all;
    }

    void setUp(AccountCase::Setup setup)
    {
        addRow(Code, Earlier, "0", "200", "0", "2004-11-30");
        addRow(Code, Current, "12.34", "100", "0", "2004-12-31");
        switch (setup) {
        case AccountCase::Paid:
            ASSERT_TRUE(pay({{read(Code, Earlier), true}, {read(Code, Current), true}}, "2004-12-03").committed());
            break;
        case AccountCase::Several:
        case AccountCase::PaidAfter: break;
        case AccountCase::DeadlineMoved:
            ASSERT_FALSE(setRowsDeadline(connection, Current, QDate(2004, 12, 1), {u"FPeriod=?", {Earlier}}).isError());
            break;
        case AccountCase::PartlyReopened:
            ASSERT_TRUE(pay({{read(Code, Earlier), true}, {read(Code, Current), true}}, "2004-12-03").committed());
            ASSERT_TRUE(pay({{read(Code, Earlier), false}}, "2004-12-03").committed());
            break;
        case AccountCase::Uncalculated:
            execBound(u"UPDATE IC交费 SET 本期金额=0, 应缴金额=0 WHERE FPeriod=?", {Current});
            break;
        }
    }
};

using AccountCases = test::OnEnginesWith<HouseholderAccountTest, AccountCase>;

TEST_P(AccountCases, OwesWhatTheCashierAsksOnTheDate)
{
    const AccountCase& c = testCase();
    settings.lateFee.enabled = c.lateFeeOn;
    const QDate onDate = QDate::fromString(QString::fromLatin1(c.onDate), Qt::ISODate);
    ASSERT_NO_FATAL_FAILURE(setUp(c.setup));
    const BillTotals cashier = cashierTotals(onDate);
    if (c.setup == AccountCase::PaidAfter) {
        ASSERT_TRUE(pay({{read(Code, Earlier), true}, {read(Code, Current), true}}, "2004-12-20").committed());
    }

    HouseholderAccount account;
    const db::DbError error = readHouseholderAccount(connection, Code, onDate, settings, account);
    ASSERT_FALSE(error.isError()) << error.description.toStdString();
    EXPECT_EQ(account.householder.name, u"O'Neil"_s);
    EXPECT_EQ(account.periods.size(), 2u);
    EXPECT_EQ(account.owedPeriods, c.owedPeriods);
    EXPECT_EQ(account.arrears.due, money(c.due));
    EXPECT_EQ(account.arrears.lateFee, money(c.lateFee));
    EXPECT_EQ(account.arrears.paid, money(c.asked));
    EXPECT_EQ(account.arrears.due, cashier.due);
    EXPECT_EQ(account.arrears.lateFee, cashier.lateFee);
    EXPECT_EQ(account.arrears.paid, cashier.paid);

    const std::vector<Arrears> notices = passed({}, onDate);
    if (c.owedPeriods == 0) {
        EXPECT_TRUE(notices.empty());
        return;
    }
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].householder.code, Code);
    EXPECT_EQ(int(notices[0].periods.size()), c.owedPeriods);
    EXPECT_EQ(notices[0].totals.due, cashier.due);
    EXPECT_EQ(notices[0].totals.lateFee, cashier.lateFee);
    EXPECT_EQ(notices[0].totals.paid, cashier.paid);
}

// Earlier: 200 due 2004-11-30; current: 12.34 carried + 100 due 2004-12-31;
// 0.3 % a day, paid amounts of the current period in whole units.
INSTANTIATE_TEST_SUITE_P(
    Account, AccountCases,
    testing::Combine(
        testing::ValuesIn(test::BothEngines),
        testing::Values(
            AccountCase{"no_arrears", true, "2004-12-10", AccountCase::Paid, "0", "0", "0", 0},
            AccountCase{"several_periods", true, "2004-12-03", AccountCase::Several, "314.14", "1.8", "313.8", 2},
            AccountCase{"on_the_deadline", true, "2004-11-30", AccountCase::Several, "312.34", "0", "312", 2},
            AccountCase{"late_fee_off", false, "2004-12-03", AccountCase::Several, "312.34", "0", "312", 2},
            AccountCase{"deadline_moved", true, "2004-12-03", AccountCase::DeadlineMoved, "313.54", "1.2", "313.2", 2},
            AccountCase{"partly_reopened", true, "2004-12-05", AccountCase::PartlyReopened, "203", "3", "203", 1},
            AccountCase{"awaiting_calculation", true, "2004-12-03", AccountCase::Uncalculated, "201.8", "1.8", "201.8",
                        1},
            AccountCase{"paid_after_the_date", true, "2004-12-03", AccountCase::PaidAfter, "314.14", "1.8", "313.8",
                        2})),
    test::engineAndCaseName<AccountCase>);

using ArrearsPassOnEngines = test::OnEngines<HouseholderAccountTest>;

// Householders in two areas: the pass lists them by area, building and code,
// filtered, with the least amount owed; and the statement on the date after
// the payment owes nothing.
TEST_P(ArrearsPassOnEngines, ListsEveryHouseholderInArrearsInOrderFiltered)
{
    exec(u"Insert into MM区域 (区号,名称) Values ('B2','乙区')");
    exec(u"Insert into MM楼座 (楼号,名称,区号) Values ('02','乙2','B2')");
    execBound(u"Insert into MM用户 (用户编号,用户名称,区号,楼号,FHouseTypeNo) Values (?,?,'B2','02','01')",
              {u"A9"_s, u"甲"_s});
    addHouseholder(u"Z1"_s, u"乙"_s);
    addHouseholder(u"A5"_s, u"丙"_s);
    addRow(u"A9"_s, Current, "0", "50", "0", "2004-12-31");
    addRow(u"Z1"_s, Earlier, "0", "10", "0", "2004-11-30");
    addRow(u"Z1"_s, Current, "0", "20", "0", "2004-12-31");
    addRow(u"A5"_s, Current, "0", "300", "0", "2004-12-31");
    addRow(Code, Current, "0", "40", "0", "2004-12-31");
    const QDate onDate(2004, 12, 10);
    const auto codes = [](const std::vector<Arrears>& all) {
        QStringList list;
        for (const Arrears& a : all)
            list << a.householder.code + u'=' + a.totals.paid.toString();
        return list;
    };
    EXPECT_EQ(codes(passed({}, onDate)), (QStringList{u"A5=300"_s, u"O'1=40"_s, u"Z1=30.3"_s, u"A9=50"_s}));
    EXPECT_EQ(codes(passed({u"B2"_s, {}, {}}, onDate)), (QStringList{u"A9=50"_s}));
    EXPECT_EQ(codes(passed({u"A1"_s, u"01"_s, money("40")}, onDate)), (QStringList{u"A5=300"_s, u"O'1=40"_s}));
    EXPECT_EQ(codes(passed({u"A1"_s, u"02"_s, {}}, onDate)), QStringList{});

    int handed = 0;
    ASSERT_FALSE(passArrears(connection, {}, onDate, settings, [&](const Arrears&) { return ++handed < 2; }).isError());
    EXPECT_EQ(handed, 2) << "the pass ends where the caller ends it";
}

// The first buildings are read apart up to one with a householder handed over
// (the first building owes nothing; with a least amount of 45 neither debtor
// of the second reaches it, so the third is read apart too), the rest in one
// statement that passes over whom they held: each householder once, in order,
// and the caller's end heeded in either part.
TEST_P(ArrearsPassOnEngines, ReadsTheFirstBuildingsApartAndTheRestOnce)
{
    exec(u"Insert into MM楼座 (楼号,名称,区号) Values ('00','甲0','A1')");
    exec(u"Insert into MM区域 (区号,名称) Values ('B2','乙区')");
    exec(u"Insert into MM楼座 (楼号,名称,区号) Values ('02','乙2','B2')");
    const auto addIn = [&](const QString& code, const QString& area, const QString& building) {
        execBound(u"Insert into MM用户 (用户编号,用户名称,区号,楼号,FHouseTypeNo) Values (?,?,?,?,'01')",
                  {code, code, area, building});
    };
    addIn(u"P0"_s, u"A1"_s, u"00"_s);
    addIn(u"A9"_s, u"B2"_s, u"02"_s);
    addIn(u"B7"_s, u"B2"_s, u"02"_s);
    addHouseholder(u"A5"_s, u"丙"_s);
    addRow(u"P0"_s, Current, "0", "0", "0", "2004-12-31");
    addRow(u"A5"_s, Current, "0", "30", "0", "2004-12-31");
    addRow(Code, Current, "0", "40", "0", "2004-12-31");
    addRow(u"A9"_s, Current, "0", "50", "0", "2004-12-31");
    addRow(u"B7"_s, Earlier, "0", "60", "0", "2004-11-30");
    const QDate onDate(2004, 12, 10);
    const auto codes = [](const std::vector<Arrears>& all) {
        QStringList list;
        for (const Arrears& a : all)
            list << a.householder.code;
        return list;
    };
    EXPECT_EQ(codes(passed({}, onDate)), (QStringList{u"A5"_s, u"O'1"_s, u"A9"_s, u"B7"_s}));
    EXPECT_EQ(codes(passed({{}, {}, money("35")}, onDate)), (QStringList{u"O'1"_s, u"A9"_s, u"B7"_s}));
    EXPECT_EQ(codes(passed({{}, {}, money("45")}, onDate)), (QStringList{u"A9"_s, u"B7"_s}));
    for (int stopAt : {1, 3}) {
        QStringList handed;
        ASSERT_FALSE(passArrears(connection, {}, onDate, settings, [&](const Arrears& a) {
                         handed << a.householder.code;
                         return handed.size() < stopAt;
                     }).isError());
        EXPECT_EQ(handed.size(), stopAt) << "the pass ends where the caller ends it";
    }
}

// The largest charge a file keeps, owed for decades: the charge times the days passes the money range where the
// late fee does not, so the cashier, the statement and the notices ask the fee to the cent; and a fee past the
// range is 数值溢出 naming the householder, the period and the late fee in each, never a wrapped amount.
TEST_P(ArrearsPassOnEngines, ALateFeeOverDecadesIsExactOrOverflowsByName)
{
    addRow(Code, Current, "0", "99999999999.94", "0", "2000-01-01");
    settings.decimalsSJ = 2;
    const QDate onDate(2026, 12, 20);
    const struct {
        double rate;
        const char* lateFee; // nullptr: past the range
    } cases[] = {{0.003, "2954999999998.23"}, {1, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        settings.lateFee.rate = c.rate;
        HouseholderAccount account;
        const db::DbError read = readHouseholderAccount(connection, Code, onDate, settings, account);
        std::vector<Arrears> notices;
        const db::DbError passed = passArrears(connection, {}, onDate, settings, [&](const Arrears& a) {
            notices.push_back(a);
            return true;
        });
        CashierBill bill;
        ASSERT_FALSE(bill.load(connection, Code, Current).isError());
        bill.markUnpaid();
        BillTotals cashier;
        const db::DbError totalled = totalsOf(bill.marked(), text::dateText(onDate), settings, cashier);
        if (!c.lateFee) {
            for (const db::DbError& error : {read, passed, totalled})
                EXPECT_EQ(error.description,
                          u"数值溢出：用户“O'1”第 202412 期的滞纳金超出金额的范围（金额的绝对值不能超过 "
                          "922,337,203,685,477.5807）"_s);
            continue;
        }
        ASSERT_FALSE(read.isError() || passed.isError() || totalled.isError())
            << read.description.toStdString() << passed.description.toStdString() << totalled.description.toStdString();
        const text::Currency due = money(c.lateFee).plus(money("99999999999.94")).value();
        EXPECT_EQ(cashier.lateFee, money(c.lateFee));
        EXPECT_EQ(cashier.paid, due);
        EXPECT_EQ(account.arrears.lateFee, money(c.lateFee));
        EXPECT_EQ(account.arrears.paid, due);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].totals.lateFee, money(c.lateFee));
        EXPECT_EQ(notices[0].totals.paid, due);
    }
}

INSTANTIATE_TEST_SUITE_P(Account, ArrearsPassOnEngines, ::testing::ValuesIn(test::BothEngines), test::engineCaseName);

} // namespace
