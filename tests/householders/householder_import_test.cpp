// Importing householders from a table of the account set, a file or a
// database on the server: the rows made and marked, a failing expression
// rolling the whole import back with its row and column named, and source
// names that are not tables of the set.
#include "householders/householder_import.h"
#include "support/written_test_plant.h"

#include "accountsets/fee_views_builder.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "platform/db/write_steps.h"
#include "support/engine_account_set.h"
#include "support/first_value.h"
#include "support/template_account_set.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace wy;
using namespace wy::householders;
using namespace Qt::StringLiterals;

namespace {

// Provides a fresh account set with a source table and a spec that imports without failure as it
// stands. Tests change single parts of spec to reach the case they need.
class HouseholderImportTest : public ::testing::Test {
protected:
    // The default engine serves the TEST_F tests, which run on SQLite only; the TEST_P tests run
    // once for each engine.
    explicit HouseholderImportTest(db::test::TestEngine engine = db::test::TestEngine::Sqlite) : set(engine) {}

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        const QString path = QDir(folder.path()).filePath(u"import.ZQ"_s);
        // An ASSERT inside a called function leaves only that function, so the macro is needed to
        // stop SetUp() when making or placing the set fails.
        ASSERT_NO_FATAL_FAILURE(test::makeTemplateSet(path));
        ASSERT_NO_FATAL_FAILURE(set.place(path));
        // The source is a table of the operator's own making.
        const db::DbError made =
            set.runTemplateForm({u"CREATE TABLE 来源 (用户编号 TEXT(16) PRIMARY KEY, 姓名 TEXT(20), "
                                 "类型 TEXT(2), 面积 DOUBLE, fflag TEXT(1))"_s});
        ASSERT_FALSE(made.isError()) << made.description.toStdString();
        // The connection is opened last, when the set is in place and already has the source
        // table.
        ASSERT_FALSE(set.open(connection).isError());
        for (const QString& sql : {
                 // S3 is inserted first on purpose: failures further down name it as row 3, so
                 // rows are numbered by 用户编号 and not by insertion. S1 has an apostrophe in the
                 // name, and S2 has an empty name, which keeps it out of a normal import.
                 u"Insert into MM区域 (区号,名称) Values ('A001','甲区')"_s,
                 u"UPDATE MMAisSet SET FCurrPeriod=202401"_s,
                 u"Insert into MMHouseType (FHouseTypeNo,FHouseType) Values ('01','住宅')"_s,
                 u"Insert Into 来源 Values ('S3','赵','01',70,Null)"_s,
                 u"Insert Into 来源 Values ('S1','王''五','01',80.5,Null)"_s,
                 u"Insert Into 来源 Values ('S2','','01',90,Null)"_s,
             }) {
            const db::DbError error = connection.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{}));
            ASSERT_FALSE(error.isError()) << sql.toStdString() << ": " << error.description.toStdString();
        }
        spec.table = u"来源"_s;
        // Both periods match the FCurrPeriod written above.
        spec.period = 202401;
        spec.shownPeriod = 202401;
        spec.expressions[ImportNumber] = u"[用户编号]"_s;
        spec.expressions[ImportName] = u"[姓名]"_s;
        spec.expressions[ImportType] = u"[类型]"_s;
        // An expression may be a constant: the quoted text gives every row the same area.
        spec.expressions[ImportArea] = u"'A001'"_s;
        // The line break at the end belongs to the test: an expression that ends with one must
        // still be evaluated.
        spec.expressions[ImportFloorArea] = u"[面积]\r\n"_s;
        spec.opened = u"2024-01-02"_s;
        spec.maker = u"管理员"_s;
    }

    QString value(const QString& sql) { return test::firstValue(connection, sql); }
    // Joins the first column of all rows with commas, in the order of the query, such as Y,Null,Y.
    // Null is spelled out to keep it apart from an empty text, and a query that fails gives
    // "error", which no expected value equals.
    QString column(const QString& sql)
    {
        db::Recordset rs;
        if (rs.open(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), connection).isError())
            return u"error"_s;
        QStringList values;
        for (; !rs.eof(); wy::db::nextRow(rs))
            values << (rs.value(0).isNull() ? u"Null"_s : rs.value(0).toText());
        return values.join(u',');
    }

    // Members are destroyed in reverse order, so the connection goes before the set, and the
    // temporary folder after both.
    QTemporaryDir folder;
    test::EngineAccountSet set;
    db::Connection connection;
    ImportSpec spec;
};

