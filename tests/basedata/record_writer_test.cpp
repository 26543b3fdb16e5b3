/*
 * Runs RecordWriter on a small account set: how values are bound and keys turned into conditions,
 * and what add, edit and remove write, refuse or roll back. A row is a string list in the order of
 * the writer's columns, and a save may rewrite it, so later calls pass the row as the earlier one
 * left it. The outcome's kind and message tell what happened, and transState shows whether the
 * transaction was committed or rolled back. The fixture's SetUp has to finish before a test
 * touches the connection.
 */
#include "accountsets/fee_calculation.h"
#include "accountsets/fee_set_fixture.h"
#include "basedata/record_writer.h"
#include "session/operator_password.h"

namespace wy::basedata::testing {
namespace {

using namespace Qt::StringLiterals;
using Kind = RecordOutcome::Kind;

TEST(RecordStatements, BoundValuesFollowTheColumnType)
{
    // bound is the value for the statement; stored is the caller's text after the call, which
    // boundValue may rewrite.
    struct Case {
        QString type;
        QString value;
        text::Value bound;
        QString stored;
    };
    // For N, empty or unreadable text binds 0 but keeps its text. An empty D binds Null, and a
    // valid date is rewritten, 2007/6/8 to 2007-06-08. For L, 使用, yes and 是 give -1, while No and
    // an empty text give 0. Without a type the text is bound as it stands, quote included.
    const Case cases[] = {
        {u"N"_s, u"12.50"_s, text::Value(12.5), u"12.50"_s},
        {u"N"_s, u"7"_s, text::Value(7), u"7"_s},
        {u"N"_s, {}, text::Value(0), {}},
        {u"N"_s, u"abc"_s, text::Value(0), u"abc"_s},
        {u"D"_s, {}, text::Value::null(), {}},
        {u"D"_s, u"2007/6/8"_s, text::Value(QDateTime(QDate(2007, 6, 8), QTime(0, 0))), u"2007-06-08"_s},
        {u"L"_s, u"使用"_s, text::Value(-1), u"使用"_s},
        {u"L"_s, u"yes"_s, text::Value(-1), u"yes"_s},
        {u"L"_s, u"是"_s, text::Value(-1), u"是"_s},
        {u"L"_s, u"No"_s, text::Value(0), u"No"_s},
        {u"L"_s, {}, text::Value(0), {}},
        {{}, u"O'Neil"_s, text::Value(u"O'Neil"_s), u"O'Neil"_s},
    };
    for (const Case& c : cases) {
        QString value = c.value;
        const std::optional<text::Value> bound = boundValue(c.type, value);
        ASSERT_TRUE(bound) << c.value.toStdString();
        // The kind is compared as well because the text alone cannot tell the number 0 from the
        // string 0.
        EXPECT_EQ(bound->kind(), c.bound.kind()) << c.value.toStdString();
        EXPECT_EQ(bound->toText(), c.bound.toText()) << c.value.toStdString();
        EXPECT_EQ(value, c.stored);
    }
    // An impossible date yields no value at all, which differs from the Null of an empty one: the
    // caller can refuse the first and store the second.
    QString noDate = u"2007-13-40"_s;
    EXPECT_EQ(boundValue(u"D"_s, noDate), std::nullopt);
}

TEST(RecordStatements, KeyConditionsBindTheCellsAndReadStyleLinesAsNumbers)
{
    // The key travels beside the SQL as a value for each ?, in the same order, so 0'1 needs no
    // quoting. A building takes two values, number and area. A style line is read as a number up
    // to the first other character: 12x gives 12.
    const struct {
        QString table, key, area, sql;
        std::vector<text::Value> values;
    } cases[] = {
        {u"MM区域"_s, u"0'1"_s, {}, u" Where 区号=?"_s, {u"0'1"_s}},
        {u"MM楼座"_s, u"01"_s, u"0002"_s, u" Where 楼号=? and 区号=?"_s, {u"01"_s, u"0002"_s}},
        {u"MM打印样式"_s, u"12x"_s, {}, u" Where 行号=?"_s, {text::Value(12)}},
        {u"GY_SYSTEM"_s, u"0001"_s, {}, u" Where FNO=?"_s, {u"0001"_s}},
    };
    for (const auto& c : cases) {
        const BoundSql condition = keyCondition(c.table, c.key, c.area);
        EXPECT_EQ(condition.sql.text(), c.sql);
        ASSERT_EQ(condition.values.size(), c.values.size());
        for (std::size_t i = 0; i < c.values.size(); ++i)
            EXPECT_EQ(condition.values[i].toText(), c.values[i].toText()) << c.table.toStdString();
    }
}

// The list commands' writes on the small account set.
class RecordWriterTest : public accountsets::testing::FeeSetTest {
protected:
    // The default engine lets TEST_F build the fixture without arguments; the tests on both
    // engines pass theirs in.
    explicit RecordWriterTest(db::test::TestEngine engine = db::test::TestEngine::Sqlite) : engine(engine), set(engine)
    {
    }

