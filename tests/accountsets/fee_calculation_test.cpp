#include "fee_set_fixture.h"

#include "accountsets/fee_calculation.h"
#include "platform/text/currency.h"

namespace wy::accountsets::testing {
namespace {

class FeeCalculationTest : public FeeSetTest {
protected:
    QString run()
    {
        FeeCalculationSettings settings;
        const QString read = readFeeCalculationSettings(connection, settings);
        EXPECT_EQ(read, QString());
        return FeeCalculation(connection, &transState).run(settings);
    }

    text::Currency money(const QString& sql)
    {
        db::Recordset rs;
        EXPECT_FALSE(rs.open(sql, connection).isError()) << sql.toStdString();
        return rs.eof() ? text::Currency() : rs.value(0).asCurrency();
    }

    QString transState;
};

class SmallSet : public FeeCalculationTest {
protected:
    void SetUp() override
    {
        FeeCalculationTest::SetUp();
        makeSmallSet();
    }
    QString unpaid(const QString& column)
    {
        return value(QStringLiteral("SELECT ") + column
                     + QStringLiteral(" FROM IC交费 WHERE FPeriod=202401 AND 用户编号='0001'"));
    }
};

// 0001 of 202401: unit prices of its type, 01 = 123.46, 02 = 2 × 01 (an item
// using an earlier one), 03 = half its building's 50, 04 not in use; the
// charge 148.46 with −25 opening gives 123.46 due, 123.5 to pay in cash of one
// decimal and −0.04 carried.
TEST_F(SmallSet, CalculatesTheUnpaidRowsOfTheCurrentPeriod)
{
    const QString paidBefore = rowsText(QStringLiteral("SELECT * FROM IC交费 WHERE 用户编号='0002' OR FPeriod=202312"));
    ASSERT_EQ(run(), QString());
    EXPECT_EQ(transState, QStringLiteral("COMMIT"));
    EXPECT_FALSE(connection.inTransaction());
    const struct {
        const char* column;
        const char* expected;
    } cells[] = {
        {"单价1", "123.46"},    {"单价2", "2"},        {"[01]", "123.46"},     {"[02]", "246.92"},
        {"[03]", "25"},         {"[04]", ""},          {"本期金额", "148.46"}, {"滞纳金", "0"},
        {"应缴金额", "123.46"}, {"实缴金额", "123.5"}, {"实收大写", ""},       {"缴费期限", ""},
    };
    for (const auto& cell : cells)
        EXPECT_EQ(unpaid(QString::fromUtf8(cell.column)), QString::fromUtf8(cell.expected)) << cell.column;
    EXPECT_EQ(value(QStringLiteral("SELECT ISNULL([04]) FROM IC交费 WHERE FPeriod=202401 AND 用户编号='0001'")),
              QStringLiteral("True"));
    EXPECT_EQ(money(QStringLiteral("SELECT 期末结余 FROM IC交费 WHERE FPeriod=202401 AND 用户编号='0001'")),
              text::Currency::fromDouble(-0.04));
    EXPECT_EQ(rowsText(QStringLiteral("SELECT * FROM IC交费 WHERE 用户编号='0002' OR FPeriod=202312")), paidBefore);
}

TEST_F(SmallSet, DeadlineAndEmptyValueExpression)
{
    execute(QStringLiteral("UPDATE MMAisSet SET FLateJFDate='2024-01-20'"));
    execute(QStringLiteral("UPDATE MM收费项目 SET 取值='' WHERE 取费代码='01'"));
    ASSERT_EQ(run(), QString());
    EXPECT_EQ(unpaid(QStringLiteral("缴费期限")), QStringLiteral("2024-01-20"));
    EXPECT_EQ(
        value(QStringLiteral("SELECT COUNT(*) FROM IC交费 WHERE FPeriod=202401 AND 用户编号='0001' AND [01] IS NULL "
                             "AND [02] IS NULL")),
        QStringLiteral("1"));
    EXPECT_EQ(unpaid(QStringLiteral("本期金额")), QStringLiteral("25"));
}

// A failing item names itself, and the whole run is undone: unit prices and
// the items calculated before it included.
TEST_F(SmallSet, FailingItemUndoesEverything)
{
    struct Case {
        const char* expression;
        const char* message;
    };
    const Case cases[] = {
        {"[没有这列]*2", "计算收费项目'公摊费'出错！\r\n"},
        {"[F1]/0", "计算收费项目'公摊费'出错！\r\n"},
        {"'文字'", "计算收费项目'公摊费'出错！\r\n"},
        {"[F1]*100000000000000000000", "计算收费项目'公摊费'出错！\r\n"},
        {"[F1]; DELETE FROM IC交费", "计算收费项目'公摊费'出错！\r\n自动计算项目表达式错误：\r\n"},
        {"(SELECT MAX([01]) FROM IC交费)", "计算收费项目'公摊费'出错！\r\n自动计算项目表达式错误：\r\n"},
        {"[F1]/*x*/", "计算收费项目'公摊费'出错！\r\n自动计算项目表达式错误：\r\n"},
    };
    const QString before = feeRows();
    for (const Case& c : cases) {
        execute(QStringLiteral("UPDATE MM收费项目 SET 取值='")
                + QString::fromUtf8(c.expression).replace(u'\'', QStringLiteral("''"))
                + QStringLiteral("' WHERE 取费代码='03'"));
        const QString message = run();
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.message))) << c.expression << ": " << message.toStdString();
        EXPECT_GT(message.size(), QString::fromUtf8(c.message).size()) << c.expression; // and why
        EXPECT_EQ(transState, QStringLiteral("ROLL"));
        EXPECT_FALSE(connection.inTransaction());
        EXPECT_EQ(feeRows(), before) << c.expression;
    }
}

