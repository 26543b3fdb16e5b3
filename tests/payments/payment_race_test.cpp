// Cashiers on several workstations (processes) paying on one account set at
// once, every row raced by two of them: distinct gap-free bill numbers, no row
// paid twice, and every stored number the one its payer was given with the
// whole payment. The payment list's bulk pay racing the cashiers pays no row a
// cashier paid. On a file and on a server reached over TCP.
#include "payment_set_fixture.h"
#include "payments/list_settlement.h"
#include "payments/payment_race.h"

#include "support/engine_account_set.h"

#include "support/first_value.h"
#include "support/wait_until.h"

using namespace Qt::StringLiterals;

using namespace wy;

namespace {

class PaymentRaceTest : public test::PaymentSetTest, public ::testing::WithParamInterface<db::test::TestEngine> {
protected:
    // The rows in the file, then the set where the engine keeps it, the
    // test's connection open there.
    bench::RaceRows addRaceRows(int count)
    {
        bench::RaceRows rows{path, Current, {}};
        EXPECT_FALSE(connection.beginTrans().isError());
        for (int i = 0; i < count; ++i) {
            const QString code = u"R'%1"_s.arg(i, 4, 10, QChar(u'0'));
            addHouseholder(code, code);
            addRow(code, Current, "1.5", "100");
            rows.codes.push_back(code);
        }
        EXPECT_FALSE(connection.commitTrans().isError());
        EXPECT_FALSE(connection.close().isError());
        set.place(path);
        rows.server = set.server();
        EXPECT_FALSE(set.open(connection).isError());
        return rows;
    }

    test::EngineAccountSet set{GetParam()};
};

constexpr int BulkCashiers = 3;
const QString SettlerName = u"结算"_s;

// The last process pays every listed row of the period from the payment list
// once a cashier has paid one, so that it races them; the others are cashiers
// walking the rows.
int cashierOrSettler(const bench::RaceRows& rows, int processes, int self, const QString& logFile)
{
    if (self < BulkCashiers)
        return bench::detail::cashier(rows, BulkCashiers, self, logFile);
    QFile(logFile).open(QIODevice::WriteOnly); // the settler pays without bill numbers: nothing to log
    db::Connection connection;
    if (bench::openRaceSet(connection, rows).isError())
        return 1;
    if (!wy::test::waitUntil(
            [&] { return test::firstValue(connection, u"SELECT Count(*) FROM IC交费 WHERE FFlag='Y'"_s) != u"0"_s; }))
        return 1;
    payments::SettleRequest request{payments::ListAction::Pay, u"2024-12-20"_s, SettlerName, {}};
    request.settings.currPeriod = rows.period;
    payments::ListScope scope;
    scope.currPeriod = rows.period;
    const payments::SettleResult settled = payments::settleListed(connection, request, scope);
    (void)processes;
    return settled.error.isError() ? 1 : 0;
}

TEST_P(PaymentRaceTest, FourCashiersShareOneCounter)
{
    constexpr int Processes = 4;
    constexpr int PerProcess = 25;
    const bench::RaceRows rows = addRaceRows(Processes * PerProcess);

    bench::RaceReport report;
    ASSERT_TRUE(bench::runRace(rows, Processes, report));
    EXPECT_EQ(report.payments, Processes * PerProcess);
    EXPECT_EQ(report.distinct, Processes * PerProcess);
    EXPECT_EQ(report.duplicates, 0);
    EXPECT_EQ(report.gaps, 0);
    EXPECT_EQ(report.paidTwice, 0);
    EXPECT_EQ(report.lost, 0);
    EXPECT_EQ(report.failed, 0);
    EXPECT_EQ(report.paidTotal, text::Currency::fromTicks(1015000LL * Processes * PerProcess)); // 101.50 each
}

// Every row ends paid once: by a cashier (its bill number, the cashier's name)
// or by the list (no bill number, the list operator's name), never both.
TEST_P(PaymentRaceTest, BulkPayRacingCashiersPaysNoRowTwice)
{
    constexpr int Rows = 240;
    const bench::RaceRows rows = addRaceRows(Rows);

    bench::RaceReport report;
    ASSERT_TRUE(bench::runRaceWith(rows, BulkCashiers + 1, report, &cashierOrSettler));
    const long long settledRows = value(u"SELECT Count(*) FROM IC交费 WHERE FFlag='Y' AND 单据编号=0 "
                                        "AND 收费操作人='结算'"_s)
                                      .toLongLong();
    EXPECT_EQ(report.duplicates, 0);
    EXPECT_EQ(report.gaps, 0);
    EXPECT_EQ(report.paidTwice, 0);
    EXPECT_EQ(report.failed, 0);
    EXPECT_EQ(report.lost, settledRows); // the rows no cashier paid are the list's, and only those
    EXPECT_EQ(report.payments + settledRows, Rows);
    EXPECT_EQ(value(u"SELECT Count(*) FROM IC交费 WHERE FFlag='Y' AND 单据编号>0 AND 收费操作人='收银'"_s),
              QString::number(report.payments));
    EXPECT_EQ(value(u"SELECT Count(*) FROM IC交费 WHERE FFlag<>'Y' OR FFlag IS NULL"_s), u"0"_s);
}

INSTANTIATE_TEST_SUITE_P(Engines, PaymentRaceTest,
                         ::testing::Values(db::test::TestEngine::Sqlite, db::test::TestEngine::Postgres),
                         [](const auto& info) { return db::test::engineName(info.param); });

} // namespace