    void SetUp() override
    {
        FeeSetTest::SetUp();
        // A failed ASSERT inside a helper leaves only that helper. The wrapper makes SetUp stop
        // too, instead of going on with a half-built set.
        ASSERT_NO_FATAL_FAILURE(makeSmallSet());
        ASSERT_NO_FATAL_FAILURE(place(set));
    }

    // Uses each name for the first two members of a ListColumn. types may be shorter than names:
    // value(i) gives an empty string past the end, and an empty type is bound as text.
    static std::vector<ListColumn> columns(const QStringList& names, const QStringList& types = {})
    {
        std::vector<ListColumn> list;
        for (qsizetype i = 0; i < names.size(); ++i)
            list.push_back({names[i], names[i], types.value(i), {}, {}});
        return list;
    }

    // 202401 is the period the writer works in; a building added with it gets its fee row for that
    // period.
    RecordWriter areas()
    {
        return {connection, u"MM区域"_s, u"区域"_s, columns({u"FFlag"_s, u"区号"_s, u"名称"_s}), 202401};
    }
    RecordWriter buildings()
    {
        return {connection, u"MM楼座"_s, u"楼座"_s,
                columns({u"FFlag"_s, u"楼号"_s, u"名称"_s, u"区号"_s, u"层数"_s}, {{}, {}, {}, {}, u"N"_s}), 202401};
    }
    // The password is the last column, so the tests find it at index 5 of a row, and the date at
    // index 3.
    RecordWriter operators()
    {
        return {connection, u"GY_SYSTEM"_s, u"系统操作员"_s,
                columns({u"FFlag"_s, u"FNo"_s, u"FName"_s, u"聘用日期"_s, u"工作"_s, u"登录密码"_s},
                        {{}, {}, {}, u"D"_s, {}, {}}),
                202401};
    }
    // Rows for this writer have eleven texts in this order. The L columns take words such as 使用 or
    // Yes, and an empty text means false.
    RecordWriter feeItems()
    {
        return {connection, u"MM收费项目"_s, u"常规收费项目"_s,
                columns({u"FFlag"_s, u"取费代码"_s, u"取费名称"_s, u"状态"_s, u"取值"_s, u"计算顺序"_s, u"缴费否"_s,
                         u"计算否"_s, u"结转"_s, u"数据类型"_s, u"分摊项目"_s},
                        {{}, {}, {}, u"L"_s, {}, u"N"_s, u"L"_s, u"L"_s, {}, {}, u"L"_s}),
                202401};
    }

