// Two workstations on one account set: this one was shown the current period
// when another one closed it. Every write of this workstation that depends
// on the period (payments, the payment list's commands, deadlines, fee
// entry and audit, the calculation, new, imported and deleted householders, a
// new building's fee row) is then refused with the closing's words, and the
// set stays exactly as the closing left it, on a file and on a server.
#include "accountsets/fee_calculation.h"
#include "accountsets/period_calendar.h"
#include "accountsets/period_end_closing.h"
#include "basedata/record_writer.h"
#include "feeentry/fee_entry_variant.h"
#include "feeentry/fee_row_writer.h"
#include "householders/householder_import.h"
#include "householders/householder_store.h"
#include "payments/list_settlement.h"
#include "payments/payment_deadline.h"
#include "payments/payment_save.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "session/ais_settings.h"
#include "session/period_guard.h"
#include "support/written_test_plant.h"
#include "two_workstations_fixture.h"

#include <functional>

using namespace wy;
using namespace wy::payments;
using namespace Qt::StringLiterals;

namespace {

// Each test runs once per engine. The connection here stands for the workstation under test and
// other for the one that closes. Both work on one account set, so here learns of the closing only
// by what its writes find in the set.
class PeriodChangeTest : public test::TwoWorkstationsTest, public ::testing::WithParamInterface<db::test::TestEngine> {
protected:
    PeriodChangeTest() : TwoWorkstationsTest(GetParam()) {}

    // Every row of the tables the writes touch, as text.
    QString contents()
    {
        // The result is one long string, so a changed value, an added row or a deleted one in
        // these tables makes two readings differ. A bar ends each value and a line break each
        // table.
        QString all;
        for (const QString& table :
             {u"IC交费"_s, u"IC分摊费用"_s, u"MM用户"_s, u"MM楼座"_s, u"MM区域"_s, u"MM单据编号"_s, u"MMAisSet"_s}) {
            db::Recordset rows;
            // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and
            // can't stand in a function that returns one.
            EXPECT_FALSE(
                rows.open(wy::db::Sql::asWritten(u"SELECT * FROM "_s + table, wy::db::Sql::Written::TestPlant{}), here)
                    .isError())
                << table.toStdString();
            for (; !rows.eof(); wy::db::nextRow(rows))
                for (int i = 0; i < rows.fieldCount(); ++i)
                    all += rows.value(i).toText() + u'|';
            all += u'\n';
        }
        return all;
    }

    // Gives the first row of the shown period that meets the condition. The condition is pasted in
    // after AND, so one with an OR in it must bring its own brackets, or the OR would let in rows
    // of other periods.
    BillRow row(const QString& condition)
    {
        db::Recordset rows;
        EXPECT_FALSE(rows.open(wy::db::Sql::asWritten(u"SELECT * FROM 交费 WHERE 期间="_s + QString::number(shown)
                                                          + u" AND "_s + condition,
                                                      wy::db::Sql::Written::TestPlant{}),
                               here)
                         .isError());
        EXPECT_FALSE(rows.eof()) << condition.toStdString();
        return billRowOf(rows);
    }

    // Runs the real closing over the other connection, not a changed setting, so the refusals are
    // tested against what a closing leaves behind. With 12 periods a year, 202612 is followed by
    // 202701.
    void closeElsewhere()
    {
        const accountsets::PeriodCode current = accountsets::PeriodCode::fromCode(shown);
        const accountsets::PeriodCode next = accountsets::nextPeriod(current, 12);
        // A period is closed once calculated.
        ASSERT_FALSE(other
                         .execute(db::Sql::asWritten(u"UPDATE IC交费 SET FCalculated=-1 WHERE FPeriod="_s
                                                         + QString::number(shown),
                                                     db::Sql::Written::TestPlant{}))
                         .isError());
        // The two dates bound the period being opened, not the one being closed, hence next in
        // both calls.
        const accountsets::ClosingResult closed = accountsets::PeriodEndClosing(other).close(
            {current, 12, accountsets::periodFirstDay(next, 12), accountsets::periodLastDay(next, 12)});
        ASSERT_EQ(closed.error, QString());
    }

    // A source table of the operator's own making, with one householder.
    void makeImportSource()
    {
        const db::DbError made = set.runTemplateForm(
            {u"CREATE TABLE 来源 (用户编号 TEXT(16), 姓名 TEXT(20), 类型 TEXT(2), fflag TEXT(1))"_s,
             u"INSERT INTO 来源 (用户编号, 姓名, 类型, fflag) VALUES ('N9', '新户', '01', Null)"_s});
        ASSERT_FALSE(made.isError()) << made.description.toStdString();
    }

