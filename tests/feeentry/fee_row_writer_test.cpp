/*
 * Saves, audits and releases fee rows through FeeRowWriter and reads the stored columns back. An
 * empty text from the writer means success, any other text is the reason for a failure, and after
 * a failure the row must be as it was. The changes are planted in the table IC交费 while most
 * results are read from 交费, where the same columns have other names, such as 缴纳否 for FFlag. Tests
 * on FeeRowWriterOnEngines run on both engines, those on FeeRowWriterTest on SQLite alone.
 */
#include "feeentry/fee_row_writer.h"

#include "fee_entry_fixture.h"
#include "support/written_test_plant.h"

#include <gtest/gtest.h>

namespace wy::feeentry::testing {
namespace {

using namespace Qt::StringLiterals;

const QString Zhao = u"010110101"_s; // 普通住宅: 3.2 per ton of water, 0.56 per kWh, 1.2 per m², 10; 128.6 m²

// Adds the householders' item lists and the entry settings to the demo set. Both are members, so a
// test can change them without touching the tables.
class FeeRowWriterTest : public FeeEntryTest {
protected:
    using FeeEntryTest::FeeEntryTest;

    void SetUp() override
    {
        FeeEntryTest::SetUp();
        ASSERT_EQ(readFeeItemLists(conn, householderVariant(), items), "");
        settings = feeEntrySettings([](const QString& name) { return session::GetAisSet(name); });
    }
    // A new writer is made for each call, from the items and settings as they are at that moment.
    FeeRowWriter writer() { return FeeRowWriter(conn, items, settings, session::OperatorName()); }