    const db::test::TestEngine engine;
    wy::test::EngineAccountSet set;
};

// The writes whose keys and refusals are the engine's, on a file and on a server.
using RecordWriterOnEngines = wy::test::OnEngines<RecordWriterTest>;

TEST_P(RecordWriterOnEngines, AreasAreAddedChangedAndDeletedAndOnlyKeyViolationsAskForAnotherKey)
{
    RecordWriter writer = areas();
    // The quote in the name has to reach the table unchanged, which shows that the text is bound
    // and not pasted into the statement.
    QStringList row{u"N"_s, u"0005"_s, u"O'Neil区"_s};
    ASSERT_EQ(writer.add(row).kind, Kind::Saved);
    EXPECT_EQ(writer.transState(), u"COMMIT"_s);
    EXPECT_EQ(value(u"SELECT 名称 FROM MM区域 WHERE 区号='0005'"_s), u"O'Neil区"_s);

    QStringList again{u"N"_s, u"0005"_s, u"重复"_s};
    const RecordOutcome duplicate = writer.add(again);
    EXPECT_EQ(duplicate.kind, Kind::KeyExists);
    // Only the start of the message is compared; what follows the fixed lines is left open, since
    // this test runs on two engines.
    EXPECT_TRUE(duplicate.message.startsWith(u"编码已经存在!\r\n添加区域信息字段失败！\r\n"_s));
    EXPECT_EQ(writer.transState(), u"ROLL"_s);

    // Any other failure is no key violation: no next key.
    RecordWriter broken{connection, u"MM区域"_s, u"区域"_s, columns({u"FFlag"_s, u"区号"_s, u"无此列"_s}), 202401};
    QStringList other{u"N"_s, u"0006"_s, u"六区"_s};
    EXPECT_EQ(broken.add(other).kind, Kind::Failed);

    QStringList changed{u"N"_s, u"0005"_s, u"五区"_s};
    // edit takes the new texts first and the row as it was before second.
    ASSERT_EQ(writer.edit(changed, row).kind, Kind::Saved);
    EXPECT_EQ(value(u"SELECT 名称 FROM MM区域 WHERE 区号='0005'"_s), u"五区"_s);
    ASSERT_EQ(writer.remove(changed).kind, Kind::Saved);
    EXPECT_EQ(value(u"SELECT count(*) FROM MM区域 WHERE 区号='0005'"_s), u"0"_s);

    // The row went meanwhile: no write reported as success.
    EXPECT_EQ(writer.edit(changed, row).kind, Kind::Failed);
    EXPECT_EQ(writer.remove(changed).kind, Kind::Failed);

    QStringList referenced{u"Y"_s, u"01"_s, u"一区"_s};
    const RecordOutcome refused = writer.remove(referenced);
    // Refused means that a rule forbids the deletion, while Failed above means that the write
    // itself did not succeed.
    EXPECT_EQ(refused.kind, Kind::Refused);
    EXPECT_EQ(refused.message, u"选择的区域已经被引用，不能删除！"_s);
}

TEST_F(RecordWriterTest, ABuildingCarriesItsFeeRowAndItsKeyIsLockedWhileUsed)
{
    execute(u"Insert into MM区域 (FFlag,区号,名称) Values ('N','0002','二区')");
    RecordWriter writer = buildings();
    // The same number in another area is another building.
    QStringList row{u"N"_s, u"01"_s, u"2号楼"_s, u"0002"_s, u"6"_s};
    ASSERT_EQ(writer.add(row).kind, Kind::Saved);
    // Adding a building also writes elsewhere: a row in IC分摊费用 for the writer's period, and FFlag
    // Y on its area, which was inserted with N.
    EXPECT_EQ(rowsText(u"SELECT FPeriod FROM IC分摊费用 WHERE 楼号='01' AND 区号='0002'"_s), u"202401"_s);
    EXPECT_EQ(value(u"SELECT FFlag FROM MM区域 WHERE 区号='0002'"_s), u"Y"_s);

    // Its fee row refers to it: the key stays; the name may change.
    QStringList moved{u"N"_s, u"02"_s, u"2号楼"_s, u"0002"_s, u"6"_s};
    EXPECT_EQ(writer.edit(moved, row).kind, Kind::Refused);
    QStringList renamed{u"N"_s, u"01"_s, u"二号楼"_s, u"0002"_s, u"6"_s};
    EXPECT_EQ(writer.edit(renamed, row).kind, Kind::Saved);

    // A second period for the same building, so that its removal has to clear the fee rows of
    // every period and not just 202401.
    execute(u"Insert Into IC分摊费用 (FPeriod,楼号,区号) Values (202312,'01','0002')");
    // A householder still names the building and its area, whatever their
    // in-use flags say: neither is deleted.
    execute(u"Insert Into MM用户 (用户编号,区号,楼号) Values ('H1','0002','01')");
    const RecordOutcome used = writer.remove(renamed);
    EXPECT_EQ(used.kind, Kind::Refused);
    EXPECT_EQ(used.message, u"选择的楼座已经被引用，不能删除！"_s);
    EXPECT_EQ(areas().remove({u"N"_s, u"0002"_s, u"二区"_s}).kind, Kind::Refused);
    // The refused removals must leave both fee rows in place, 202401 from the add and 202312 from
    // the insert above.
    EXPECT_EQ(value(u"SELECT count(*) FROM IC分摊费用 WHERE 区号='0002'"_s), u"2"_s);
    // With the householder gone the removal goes through, although the fee rows are still there:
    // they lock the building's key but do not keep it from being deleted.
    execute(u"Delete From MM用户 Where 用户编号='H1'");
    ASSERT_EQ(writer.remove(renamed).kind, Kind::Saved);
    EXPECT_EQ(value(u"SELECT count(*) FROM IC分摊费用 WHERE 区号='0002'"_s), u"0"_s);
    // The fee row of area 01 has to survive, so the deletion must match the area and not only the
    // building's number.
    EXPECT_EQ(value(u"SELECT count(*) FROM IC分摊费用 WHERE 区号='01'"_s), u"1"_s);
}

TEST_F(RecordWriterTest, OperatorPasswordsAreHashedNeverListedAndKeptWhenLeftEmpty)
{
    RecordWriter writer = operators();
    // Spellings that read as ADMIN: other case, outer blanks, full-width letters, a zero-width
    // space, a Cyrillic first letter and a trailing tab. A plain comparison of the texts would let
    // six of the seven through.
    for (const QString& name :
         {u"ADMIN"_s, u"admin"_s, u" Admin "_s, u"ＡＤＭＩＮ"_s, u"ADMIN\u200b"_s, u"\u0410DMIN"_s, u"ADMIN\t"_s}) {
        QStringList admin{u"N"_s, u"0009"_s, name, {}, u"系统操作员"_s, u"9999"_s};
        EXPECT_EQ(writer.add(admin).kind, Kind::Refused) << name.toStdString();
        EXPECT_EQ(admin[5], u"9999"_s) << "the editor shows the typed password again";
    }
    // February 2007 has 28 days. The typed password survives this outcome as well; it is cleared
    // from the row only by a save.
    QStringList badDate{u"N"_s, u"0009"_s, u"李"_s, u"2007-02-30"_s, u"系统操作员"_s, u"9999"_s};
    EXPECT_EQ(writer.add(badDate).kind, Kind::InvalidDate);
    EXPECT_EQ(badDate[5], u"9999"_s);

    QStringList row{u"N"_s, u"0009"_s, u"李"_s, u"2007/6/8"_s, u"系统操作员"_s, u" secret "_s};
    ASSERT_EQ(writer.add(row).kind, Kind::Saved);
    // After a save the caller's row holds the date in its stored form and no password any more.
    EXPECT_EQ(row[3], u"2007-06-08"_s);
    EXPECT_EQ(row[5], QString());
    // Written through GY_SYSTEM but read from MMEmployee, where the operators' data ends up.
    const QString stored = value(u"SELECT 登录密码 FROM MMEmployee WHERE FNo='0009'"_s);
    // Only the prefix is compared, because an Argon2 hash depends on its salt and the full text
    // cannot be known beforehand.
    EXPECT_TRUE(stored.startsWith(u"$argon2id$"_s)) << stored.toStdString();

    // An empty password in an edit keeps the stored hash, whereas in an add, as for 0010 below, it
    // stores the mark for an empty password.
    QStringList unchanged{u"N"_s, u"0009"_s, u"李四"_s, {}, u"系统操作员"_s, {}};
    ASSERT_EQ(writer.edit(unchanged, row).kind, Kind::Saved);
    EXPECT_EQ(value(u"SELECT 登录密码 FROM MMEmployee WHERE FNo='0009'"_s), stored);

    QStringList none{u"N"_s, u"0010"_s, u"周"_s, {}, u"系统操作员"_s, {}};
    ASSERT_EQ(writer.add(none).kind, Kind::Saved);
    EXPECT_EQ(value(u"SELECT 登录密码 FROM MMEmployee WHERE FNo='0010'"_s), session::emptyPasswordMark());
    // A unique name is a key violation too.
    QStringList sameName{u"N"_s, u"0011"_s, u"周"_s, {}, u"系统操作员"_s, {}};
    const RecordOutcome duplicate = writer.add(sameName);
    EXPECT_EQ(duplicate.kind, Kind::KeyExists);
    EXPECT_TRUE(duplicate.message.startsWith(u"编码或姓名已经存在!"_s));
}

TEST_F(RecordWriterTest, APrintStyleWithABadExpressionIsNotSaved)
{
    RecordWriter writer{
        connection, u"MM打印样式"_s, u"打印样式"_s,
        columns({u"FFlag"_s, u"行号"_s, u"编码"_s, u"项目"_s, u"金额"_s, u"打印否"_s}, {{}, u"N"_s, {}, {}, {}, {}}),
        202401};
    writer.remove({u"N"_s, u"3"_s});
    QStringList bad{u"N"_s, u"3"_s, {}, {}, u"[无此列]"_s, {}};
    const RecordOutcome refused = writer.add(bad);
    EXPECT_EQ(refused.kind, Kind::CheckFailed);
    EXPECT_TRUE(refused.message.startsWith(u"［金额］表达式书写错误！\n\r"_s)) << refused.message.toStdString();
    EXPECT_EQ(value(u"SELECT count(*) FROM MM打印样式 WHERE 行号=3"_s), u"0"_s);
    QStringList good{u"N"_s, u"3"_s, {}, {}, u"[01]"_s, u"[01]>0"_s};
    EXPECT_EQ(writer.add(good).kind, Kind::Saved);
}

TEST_F(RecordWriterTest, AFeeItemAddedIsCalculatedAndDeletingItKeepsEveryOtherValue)
{
    RecordWriter writer = feeItems();
    QStringList item{u"N"_s,   u"05"_s,  u"O'水费"_s, u"使用"_s, u"[01]*3"_s, u"5"_s,
                     u"Yes"_s, u"Yes"_s, {},          u"货币"_s, {}};
    const RecordOutcome added = writer.add(item);
    ASSERT_EQ(added.kind, Kind::Saved) << added.message.toStdString();
    // A count of 0 means that 交费 has a column 05 and no value in it yet; without the column the
    // query would fail, as it does after the removal below.
    EXPECT_EQ(value(u"SELECT count([05]) FROM 交费"_s), u"0"_s);

    accountsets::FeeCalculationSettings settings;
    // Both calls report success as an empty string. The settings have to be read before run can
    // use them.
    ASSERT_EQ(accountsets::readFeeCalculationSettings(connection, settings), QString());
    ASSERT_EQ(accountsets::FeeCalculation(connection).run(settings), QString());
    // Item 05 is [01]*3, and 01 is 123.46 for this householder: 123.46 * 3 = 370.38.
    EXPECT_EQ(value(u"SELECT [05] FROM IC交费 WHERE FPeriod=202401 AND 用户编号='0001'"_s),
              QString::number(123.46 * 3));

    // Used by another item: refused, naming it.
    QStringList user{u"N"_s, u"06"_s, u"附加"_s, u"使用"_s, u"[05]/2"_s, u"6"_s, {}, u"Yes"_s, {}, u"货币"_s, {}};
    ASSERT_EQ(writer.add(user).kind, Kind::Saved);
    const RecordOutcome refused = writer.remove(item);
    EXPECT_EQ(refused.kind, Kind::Refused);
    EXPECT_TRUE(refused.message.contains(u"06 附加"_s)) << refused.message.toStdString();
    ASSERT_EQ(writer.remove(user).kind, Kind::Saved);

    // A snapshot of every period's other values, ordered so that the two texts can be compared
    // after column 05 is dropped.
    const QString others = rowsText(u"SELECT FPeriod,用户编号,[01],[02],[03],[04],本期金额 FROM IC交费 ORDER BY 1,2"_s);
    ASSERT_EQ(writer.remove(item).kind, Kind::Saved);
    EXPECT_EQ(rowsText(u"SELECT FPeriod,用户编号,[01],[02],[03],[04],本期金额 FROM IC交费 ORDER BY 1,2"_s), others);
    // value gives a text starting with error when the query fails, so this shows that the column
    // itself is gone and not merely empty.
    EXPECT_TRUE(value(u"SELECT [05] FROM 交费"_s).startsWith(u"error"_s));

    QStringList reserved{u"Y"_s, u"01"_s, u"基本费"_s};
    EXPECT_EQ(writer.remove(reserved).message, u"选择的［常规收费项目］项是系统保留项目，不能删除！"_s);
}

// The save as the list makes it: 03 made huge and saved, then 08 reading
// it, with no calculation between, would stop every calculation; the editor
// opens again on it and nothing of it is saved. Once 03 is back, 08 is saved
// and the calculation runs with it.
TEST_P(RecordWriterOnEngines, AFeeItemThatStopsTheCalculationIsNotSaved)
{
    RecordWriter writer = feeItems();
    // Builds rows of item 03 that differ only in 取值, so an edit from one to the other changes
    // nothing else.
    const auto item03 = [](const QString& value) {
        return QStringList{u"N"_s,   u"03"_s,  u"公摊费"_s, u"使用"_s, value,   u"3"_s,
                           u"Yes"_s, u"Yes"_s, {},          u"货币"_s, u"Yes"_s};
    };
    // The amount depends on the engine's money range. It fits on its own, but 08 reading [03]
    // brings the same amount in a second time and the total overflows.
    QStringList huge = item03(wy::test::moneyNearTop(GetParam()).half);
    ASSERT_EQ(writer.edit(huge, item03(u"[F1]/2"_s)).kind, Kind::Saved);
    // Covers the three places that adding an item could change: the item table, the fee rows and
    // the field list. The rollback has to restore all of them.
    const QString before = rowsText(u"SELECT * FROM MM收费项目 ORDER BY 取费代码"_s) + feeRows()
        + rowsText(u"SELECT * FROM MMFieldInfo ORDER BY Table_Name, Field_Name"_s);

    QStringList item08{u"N"_s,   u"08"_s,  u"附加费"_s, u"使用"_s, u"[03]"_s, u"8"_s,
                       u"Yes"_s, u"Yes"_s, {},          u"货币"_s, {}};
    const RecordOutcome refused = writer.add(item08);
    EXPECT_EQ(refused.kind, Kind::CheckFailed);
    EXPECT_TRUE(refused.message.startsWith(u"保存收费项目“08 附加费”后，本期的费用综合计算将无法进行"_s))
        << refused.message.toStdString();
    EXPECT_TRUE(refused.message.contains(u"数值溢出"_s)) << refused.message.toStdString();
    EXPECT_EQ(writer.transState(), u"ROLL"_s);
    EXPECT_EQ(rowsText(u"SELECT * FROM MM收费项目 ORDER BY 取费代码"_s) + feeRows()
                  + rowsText(u"SELECT * FROM MMFieldInfo ORDER BY Table_Name, Field_Name"_s),
              before);
    // The new column must be gone as well, not just the item's row: the query has to fail.
    EXPECT_TRUE(value(u"SELECT [08] FROM IC交费"_s).startsWith(u"error"_s));

    QStringList back = item03(u"[F1]/2"_s);
    // The old row is now huge, since that is what the last successful save left in the table.
    const RecordOutcome restored = writer.edit(back, huge);
    ASSERT_EQ(restored.kind, Kind::Saved) << restored.message.toStdString();
    const RecordOutcome added = writer.add(item08);
    ASSERT_EQ(added.kind, Kind::Saved) << added.message.toStdString();
    accountsets::FeeCalculationSettings settings;
    ASSERT_EQ(accountsets::readFeeCalculationSettings(connection, settings), QString());
    ASSERT_EQ(accountsets::FeeCalculation(connection).run(settings), QString());
    // 08 copies 03, so the 25 is the result of 03's restored formula [F1]/2.
    EXPECT_EQ(value(u"SELECT [08] FROM IC交费 WHERE FPeriod=202401 AND 用户编号='0001'"_s), u"25"_s);
}

// Where the calculation fails already (01 set huge outside the editor, with
// 0001's opening balance past what the amount due holds), an edit of what it
// does not read of an item is saved; one of what it reads is tried, refused.
TEST_F(RecordWriterTest, OnlyAnEditOfWhatTheCalculationReadsIsTried)
{
    // Written directly to the tables, because an edit of 取值 through the writer would be tried and
    // refused. The two amounts add up to 99999999000 + 1000 = 100000000000.
    executeAll({u"UPDATE MM收费项目 SET 取值='99999999000' WHERE 取费代码='01'"_s,
                u"UPDATE IC交费 SET 期初结余=1000 WHERE FPeriod=202401 AND 用户编号='0001'"_s});
    RecordWriter writer = feeItems();
    const auto item03 = [](const QString& name, const QString& value) {
        return QStringList{u"N"_s,   u"03"_s,  name, u"使用"_s, value,   u"3"_s,
                           u"Yes"_s, u"Yes"_s, {},   u"货币"_s, u"Yes"_s};
    };
    const QStringList listed = item03(u"公摊费"_s, u"[F1]/2"_s);
    QStringList renamed = item03(u"公共分摊费"_s, u"[F1]/2"_s);
    const RecordOutcome saved = writer.edit(renamed, listed);
    ASSERT_EQ(saved.kind, Kind::Saved) << saved.message.toStdString();
    EXPECT_EQ(value(u"SELECT 取费名称 FROM MM收费项目 WHERE 取费代码='03'"_s), u"公共分摊费"_s);

    // Compared with renamed, the row now in the table, only 取值 differs; that one change is enough
    // to have the calculation tried.
    QStringList revalued = item03(u"公共分摊费"_s, u"[F1]/4"_s);
    const RecordOutcome refused = writer.edit(revalued, renamed);
    EXPECT_EQ(refused.kind, Kind::CheckFailed);
    EXPECT_TRUE(refused.message.contains(u"数值溢出"_s)) << refused.message.toStdString();
    EXPECT_EQ(value(u"SELECT 取值 FROM MM收费项目 WHERE 取费代码='03'"_s), u"[F1]/2"_s);
}

// Runs each TEST_P above once per engine in BothEngines; without this line they would have no
// parameters and none of them would run.
INSTANTIATE_TEST_SUITE_P(Engines, RecordWriterOnEngines, ::testing::ValuesIn(wy::test::BothEngines),
                         wy::test::engineCaseName);

} // namespace
} // namespace wy::basedata::testing
