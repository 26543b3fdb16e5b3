// Four cashiers on four workstations (processes) paying on one account set at
// once, every row raced by two of them: distinct gap-free bill numbers, no row
// paid twice, and every stored number the one its payer was given.
#include "payment_set_fixture.h"
#include "payments/payment_race.h"

using namespace wy;

namespace {

class PaymentRaceTest : public test::PaymentSetTest {};

TEST_F(PaymentRaceTest, FourCashiersShareOneCounter)
{
    constexpr int Processes = 4;
    constexpr int PerProcess = 25;
    bench::RaceRows rows{path, Current, {}};
    ASSERT_FALSE(connection.beginTrans().isError());
    for (int i = 0; i < Processes * PerProcess; ++i) {
        const QString code = QStringLiteral("R'%1").arg(i, 4, 10, QChar(u'0'));
        addHouseholder(code, code);
        addRow(code, Current, "1.5", "100");
        rows.codes.push_back(code);
    }
    ASSERT_FALSE(connection.commitTrans().isError());
    ASSERT_FALSE(connection.close().isError());

    bench::RaceReport report;
    ASSERT_TRUE(bench::runRace(rows, Processes, report));
    EXPECT_EQ(report.payments, Processes * PerProcess);
    EXPECT_EQ(report.distinct, Processes * PerProcess);
    EXPECT_EQ(report.duplicates, 0);
    EXPECT_EQ(report.gaps, 0);
    EXPECT_EQ(report.paidTwice, 0);
    EXPECT_EQ(report.lost, 0);
    EXPECT_EQ(report.failed, 0);
}

} // namespace