// The import on a file and on a server.
using HouseholderImport = test::OnEngines<HouseholderImportTest>;

TEST_P(HouseholderImport, AdmittedRowsBecomeHouseholdersAndAreMarked)
{
    const ImportResult result = runImport(connection, spec);
    ASSERT_EQ(result.failure, QString());
    // S2 counts as read but not as imported, hence 3 and 2. A row without a name is passed over
    // and is not a failure of the import.
    EXPECT_EQ(result.read, 3);
    EXPECT_EQ(result.imported, 2);
    EXPECT_EQ(
        column(u"SELECT 用户编号&'/'&用户名称&'/'&建筑面积&'/'&制单人&'/'&立户日期 FROM MM用户 ORDER BY 用户编号"_s),
        u"S1/王'五/80.5/管理员/2024-01-02,S3/赵/70/管理员/2024-01-02"_s);
    // Each imported householder gets one fee row; period and number are joined here, so 202401S1
    // is S1 in 202401.
    EXPECT_EQ(column(u"SELECT FPeriod&用户编号 FROM IC交费 ORDER BY 用户编号"_s), u"202401S1,202401S3"_s);
    // Only the rows taken over are marked; S2 in the middle keeps its Null.
    EXPECT_EQ(column(u"SELECT fflag FROM 来源 ORDER BY 用户编号"_s), u"Y,Null,Y"_s);
    // The area the imported householders refer to is flagged Y; after an import rolled back it is
    // expected to be N.
    EXPECT_EQ(value(u"SELECT FFlag FROM MM区域"_s), u"Y"_s);
}

TEST_P(HouseholderImport, AFailingExpressionRollsEverythingBackAndNamesRowAndColumn)
{
    struct Case {
        // The cases differ only in one expression, and just the start of the failure is compared,
        // as more text may follow it.
        ImportColumn column;
        QString expression, failureStart;
    };
    // Some cases fail at the first row and some only at the third, after S1 and S2 have passed. In
    // the division by Val(...), S1 gives 80.5/1 and S3 gives 70/0, so the failure must name row 3.
    const Case cases[] = {
        {ImportRemark, u"[无此列]"_s, u"第1行“备注”的表达式有误：\n\r读取字段失败！"_s}, // the evaluator's error text
        {ImportRemark, u"INT(IIF([用户编号]='S3','x','1'))"_s, u"第3行“备注”的表达式有误：\n\r"_s}, // a conversion
        // Arithmetic that means nothing is no 0.
        {ImportFloorArea, u"1/0"_s, u"第1行“建筑面积”的表达式有误：\n\r除数为零"_s},
        {ImportFloorArea, u"Val([面积])/Val(IIF([用户编号]='S3',0,1))"_s,
         u"第3行“建筑面积”的表达式有误：\n\r除数为零"_s},
        {ImportFloorArea, u"[姓名]*2"_s, u"第1行“建筑面积”的表达式有误：\n\r类型不匹配"_s},
    };
    const ImportSpec original = spec;
    for (const Case& c : cases) {
        // Each case starts from the original spec, otherwise the broken expression of the case
        // before would fail first.
        spec = original;
        spec.expressions[c.column] = c.expression;
        const ImportResult result = runImport(connection, spec);
        EXPECT_TRUE(result.failure.startsWith(c.failureStart)) << result.failure.toStdString();
        EXPECT_EQ(result.imported, 0);
        EXPECT_EQ(value(u"SELECT Count(*) FROM MM用户"_s), u"0"_s);
        EXPECT_EQ(value(u"SELECT Count(*) FROM IC交费"_s), u"0"_s);
        EXPECT_EQ(column(u"SELECT fflag FROM 来源 ORDER BY 用户编号"_s), u"Null,Null,Null"_s);
        EXPECT_EQ(value(u"SELECT FFlag FROM MM区域"_s), u"N"_s);
        // The rollback must also end the transaction, since the next case runs on the same
        // connection.
        EXPECT_FALSE(connection.inTransaction());
    }
}

