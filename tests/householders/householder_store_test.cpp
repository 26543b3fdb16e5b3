// Adding, editing, renaming, cancelling and deleting householders on an
// account-set file: the rows each write leaves, its single transaction, and
// apostrophes in numbers and names.
#include "householders/householder_fields.h"
#include "householders/householder_store.h"
#include "householders/number_check.h"
#include "platform/db/write_steps.h"
#include "support/written_test_plant.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "support/engine_account_set.h"
#include "support/first_value.h"
#include "support/template_account_set.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace wy;
using namespace wy::householders;
using namespace Qt::StringLiterals;

namespace {

// Every test starts from one householder, O'1, cancelled on 2023-12-31, with a fee row flagged Y
// in 202312 and another in 202401. The second area, with a building that is also numbered 01,
// shows whether a write touches more than its own rows.
class HouseholderStoreTest : public ::testing::Test {
protected:
    // The default engine serves the TEST_F tests. The tests of HouseholderWrites run the same
    // fixture once for each engine.
    explicit HouseholderStoreTest(db::test::TestEngine engine = db::test::TestEngine::Sqlite) : set(engine) {}

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        const QString path = QDir(folder.path()).filePath(u"store.ZQ"_s);
        ASSERT_NO_FATAL_FAILURE(
            test::makeTemplateSet(path, connection,
                                  {
                                      u"Insert into MM区域 (区号,名称) Values ('A001','甲区')"_s,
                                      u"UPDATE MMAisSet SET FCurrPeriod=202401"_s,
                                      u"Insert into MM区域 (区号,名称) Values ('B001','乙区')"_s,
                                      u"Insert into MM楼座 (楼号,名称,区号) Values ('01','甲1','A001')"_s,
                                      u"Insert into MM楼座 (楼号,名称,区号) Values ('01','乙1','B001')"_s,
                                      u"Insert into MMHouseType (FHouseTypeNo,FHouseType) Values ('01','住宅')"_s,
                                      u"Insert into MM用户 (用户编号,用户名称,区号,楼号,FHouseTypeNo,注销日期) "
                                      "Values ('O''1','O''Neil','A001','01','01',#2023-12-31#)"_s,
                                      u"Insert Into IC交费 (FPeriod,用户编号,FFlag) Values (202312,'O''1','Y')"_s,
                                      u"Insert Into IC交费 (FPeriod,用户编号) Values (202401,'O''1')"_s,
                                  }));
        // The template is built as a file on this connection, which has to let go of it before the
        // set is placed. The same connection then opens the set on the engine under test, so the
        // tests need not know which one it is.
        EXPECT_FALSE(connection.close().isError());
        ASSERT_NO_FATAL_FAILURE(set.place(path));
        ASSERT_FALSE(set.open(connection).isError());
    }

    QString value(const QString& sql) { return test::firstValue(connection, sql); }
    // Gives the whole result as one text, with bars between cells and a line break between rows,
    // so one comparison covers row count, order and content. Null is spelled out to tell it from
    // an empty text, and a failed query gives its error instead of rows.
    QString rows(const QString& sql)
    {
        db::Recordset rs;
        if (const db::DbError error =
                rs.open(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), connection);
            error.isError())
            return u"error: "_s + error.description;
        QStringList lines;
        for (; !rs.eof(); wy::db::nextRow(rs)) {
            QStringList cells;
            for (int i = 0; i < rs.fieldCount(); ++i)
                cells << (rs.value(i).isNull() ? u"Null"_s : rs.value(i).toText());
            lines << cells.join(u'|');
        }
        return lines.join(u'\n');
    }
    QString feeRows() { return rows(u"SELECT FPeriod,用户编号 FROM IC交费 ORDER BY FPeriod,用户编号"_s); }
    // The flags of areas, buildings and types, with a slash between the tables. Buildings are
    // sorted by area because both have the code 01. Untouched, the set gives N,N / N,N / N.
    QString flags()
    {
        return rows(u"SELECT FFlag FROM MM区域 ORDER BY 区号"_s) + u'/'
            + rows(u"SELECT FFlag FROM MM楼座 ORDER BY 区号"_s) + u'/' + rows(u"SELECT FFlag FROM MMHouseType"_s);
    }

    // The boxes as an operator might type them, chosen to need converting: a floor with a letter,
    // a floor area of blanks, a unit with decimals and a date without leading zeros. The number
    // and the name both carry an apostrophe.
    static HouseholderFields newcomer()
    {
        HouseholderFields f;
        f.number = u"欧'2"_s;
        f.name = u"欧'阳"_s;
        f.area = u"A001"_s;
        f.building = u"01"_s;
        f.typeNo = u"01"_s;
        f.floor = u"5F"_s;
        f.floorArea = u"  "_s;
        f.unit = u"3.50"_s;
        f.opened = u"2024/1/5"_s;
        return f;
    }

    QTemporaryDir folder;
    test::EngineAccountSet set;
    db::Connection connection;
};

