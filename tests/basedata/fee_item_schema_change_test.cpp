#include "accountsets/calculation_reach.h"
#include "accountsets/fee_calculation.h"
#include "accountsets/fee_set_fixture.h"
#include "basedata/fee_expression_names.h"
#include "basedata/fee_item_schema_change.h"
#include "basedata/fee_item_users.h"
#include "support/engine_account_set.h"
#include "support/written_test_plant.h"

namespace wy::basedata::testing {
namespace {

using namespace Qt::StringLiterals;

// The fee item commands' transactions on the small account set, a file or a
// database on the server: the row statement, then the schema step, committed
// only when both succeed.
class FeeItemSchema : public accountsets::testing::FeeSetTest {
protected:
    explicit FeeItemSchema(db::test::TestEngine engine = db::test::TestEngine::Sqlite) : engine(engine), set(engine) {}

    void SetUp() override
    {
        FeeSetTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(makeSmallSet());
        ASSERT_NO_FATAL_FAILURE(place(set));
    }

    // payable: in use, payable and calculated, as the calculation sums it into 本期金额.
    SchemaStepResult addItem(const FeeItemValues& item, bool payable = false)
    {
        return inTransaction([&] {
            const db::DbError inserted = connection.execute(db::Sql::asWritten(
                u"Insert into MM收费项目 (取费代码,取费名称,取值,计算顺序,结转,数据类型,状态,缴费否,计算否) "
                "Values ('%1','%2','%3',%4,'%5','%6',%7,%7,%7)"_s.arg(
                    item.code, QString(item.name).replace(u"'"_s, u"''"_s),
                    QString(item.valueExpression).replace(u"'"_s, u"''"_s), item.order.isEmpty() ? u"0"_s : item.order,
                    item.carryExpression, item.dataType, payable ? u"True"_s : u"False"_s),
                db::Sql::Written::TestPlant{}));
            if (inserted.isError())
                return SchemaStepResult{SchemaStepResult::Kind::StatementFailed, inserted.description,
                                        inserted.category};
            FeeItemSchemaChange schema(connection);
            SchemaStepResult result = schema.add(item);
            return result.done() ? schema.tryPeriodCalculation(item) : result;
        });
    }

    // A new value expression for an item, saved as the record editor saves it.
    SchemaStepResult changeValue(const FeeItemValues& item)
    {
        return inTransaction([&] {
            EXPECT_FALSE(
                connection
                    .execute(db::Sql::asWritten(u"UPDATE MM收费项目 SET 取值='%1' WHERE 取费代码='%2'"_s.arg(
                                                    QString(item.valueExpression).replace(u"'"_s, u"''"_s), item.code),
                                                db::Sql::Written::TestPlant{}))
                    .isError());
            FeeItemSchemaChange schema(connection);
            SchemaStepResult result = schema.change(item, item.code, item.name);
            return result.done() ? schema.tryPeriodCalculation(item) : result;
        });
    }

    SchemaStepResult renameItem(const FeeItemValues& item, const QString& oldName)
    {
        return inTransaction([&] {
            EXPECT_FALSE(
                connection
                    .execute(db::Sql::asWritten(u"UPDATE MM收费项目 SET 取费名称='%1' WHERE 取费代码='%2'"_s.arg(
                                                    QString(item.name).replace(u"'"_s, u"''"_s), item.code),
                                                db::Sql::Written::TestPlant{}))
                    .isError());
            return FeeItemSchemaChange(connection).change(item, item.code, oldName);
        });
    }

    SchemaStepResult dropItem(const QString& code, const QString& name)
    {
        return inTransaction([&] {
            EXPECT_FALSE(connection
                             .execute(db::Sql::asWritten(u"Delete from MM收费项目 Where 取费代码='%1'"_s.arg(code),
                                                         db::Sql::Written::TestPlant{}))
                             .isError());
            return FeeItemSchemaChange(connection).drop(code, name);
        });
    }

    template <typename Work>
    SchemaStepResult inTransaction(Work&& work)
    {
        EXPECT_FALSE(connection.beginTrans().isError());
        SchemaStepResult result = work();
        if (result.done())
            EXPECT_FALSE(connection.commitTrans().isError());
        else
            EXPECT_FALSE(connection.rollbackTrans().isError());
        return result;
    }

