#include "fee_set_fixture.h"
#include "platform/db/row_pass.h"
#include "support/written_test_plant.h"

#include "accountsets/fee_calculation.h"
#include "accountsets/fee_expression_sql.h"
#include "platform/text/currency.h"

using namespace Qt::StringLiterals;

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
        EXPECT_FALSE(rs.open(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), connection).isError())
            << sql.toStdString();
        return rs.eof() ? text::Currency() : rs.value(0).asCurrency();
    }

    QString transState;
};

// The small set where the test's engine keeps it: the file, or a copy on the server.
class SmallSet : public FeeCalculationTest, public ::testing::WithParamInterface<db::test::TestEngine> {
protected:
    void SetUp() override
    {
        FeeCalculationTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(makeSmallSet());
        ASSERT_NO_FATAL_FAILURE(place(set));
    }
    QString unpaid(const QString& column)
    {
        return value(u"SELECT "_s + column + u" FROM IC交费 WHERE FPeriod=202401 AND 用户编号='0001'"_s);
    }

    wy::test::EngineAccountSet set{GetParam()};
};

// 0001 of 202401: unit prices of its type, 01 = 123.46, 02 = 2 × 01 (an item
// using an earlier one), 03 = half its building's 50, 04 not in use; the
// charge 148.46 with −25 opening gives 123.46 due, 123.5 to pay in cash of one
// decimal and −0.04 carried.
TEST_P(SmallSet, CalculatesTheUnpaidRowsOfTheCurrentPeriod)
{
    const QString paidBefore = rowsText(u"SELECT * FROM IC交费 WHERE 用户编号='0002' OR FPeriod=202312"_s);
    ASSERT_EQ(run(), QString());
    EXPECT_EQ(transState, u"COMMIT"_s);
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
    EXPECT_EQ(rowsText(u"SELECT FPeriod, 用户编号, FCalculated FROM IC交费 ORDER BY FPeriod, 用户编号"_s),
              u"202312|0001|False\n202401|0001|True\n202401|0002|False"_s);
    EXPECT_EQ(value(u"SELECT ISNULL([04]) FROM IC交费 WHERE FPeriod=202401 AND 用户编号='0001'"_s), u"True"_s);
    EXPECT_EQ(money(u"SELECT 期末结余 FROM IC交费 WHERE FPeriod=202401 AND 用户编号='0001'"_s),
              text::Currency::fromDouble(-0.04));
    EXPECT_EQ(rowsText(u"SELECT * FROM IC交费 WHERE 用户编号='0002' OR FPeriod=202312"_s), paidBefore);
}

TEST_P(SmallSet, DeadlineAndEmptyValueExpression)
{
    execute(u"UPDATE MMAisSet SET FLateJFDate='2024-01-20'");
    execute(u"UPDATE MM收费项目 SET 取值='' WHERE 取费代码='01'");
    ASSERT_EQ(run(), QString());
    EXPECT_EQ(unpaid(u"缴费期限"_s), u"2024-01-20"_s);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM IC交费 WHERE FPeriod=202401 AND 用户编号='0001' AND [01] IS NULL "
                    "AND [02] IS NULL"_s),
              u"1"_s);
    EXPECT_EQ(unpaid(u"本期金额"_s), u"25"_s);
}

// A failing item names itself, and the whole run is undone: unit prices and
// the items calculated before it included.
TEST_P(SmallSet, FailingItemUndoesEverything)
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
        execute(db::Sql::asWritten(u"UPDATE MM收费项目 SET 取值='"_s
                                       + QString::fromUtf8(c.expression).replace(u'\'', u"''"_s)
                                       + u"' WHERE 取费代码='03'"_s,
                                   db::Sql::Written::TestPlant{}));
        const QString message = run();
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.message))) << c.expression << ": " << message.toStdString();
        EXPECT_GT(message.size(), QString::fromUtf8(c.message).size()) << c.expression; // and why
        EXPECT_EQ(transState, u"ROLL"_s);
        EXPECT_FALSE(connection.inTransaction());
        EXPECT_EQ(feeRows(), before) << c.expression;
    }
}