    // The two periods are apart because they can disagree: period is where the rows are to go,
    // shownPeriod is what the window took for the current period. The first test passes the closed
    // period for both, the second only for period.
    static householders::ImportSpec importInto(int period, int shownPeriod)
    {
        // Bracketed expressions read a column of the source table. The area and the building are
        // quoted constants, as the source has no such columns, so each imported row gets '01' for
        // both.
        householders::ImportSpec import;
        import.table = u"来源"_s;
        import.period = period;
        import.shownPeriod = shownPeriod;
        import.expressions[householders::ImportNumber] = u"[用户编号]"_s;
        import.expressions[householders::ImportName] = u"[姓名]"_s;
        import.expressions[householders::ImportType] = u"[类型]"_s;
        import.expressions[householders::ImportArea] = u"'01'"_s;
        import.expressions[householders::ImportBuilding] = u"'01'"_s;
        return import;
    }
};

// The order matters: rows and settings are read first, then the other workstation closes, then the
// set is recorded, and only then are the writes tried. Anything read after the closing would carry
// the new period and take the staleness out of the test.
TEST_P(PeriodChangeTest, EveryPeriodWriteAfterAClosingElsewhereIsRefusedAndChangesNothing)
{
    // The period calculated, and what this workstation's windows read before the closing.
    ASSERT_FALSE(
        here.execute(db::Sql::asWritten(u"UPDATE IC交费 SET 本期金额=100, 应缴金额=期初结余+100 WHERE FPeriod="_s
                                            + QString::number(shown),
                                        db::Sql::Written::TestPlant{}))
            .isError());
    const BillRow unpaid = row(u"(缴纳否<>'Y' OR 缴纳否 IS NULL)"_s);
    // Pays a householder other than the unpaid one, so that the period holds a row of each kind:
    // one that could still be paid and one that could be reopened or deleted.
    ASSERT_TRUE(
        savePayment(
            here, {{{row(u"用户编号<>'"_s + unpaid.code + u"'"_s), true}}, u"2026-12-20"_s, u"王丽"_s, paymentSettings})
            .committed());
    // Read again after the payment, so that the row carries what the save wrote into it.
    const BillRow paid = row(u"缴纳否='Y'"_s);
    feeentry::FeeItemLists items;
    ASSERT_EQ(feeentry::readFeeItemLists(here, feeentry::householderVariant(), items), QString());
    ASSERT_FALSE(items.inputs.empty());
    // Both settings are taken before the closing and kept by value here, as windows left open
    // would hold them. The writer and the calculation below work from these.
    const feeentry::FeeEntrySettings entrySettings = feeentry::feeEntrySettings(&session::GetAisSet);
    const accountsets::FeeCalculationSettings calcSettings = accountsets::feeCalculationSettings(&session::GetAisSet);
    ListScope scope;
    scope.shownPeriod = shown;
    scope.currPeriod = shown;
    makeImportSource();

    closeElsewhere();
    // The baseline is taken after the closing, since the closing itself changes these tables. The
    // import's source table is not among them.
    const QString closed = contents();

    // Paying gets the unpaid row and reopening the paid one, so each single-row command is tried
    // on a row in a fitting state. With listed true the rows come from the scope instead.
    const auto settle = [&](ListAction action, bool listed) {
        const SettleRequest request{action, u"2026-12-20"_s, u"王丽"_s, paymentSettings};
        const SettleResult result = listed ? settleListed(here, request, scope)
                                           : settleRows(here, request, {action == ListAction::Pay ? unpaid : paid});
        return result.error.description;
    };
    feeentry::FeeRowWriter writer(here, items, entrySettings, u"王丽"_s);
    const householders::ImportSpec import = importInto(shown, shown);
    long long audited = 0;
    // The writer is given the period shown before the closing, because a new building also brings
    // a fee row, which belongs to a period.
    basedata::RecordWriter buildings(
        here, u"MM楼座"_s, u"楼座"_s,
        {{u"标志"_s, u"FFlag"_s}, {u"楼号"_s, u"楼号"_s}, {u"名称"_s, u"名称"_s}, {u"区号"_s, u"区号"_s}}, shown);

    // Each entry reduces its write to the failure text, empty on success, whatever result type the
    // call has. The lambdas hold the locals above by reference, so they must run within this test.
    const std::vector<std::pair<const char*, std::function<QString()>>> writes = {
        {"cashier's save",
         [&] {
             return savePayment(here, {{{unpaid, true}}, u"2026-12-20"_s, u"王丽"_s, paymentSettings}).error;
         }},
        {"cashier's deadline", [&] { return setPeriodDeadline(here, QDate(2027, 1, 5), shown).description; }},
        {"list deadline",
         [&] { return setRowsDeadline(here, shown, QDate(2027, 1, 5), listedRows(scope)).description; }},
        {"pay all listed", [&] { return settle(ListAction::Pay, true); }},
        {"reopen all listed", [&] { return settle(ListAction::Reopen, true); }},
        {"carry forward all listed", [&] { return settle(ListAction::CarryForward, true); }},
        {"take back all listed", [&] { return settle(ListAction::UndoCarryForward, true); }},
        {"pay one row", [&] { return settle(ListAction::Pay, false); }},
        {"reopen one row", [&] { return settle(ListAction::Reopen, false); }},
        {"reading saved",
         [&] {
             return writer.save(unpaid.code, shown, {{{items.inputs.front().code, u"99999"_s}}, {}, {}});
         }},
        {"row audited", [&] { return writer.audit(unpaid.code, shown, feeentry::AuditAction::Set); }},
        {"all rows audited",
         [&] {
             return writer.auditAll(feeentry::householderVariant(), shown, {}, feeentry::AuditAction::Set, audited);
         }},
        {"all building rows audited",
         [&] { return writer.auditAll(feeentry::buildingVariant(), shown, {}, feeentry::AuditAction::Set, audited); }},
        {"calculation", [&] { return accountsets::FeeCalculation(here).run(calcSettings); }},
        {"new householder",
         [&] { return householders::addHouseholder(here, shown, newcomer(u"N8"_s, u"01"_s), false); }},
        {"import", [&] { return householders::runImport(here, import).failure; }},
        // The paid row of the closed period is what the deletion would take.
        {"householder deleted from the period",
         [&] {
             return householders::deleteHouseholder(here, paid.code, shown, householders::DeleteScope::ShownPeriod);
         }},
        {"building added with its fee row",
         [&] {
             // The values follow the order of the writer's columns: 标志 N, 楼号 09, 名称 9号楼, 区号 01.
             QStringList values{u"N"_s, u"09"_s, u"9号楼"_s, u"01"_s};
             return buildings.add(values).message;
         }},
    };
    std::cerr << "entry period " << entrySettings.currentPeriod << " shown " << shown << std::endl;
    // The set is compared after each write, not once at the end, so a change is reported under the
    // name of the write that made it.
    for (const auto& [what, write] : writes) {
        SCOPED_TRACE(what);
        const QString failure = write();
        EXPECT_TRUE(session::isPeriodChanged(failure)) << failure.toStdString();
        EXPECT_FALSE(here.inTransaction());
        // Read over the writing connection itself, which would also show a change not yet
        // committed.
        EXPECT_EQ(contents(), closed);
    }
    // The count handed to both audits of all rows must still be nought: a refused audit may not
    // report rows as done.
    EXPECT_EQ(audited, 0);
}

// The import window read the period after the closing, but its period box
// still names the closed one: the householder would land in the closed period
// alone, with no row in the current one. It is refused, nothing written.
TEST_P(PeriodChangeTest, AnImportIntoAPeriodClosedMeanwhileIsRefused)
{
    makeImportSource();
    closeElsewhere();
    const QString closed = contents();
    const int next = accountsets::nextPeriod(accountsets::PeriodCode::fromCode(shown), 12).code();

    // The period shown is now the current one, so the check for a changed period has nothing to
    // object to. The refusal must come from the target period lying before the current one, and
    // its words differ accordingly.
    const householders::ImportResult refused = householders::runImport(here, importInto(shown, next));
    EXPECT_EQ(refused.failure,
              u"导入期间无效\n\r第"_s + QString::number(shown) + u"期已经结帐，只能导入到当前会计期间（第"_s
                  + QString::number(next) + u"期）或以后的期间。"_s);
    EXPECT_EQ(refused.imported, 0);
    EXPECT_FALSE(here.inTransaction());
    EXPECT_EQ(contents(), closed);

    // The same source goes in once the target is the current period. This shows that the period
    // alone caused the refusal, and that the connection and the source can still be used after it.
    const householders::ImportResult imported = householders::runImport(here, importInto(next, next));
    EXPECT_EQ(imported.failure, QString());
    EXPECT_EQ(imported.imported, 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, PeriodChangeTest,
                         ::testing::Values(db::test::TestEngine::Sqlite, db::test::TestEngine::Postgres),
                         [](const auto& info) { return db::test::engineName(info.param); });

} // namespace