// The writes on a file and on a server.
using HouseholderWrites = test::OnEngines<HouseholderStoreTest>;

TEST(HouseholderChecks, FirstFailingBoxWithItsMessageAndFocus)
{
    // The least that passes: area, building and both dates stay empty, and the last case below
    // shows that this is accepted.
    HouseholderFields ok;
    ok.number = u"0001"_s;
    ok.name = u"王"_s;
    ok.typeNo = u"01"_s;
    struct Case {
        // Each case spoils a fresh copy of the good fields. The lambdas capture nothing, which is
        // what lets them convert to this plain function pointer.
        void (*spoil)(HouseholderFields&);
        const char16_t* message;
        int focus;
    };
    const Case cases[] = {
        {[](HouseholderFields& f) { f.number.clear(); }, u"用户编号不能为空。", NumberBox},
        {[](HouseholderFields& f) {
             // Two boxes are wrong at once, and only the name is reported, so the name is checked
             // before the type.
             f.name.clear();
             f.typeNo.clear();
         },
         u"用户名称不能为空。", NameBox},
        {[](HouseholderFields& f) { f.typeNo.clear(); }, u"用户类型必须指定！", TypeList},
        {[](HouseholderFields& f) { f.opened = u"2005-02-30"_s; }, u"立户日期无效。", OpenedBox},
        {[](HouseholderFields& f) { f.cancelled = u"abc"_s; }, u"注销日期无效。", CancelledBox},
        {[](HouseholderFields& f) { f.opened = u"2005-02-28"_s; }, u"", NumberBox},
    };
    for (const Case& c : cases) {
        HouseholderFields f = ok;
        c.spoil(f);
        const FieldCheck check = checkHouseholder(f);
        EXPECT_EQ(check.message, QString::fromUtf16(c.message));
        EXPECT_EQ(check.focus, c.focus) << check.message.toStdString();
    }
    HouseholderFields padded = ok;
    padded.name = u"  "_s;
    // Two blanks count as an empty name only after trimmed(), so the fields are trimmed before
    // they are checked.
    EXPECT_EQ(checkHouseholder(padded.trimmed()).message, u"用户名称不能为空。"_s);
}

TEST_F(HouseholderStoreTest, AddCreatesThePeriodsFeeRowAndMasterRowAndMarksOnlyItsOwnBuilding)
{
    // An empty text means success for this and the other writes; a failure comes back as the text
    // to show.
    ASSERT_EQ(addHouseholder(connection, 202401, newcomer(), false), QString());
    EXPECT_EQ(feeRows(), u"202312|O'1\n202401|O'1\n202401|欧'2"_s);
    // From the boxes of newcomer(): 5F is stored as 5, blanks as 0, and 2024/1/5 as 2024-01-05.
    // The cancellation date left empty becomes Null.
    EXPECT_EQ(rows(u"SELECT 用户名称,楼层,单元,建筑面积,立户日期,注销日期 FROM MM用户 WHERE 用户编号='欧''2'"_s),
              u"欧'阳|5|4|0|2024-01-05|Null"_s); // 单元 holds whole numbers: 3.5 rounds to 4
    // Building 01 of area B001 keeps its N: marking by building number alone would have changed
    // both.
    EXPECT_EQ(flags(), u"Y\nN/Y\nN/Y"_s);
}

TEST_F(HouseholderStoreTest, ReattachAddsTheFeeRowAndMakesTheStoredHouseholderActive)
{
    // Without its 202401 fee row O'1 is stored but not in the period, which is the state a
    // reattach starts from.
    ASSERT_FALSE(connection.execute(u"Delete From IC交费 Where FPeriod=202401").isError());
    HouseholderFields f = newcomer();
    f.number = u"O'1"_s;
    f.name = u"O'Neil"_s;
    ASSERT_EQ(addHouseholder(connection, 202401, f, true), QString());
    EXPECT_EQ(feeRows(), u"202312|O'1\n202401|O'1"_s);
    // The stored cancellation of 2023-12-31 is gone because the fields carry none. The count of 1
    // below shows that the stored row was updated and no second one added.
    EXPECT_EQ(value(u"SELECT 注销日期 FROM MM用户 WHERE 用户编号='O''1'"_s), QString());
    EXPECT_EQ(value(u"SELECT Count(*) FROM MM用户"_s), u"1"_s);
}