// The statements of the calculation as they read before any shortcut: every
// item written through 交费_分摊费用, every amount rounded through its text
// ("+ ''" keeps Format's text from being read as a number at once).
QStringList plainStatements(db::Connection& connection)
{
    const QString rows = u" Where 期间=202401 AND (缴纳否<>'Y' or 缴纳否 Is Null)"_s;
    const auto onText = [](QString sql) { return sql.replace(u"'))"_s, u"') + '')"_s); };
    QStringList statements{u"Update 交费 Set 单价1=原单价1,单价2=原单价2,单价3=原单价3,单价4=原单价4,"
                           "单价5=原单价5,单价6=原单价6,单价7=原单价7,单价8=原单价8,单价9=原单价9"_s
                           + rows};
    db::Recordset items;
    EXPECT_FALSE(items.open(u"SELECT * FROM MM收费项目 ORDER BY 计算顺序", connection).isError());
    QString sum = u"0"_s;
    QStringList nulls;
    for (; !items.eof(); wy::db::nextRow(items)) {
        const QString code = items.value(u"取费代码"_s).toText();
        if (!items.value(u"状态"_s).asBool()) {
            nulls << u"["_s + code + u"]=Null"_s;
            continue;
        }
        if (items.value(u"缴费否"_s).asBool())
            sum += u"+"_s + payableTermSql(code).text();
        if (!items.value(u"计算否"_s).asBool())
            continue;
        const FeeExpressionSql value = translateFeeExpression(items.value(u"取值"_s).toText());
        const db::Sql mask = decimalsMaskSql(items.value(u"数据类型"_s).toText() == u"货币"_s ? 2 : 3);
        statements << u"Update 交费_分摊费用 Set ["_s + code + u"]= "_s
                + onText(roundedFeeValueSql(feeValueSql(value), mask).text()) + rows;
    }
    statements << u"Update 交费 Set "_s + nulls.join(u',') + (nulls.isEmpty() ? "" : ",") + u" 本期金额="_s + sum
            + u", 滞纳金=0, 缴费期限=Null"_s + rows;
    for (const db::Sql& assignment : balanceAssignments(decimalsMaskSql(2), decimalsMaskSql(1)))
        statements << u"Update 交费 Set "_s + onText(assignment.text()) + rows;
    statements << u"UPDATE IC交费 SET 期末结余 =应缴金额 - 实缴金额, FCalculated=-1 WHERE FPeriod=202401 "
                  "AND (FFlag<>'Y' OR FFlag IS NULL)"_s;
    return statements;
}

// The calculation stores what those plain statements store, over awkward
// halves and items that read the fee row alone, the householder, the
// building's apportioned values, earlier items, or give Null.
TEST_P(SmallSet, StoresWhatThePlainStatementsStore)
{
    const QString item =
        u"Insert into MM收费项目 (取费代码,取费名称,状态,取值,计算顺序,缴费否,计算否,数据类型) Values "_s;
    executeAll({
        u"UPDATE MMAisSet SET FDecimalQty=3"_s,
        u"UPDATE MMHouseType SET 原单价1=2.675, 原单价2=1.005, 原单价3=-0.125"_s,
        u"UPDATE IC分摊费用 SET [F1]=0.045"_s,
        item + u"('05','面积费',True,'[建筑面积]*[单价1]/7',5,True,True,'货币')"_s,
        item + u"('06','条件量',True,'IIF([05]>100,[05]*0.005,Null)',6,False,True,'数量')"_s,
        item + u"('07','公摊面积',True,'([F1]+[建筑面积])*1.005',7,True,True,'货币')"_s,
        item + u"('08','三分量',True,'[01]/3',8,False,True,'数量')"_s,
        item + u"('09','负数费',True,'[单价3]*[建筑面积]-[02]/3',9,True,True,'货币')"_s,
        item + u"('10','小数费',True,'[单价2]*1.115+0.0049999',10,True,True,'货币')"_s,
    });
    const QString added = schema::addPendingFeeItemSchemas(connection);
    ASSERT_TRUE(added.isEmpty()) << added.toStdString();
    const char* const areas[] = {"80.005", "0.125", "1234567.895", "33.335", "0"};
    int k = 3;
    for (const char* area : areas) {
        const QString code = u"000"_s + QString::number(k++);
        executeAll({u"Insert into MM用户 (用户编号,区号,楼号,FHouseTypeNo,建筑面积) Values ('"_s + code
                        + u"','01','01','01',"_s + QString::fromUtf8(area) + u")"_s,
                    u"Insert Into IC交费 (FPeriod,用户编号,期初结余) Values (202401,'"_s + code + u"',-"_s
                        + QString::fromUtf8(area) + u")"_s});
    }
    // The plain statements first, undone, then the calculation from the same rows.
    ASSERT_FALSE(connection.beginTrans().isError());
    executeAll(plainStatements(connection));
    const QString plain = feeRows();
    ASSERT_FALSE(connection.rollbackTrans().isError());

    ASSERT_EQ(run(), QString());
    EXPECT_EQ(feeRows(), plain);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM IC交费 WHERE FPeriod=202401 AND [05] IS NULL"_s),
              u"1"_s); // only the paid row
}

