#include "fee_set_fixture.h"

#include "accountsets/fee_calculation.h"
#include "accountsets/fee_expression_sql.h"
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
    // Marked as charged; the paid row and the earlier period's are not the calculation's.
    EXPECT_EQ(rowsText(QStringLiteral("SELECT FPeriod, 用户编号, FCalculated FROM IC交费 ORDER BY FPeriod, 用户编号")),
              QStringLiteral("202312|0001|False\n202401|0001|True\n202401|0002|False"));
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

// The statements of the calculation as they read before any shortcut: every
// item written through 交费_分摊费用, every amount rounded through its text
// ("+ ''" keeps Format's text from being read as a number at once).
QStringList plainStatements(db::Connection& connection)
{
    const QString rows = QStringLiteral(" Where 期间=202401 AND (缴纳否<>'Y' or 缴纳否 Is Null)");
    const auto onText = [](QString sql) { return sql.replace(QStringLiteral("'))"), QStringLiteral("') + '')")); };
    QStringList statements{QStringLiteral("Update 交费 Set 单价1=原单价1,单价2=原单价2,单价3=原单价3,单价4=原单价4,"
                                          "单价5=原单价5,单价6=原单价6,单价7=原单价7,单价8=原单价8,单价9=原单价9")
                           + rows};
    db::Recordset items;
    EXPECT_FALSE(items.open(QStringLiteral("SELECT * FROM MM收费项目 ORDER BY 计算顺序"), connection).isError());
    QString sum = QStringLiteral("0");
    QStringList nulls;
    for (; !items.eof(); items.moveNext()) {
        const QString code = items.value(QStringLiteral("取费代码")).toText();
        if (!items.value(QStringLiteral("状态")).asBool()) {
            nulls << QStringLiteral("[") + code + QStringLiteral("]=Null");
            continue;
        }
        if (items.value(QStringLiteral("缴费否")).asBool())
            sum += QStringLiteral("+") + payableTermSql(code);
        if (!items.value(QStringLiteral("计算否")).asBool())
            continue;
        const QString value = translateFeeExpression(items.value(QStringLiteral("取值")).toText()).sql;
        const QString mask = items.value(QStringLiteral("数据类型")).toText() == QStringLiteral("货币")
            ? QStringLiteral("0.00")
            : QStringLiteral("0.000");
        statements << QStringLiteral("Update 交费_分摊费用 Set [") + code + QStringLiteral("]= ")
                + onText(roundedFeeValueSql(value.isEmpty() ? QStringLiteral("Null") : value, mask)) + rows;
    }
    statements << QStringLiteral("Update 交费 Set ") + nulls.join(u',') + (nulls.isEmpty() ? "" : ",")
            + QStringLiteral(" 本期金额=") + sum + QStringLiteral(", 滞纳金=0, 缴费期限=Null") + rows;
    for (const QString& assignment : balanceAssignments(QStringLiteral("0.00"), QStringLiteral("0.0")))
        statements << QStringLiteral("Update 交费 Set ") + onText(assignment) + rows;
    statements << closingBalanceSql(202401);
    return statements;
}

// The calculation stores what those plain statements store, over awkward
// halves and items that read the fee row alone, the householder, the
// building's apportioned values, earlier items, or give Null.
TEST_F(SmallSet, StoresWhatThePlainStatementsStore)
{
    const QString item =
        QStringLiteral("Insert into MM收费项目 (取费代码,取费名称,状态,取值,计算顺序,缴费否,计算否,数据类型) Values ");
    executeAll({
        QStringLiteral("UPDATE MMAisSet SET FDecimalQty=3"),
        QStringLiteral("UPDATE MMHouseType SET 原单价1=2.675, 原单价2=1.005, 原单价3=-0.125"),
        QStringLiteral("UPDATE IC分摊费用 SET [F1]=0.045"),
        item + QStringLiteral("('05','面积费',True,'[建筑面积]*[单价1]/7',5,True,True,'货币')"),
        item + QStringLiteral("('06','条件量',True,'IIF([05]>100,[05]*0.005,Null)',6,False,True,'数量')"),
        item + QStringLiteral("('07','公摊面积',True,'([F1]+[建筑面积])*1.005',7,True,True,'货币')"),
        item + QStringLiteral("('08','三分量',True,'[01]/3',8,False,True,'数量')"),
        item + QStringLiteral("('09','负数费',True,'[单价3]*[建筑面积]-[02]/3',9,True,True,'货币')"),
        item + QStringLiteral("('10','小数费',True,'[单价2]*1.115+0.0049999',10,True,True,'货币')"),
    });
    const QString added = schema::addPendingFeeItemSchemas(connection);
    ASSERT_TRUE(added.isEmpty()) << added.toStdString();
    const char* const areas[] = {"80.005", "0.125", "1234567.895", "33.335", "0"};
    int k = 3;
    for (const char* area : areas) {
        const QString code = QStringLiteral("000") + QString::number(k++);
        executeAll({QStringLiteral("Insert into MM用户 (用户编号,区号,楼号,FHouseTypeNo,建筑面积) Values ('") + code
                        + QStringLiteral("','01','01','01',") + QString::fromUtf8(area) + QStringLiteral(")"),
                    QStringLiteral("Insert Into IC交费 (FPeriod,用户编号,期初结余) Values (202401,'") + code
                        + QStringLiteral("',-") + QString::fromUtf8(area) + QStringLiteral(")")});
    }
    const QString plainPath = QDir(folder.path()).filePath(QStringLiteral("plain.ZQ"));
    ASSERT_TRUE(QFile::copy(path, plainPath));

    ASSERT_EQ(run(), QString());
    const QString calculated = feeRows();
    connection.close();
    ASSERT_FALSE(connection.openFile(plainPath).isError());
    ASSERT_FALSE(connection.beginTrans().isError());
    executeAll(plainStatements(connection));
    ASSERT_FALSE(connection.commitTrans().isError());
    EXPECT_EQ(feeRows(), calculated);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM IC交费 WHERE FPeriod=202401 AND [05] IS NULL")),
              QStringLiteral("1")); // only the paid row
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