TEST_F(HouseholderStoreTest, AddOfATakenNumberRollsEverythingBack)
{
    HouseholderFields f = newcomer();
    f.number = u"O'1"_s;
    const QString failure = addHouseholder(connection, 202401, f, false);
    // O'1 already has a fee row in 202401, so the insert of the fee row fails before the master
    // row is reached, and the message names that step.
    EXPECT_TRUE(failure.startsWith(u"更新“交费”失败！\n\r"_s)) << failure.toStdString();
    // More than the step's own words must come back: the cause of the failure follows them.
    EXPECT_GT(failure.size(), QString(u"更新“交费”失败！\n\r"_s).size());
    EXPECT_EQ(flags(), u"N\nN/N\nN/N"_s);
    EXPECT_FALSE(connection.inTransaction());
}

// The register names the failing insert in its words, the entry dialog and
// the import in theirs; either way nothing stays written.
TEST_P(HouseholderWrites, AFailedInsertNamesItsStepInTheWordsOfItsWindow)
{
    // Both steps fail in both wordings. In 202401 the fee row is already taken. In 202402 the fee
    // row goes in and the master row fails on the stored O'1, so that fee row must be taken back
    // again.
    const struct {
        InsertWords words;
        int period; // 202401 holds the fee row already; 202402 takes it, and the master row fails
        const char16_t* step;
    } cases[] = {
        {InsertWords::Register, 202401, u"更新“交费”失败！"},
        {InsertWords::NewEntry, 202401, u"更新“交费表”失败！"},
        {InsertWords::Register, 202402, u"该用户正在编辑当中，请稍后在更新！"},
        {InsertWords::NewEntry, 202402, u"程序更新用户表失败！"},
    };
    for (const auto& c : cases) {
        HouseholderFields f = newcomer();
        f.number = u"O'1"_s;
        // The steps are opened, filled and finished anew in each round. A failed insert is not
        // reported where it happens: finish() gives the text of the step that failed.
        db::WriteSteps steps(connection, u"开始"_s, StepSeparator);
        insertHouseholder(steps, c.period, f, u"王丽"_s, c.words);
        const QString failure = steps.finish(u"提交"_s);
        const QString step = QString::fromUtf16(c.step) + u"\n\r"_s;
        EXPECT_TRUE(failure.startsWith(step)) << failure.toStdString();
        EXPECT_GT(failure.size(), step.size());
        // The rounds share one connection and one set, so anything left behind by one would also
        // spoil the next.
        EXPECT_EQ(feeRows(), u"202312|O'1\n202401|O'1"_s);
        EXPECT_EQ(flags(), u"N\nN/N\nN/N"_s);
    }
}

TEST_F(HouseholderStoreTest, TheStoredRowToReattachIsReadOrItsFailureNamed)
{
    db::Recordset stored;
    ASSERT_EQ(readStoredHouseholder(connection, u"O'1"_s, stored), QString());
    EXPECT_EQ(stored.value(u"用户名称"_s).toText(), u"O'Neil"_s);

    // A connection that was never opened makes the read fail. The text names the step first, then
    // the separator, then the cause.
    db::Connection closed;
    const QString failure = readStoredHouseholder(closed, u"O'1"_s, stored);
    EXPECT_TRUE(failure.startsWith(u"读取用户表信息失败！\n\r对象已关闭"_s)) << failure.toStdString();
}

// A failed read must not pass the number as free: the windows show the failure and keep the box.
TEST_F(HouseholderStoreTest, ANumberIsFreeStoredOrOfThePeriodOrItsReadFailureNamed)
{
    // O'1 has a fee row in 202401, so it is in that period; for 202402 only the master row is
    // found. O' is merely the beginning of a stored number and must be free, so whole numbers are
    // compared.
    const struct {
        const char16_t* number;
        int period;
        NumberUse use;
    } cases[] = {
        {u"O'1", 202401, NumberUse::InPeriod},
        {u"O'1", 202402, NumberUse::Stored},
        {u"O'", 202401, NumberUse::Free},
    };
    for (const auto& c : cases) {
        // Starting at Free means the first two cases pass only if the call really sets the result.
        NumberUse use = NumberUse::Free;
        EXPECT_EQ(numberUse(connection, QString::fromUtf16(c.number), c.period, use), QString());
        EXPECT_EQ(use, c.use) << QString::fromUtf16(c.number).toStdString() << ' ' << c.period;
    }

    db::Connection closed;
    NumberUse use = NumberUse::Free;
    // The returned text is what tells a failed read apart from a free number, so it has to be
    // looked at before the use.
    const QString failure = numberUse(closed, u"O'1"_s, 202401, use);
    EXPECT_TRUE(failure.startsWith(u"读取用户表信息失败！\n\r"_s)) << failure.toStdString();
}