    QStringList viewColumns(const QString& view)
    {
        db::Recordset rs;
        if (rs.open(wy::db::Sql::asWritten(u"SELECT * FROM "_s + view, wy::db::Sql::Written::TestPlant{}), connection)
                .isError())
            return {u"error"_s};
        QStringList names;
        for (int i = 0; i < rs.fieldCount(); ++i)
            names << rs.field(i).name();
        return names;
    }

    QString dictionaryRow(const QString& code)
    {
        return rowsText(u"SELECT Table_Name,FSerial,Field_Name,Field_Type,Field_Len,Field_Dec,Field_ShowLen,HZ_XX,"
                        "Expression,NoUsed FROM MMFieldInfo WHERE Table_Name='交费' AND Field_Name='%1'"_s.arg(code));
    }

    // Everything a failed change must leave as it was.
    QString snapshot()
    {
        return feeRows() + u"\n"_s + rowsText(u"SELECT * FROM MM收费项目 ORDER BY 取费代码"_s) + u"\n"_s
            + rowsText(u"SELECT * FROM MMFieldInfo ORDER BY Table_Name, Field_Name"_s) + u"\n"_s
            + viewColumns(u"交费"_s).join(u',') + u"\n"_s + viewColumns(u"交费_分摊费用"_s).join(u',');
    }

