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
          {"native:SELECT FNo, FName FROM MMEmployee ORDER BY FNo", "'0001', '张三'; '0005', '钱八'"}}},
        {"RowsOutsideTheViewStay",
         {{"Delete from GY_QT Where FNO='0001'", "changes: 0"},
          {"UPDATE GY_QT SET FName='x' Where FNO='0001'", "changes: 0"},
          {"native:SELECT FName FROM MMEmployee WHERE FNo='0001'", "'张三'"}}},
        {"ManyViewRowsOneBaseRow",
         {{"Insert Into IC交费 (FPeriod, 用户编号) Values (202406, '0001')", "ok"},
          {"UPDATE 用户 SET 注销日期='2024/5/10' WHERE 用户编号='0001'", "changes: 1"},
          {"native:SELECT 注销日期 FROM MM用户 WHERE 用户编号='0001'", "'2024-05-10'"}}},
        {"SecondNameOfABaseColumn",
         {{"UPDATE 用户 SET 区域号='02', 楼座号='0201' WHERE 用户编号='0002'", "ok"},
          {"native:SELECT 区号, 楼号 FROM MM用户 WHERE 用户编号='0002'", "'02', '0201'"},
          {"SELECT 区域名称 FROM 用户 WHERE 用户编号='0002'", "'二区'"}}},
        {"ConversionOnTheBaseColumnType",
         {{"UPDATE 交费 SET 实缴金额='12.34567', 缴费日期='2024/3/5' WHERE 用户编号='0001' AND 期间=202405", "ok"},
          {"native:SELECT 实缴金额, 缴费日期 FROM IC交费 WHERE 用户编号='0001' AND FPeriod=202405",
           "12.3457, '2024-03-05'"},
          {"UPDATE 交费 SET 缴费日期='2024-02-30' WHERE 用户编号='0001' AND 期间=202405", "error: type"}}},
        {"RowOfDefaults",
         {{"INSERT INTO [MM单据编号] DEFAULT VALUES", "changes: 1"},
          {"native:SELECT FBillLastNo, FID FROM MM单据编号", "0, 1"},
          {"INSERT INTO [GY_QT] DEFAULT VALUES", "error: other: cannot contain a Null value"}}},
        {"JoinViewTakesNoInsert", {{"Insert Into 交费 (期间, 用户编号) Values (202407, '0001')", "error: other"}}},
        {"ExpressionColumnIsReadOnly", {{"UPDATE 交费 SET 年度=2025 WHERE 用户编号='0001'", "error: other: 年度"}}},
    };
}

class ViewWrites : public ::testing::TestWithParam<EngineRow> {};

TEST_P(ViewWrites, ReachTheBaseTable)
{
    checkRowOnFixtureF(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Dialect, ViewWrites, onBothEngines(viewWriteCases()), engineRowName);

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
              db.runNative("SELECT 用户编号, 滞纳金 FROM IC交费 WHERE FPeriod=202405 ORDER BY 用户编号").rows);

    // Reading other columns of the view, an UPDATE that chooses its rows by
    // base columns reads each row's values from the view by its key; the rest
    // join the view in.
    const std::pair<const char*, const char*> throughTheView[] = {
        {"UPDATE 交费 SET 滞纳金 = 1 WHERE 用户名称 = '张三'", " FROM \"交费\" WHERE"},          // a column of MM用户
        {"UPDATE 交费 SET 滞纳金 = 建筑面积 WHERE 用户编号 = '0001'", " = (SELECT "},            // the same in SET
        {"UPDATE 交费 SET 滞纳金 = 年度 WHERE 用户编号 = '0001'", " = (SELECT "},                // an expression column
        {"UPDATE 交费 SET 用户编号 = 用户名称 WHERE 用户编号 = '0009'", " FROM \"交费\" WHERE"}, // the key written
        {"UPDATE GY_QT SET FName = 'x' WHERE FNO = '0001'", " FROM \"GY_QT\" WHERE"}, // a view that leaves rows out
    };
    for (const auto& [update, form] : throughTheView) {
        const Outcome joined = db.run(update);
        ASSERT_FALSE(joined.error.isError()) << update << ": " << joined.error.description.toStdString();
        EXPECT_NE(joined.translated.find(form), std::string::npos) << joined.translated;
    }
    EXPECT_EQ("2024", db.runNative("SELECT 滞纳金 FROM IC交费 WHERE FPeriod=202405 AND 用户编号='0001'").rows);
    EXPECT_EQ("'张三'", db.runNative("SELECT FName FROM MMEmployee WHERE FNo='0001'").rows);
}