TEST_P(HouseholderWrites, RenameCarriesTheFeeRowsOfEveryPeriodAndKeepsTheCancellation)
{
    HouseholderFields f = newcomer();
    // The first number finds the stored row and the one in the fields replaces it, so O'1 becomes
    // 欧'2 in the master row and in both fee rows.
    ASSERT_EQ(editHouseholder(connection, u"O'1"_s, f), QString());
    EXPECT_EQ(feeRows(), u"202312|欧'2\n202401|欧'2"_s);
    // The fields hold no cancellation date, yet the stored one stays. An edit leaves it alone,
    // whereas a reattach clears it.
    EXPECT_EQ(rows(u"SELECT 用户编号,用户名称,注销日期 FROM MM用户"_s), u"欧'2|欧'阳|2023-12-31"_s);
    // The Y of 202312 survives, so the fee rows change their number and keep their other contents.
    EXPECT_EQ(value(u"SELECT FFlag FROM IC交费 WHERE FPeriod=202312"_s), u"Y"_s);
}

TEST_F(HouseholderStoreTest, EditOfAHouseholderGoneElsewhereFailsAndChangesNothing)
{
    // An update that finds no row is no error to the database, so the edit has to notice by itself
    // that nobody has the number 0404.
    const QString failure = editHouseholder(connection, u"0404"_s, newcomer());
    EXPECT_TRUE(failure.startsWith(u"程序更新用户表失败！\n\r"_s)) << failure.toStdString();
    EXPECT_EQ(feeRows(), u"202312|O'1\n202401|O'1"_s);
    EXPECT_EQ(flags(), u"N\nN/N\nN/N"_s);
}

TEST_F(HouseholderStoreTest, CancelAndUndo)
{
    // No date means undo: the field goes back to Null and the householder is active again.
    ASSERT_EQ(setCancellation(connection, u"O'1"_s, std::nullopt), QString());
    EXPECT_EQ(rows(u"SELECT 注销日期 FROM MM用户"_s), u"Null"_s);
    ASSERT_EQ(setCancellation(connection, u"O'1"_s, QDate(2024, 5, 10)), QString());
    EXPECT_EQ(value(u"SELECT 注销日期 FROM MM用户"_s), u"2024-05-10"_s);
    // As with an edit, a number that matches no row is a failure and not a silent success.
    EXPECT_TRUE(setCancellation(connection, u"none"_s, QDate(2024, 5, 10)).startsWith(u"更新用户表失败！\n\r"_s));
}

TEST_F(HouseholderStoreTest, DeleteFromThePeriodOrFromEveryPeriod)
{
    // Only the fee row of 202401 goes. The master row stays because the householder may still have
    // rows in other periods, here 202312.
    ASSERT_EQ(deleteHouseholder(connection, u"O'1"_s, 202401, DeleteScope::ShownPeriod), QString());
    EXPECT_EQ(feeRows(), u"202312|O'1"_s);
    EXPECT_EQ(value(u"SELECT Count(*) FROM MM用户"_s), u"1"_s);
    // The same deletion again finds no fee row in 202401, and deleting nothing counts as a
    // failure.
    EXPECT_TRUE(
        deleteHouseholder(connection, u"O'1"_s, 202401, DeleteScope::ShownPeriod).startsWith(u"删除用户失败！"_s));

    // This succeeds although 202401 has no fee row left: the row of 202312 and the master row are
    // still there to delete.
    ASSERT_EQ(deleteHouseholder(connection, u"O'1"_s, 202401, DeleteScope::AllPeriods), QString());
    EXPECT_EQ(feeRows(), QString());
    EXPECT_EQ(value(u"SELECT Count(*) FROM MM用户"_s), u"0"_s);
}

TEST_P(HouseholderWrites, FailedDeletionRollsBackAndSaysWhy)
{
    // The fee rows go first; the master row's delete then finds nothing.
    ASSERT_FALSE(connection.execute(u"Insert Into IC交费 (FPeriod,用户编号) Values (202401,'ghost')").isError());
    const QString failure = deleteHouseholder(connection, u"ghost"_s, 202401, DeleteScope::AllPeriods);
    EXPECT_TRUE(failure.startsWith(u"删除用户失败！\n\r"_s)) << failure.toStdString();
    // The fee row had already been deleted when the master row's delete failed, so a count of 1
    // proves the rollback.
    EXPECT_EQ(value(u"SELECT Count(*) FROM IC交费 WHERE 用户编号='ghost'"_s), u"1"_s);
}

// Without this line the TEST_P tests above would have no engine to run on.
INSTANTIATE_TEST_SUITE_P(Engines, HouseholderWrites, ::testing::ValuesIn(test::BothEngines), test::engineCaseName);

} // namespace