// One householder's values stop the calculation for all: the message names
// him beside the step, found among several unpaid rows; a statement that
// fails whatever the row names nobody. Everything is undone all the same.
TEST_P(SmallSet, AFailureOnOneRowNamesItsHouseholder)
{
    executeAll({
        u"Insert into MM用户 (用户编号,用户名称,区号,楼号,FHouseTypeNo,建筑面积) Values ('0003','张三','01','01','01',70)"_s,
        u"Insert into MM用户 (用户编号,用户名称,区号,楼号,FHouseTypeNo,建筑面积) Values ('0004','李四','01','01','01',60)"_s,
        u"Insert Into IC交费 (FPeriod,用户编号,期初结余) Values (202401,'0003',0)"_s,
        u"Insert Into IC交费 (FPeriod,用户编号,期初结余) Values (202401,'0004',0)"_s,
        u"UPDATE MM收费项目 SET 取值='[单价1]*[建筑面积]' WHERE 取费代码='01'"_s,
    });
    struct Case {
        QString change; // of the rows before the run
        const char* message;
        bool named;
    };
    // The money a set keeps: under 100 billion in a file, the Currency range on a server.
    const bool onServer = GetParam() == db::test::TestEngine::Postgres;
    const QString nearLimit = onServer ? u"922337203685000"_s : u"99999999999"_s;
    const QString limit = onServer ? u"922337203685477"_s : u"99999999999"_s;
    const Case cases[] = {
        {u"UPDATE MM用户 SET 建筑面积=1E300 WHERE 用户编号='0003'"_s,
         "计算收费项目'基本费'出错！\r\n用户：0003 张三\r\n", true},
        {u"UPDATE IC交费 SET 期初结余=%1 WHERE 用户编号='0004'"_s.arg(nearLimit),
         "计算总金额错误！\r\n用户：0004 李四\r\n", true},
        // 0003's charge (its 基本费 and a 公摊费 at the money's limit) passes the range.
        {u"UPDATE MM收费项目 SET 取值='IIf([建筑面积]=70,%1,[F1]/2)' WHERE 取费代码='03'"_s.arg(limit),
         "计算总金额错误！\r\n用户：0003 张三\r\n", true},
        {u"UPDATE MM收费项目 SET 取值='[没有这列]' WHERE 取费代码='01'"_s, "计算收费项目'基本费'出错！\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change.toStdString());
        ASSERT_FALSE(connection.beginTrans().isError());
        execute(db::Sql::asWritten(c.change, db::Sql::Written::TestPlant{}));
        ASSERT_FALSE(connection.commitTrans().isError());
        const QString before = feeRows();
        const QString message = run();
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.message))) << message.toStdString();
        EXPECT_EQ(message.contains(u"用户："_s), c.named) << message.toStdString();
        EXPECT_TRUE(message.contains(u"数值溢出（超出字段或运算所能容纳的范围）"_s) || !c.named)
            << message.toStdString();
        EXPECT_EQ(feeRows(), before);
        EXPECT_FALSE(connection.inTransaction());
        execute(u"UPDATE MM用户 SET 建筑面积=70 WHERE 用户编号='0003'");
        execute(u"UPDATE IC交费 SET 期初结余=0 WHERE 用户编号 IN ('0003','0004')");
        execute(u"UPDATE MM收费项目 SET 取值='[单价1]*[建筑面积]' WHERE 取费代码='01'");
        execute(u"UPDATE MM收费项目 SET 取值='[F1]/2' WHERE 取费代码='03'");
    }
}