// An UPDATE that reads each row's values from the view by its key (SQLite:
// a subquery over the view a row; the server: the view's joins over the row
// itself in a subquery, or where a join is not a table's on its key, the
// view joined in) leaves every fee row as reading the same values through
// the view first says: the rows chosen take them, a row without a
// householder or building included (as its view row shows Nulls there), and
// the others keep theirs.
class ViewValuesByKey : public ::testing::TestWithParam<TestEngine> {};

TEST_P(ViewValuesByKey, AreTheViewRowsValues)
{
    struct Case {
        const char* view;
        std::vector<std::pair<const char*, const char*>> assignments; // column, value
        const char* where;
        const char* serverForm;
    };
    const char* const overItsRow = " = (SELECT ";
    const Case cases[] = {
        {"交费", {{"[02]", "建筑面积 * 2 + [01]"}}, "期间=202405 AND (缴纳否<>'Y' or 缴纳否 Is Null)", overItsRow},
        {"交费",
         {{"单价1", "原单价1"},
          {"实收大写", "用户名称 & '/' & 区域名称 & '/' & 楼座名称"},
          {"[03]", "IIF(ISNULL(原单价1), -1, [01])"}},
         "期间=202405",
         overItsRow},
        {"交费_分摊费用",
         {{"[03]", "IIF(ISNULL(F1), 0, F1) + 1"}},
         "缴纳否 Is Null OR 缴纳否=''",
         " FROM \"交费_分摊费用\" WHERE "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view + std::string(" ") + c.where);
        DialectDb db(GetParam());
        ASSERT_EQ("", buildFixtureF(db));
        ASSERT_FALSE(db.run("Insert Into MM楼座 (区号, 楼号, 名称) Values ('02', '0202', '三号楼')").error.isError());
        for (const char* householder : {"'0004', '赵四', '02', '0202', 80.5", "'00A1', '钱五', '02', '0201', 60"})
            ASSERT_FALSE(db.run("Insert Into MM用户 (用户编号, 用户名称, 区号, 楼号, 建筑面积) Values ("
                                + std::string(householder) + ")")
                             .error.isError());
        // A householder of no fee type and apportioned row; one whose code the
        // fee row writes in other letter case; none at all.
        for (const char* key : {"0004", "00a1", "0009"})
            ASSERT_FALSE(db.run("Insert Into IC交费 (FPeriod, 用户编号, FFlag, [01]) Values (202405, '"
                                + std::string(key) + "', '', 7)")
                             .error.isError());
        std::string columns, expected, update;
        for (const auto& [column, value] : c.assignments) {
            columns += std::string(columns.empty() ? "" : ", ") + column;
            expected +=
                std::string(expected.empty() ? "" : ", ") + "IIF(" + c.where + ", " + value + ", " + column + ")";
            update += std::string(update.empty() ? "" : ", ") + column + " = " + value;
        }
        const std::string order = " FROM " + std::string(c.view) + " ORDER BY 期间, 用户编号";
        const Outcome before = db.run("SELECT 期间, 用户编号, " + expected + order);
        ASSERT_FALSE(before.error.isError()) << before.error.description.toStdString();
        const Outcome written = db.run("UPDATE " + std::string(c.view) + " SET " + update + " WHERE " + c.where);
        ASSERT_FALSE(written.error.isError()) << written.error.description.toStdString();
        const std::string form = GetParam() == TestEngine::Postgres ? c.serverForm : " = (SELECT ";
        EXPECT_NE(written.translated.find(form), std::string::npos) << written.translated;
        if (GetParam() == TestEngine::Postgres && form == overItsRow) { // the table is not read a second time
            EXPECT_EQ(written.translated.find("FROM \"IC交费\""), std::string::npos) << written.translated;
        }
        EXPECT_EQ(before.rows, db.run("SELECT 期间, 用户编号, " + columns + order).rows);
        EXPECT_EQ(db.run("SELECT COUNT(*) FROM " + std::string(c.view) + " WHERE " + c.where).rows,
                  std::to_string(written.changes));
    }
}