// A value no fee item can calculate with would stop every later
// calculation, naming its householder: the period's calculation is tried on
// the rows imported, which refuses the import naming him, and which leaves
// the rows as imported, not calculated, when it runs. A floor that is no
// whole number is refused, not rounded.
TEST_P(HouseholderImport, ValuesNoCalculationCouldTakeAreRefused)
{
    // Fee item 01 charges twice the floor area, and its amounts need a column [01] in IC交费. The
    // views are created after both exist.
    for (const QString& sql : {u"Insert into MM收费项目 (取费代码,取费名称,状态,取值,计算顺序,缴费否,计算否,数据类型) "
                               "Values ('01','面积费',True,'[建筑面积]*2',1,True,True,'货币')"_s,
                               u"Alter Table IC交费 Add [01] money NULL"_s}) {
        const db::DbError error = connection.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{}));
        ASSERT_FALSE(error.isError()) << error.description.toStdString();
    }
    ASSERT_EQ(accountsets::createFeeViews(connection, u"交费"_s), QString());
    struct Case {
        QString column;  // of the expression
        QString s1;      // its value for S1
        QString failure; // its start; empty: imported
    };
    // An area up to the money the set keeps passes its own check; twice it is no amount.
    const bool onServer = GetParam() == db::test::TestEngine::Postgres;
    const QString noCharge =
        u"导入的用户不能进行费用综合计算，没有导入任何用户：\n\r计算收费项目'面积费'出错！\r\n用户：S1 王'五"_s;
    // On a file the limit is 99999999999. An area of 8E10 passes its own check, but doubled it is
    // 1.6E11 and the trial refuses it. 100000000000 is one above the limit and already fails the
    // check of the box, with another message. 40000000000 doubled is 8E10, which fits, so that
    // case is imported.
    const Case cases[] = {
        {u"建筑面积"_s, onServer ? u"922337203685477"_s : u"99999999999"_s, noCharge},
        {u"建筑面积"_s, onServer ? u"8E14"_s : u"8E10"_s, noCharge},
        {u"建筑面积"_s, onServer ? u"922337203685478"_s : u"100000000000"_s,
         u"有［1］个用户的数据不能导入，没有导入任何用户：\n\r第1行（用户编号 S1）：“建筑面积”超出范围（±%1）"_s.arg(
             onServer ? u"922337203685477"_s : u"99999999999"_s)},
        {u"楼层"_s, u"3.5"_s,
         u"有［1］个用户的数据不能导入，没有导入任何用户：\n\r第1行（用户编号 S1）：“楼层”不是整数：3.5"_s},
        {u"楼层"_s, u"3"_s, {}},
        {u"建筑面积"_s, onServer ? u"400000000000000"_s : u"40000000000"_s, {}},
    };
    const ImportSpec original = spec;
    for (const Case& c : cases) {
        SCOPED_TRACE((c.column + u' ' + c.s1).toStdString());
        spec = original;
        // Any column other than 楼层 is taken as the floor area, so a case for a third column needs
        // a branch of its own here.
        const ImportColumn box = c.column == u"楼层"_s ? ImportFloor : ImportFloorArea;
        // Only S1 receives the value of the case. The other rows take their own 面积 even when the
        // box is the floor, which works because 70 and 90 are whole numbers.
        spec.expressions[box] = u"IIF([用户编号]='S1','%1',[面积])"_s.arg(c.s1);
        const ImportResult result = runImport(connection, spec);
        if (!c.failure.isEmpty()) {
            EXPECT_TRUE(result.failure.startsWith(c.failure)) << result.failure.toStdString();
            EXPECT_EQ(result.imported, 0);
            EXPECT_EQ(value(u"SELECT Count(*) FROM MM用户"_s), u"0"_s);
            EXPECT_EQ(value(u"SELECT Count(*) FROM IC交费"_s), u"0"_s);
            EXPECT_EQ(column(u"SELECT fflag FROM 来源 ORDER BY 用户编号"_s), u"Null,Null,Null"_s);
            // A refused case has stored and marked nothing, so it needs no clearing up before the
            // next one.
            continue;
        }
        ASSERT_EQ(result.failure, QString());
        EXPECT_EQ(result.imported, 2);
        // S1//0/0 means that item 01 is empty, the amount of the period is 0 and FCalculated is 0:
        // the trial calculation has left no result behind.
        EXPECT_EQ(column(u"SELECT 用户编号&'/'&[01]&'/'&本期金额&'/'&FCalculated FROM IC交费 ORDER BY 用户编号"_s),
                  u"S1//0/0,S3//0/0"_s);
        // A case that was imported is undone by hand; otherwise the next one would meet S1 and S3
        // already stored and marked.
        for (const QString& sql : {u"Delete From IC交费"_s, u"Delete From MM用户"_s, u"Update 来源 Set fflag=Null"_s})
            ASSERT_FALSE(connection.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{})).isError());
    }
}