    const db::test::TestEngine engine;
    wy::test::EngineAccountSet set;
};

// The schema steps on a file and on a server, whose DDL and views are its own.
using FeeItemSchemaOnEngines = wy::test::OnEngines<FeeItemSchema>;

TEST_F(FeeItemSchema, AddingGivesTheColumnTheViewsAndTheDictionaryRow)
{
    struct Case {
        QString dataType;
        QString order;
        QString row;
    };
    const Case cases[] = {
        {u"货币"_s, u"5"_s, u"交费|105|05|6|8|0|10|水费||False"_s},
        {u"数量"_s, u""_s, u"交费|100|05|5|8|0|10|水费||False"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataType.toStdString());
        const SchemaStepResult result = addItem({u"05"_s, u"水费"_s, {}, c.order, {}, c.dataType, {}});
        ASSERT_TRUE(result.done()) << result.text.toStdString();
        EXPECT_TRUE(viewColumns(u"交费"_s).contains(u"05"_s));
        EXPECT_TRUE(viewColumns(u"交费_分摊费用"_s).contains(u"05"_s));
        EXPECT_EQ(dictionaryRow(u"05"_s), c.row);
        EXPECT_EQ(value(u"SELECT count([05]) FROM IC交费"_s), u"0"_s);
        ASSERT_TRUE(dropItem(u"05"_s, u"水费"_s).done());
    }
}

TEST_F(FeeItemSchema, ExpressionsMayNameTheItemItselfAndApportionedItemsOnTheirView)
{
    SchemaStepResult result = addItem({u"05"_s, u"水费"_s, u"[01]*2"_s, u"5"_s, u"[05]"_s, u"货币"_s, {}});
    EXPECT_TRUE(result.done()) << result.text.toStdString();
    // F1 is a column of 交费_分摊费用 only.
    result = addItem({u"06"_s, u"灯费"_s, u"[F1]"_s, u"6"_s, {}, u"货币"_s, u"Yes"_s});
    EXPECT_TRUE(result.done()) << result.text.toStdString();
}

// The names an item's expressions may read are its view's columns and its own
// code; any other is told in the clerk's words, pointed at in the text, with
// the names that may be used instead of the engine's phrase.
TEST_P(FeeItemSchemaOnEngines, AnUnknownNameIsToldInTheClerksWordsPointingAtIt)
{
    const FeeExpressionNames plain = readFeeExpressionNames(connection, false);
    const FeeExpressionNames apportioned = readFeeExpressionNames(connection, true);
    ASSERT_TRUE(plain.read());
    ASSERT_TRUE(apportioned.read());
    const struct {
        const char* name;
        QString expression;
        bool apportioned;
        QString unknown; // empty: every name is known
        qsizetype at = -1;
    } cases[] = {
        {"items, prices and the householder's columns", u"[01]*2+[单价1]+[建筑面积]"_s, false, {}},
        {"the item itself, before its column exists", u"[05]+1"_s, false, {}},
        {"an unknown code", u"[01]*2+[99]"_s, false, u"99"_s, 7},
        {"a bracket inside a string names nothing", u"IIF([01]>0,'[99]',[02])"_s, false, {}},
        {"an apportioned item outside its view", u"[F1]/2"_s, false, u"F1"_s, 0},
        {"an apportioned item on its view", u"[F1]/2"_s, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<FieldRefusal> refusal =
            unknownNameRefusal(u"取值表达式"_s, 4, c.expression, c.apportioned ? apportioned : plain, u"05"_s);
        if (c.unknown.isEmpty()) {
            EXPECT_FALSE(refusal) << refusal->message.toStdString();
            continue;
        }
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->field, 4);
        EXPECT_EQ(refusal->at, c.at);
        EXPECT_EQ(refusal->length, c.unknown.size() + 2);
        EXPECT_TRUE(refusal->message.startsWith(u"取值表达式中的“[%1]”找不到"_s.arg(c.unknown)))
            << refusal->message.toStdString();
        EXPECT_TRUE(refusal->message.contains(u"[01] 基本费"_s)) << refusal->message.toStdString();
        EXPECT_TRUE(refusal->message.contains(u"[建筑面积]"_s)) << refusal->message.toStdString();
        EXPECT_FALSE(refusal->message.contains(u"参数"_s)) << "not the engine's phrase";
    }
}

TEST_P(FeeItemSchemaOnEngines, AFailingExpressionLeavesSchemaAndRowsAsTheyWere)
{
    const QString before = snapshot();
    struct Case {
        FeeItemValues item;
        QString start;
    };
    const Case cases[] = {
        {{u"05"_s, u"水费"_s, u"[无此列]*2"_s, u"5"_s, {}, u"货币"_s, {}}, u"取值表达式书写错误！\n\r"_s},
        {{u"05"_s, u"水费"_s, u"1+"_s, u"5"_s, {}, u"货币"_s, {}}, u"取值表达式错误：\r\n"_s},
        {{u"05"_s, u"水费"_s, u"1 2"_s, u"5"_s, {}, u"货币"_s, {}}, u"取值表达式错误：\r\n"_s},
        {{u"05"_s, u"水费"_s, u"ABS[([02])"_s, u"5"_s, {}, u"货币"_s, {}}, u"取值表达式错误：\r\n函数名"_s},
        {{u"05"_s, u"水费"_s, u"R\x01OUND([02],2)"_s, u"5"_s, {}, u"货币"_s, {}}, u"取值表达式错误：\r\n函数名"_s},
        {{u"05"_s, u"水费"_s, {}, u"5"_s, u"[F1]"_s, u"货币"_s, {}}, u"结转表达式书写错误！\n\r"_s},
        // Beyond the range of the money column the calculation writes.
        {{u"05"_s, u"水费"_s, u"3333333333333333333"_s, u"5"_s, {}, u"数值"_s, {}},
         u"取值表达式书写错误！\n\r数值溢出"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.valueExpression.toStdString() + " / " + c.item.carryExpression.toStdString());
        const SchemaStepResult result = addItem(c.item);
        EXPECT_EQ(result.kind, SchemaStepResult::Kind::ExpressionFailed);
        EXPECT_TRUE(result.text.startsWith(c.start)) << result.text.toStdString();
        EXPECT_EQ(snapshot(), before);
    }
}

// A value of truth values of truth values, 23 deep: a file passes it in a
// plain SELECT but not in the calculation's own statement, which nests it two
// levels deeper and passes the engine's depth; a server, which has no such
// limit, takes it at once and the calculation runs it.
TEST_P(FeeItemSchemaOnEngines, ADeepExpressionIsSavedOnlyWhereTheCalculationRunsIt)
{
    const QString before = snapshot();
    const FeeItemValues deep{
        u"05"_s, u"水费"_s, u"3<1=3<3=3<3=3<3=3<3=3<3=3=3<3<3<3=3=3<3=3<3<3=3=3<3=3"_s, u"5"_s, {}, u"货币"_s, {}};
    const SchemaStepResult result = addItem(deep, true);
    if (engine == db::test::TestEngine::Sqlite) {
        EXPECT_EQ(result.kind, SchemaStepResult::Kind::ExpressionFailed);
        EXPECT_TRUE(result.text.startsWith(u"取值表达式书写错误！\n\rSQL 语句嵌套的层数太多"_s))
            << result.text.toStdString();
        EXPECT_EQ(snapshot(), before);
        return;
    }
    ASSERT_TRUE(result.done()) << result.text.toStdString();
    accountsets::FeeCalculationSettings settings;
    ASSERT_EQ(accountsets::readFeeCalculationSettings(connection, settings), QString());
    ASSERT_EQ(accountsets::FeeCalculation(connection).run(settings), QString());
    EXPECT_EQ(value(u"SELECT [05] FROM IC交费 WHERE FPeriod=202401 AND 用户编号='0001'"_s), u"0"_s);
}

// Items that each fit the money columns can sum past what 本期金额 and
// 应缴金额 hold, which would stop every later calculation: the save that
// makes the period's calculation fail is refused with the calculation's own
// words, and nothing of it stays. 0001 is unpaid with an opening balance of
// -25; 01 comes to 123.46, 03 (half the building's F1) to 25; 01, 03 and the
// new payable item 08 are summed. A file keeps less money than a server, and
// says how much.
TEST_P(FeeItemSchemaOnEngines, ASaveThatStopsThePeriodsCalculationIsRefused)
{
    struct Case {
        QString item03;  // 03's value expression, saved first
        QString opening; // of 0001
        QString item08;
        const char* failure; // in the refusal; empty: saved
    };
    const bool onServer = GetParam() == db::test::TestEngine::Postgres;
    const wy::test::MoneyNearTop money = wy::test::moneyNearTop(GetParam());
    const Case cases[] = {
        // Each item fits alone; 08 reads 03 as the calculation leaves it, not as it is stored now.
        {money.half, u"-25"_s, u"[03]"_s, "计算总金额错误！"},
        {money.half, u"-25"_s, money.half, "计算总金额错误！"},
        {u"[F1]/2"_s, u"-25"_s, money.underTop, ""},
        // The charge fits, the amount due with the opening balance does not.
        {u"[F1]/2"_s, u"1000"_s, money.underTop, "计算总金额错误！"},
        {money.half, u"-25"_s, u"[03]-"_s + money.half, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.item03 + u" / "_s + c.opening + u" / "_s + c.item08).toStdString());
        const FeeItemValues item03{u"03"_s, u"公摊费"_s, c.item03, u"3"_s, {}, u"货币"_s, u"Yes"_s};
        const SchemaStepResult changed = changeValue(item03);
        ASSERT_TRUE(changed.done()) << changed.text.toStdString();
        execute(db::Sql::asWritten(u"UPDATE IC交费 SET 期初结余="_s + c.opening + u" WHERE 用户编号='0001'"_s,
                                   db::Sql::Written::TestPlant{}));
        const QString before = snapshot();
        const FeeItemValues item08{u"08"_s, u"附加费"_s, c.item08, u"8"_s, {}, u"货币"_s, {}};
        const SchemaStepResult result = addItem(item08, true);
        if (*c.failure == 0) {
            ASSERT_TRUE(result.done()) << result.text.toStdString();
            accountsets::FeeCalculationSettings settings;
            ASSERT_EQ(accountsets::readFeeCalculationSettings(connection, settings), QString());
            EXPECT_EQ(accountsets::FeeCalculation(connection).run(settings), QString());
            ASSERT_TRUE(dropItem(u"08"_s, u"附加费"_s).done());
            continue;
        }
        EXPECT_EQ(result.kind, SchemaStepResult::Kind::ExpressionFailed);
        EXPECT_TRUE(result.text.startsWith(u"保存收费项目“08 附加费”后，本期的费用综合计算将无法进行，没有保存：\n\r"_s
                                           + QString::fromUtf8(c.failure)))
            << result.text.toStdString();
        EXPECT_TRUE(result.text.contains(u"用户：0001"_s)) << result.text.toStdString();
        EXPECT_TRUE(result.text.contains(u"数值溢出"_s)) << result.text.toStdString();
        EXPECT_EQ(result.text.contains(u"只能保存绝对值小于 100,000,000,000 的金额"_s), !onServer)
            << result.text.toStdString();
        EXPECT_EQ(snapshot(), before);
    }
}

// The save tries only what the item's change can reach: the item, the items
// reading it directly or through others, and the totals. It finds every
// fault the whole calculation finds, with the same words, and no other: also
// where stored values are not what the calculation would give (an item
// changed since, unit prices changed since, nothing calculated yet). 02 and
// 05 read 01 and 06 reads 05, all calculated, not payable; 07 is payable
// and read by none.
TEST_P(FeeItemSchemaOnEngines, TheNarrowedTrialFindsWhatTheWholeCalculationFinds)
{
    const wy::test::MoneyNearTop money = wy::test::moneyNearTop(GetParam());
    const QString quarter = u"("_s + money.half + u")/2"_s;
    ASSERT_TRUE(addItem({u"05"_s, u"甲"_s, u"[01]*2"_s, u"5"_s, {}, u"数量"_s, {}}).done());
    ASSERT_TRUE(addItem({u"06"_s, u"乙"_s, u"[05]*2"_s, u"6"_s, {}, u"数量"_s, {}}).done());
    ASSERT_TRUE(addItem({u"07"_s, u"丙"_s, u"1"_s, u"7"_s, {}, u"货币"_s, {}}, true).done());
    execute(u"UPDATE MM收费项目 SET 状态=True, 计算否=True WHERE 取费代码 IN ('05','06')");
    const auto valueOf = [](const QString& code, const QString& value) {
        return u"UPDATE MM收费项目 SET 取值='"_s + value + u"' WHERE 取费代码='"_s + code + u"'"_s;
    };
    struct Case {
        const char* what;
        QStringList before; // then the period calculated, when asked
        bool calculated;
        QStringList after;
        FeeItemValues edit;
        const char* fault; // in the failure; empty: none
        const char* reach; // the items the trial runs; "whole": the whole calculation
    };
    const Case cases[] = {
        {"read directly",
         {},
         true,
         {},
         {u"01"_s, u"基本费"_s, money.half, u"1"_s, {}, u"货币"_s, {}},
         "'双倍数'",
         "01,02,05,06"},
        {"read through another",
         {},
         true,
         {},
         {u"01"_s, u"基本费"_s, quarter, u"1"_s, {}, u"货币"_s, {}},
         "'乙'",
         "01,02,05,06"},
        {"read, fits",
         {},
         true,
         {},
         {u"01"_s, u"基本费"_s, u"[单价1]*2"_s, u"1"_s, {}, u"货币"_s, {}},
         "",
         "01,02,05,06"},
        {"read by none, the sum overflows",
         {valueOf(u"03"_s, money.half)},
         true,
         {},
         {u"07"_s, u"丙"_s, money.half, u"7"_s, {}, u"货币"_s, {}},
         "计算总金额错误！",
         "07"},
        {"read by none, fits", {}, true, {}, {u"07"_s, u"丙"_s, money.underTop, u"7"_s, {}, u"货币"_s, {}}, "", "07"},
        {"an item changed since the calculation",
         {},
         true,
         {valueOf(u"03"_s, money.half)},
         {u"07"_s, u"丙"_s, money.half, u"7"_s, {}, u"货币"_s, {}},
         "计算总金额错误！",
         "03,07"},
        {"nothing calculated yet",
         {valueOf(u"03"_s, money.half)},
         false,
         {},
         {u"07"_s, u"丙"_s, money.half, u"7"_s, {}, u"货币"_s, {}},
         "计算总金额错误！",
         "whole"},
        {"unit prices changed since the calculation",
         {},
         true,
         {u"UPDATE MMHouseType SET 原单价1="_s + money.half},
         {u"07"_s, u"丙"_s, u"2"_s, u"7"_s, {}, u"货币"_s, {}},
         "'双倍数'",
         "whole"},
        {"renamed, reached through a changed item",
         {},
         true,
         {valueOf(u"01"_s, quarter)},
         {u"06"_s, u"乙二"_s, u"[05]*2"_s, u"6"_s, {}, u"数量"_s, {}},
         "'乙二'",
         "01,02,05,06"},
        {"renamed alone", {}, true, {}, {u"06"_s, u"乙二"_s, u"[05]*2"_s, u"6"_s, {}, u"数量"_s, {}}, "", "06"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(connection.beginTrans().isError());
        executeAll(c.before);
        if (c.calculated) {
            accountsets::FeeCalculationSettings settings;
            ASSERT_EQ(accountsets::readFeeCalculationSettings(connection, settings), QString());
            ASSERT_EQ(accountsets::FeeCalculation(connection).calculateRows(settings, {}), QString());
        }
        executeAll(c.after);
        const QString oldName = value(u"SELECT 取费名称 FROM MM收费项目 WHERE 取费代码='"_s + c.edit.code + u"'"_s);
        executeAll(
            {valueOf(c.edit.code, c.edit.valueExpression),
             u"UPDATE MM收费项目 SET 取费名称='"_s + c.edit.name + u"' WHERE 取费代码='"_s + c.edit.code + u"'"_s});
        FeeItemSchemaChange schema(connection);
        const SchemaStepResult changed = schema.change(c.edit, c.edit.code, oldName);
        ASSERT_TRUE(changed.done()) << changed.text.toStdString();
        accountsets::FeeCalculationSettings settings;
        ASSERT_EQ(accountsets::readFeeCalculationSettings(connection, settings), QString());
        const std::optional<QStringList> reach = accountsets::itemsTheChangeReaches(connection, settings, c.edit.code);
        EXPECT_EQ(reach ? reach->join(u',') : u"whole"_s, QString::fromUtf8(c.reach));
        const accountsets::CalculationTrial whole = accountsets::tryCalculationUndone(connection);
        const SchemaStepResult narrowed = schema.tryPeriodCalculation(c.edit);
        if (*c.fault == 0) {
            EXPECT_EQ(whole.failure, QString());
            EXPECT_TRUE(narrowed.done()) << narrowed.text.toStdString();
        } else {
            EXPECT_TRUE(whole.failure.contains(QString::fromUtf8(c.fault))) << whole.failure.toStdString();
            EXPECT_EQ(narrowed.kind, SchemaStepResult::Kind::ExpressionFailed);
            EXPECT_TRUE(narrowed.text.contains(whole.failure)) << narrowed.text.toStdString();
        }
        ASSERT_FALSE(connection.rollbackTrans().isError());
    }
}

// An item's values are held to the money the set keeps before the
// calculation is tried: a server keeps 922,337,203,685,000, a file refuses
// it naming the item's column and its limit, and nothing of it stays.
TEST_P(FeeItemSchemaOnEngines, AnItemBeyondTheMoneyTheSetKeepsIsRefusedNamingTheLimit)
{
    const QString before = snapshot();
    const SchemaStepResult result =
        addItem({u"08"_s, u"附加费"_s, u"922337203685000"_s, u"8"_s, {}, u"货币"_s, {}}, true);
    if (GetParam() == db::test::TestEngine::Postgres) {
        EXPECT_TRUE(result.done()) << result.text.toStdString();
        return;
    }
    EXPECT_EQ(result.kind, SchemaStepResult::Kind::ExpressionFailed);
    EXPECT_EQ(result.text,
              u"取值表达式书写错误！\n\r数值溢出（超出字段或运算所能容纳的范围）：帐套文件中的字段“08”"
              "只能保存绝对值小于 100,000,000,000 的金额。"_s);
    EXPECT_EQ(snapshot(), before);
}

// With nothing the calculation would write, any item is saved: a period
// with no fee rows yet, and a set not started.
TEST_P(FeeItemSchemaOnEngines, ASaveWithNothingToCalculateIsKept)
{
    const QStringList setUps[] = {
        {u"UPDATE MMAisSet SET FInitFlag=0"_s},
        {u"UPDATE MMAisSet SET FInitFlag=-1"_s, u"DELETE FROM IC交费 WHERE FPeriod=202401"_s},
    };
    for (const QStringList& setUp : setUps) {
        SCOPED_TRACE(setUp.join(u"; "_s).toStdString());
        executeAll(setUp);
        const FeeItemValues huge{u"08"_s, u"附加费"_s, u"900000000000000+[03]"_s, u"8"_s, {}, u"货币"_s, {}};
        ASSERT_TRUE(addItem(huge, true).done());
        ASSERT_TRUE(addItem({u"09"_s, u"再加"_s, u"[08]"_s, u"9"_s, {}, u"货币"_s, {}}, true).done());
        ASSERT_TRUE(dropItem(u"09"_s, u"再加"_s).done());
        ASSERT_TRUE(dropItem(u"08"_s, u"附加费"_s).done());
    }
}

TEST_F(FeeItemSchema, ADuplicateCodeIsAKeyViolation)
{
    const SchemaStepResult result = addItem({u"01"_s, u"重复"_s, {}, u"1"_s, {}, u"货币"_s, {}});
    EXPECT_EQ(result.category, db::ErrorCategory::KeyViolation);
}

TEST_F(FeeItemSchema, RenamingFollowsInTheDictionaryAndTheDefinitionsOverTheFeeView)
{
    ASSERT_TRUE(addItem({u"05"_s, u"O'水费"_s, {}, u"5"_s, {}, u"货币"_s, {}}).done());
    executeAll({
        u"Insert into OUTINI (ID,Node,Example) Values (1,'表','交费')"_s,
        u"Insert into OUTINI (ID,Node,HZField_Name) Values (1,'输出','O''水费')"_s,
        u"Insert into OUTINI (ID,Node,Example) Values (2,'表','用户')"_s,
        u"Insert into OUTINI (ID,Node,HZField_Name) Values (2,'输出','O''水费')"_s,
    });
    const SchemaStepResult result = renameItem({u"05"_s, u"自来'水费"_s, {}, u"7"_s, {}, u"数值"_s, {}}, u"O'水费"_s);
    ASSERT_TRUE(result.done()) << result.text.toStdString();
    EXPECT_EQ(dictionaryRow(u"05"_s), u"交费|107|05|5|8|0|10|自来'水费||False"_s);
    EXPECT_EQ(rowsText(u"SELECT ID, HZField_Name FROM OUTINI WHERE Node='输出' AND ID<3 ORDER BY ID"_s),
              u"1|自来'水费\n2|O'水费"_s);
}

TEST_P(FeeItemSchemaOnEngines, DroppingRemovesTheColumnAndKeepsEveryOtherValue)
{
    ASSERT_TRUE(addItem({u"05"_s, u"水费"_s, {}, u"5"_s, {}, u"货币"_s, {}}).done());
    execute(u"UPDATE IC交费 SET [05]=3");
    const QString others = rowsText(u"SELECT FPeriod,用户编号,[01],[02],[03],[04],单价1 FROM IC交费 ORDER BY 1,2"_s);
    executeAll({
        u"Insert into OUTINI (ID,Node,Example) Values (1,'表','交费')"_s,
        u"Insert into OUTINI (ID,Node,HZField_Name) Values (1,'输出','水费')"_s,
        u"Insert into OUTINI (ID,Node,HZField_Name) Values (1,'条件','基本费')"_s,
        // A report window of this workstation has its view over the column.
        u"CREATE VIEW RP_01123456 AS SELECT 用户编号, [05] FROM 交费"_s,
    });
    const SchemaStepResult result = dropItem(u"05"_s, u"水费"_s);
    ASSERT_TRUE(result.done()) << result.text.toStdString();
    EXPECT_FALSE(viewColumns(u"交费"_s).contains(u"05"_s));
    EXPECT_TRUE(viewColumns(u"交费"_s).contains(u"01"_s));
    EXPECT_TRUE(value(u"SELECT [05] FROM IC交费"_s).startsWith(u"error"_s));
    EXPECT_EQ(rowsText(u"SELECT FPeriod,用户编号,[01],[02],[03],[04],单价1 FROM IC交费 ORDER BY 1,2"_s), others);
    EXPECT_EQ(dictionaryRow(u"05"_s), QString());
    EXPECT_EQ(rowsText(u"SELECT HZField_Name FROM OUTINI WHERE ID=1 AND Node<>'表'"_s), u"基本费"_s);
}

// An office's own view over the column is never dropped unannounced: the
// drop is refused naming it. Its views over the fee view that do not use the
// column stay as they were.
TEST_P(FeeItemSchemaOnEngines, AStoredViewOverTheColumnKeepsItAndIsNamed)
{
    ASSERT_TRUE(addItem({u"05"_s, u"水费"_s, {}, u"5"_s, {}, u"货币"_s, {}}).done());
    execute(u"UPDATE IC交费 SET [05]=3");
    // Made in the engine's own SQL, as the office's own tools make them.
    db::Connection native(db::nativeSqlite());
    ASSERT_FALSE(set.open(native).isError());
    ASSERT_FALSE(native.execute(u"CREATE VIEW 水费汇总 AS SELECT \"用户编号\", \"05\" FROM \"交费\"").isError());
    ASSERT_FALSE(native.execute(u"CREATE VIEW 欠费 AS SELECT \"用户编号\", \"01\" FROM \"交费\"").isError());
    EXPECT_FALSE(native.close().isError());

    const SchemaStepResult refused = dropItem(u"05"_s, u"水费"_s);
    EXPECT_EQ(refused.kind, SchemaStepResult::Kind::StatementFailed);
    EXPECT_TRUE(refused.text.contains(u"“水费汇总”"_s)) << refused.text.toStdString();
    EXPECT_FALSE(refused.text.contains(u"“欠费”"_s)) << refused.text.toStdString();
    EXPECT_EQ(value(u"SELECT Sum([05]) FROM 水费汇总"_s), u"9"_s);

    execute(u"DROP VIEW 水费汇总");
    ASSERT_TRUE(dropItem(u"05"_s, u"水费"_s).done());
    EXPECT_FALSE(value(u"SELECT count(*) FROM 欠费"_s).startsWith(u"error"_s));
}

TEST_F(FeeItemSchema, AFailedDropLeavesTheColumnAndItsValues)
{
    ASSERT_TRUE(addItem({u"05"_s, u"水费"_s, {}, u"5"_s, {}, u"货币"_s, {}}).done());
    execute(u"UPDATE IC交费 SET [05]=3");
    // Another item without a column: the views cannot be rebuilt.
    execute(u"Insert into MM收费项目 (取费代码,取费名称,计算顺序) Values ('09','无列',9)");
    const QString before = snapshot();
    const SchemaStepResult result = dropItem(u"05"_s, u"水费"_s);
    EXPECT_EQ(result.kind, SchemaStepResult::Kind::ViewsFailed);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(value(u"SELECT Sum([05]) FROM IC交费"_s), u"9"_s);
}

TEST_F(FeeItemSchema, UsersOfAnItemAreNamed)
{
    EXPECT_EQ(feeItemUsers(connection, u"01"_s), QStringList{u"收费项目“02 双倍数”"_s});
    EXPECT_EQ(feeItemUsers(connection, u"04"_s), QStringList());
    executeAll({
        u"Insert into MM打印样式 (行号,项目,金额) Values (3,'停用费','[04]')"_s,
        u"Insert into MM打印样式主体 (行号,项目,打印否) Values (5,'x','[04]>0')"_s,
        u"UPDATE MMAisSet SET FOtherHJItem='04'"_s,
    });
    EXPECT_EQ(feeItemUsers(connection, u"04"_s),
              (QStringList{u"打印样式第3行"_s, u"打印样式主体第5行"_s, u"辅助收费合计项目"_s}));
    EXPECT_TRUE(feeItemInUseMessage(u"停用费"_s, feeItemUsers(connection, u"04"_s)).contains(u"辅助收费合计项目"_s));
}

INSTANTIATE_TEST_SUITE_P(Engines, FeeItemSchemaOnEngines, ::testing::ValuesIn(wy::test::BothEngines),
                         wy::test::engineCaseName);

} // namespace
} // namespace wy::basedata::testing