INSTANTIATE_TEST_SUITE_P(Dialect, ViewValuesByKey, ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres),
                         [](const ::testing::TestParamInfo<TestEngine>& info) { return engineName(info.param); });

// A view that reads its table a second time (the row before each row) gives
// every row its new value as the rows stood before the UPDATE, not after the
// rows written before it.
TEST(ViewUpdate, AViewReadingItsTableTwiceGivesTheValuesAsTheRowsStoodBefore)
{
    DialectDb db;
    for (const char* sql : {"CREATE TABLE 链 (编号 INTEGER PRIMARY KEY, 值 INTEGER, 前号 INTEGER)",
                            "INSERT INTO 链 VALUES (1, 10, NULL), (2, 20, 1), (3, 30, 2), (4, 40, 3)"})
        ASSERT_FALSE(db.runNative(sql).error.isError()) << sql;
    ASSERT_FALSE(db.run("CREATE VIEW 链对照 AS SELECT 链.编号, 链.值, 链.前号, 前.值 AS 前值 "
                        "FROM 链 LEFT JOIN 链 AS 前 ON 前.编号 = 链.前号")
                     .error.isError());
    const Outcome written = db.run("UPDATE 链对照 SET 值 = 前值 WHERE 前号 Is Not Null");
    ASSERT_FALSE(written.error.isError()) << written.error.description.toStdString();
    EXPECT_EQ(3, written.changes);
    EXPECT_EQ("10; 10; 20; 30", db.run("SELECT 值 FROM 链 ORDER BY 编号").rows);
}

// An updatable SELECT carries the row's key after the visible columns.
TEST(UpdatableSelect, CarriesTheKeyOfItsTableOrView)
{
    DialectDb db;
    ASSERT_EQ("", buildFixtureF(db));
    TranslatedStatement translated;
    DbError error;
    ASSERT_TRUE(db.dialect().translate(db.engine(), "SELECT 实缴金额,实收大写 FROM 交费 WHERE len(实收大写)=0",
                                       TranslateOptions{true}, translated, error));
    ASSERT_TRUE(translated.updateTarget);
    EXPECT_EQ("交费", translated.updateTarget->source);
    EXPECT_EQ((std::vector<std::string>{"期间", "用户编号"}), translated.updateTarget->keyColumns);
    EXPECT_EQ(2, translated.updateTarget->hiddenColumns);
    EXPECT_EQ(4u, translated.columnTypes.size());

    for (const char* source : {"SELECT * FROM MMAisSet", "MMAisSet", "[MMAisSet]"}) {
        ASSERT_TRUE(db.dialect().translate(db.engine(), source, TranslateOptions{true}, translated, error)) << source;
        ASSERT_TRUE(translated.updateTarget) << source;
        EXPECT_EQ((std::vector<std::string>{"rowid"}), translated.updateTarget->keyColumns);
    }

    ASSERT_TRUE(
        db.dialect().translate(db.engine(), "SELECT COUNT(*) FROM MM用户", TranslateOptions{true}, translated, error));
    EXPECT_FALSE(translated.updateTarget);
}

} // namespace
} // namespace wy::db::test