// More householders than one statement of the trial names: each is tried,
// a value no calculation could take in the last of them refuses them all.
TEST_P(HouseholderImport, ATrialOverManyStatementsReachesTheLastHouseholder)
{
    for (const QString& sql : {u"Insert into MM收费项目 (取费代码,取费名称,状态,取值,计算顺序,缴费否,计算否,数据类型) "
                               "Values ('01','面积费',True,'[建筑面积]*2',1,True,True,'货币')"_s,
                               u"Alter Table IC交费 Add [01] money NULL"_s, u"Delete From 来源"_s}) {
        const db::DbError error = connection.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{}));
        ASSERT_FALSE(error.isError()) << error.description.toStdString();
    }
    ASSERT_EQ(accountsets::createFeeViews(connection, u"交费"_s), QString());
    {
        db::WriteSteps rows(connection, u"来源"_s);
        // The numbers are padded to four digits, H0001 to H0600, so that their order as text is
        // their order as numbers and H0600 really is the last.
        for (int k = 1; k <= 600; ++k)
            rows.run(u"来源"_s, u"Insert Into 来源 Values (?,'户','01',70,Null)", {u"H%1"_s.arg(k, 4, 10, QChar(u'0'))},
                     1);
        ASSERT_EQ(rows.finish(u"来源"_s), QString());
    }
    // Only H0600 gets the large area; the other 599 keep 70, whose double is a valid amount.
    spec.expressions[ImportFloorArea] =
        u"IIF([用户编号]='H0600','%1',[面积])"_s.arg(wy::test::moneyNearTop(GetParam()).half);
    const ImportResult refused = runImport(connection, spec);
    // The failure has to name H0600, and although the 599 before him could be calculated, none of
    // them may be stored.
    EXPECT_TRUE(refused.failure.contains(u"用户：H0600"_s)) << refused.failure.toStdString();
    EXPECT_EQ(value(u"SELECT Count(*) FROM MM用户"_s), u"0"_s);

    // The same rows are then imported with their own areas, which also shows that the refused run
    // left them open for import.
    spec.expressions[ImportFloorArea] = u"[面积]"_s;
    const ImportResult imported = runImport(connection, spec);
    ASSERT_EQ(imported.failure, QString());
    EXPECT_EQ(imported.imported, 600);
    // All 600 have their fee row, with the amount still 0.
    EXPECT_EQ(value(u"SELECT Count(*) FROM IC交费 WHERE FPeriod=202401 AND 本期金额=0"_s), u"600"_s);
}