    FeeItemLists items;
    FeeEntrySettings settings;
};

// The writes on a file and on a server.
using FeeRowWriterOnEngines = wy::test::OnEngines<FeeRowWriterTest>;

TEST_P(FeeRowWriterOnEngines, ASavedRowGetsItsValuesAndItsAmountsWorkedOutAgain)
{
    execute(u"UPDATE MMAisSet SET FLateJFDate='2024-06-20'");
    // SetUp has already read the settings, so the date is changed here as well as in the table.
    settings.lateDate = u"2024-06-20"_s;
    // The opening balance takes part in the amount due below. The amount in words is stale text
    // that the save must clear.
    execute(
        db::Sql::asWritten(u"UPDATE IC交费 SET 期初结余=10.25, 实收大写='叁佰元' WHERE 用户编号='"_s + Zhao + u"'"_s,
                           db::Sql::Written::TestPlant{}));
    RowEdits edits;
    // The blanks around 1260 must not reach the stored value.
    edits.inputs = {{u"02"_s, u" 1260 "_s}, {u"04"_s, u"200"_s}};
    edits.yesNo = {{u"06"_s, 1}};
    edits.remark = u"抄表员's 备注"_s;
    ASSERT_EQ(writer().save(Zhao, period, edits), "");

    EXPECT_EQ(rowValue(Zhao, u"02"_s), "1260");
    EXPECT_EQ(rowValue(Zhao, u"03"_s), "96") << "(1260 - 1230) × 3.2";
    EXPECT_EQ(rowValue(Zhao, u"05"_s), "112") << "200 × 0.56";
    EXPECT_EQ(rowValue(Zhao, u"07"_s), "77.16") << "vacant: half of 128.6 × 1.2";
    // The three charges above make 96 + 112 + 77.16 = 285.16, and the flat 10 noted at Zhao brings
    // them to 295.16. The opening balance of 10.25 then gives 305.41 due. The amount paid is set
    // to the same sum, which leaves a closing balance of 0.
    EXPECT_EQ(rowValue(Zhao, u"本期金额"_s), "295.16");
    EXPECT_EQ(rowValue(Zhao, u"应缴金额"_s), "305.41");
    EXPECT_EQ(rowValue(Zhao, u"实缴金额"_s), "305.41");
    EXPECT_EQ(rowValue(Zhao, u"期末结余"_s), "0");
    EXPECT_EQ(rowValue(Zhao, u"实收大写"_s), "");
    EXPECT_EQ(rowValue(Zhao, u"单价1"_s), "3.2");
    EXPECT_EQ(rowValue(Zhao, u"缴费期限"_s), "2024-06-20");
    EXPECT_EQ(rowValue(Zhao, u"备注信息"_s), "抄表员's 备注");
    EXPECT_EQ(rowValue(Zhao, u"数据录入人"_s), "王'丽") << "an apostrophe in the operator's name is bound";
    EXPECT_EQ(scalar(u"SELECT FCalculated FROM IC交费 WHERE 用户编号='"_s + Zhao + u"' AND FPeriod="_s
                     + QString::number(period)),
              "True")
        << "worked out as the period's calculation would";
}

TEST_F(FeeRowWriterTest, AnEmptiedInputStoresNullAndATranslationErrorLeavesTheRowAsItWas)
{
    ASSERT_EQ(writer().save(Zhao, period, {{{u"01"_s, u""_s}}, {}, {}}), "");
    // scalar() gives an empty text for Null. A stored 0 would be wrong here: the charge would then
    // be worked out on the whole meter reading instead of staying Null.
    EXPECT_EQ(rowValue(Zhao, u"01"_s), "");
    EXPECT_EQ(rowValue(Zhao, u"03"_s), "") << "a Null reading gives a Null charge";

    // The open bracket breaks the expression in the test's own list; the table keeps the good one.
    // The save thus fails while working out the charges, when the new reading has already been
    // written.
    items.calculated[1].expression = u"[04]*("_s;
    const QString failure = writer().save(Zhao, period, {{{u"01"_s, u"1000"_s}}, {}, u"x"_s});
    EXPECT_TRUE(failure.startsWith(u"自动计算项目表达式错误：\r\n"_s)) << qPrintable(failure);
    EXPECT_EQ(rowValue(Zhao, u"01"_s), "") << "the input of the first statement is rolled back too";
    EXPECT_EQ(rowValue(Zhao, u"备注信息"_s), "");
}

TEST_F(FeeRowWriterTest, PaidOrAuditedRowsAreRefusedAndKeepEveryValue)
{
    // Either flag alone has to be enough to refuse the save.
    const struct {
        const char16_t* change;
        const char16_t* flag;
    } cases[] = {{u"FFlag='Y'", u"缴纳否"}, {u"FAuditing='Y'", u"审核"}};
    for (const auto& c : cases) {
        // Both flags are cleared first, so the second case is not refused because of the first
        // one's payment. The amount of 5 fits no calculation, so working the row out again would
        // show.
        execute(db::Sql::asWritten(u"UPDATE IC交费 SET FFlag='', FAuditing='', [02]=1250, 本期金额=5 WHERE 用户编号='"_s
                                       + Zhao + u"'"_s,
                                   db::Sql::Written::TestPlant{}));
        execute(db::Sql::asWritten(u"UPDATE IC交费 SET "_s + QString::fromUtf16(c.change) + u" WHERE 用户编号='"_s
                                       + Zhao + u"'"_s,
                                   db::Sql::Written::TestPlant{}));
        const QString failure = writer().save(Zhao, period, {{{u"02"_s, u"9999"_s}}, {}, u"迟到的修改"_s});
        EXPECT_TRUE(failure.contains(u"其他用户"_s)) << qPrintable(failure);
        EXPECT_EQ(rowValue(Zhao, u"02"_s), "1250") << qPrintable(QString::fromUtf16(c.flag));
        EXPECT_EQ(rowValue(Zhao, u"本期金额"_s), "5");
        EXPECT_EQ(rowValue(Zhao, u"备注信息"_s), "");
    }
}

TEST_P(FeeRowWriterOnEngines, ASaveRacingAPaymentOnAnotherConnectionIsRefusedAndThePaymentStays)
{
    // The payment comes from a second connection and is complete before the save begins. The
    // writer cannot rely on what the window read earlier; it has to find the flag in the stored
    // row.
    db::Connection cashier;
    ASSERT_FALSE(openSet(cashier).isError());
    // The window read the row unpaid; the cashier pays it before the save.
    ASSERT_FALSE(
        cashier
            .execute(db::Sql::asWritten(u"UPDATE IC交费 SET FFlag='Y', 实缴金额=300, 实收大写='叁佰元整', 滞纳金=1.5 "_s
                                        u"WHERE 用户编号='"_s
                                            + Zhao + u"'"_s,
                                        db::Sql::Written::TestPlant{}))
            .isError());
    const QString failure = writer().save(Zhao, period, {{{u"02"_s, u"1300"_s}}, {}, {}});
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_EQ(rowValue(Zhao, u"缴纳否"_s), "Y");
    // These are columns that a successful save writes: it sets the amount paid and clears the
    // amount in words. Their old values show that the refused save did not touch the payment.
    EXPECT_EQ(rowValue(Zhao, u"实缴金额"_s), "300");
    EXPECT_EQ(rowValue(Zhao, u"实收大写"_s), "叁佰元整");
    EXPECT_EQ(rowValue(Zhao, u"滞纳金"_s), "1.5");
    EXPECT_EQ(rowValue(Zhao, u"02"_s), "1250");
}

TEST_F(FeeRowWriterTest, OneRowIsAuditedAndReleasedOnlyFromTheStateItWasReadIn)
{
    // An audit mark can be set on a row that has none and cleared on an unpaid row that has one.
    // In any other state the call returns a reason, which is how a change made elsewhere in the
    // meantime is noticed.
    ASSERT_EQ(writer().audit(Zhao, period, AuditAction::Set), "");
    EXPECT_EQ(rowValue(Zhao, u"审核"_s), "Y");
    EXPECT_EQ(rowValue(Zhao, u"审核人"_s), "王'丽");
    EXPECT_FALSE(writer().audit(Zhao, period, AuditAction::Set).isEmpty()) << "audited meanwhile elsewhere";
    ASSERT_EQ(writer().audit(Zhao, period, AuditAction::Clear), "");
    EXPECT_EQ(rowValue(Zhao, u"审核"_s), "");
    EXPECT_EQ(rowValue(Zhao, u"审核人"_s), "");
    execute(db::Sql::asWritten(u"UPDATE IC交费 SET FFlag='Y', FAuditing='Y' WHERE 用户编号='"_s + Zhao + u"'"_s,
                               db::Sql::Written::TestPlant{}));
    EXPECT_FALSE(writer().audit(Zhao, period, AuditAction::Clear).isEmpty()) << "a paid row keeps its mark";
    EXPECT_EQ(rowValue(Zhao, u"审核"_s), "Y");
}

TEST_P(FeeRowWriterOnEngines, AuditingAllRowsTakesTheFilterAndLeavesPaidRowsAlone)
{
    // One householder gets a name with an apostrophe for the filter, and another is marked as paid
    // and so has to be passed over.
    execute(u"UPDATE MM用户 SET 用户名称='O''Neil 王' WHERE 用户编号='010110102'");
    execute(u"UPDATE IC交费 SET FFlag='Y' WHERE 用户编号='010110103'");
    const QString countAudited = u"SELECT COUNT(*) FROM 交费 WHERE 审核='Y'"_s;
    long long rows = 0;
    FeeFilter byName{false, nameTerms(householderVariant(), u"O'Neil*"_s, false)};
    ASSERT_EQ(writer().auditAll(householderVariant(), period, byName, AuditAction::Set, rows), "");
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(rowValue(u"010110102"_s, u"审核"_s), "Y");

    // Bound as a value, this pattern looks for names that begin with x' and finds none. Put into
    // the SQL text it would match every name.
    FeeFilter injected{false, nameTerms(householderVariant(), u"x' OR 用户名称 LIKE '%"_s, false)};
    ASSERT_EQ(writer().auditAll(householderVariant(), period, injected, AuditAction::Set, rows), "");
    EXPECT_EQ(rows, 0) << "a typed pattern is a value, never SQL";

    ASSERT_EQ(writer().auditAll(householderVariant(), period, {}, AuditAction::Set, rows), "");
    // The count takes no period into account, which fits because the demo set holds a single one.
    const int total = scalar(u"SELECT COUNT(*) FROM IC交费"_s).toInt();
    EXPECT_EQ(rows, total - 2) << "neither the paid row nor the audited one";
    EXPECT_EQ(rowValue(u"010110103"_s, u"审核"_s), "");
    // Over both runs the audited rows add up to all but the paid one.
    EXPECT_EQ(scalar(countAudited).toInt(), total - 1);

    FeeFilter area{true, areaBuildingTerms(u"01"_s, u"01"_s)};
    ASSERT_EQ(writer().auditAll(householderVariant(), period, area, AuditAction::Clear, rows), "");
    // By now all unpaid rows are audited, so the number released must equal the number of unpaid
    // rows in that building.
    EXPECT_EQ(rows, scalar(u"SELECT COUNT(*) FROM 交费 WHERE 区域号='01' AND 楼座号='01' AND 缴纳否<>'Y'"_s).toInt());
}

TEST_P(FeeRowWriterOnEngines, AFailingAuditOfAllRowsRollsBackAndSaysWhy)
{
    // The engine is made to refuse the audit mark for one householder, so the update fails because
    // of a single row among many.
    ASSERT_FALSE(set.refuseUpdates(u"IC交费"_s, u"FAuditing"_s, u"NEW.\"用户编号\" = '010110201'"_s).isError());
    long long rows = 0;
    const QString failure = writer().auditAll(householderVariant(), period, {}, AuditAction::Set, rows);
    EXPECT_TRUE(failure.startsWith(u"审核费用数据失败！\n\r"_s)) << qPrintable(failure);
    // No row keeps a mark, not even those that could have been updated. The transaction is closed
    // as well, so the connection can be used for the next write.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM IC交费 WHERE FAuditing='Y'"_s), "0");
    EXPECT_FALSE(conn.inTransaction());
}

INSTANTIATE_TEST_SUITE_P(Engines, FeeRowWriterOnEngines, ::testing::ValuesIn(wy::test::BothEngines),
                         wy::test::engineCaseName);

// Needs no database: the settings come from a function that answers the date for one name and 2
// for any other.
TEST(FeeEntrySettings, LateDateIsWrittenInTheStoredFormAndInputsAsStored)
{
    const auto settings = feeEntrySettings([](const QString& name) {
        if (name == u"FLateJFDate"_s)
            return text::Value(u"2024/6/5"_s);
        return text::Value(2);
    });
    // Month and day are padded to two digits, so 2024/6/5 becomes 2024-06-05.
    EXPECT_EQ(settings.lateDate, "2024-06-05");
    // A payable item is written with the given two decimals: 12.5 becomes 12.50 and -3.456 is
    // rounded to -3.46. Other items are merely trimmed, and an empty input stays empty instead of
    // turning into 0.00.
    const struct {
        const char16_t* typed;
        bool payable;
        const char16_t* stored;
    } cases[] = {{u"12.5", true, u"12.50"}, {u" 7 ", false, u"7"}, {u"", true, u""}, {u"-3.456", true, u"-3.46"}};
    for (const auto& c : cases)
        EXPECT_EQ(storedInputText(QString::fromUtf16(c.typed), c.payable, 2), QString::fromUtf16(c.stored));
}

} // namespace
} // namespace wy::feeentry::testing
