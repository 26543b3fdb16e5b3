// Cashiers on several workstations (processes) paying on one account set at
// once, every row raced by two of them: distinct gap-free bill numbers, no row
// paid twice, and every stored number the one its payer was given with the
// whole payment. The payment list's bulk pay racing the cashiers pays no row a
// cashier paid. On a file and on a server reached over TCP.
#include "payment_set_fixture.h"
#include "payments/list_settlement.h"
#include "payments/payment_race.h"
#include "support/written_test_plant.h"

#include "support/first_value.h"
#include "support/wait_until.h"

#include <csignal>

using namespace Qt::StringLiterals;

using namespace wy;

namespace {

class RaceSetTest : public test::PaymentSetTest {
protected:
    using PaymentSetTest::PaymentSetTest;

    // The rows, added where the engine keeps the set.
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
        rows.server = set.server();
        return rows;
    }
};

using PaymentRaceTest = test::OnEngines<RaceSetTest>;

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

class KilledPaymentTest : public RaceSetTest {
protected:
    KilledPaymentTest() : RaceSetTest(db::test::TestEngine::Postgres) {}
};

// A workstation killed inside its save, its bill number taken and its row
// write waiting: the server rolls the save back whole, and the next save gets
// the number the killed one had taken.
TEST_F(KilledPaymentTest, AWorkstationKilledInsideItsSaveLeavesNothingDone)
{
    const bench::RaceRows rows = addRaceRows(1);
    const payments::BillRow row = read(rows.codes.front(), Current);
    const QString before = value(u"SELECT FBillLastNo FROM MM单据编号"_s);
    // A session of the server's own holds the row, so that the other's save stops inside its transaction
    // (the program's writes take the database's write lock, which this one leaves free).
    db::Connection locker(db::nativeSqlite());
    ASSERT_FALSE(locker.openServer(rows.server).isError());
    ASSERT_FALSE(locker.execute(u"BEGIN").isError());
    const db::DbError held = locker.execute(db::Sql::asWritten(u"SELECT 1 FROM \"IC交费\" WHERE \"FPeriod\"="_s
                                                                   + QString::number(Current) + u" FOR UPDATE"_s,
                                                               db::Sql::Written::TestPlant{}));
    ASSERT_FALSE(held.isError()) << held.description.toStdString();

    const QString name = u"wy_killed_cashier"_s;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        db::Connection other;
        other.setBusyTimeout(600000); // waits for the row until it is killed
        if (other.openServer(rows.server + u" application_name="_s + name).isError())
            _exit(1);
        _exit(payments::savePayment(other, {{{row, true}}, u"2024-12-20"_s, u"收银"_s, settings}).committed() ? 0 : 1);
    }
    // The server tells when the other's save is inside its transaction, having written (the counter), and
    // waits for the row.
    db::Connection watcher(db::nativeSqlite());
    ASSERT_FALSE(watcher.openServer(rows.server).isError());
    const QString inside = u"SELECT Count(*) FROM pg_stat_activity WHERE application_name='"_s + name
        + u"' AND backend_xid IS NOT NULL AND wait_event_type='Lock'"_s;
    const bool waiting = test::waitUntil([&] { return test::firstValue(watcher, inside) == u"1"_s; });
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(waiting);
    EXPECT_TRUE(WIFSIGNALED(status));
    ASSERT_FALSE(locker.execute(u"ROLLBACK").isError());
    // The killed workstation's session ends once the server finds its connection gone.
    const QString gone = u"SELECT Count(*) FROM pg_stat_activity WHERE application_name='"_s + name + u"'"_s;
    ASSERT_TRUE(test::waitUntil([&] { return test::firstValue(watcher, gone) == u"0"_s; }));

    EXPECT_EQ(value(u"SELECT FBillLastNo FROM MM单据编号"_s), before);
    const payments::BillRow after = read(rows.codes.front(), Current);
    EXPECT_FALSE(after.isPaid());
    EXPECT_EQ(after.billNo, row.billNo);
    EXPECT_EQ(after.paid, row.paid);
    const payments::PaymentOutcome next =
        payments::savePayment(connection, {{{after, true}}, u"2024-12-20"_s, u"收银"_s, settings});
    ASSERT_TRUE(next.committed()) << next.error.toStdString();
    EXPECT_EQ(next.billNumbers, std::vector<long long>{before.toLongLong() + 1});
}

} // namespace