TEST_F(SmallSet, RefusesBeforeTheSetIsStarted)
{
    const QString before = feeRows();
    for (const char* settings : {"FInitFlag=0", "FInitFlag=-1, FCurrPeriod=Null"}) {
        execute(QStringLiteral("UPDATE MMAisSet SET ") + QString::fromUtf8(settings));
        EXPECT_EQ(run(), notStartedMessage()) << settings;
        EXPECT_EQ(transState, QString());
        EXPECT_EQ(feeRows(), before);
    }
}

class DemoSet : public FeeCalculationTest {
protected:
    void SetUp() override
    {
        FeeCalculationTest::SetUp();
        copyDemoSet();
    }
    QString count(const QString& where) { return value(QStringLiteral("SELECT COUNT(*) FROM 交费 WHERE ") + where); }
};

// Every unpaid row of the demo's period: the metered and area items from the
// readings and prices, the charge as the sum of the payable items.
TEST_F(DemoSet, AmountsFollowTheReadingsAndPrices)
{
    const QString period = value(QStringLiteral("SELECT FCurrPeriod FROM MMAisSet"));
    execute(QStringLiteral("UPDATE IC交费 SET FFlag='Y', [03]=1, 本期金额=1 WHERE 用户编号='010110101'"));
    ASSERT_EQ(run(), QString());
    const QString current = QStringLiteral("期间=") + period + QStringLiteral(" AND 用户编号<>'010110101'");
    const QString rows = count(current);
    EXPECT_GT(rows.toInt(), 0);
    EXPECT_EQ(count(current + QStringLiteral(" AND Abs([03]-Int(([02]-[01])*原单价1*100+0.5)/100)<0.00001")), rows);
    EXPECT_EQ(count(current + QStringLiteral(" AND Abs([08]-原单价4)<0.00001")), rows);
    EXPECT_EQ(count(current
                    + QStringLiteral(
                        " AND Abs(本期金额-(IIF(ISNULL([03]),0,[03])+IIF(ISNULL([05]),0,[05])+[07]+[08]))<0.00001")),
              rows);
    EXPECT_EQ(count(current + QStringLiteral(" AND 本期金额>0 AND 应缴金额=本期金额+期初结余")), rows);
    EXPECT_EQ(value(QStringLiteral("SELECT [03] & '|' & 本期金额 FROM 交费 WHERE 用户编号='010110101'")),
              QStringLiteral("1|1"));
}

// The demo set the run command makes has its period calculated.
TEST_F(FeeCalculationTest, DemoSetIsMadeCalculated)
{
    ASSERT_EQ(schema::createDemoAccountSet(path, &calculateFeesOnFile), QString());
    open();
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM IC交费 WHERE 本期金额 IS NULL OR 本期金额<=0")),
              QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM IC交费 WHERE 单价1=0")), QStringLiteral("0"));
}

} // namespace
} // namespace wy::accountsets::testing
