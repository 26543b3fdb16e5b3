// Writes through views go to the base table the view's key columns come from;
// the view's own joins and conditions choose the rows.
#include "dialect_db.h"
#include "platform/db/fixture_f.h"
#include "step_check.h"

namespace wy::db::test {
namespace {

std::vector<StepRow> viewWriteCases()
{
    return {
        {"KeyChangesWithTheOtherColumns",
         {{"UPDATE GY_QT SET FNo='0005', FName='钱八' Where FNO='0002'", "changes: 1"},
          {"sqlite:SELECT FNo, FName FROM MMEmployee ORDER BY FNo", "'0001', '张三'; '0005', '钱八'"}}},
        {"RowsOutsideTheViewStay",
         {{"Delete from GY_QT Where FNO='0001'", "changes: 0"},
          {"UPDATE GY_QT SET FName='x' Where FNO='0001'", "changes: 0"},
          {"sqlite:SELECT FName FROM MMEmployee WHERE FNo='0001'", "'张三'"}}},
        {"ManyViewRowsOneBaseRow",
         {{"Insert Into IC交费 (FPeriod, 用户编号) Values (202406, '0001')", "ok"},
          {"UPDATE 用户 SET 注销日期='2024/5/10' WHERE 用户编号='0001'", "changes: 1"},
          {"sqlite:SELECT 注销日期 FROM MM用户 WHERE 用户编号='0001'", "'2024-05-10'"}}},
        {"SecondNameOfABaseColumn",
         {{"UPDATE 用户 SET 区域号='02', 楼座号='0201' WHERE 用户编号='0002'", "ok"},
          {"sqlite:SELECT 区号, 楼号 FROM MM用户 WHERE 用户编号='0002'", "'02', '0201'"},
          {"SELECT 区域名称 FROM 用户 WHERE 用户编号='0002'", "'二区'"}}},
        {"ConversionOnTheBaseColumnType",
         {{"UPDATE 交费 SET 实缴金额='12.34567', 缴费日期='2024/3/5' WHERE 用户编号='0001' AND 期间=202405", "ok"},
          {"sqlite:SELECT 实缴金额, 缴费日期 FROM IC交费 WHERE 用户编号='0001' AND FPeriod=202405",
           "12.3457, '2024-03-05'"},
          {"UPDATE 交费 SET 缴费日期='2024-02-30' WHERE 用户编号='0001' AND 期间=202405", "error: type"}}},
        {"RowOfDefaults",
         {{"INSERT INTO [MM单据编号] DEFAULT VALUES", "changes: 1"},
          {"sqlite:SELECT FBillLastNo, FID FROM MM单据编号", "0, 1"},
          {"INSERT INTO [GY_QT] DEFAULT VALUES", "error: other: NOT NULL"}}},
        {"JoinViewTakesNoInsert", {{"Insert Into 交费 (期间, 用户编号) Values (202407, '0001')", "error: other"}}},
        {"ExpressionColumnIsReadOnly", {{"UPDATE 交费 SET 年度=2025 WHERE 用户编号='0001'", "error: other: 年度"}}},
    };
}

class ViewWrites : public ::testing::TestWithParam<StepRow> {};

TEST_P(ViewWrites, ReachTheBaseTable)
{
    checkRowOnFixtureF(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Dialect, ViewWrites, ::testing::ValuesIn(viewWriteCases()), rowName);

// Through a view that shows every row of its base table, an UPDATE reading
// only that table's columns is written on the table; any other reads the view.
TEST(ViewUpdate, ReadingOnlyTheBaseTableWritesTheTableDirectly)
{
    DialectDb db;
    ASSERT_EQ("", buildFixtureF(db));
    Outcome direct =
        db.run("UPDATE 交费 SET 滞纳金 = 本期金额 * 0.05 + [01] WHERE 期间=202405 AND 交费.用户编号 <> '0003'");
    ASSERT_FALSE(direct.error.isError()) << direct.error.description.toStdString();
    EXPECT_EQ(direct.translated.find(" FROM "), std::string::npos) << direct.translated;
    EXPECT_EQ(2, direct.changes);
    EXPECT_EQ("'0001', 15; '0002', 20; '0003', 0",
              db.runSqlite("SELECT 用户编号, 滞纳金 FROM IC交费 WHERE FPeriod=202405 ORDER BY 用户编号").rows);

    const char* const throughTheView[] = {
        "UPDATE 交费 SET 滞纳金 = 1 WHERE 用户名称 = '张三'",        // a column of MM用户
        "UPDATE 交费 SET 滞纳金 = 建筑面积 WHERE 用户编号 = '0001'", // the same in SET
        "UPDATE 交费 SET 滞纳金 = 年度 WHERE 用户编号 = '0001'",     // an expression column
        "UPDATE GY_QT SET FName = 'x' WHERE FNO = '0001'",           // a view that leaves rows out
    };
    for (const char* update : throughTheView) {
        const Outcome joined = db.run(update);
        ASSERT_FALSE(joined.error.isError()) << update << ": " << joined.error.description.toStdString();
        EXPECT_NE(joined.translated.find(" FROM "), std::string::npos) << joined.translated;
    }
    EXPECT_EQ("2024", db.runSqlite("SELECT 滞纳金 FROM IC交费 WHERE FPeriod=202405 AND 用户编号='0001'").rows);
    EXPECT_EQ("'张三'", db.runSqlite("SELECT FName FROM MMEmployee WHERE FNo='0001'").rows);
}

// An updatable SELECT carries the row's key after the visible columns.
TEST(UpdatableSelect, CarriesTheKeyOfItsTableOrView)
{
    DialectDb db;
    ASSERT_EQ("", buildFixtureF(db));
    TranslatedStatement translated;
    DbError error;
    ASSERT_TRUE(db.dialect().translate(db.handle(), "SELECT 实缴金额,实收大写 FROM 交费 WHERE len(实收大写)=0",
                                       TranslateOptions{true}, translated, error));
    ASSERT_TRUE(translated.updateTarget);
    EXPECT_EQ("交费", translated.updateTarget->source);
    EXPECT_EQ((std::vector<std::string>{"期间", "用户编号"}), translated.updateTarget->keyColumns);
    EXPECT_EQ(2, translated.updateTarget->hiddenColumns);
    EXPECT_EQ(4u, translated.columnTypes.size());

    for (const char* source : {"SELECT * FROM MMAisSet", "MMAisSet", "[MMAisSet]"}) {
        ASSERT_TRUE(db.dialect().translate(db.handle(), source, TranslateOptions{true}, translated, error)) << source;
        ASSERT_TRUE(translated.updateTarget) << source;
        EXPECT_EQ((std::vector<std::string>{"rowid"}), translated.updateTarget->keyColumns);
    }

    ASSERT_TRUE(
        db.dialect().translate(db.handle(), "SELECT COUNT(*) FROM MM用户", TranslateOptions{true}, translated, error));
    EXPECT_FALSE(translated.updateTarget);
}

} // namespace
} // namespace wy::db::test