// Another session's lock stops the calculation, which names nobody: a lock
// is nobody's row, so the calculation is not tried again to find one. On a
// server the lock is met by a row's update (its row held for update), on a
// file by the commit (another connection reading in a transaction).
TEST_P(SmallSet, ALockMetNamesNobody)
{
    db::Connection locker(db::nativeSqlite());
    ASSERT_FALSE(set.open(locker).isError());
    ASSERT_FALSE(locker.execute(u"BEGIN").isError());
    const db::DbError held = locker.execute(
        GetParam() == db::test::TestEngine::Sqlite
            ? db::Sql(u"SELECT 1 FROM IC交费")
            : db::Sql(u"SELECT 1 FROM \"IC交费\" WHERE \"FPeriod\"=202401 AND \"用户编号\"='0001' FOR UPDATE"));
    ASSERT_FALSE(held.isError()) << held.description.toStdString();
    const QString before = feeRows();
    connection.setBusyTimeout(100);
    const QString message = run();
    ASSERT_FALSE(locker.execute(u"ROLLBACK").isError());
    EXPECT_FALSE(message.isEmpty());
    EXPECT_FALSE(message.contains(u"用户："_s)) << message.toStdString();
    EXPECT_EQ(transState, u"ROLL"_s);
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(feeRows(), before);
}

// The small set on its file, for what only reads the settings.
class SmallFileSet : public FeeCalculationTest {
protected:
    void SetUp() override
    {
        FeeCalculationTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(makeSmallSet());
    }
};

TEST_F(SmallFileSet, RefusesBeforeTheSetIsStarted)
{
    const QString before = feeRows();
    for (const char* settings : {"FInitFlag=0", "FInitFlag=-1, FCurrPeriod=Null"}) {
        execute(
            db::Sql::asWritten(u"UPDATE MMAisSet SET "_s + QString::fromUtf8(settings), db::Sql::Written::TestPlant{}));
        EXPECT_EQ(run(), notStartedMessage()) << settings;
        EXPECT_EQ(transState, QString());
        EXPECT_EQ(feeRows(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SmallSet, ::testing::ValuesIn(wy::test::BothEngines), wy::test::engineCaseName);

class DemoSet : public FeeCalculationTest {
protected:
    void SetUp() override
    {
        FeeCalculationTest::SetUp();
        copyDemoSet();
    }
    QString count(const QString& where) { return value(u"SELECT COUNT(*) FROM 交费 WHERE "_s + where); }
};

// Every unpaid row of the demo's period: the metered and area items from the
// readings and prices, the charge as the sum of the payable items.
TEST_F(DemoSet, AmountsFollowTheReadingsAndPrices)
{
    const QString period = value(u"SELECT FCurrPeriod FROM MMAisSet"_s);
    execute(u"UPDATE IC交费 SET FFlag='Y', [03]=1, 本期金额=1 WHERE 用户编号='010110101'");
    ASSERT_EQ(run(), QString());
    const QString current = u"期间="_s + period + u" AND 用户编号<>'010110101'"_s;
    const QString rows = count(current);
    EXPECT_GT(rows.toInt(), 0);
    EXPECT_EQ(count(current + u" AND Abs([03]-Int(([02]-[01])*原单价1*100+0.5)/100)<0.00001"_s), rows);
    EXPECT_EQ(count(current + u" AND Abs([08]-原单价4)<0.00001"_s), rows);
    EXPECT_EQ(
        count(current + u" AND Abs(本期金额-(IIF(ISNULL([03]),0,[03])+IIF(ISNULL([05]),0,[05])+[07]+[08]))<0.00001"_s),
        rows);
    EXPECT_EQ(count(current + u" AND 本期金额>0 AND 应缴金额=本期金额+期初结余"_s), rows);
    EXPECT_EQ(value(u"SELECT [03] & '|' & 本期金额 FROM 交费 WHERE 用户编号='010110101'"_s), u"1|1"_s);
}

// The demo set the run command makes has its period calculated.
TEST_F(FeeCalculationTest, DemoSetIsMadeCalculated)
{
    ASSERT_NO_FATAL_FAILURE(wy::test::makeDemoSet(path, &calculateFeesOnFile));
    open();
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM IC交费 WHERE 本期金额 IS NULL OR 本期金额<=0"_s), u"0"_s);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM IC交费 WHERE 单价1=0"_s), u"0"_s);
}

} // namespace
} // namespace wy::accountsets::testing