// Each row is checked as the edit panel would check it; every refused row is
// reported with its reason and nothing is stored.
TEST_F(HouseholderImportTest, ValuesThePanelWouldRefuseAreReportedRowByRow)
{
    {
        // The rows are written through native SQLite because it does not enforce column types: a
        // DOUBLE column accepts the text 'abc', and a cast makes text from raw bytes.
        db::Connection native(db::nativeSqlite());
        ASSERT_FALSE(native.openFile(connection.dataSource()).isError());
        for (
            const QString& sql : {
                // S4's name has 17 characters, at least 34 bytes at two bytes each and so above
                // 32. The FF in S7 can never occur in UTF-8. S9's 1E300 becomes a number in the
                // DOUBLE column and fails by its range, while abc, inf and nan stay text and are
                // reported as not numeric.
                u"ALTER TABLE 来源 ADD COLUMN 照片 LONGBINARY"_s,
                u"INSERT INTO 来源 (用户编号,姓名,类型,面积) VALUES ('S4','一二三四五六七八九十一二三四五六七','01',1)"_s,
                u"INSERT INTO 来源 (用户编号,姓名,类型,面积) VALUES ('S5','孙','99',1)"_s,
                u"INSERT INTO 来源 (用户编号,姓名,类型,面积) VALUES ('S6','钱','01','abc')"_s,
                u"INSERT INTO 来源 (用户编号,姓名,类型,面积) VALUES ('S7',CAST(x'e5ad99ff' AS TEXT),'01',1)"_s,
                u"INSERT INTO 来源 (用户编号,姓名,类型,面积,照片) VALUES ('S8','李','01',1,x'00410042')"_s,
                // Numbers no amount can be worked out from, and a NUL that would end the name.
                u"INSERT INTO 来源 (用户编号,姓名,类型,面积) VALUES ('S9','周','01','1E300')"_s,
                u"INSERT INTO 来源 (用户编号,姓名,类型,面积) VALUES ('SA','吴','01','inf')"_s,
                u"INSERT INTO 来源 (用户编号,姓名,类型,面积) VALUES ('SB','郑','01','nan')"_s,
                u"INSERT INTO 来源 (用户编号,姓名,类型,面积) VALUES ('SC',CAST(x'e5ad990041' AS TEXT),'01',1)"_s,
            })
            ASSERT_FALSE(native.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{})).isError())
                << sql.toStdString();
    }
    // Only S8 takes its remark from the binary column; the other rows get an empty text, so each
    // bad row has a single reason.
    spec.expressions[ImportRemark] = u"IIF([用户编号]='S8',[照片],'')"_s;
    const ImportResult result = runImport(connection, spec);
    // S1 to S3 are rows 1 to 3, so S4 is row 4. Letters sort after digits, which makes SA, SB and
    // SC rows 10 to 12.
    for (const QString& line :
         {u"第4行（用户编号 S4）：“用户名称”超过32个字节"_s, u"第5行（用户编号 S5）：用户类型“99”不存在"_s,
          u"第6行（用户编号 S6）：“建筑面积”不是数值：abc"_s, u"第7行（用户编号 S7）：“用户名称”含有无效的字符"_s,
          u"第8行（用户编号 S8）：“备注”取自二进制数据列“照片”"_s,
          u"第9行（用户编号 S9）：“建筑面积”超出范围（±99999999999）：1E+300"_s,
          u"第10行（用户编号 SA）：“建筑面积”不是数值：inf"_s, u"第11行（用户编号 SB）：“建筑面积”不是数值：nan"_s,
          u"第12行（用户编号 SC）：“用户名称”含有无效的字符"_s})
        EXPECT_TRUE(result.failure.contains(line)) << line.toStdString() << "\n" << result.failure.toStdString();
    // Nine are refused: S4 to S9 and SA to SC. S2 with its empty name is passed over and not
    // counted among them.
    EXPECT_TRUE(result.failure.startsWith(u"有［9］个用户的数据不能导入"_s)) << result.failure.toStdString();
    EXPECT_EQ(result.imported, 0);
    EXPECT_EQ(value(u"SELECT Count(*) FROM MM用户"_s), u"0"_s);
    EXPECT_FALSE(connection.inTransaction());

    // A name that reads "NULL" is a name like any other.
    ASSERT_FALSE(connection.execute(u"Delete From 来源 Where 用户编号 > 'S3'").isError());
    // S2 now has a name, the four letters NULL, so three householders are imported instead of two.
    ASSERT_FALSE(connection.execute(u"Update 来源 Set 姓名 = 'NULL' Where 用户编号 = 'S2'").isError());
    spec.expressions[ImportRemark].clear();
    const ImportResult again = runImport(connection, spec);
    ASSERT_EQ(again.failure, QString());
    EXPECT_EQ(again.imported, 3);
    EXPECT_EQ(value(u"SELECT 用户名称 FROM MM用户 WHERE 用户编号 = 'S2'"_s), u"NULL"_s);
}

TEST_F(HouseholderImportTest, SourceMustBeATableOfTheSet)
{
    // The first name begins with a real table but is not one as a whole, the second does not
    // exist, and the third is the real table in brackets, which is refused too: the name must be
    // given plain.
    for (const QString& name : {u"来源 ORDER BY 1; Delete From MM区域; --"_s, u"没有"_s, u"[来源]"_s}) {
        spec.table = name;
        const ImportResult result = runImport(connection, spec);
        EXPECT_TRUE(result.failure.startsWith(u"打开导入表失败"_s)) << name.toStdString();
    }
    // The one area is still there, so the Delete inside the first name was not carried out.
    EXPECT_EQ(value(u"SELECT Count(*) FROM MM区域"_s), u"1"_s);
}

// Applies to the TEST_P tests only, each of which runs once for every engine in BothEngines.
INSTANTIATE_TEST_SUITE_P(Engines, HouseholderImport, ::testing::ValuesIn(test::BothEngines), test::engineCaseName);

} // namespace
