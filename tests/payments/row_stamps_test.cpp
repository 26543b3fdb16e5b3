// Every path that writes fee rows stamps each row it writes or adds above the
// counter as it stood before, with nothing in the path telling it to: the
// cashier's save, the list's settlement, fee entry, the calculation, the
// closing's new rows, an import, an UPDATE through the fee view, and a write
// after a fee item's column was added and dropped again. The payment list's
// fence and a row's stamp read as the list reads them. On a file and on a
// server.
#include "accountsets/fee_calculation.h"
#include "accountsets/period_calendar.h"
#include "accountsets/period_end_closing.h"
#include "basedata/fee_item_schema_change.h"
#include "feeentry/fee_entry_variant.h"
#include "feeentry/fee_items.h"
#include "feeentry/fee_row_writer.h"
#include "householders/householder_import.h"
#include "payments/list_settlement.h"
#include "payments/payment_save.h"
#include "payments/row_stamps.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "session/ais_settings.h"
#include "session/session.h"
#include "support/written_test_plant.h"
#include "two_workstations_fixture.h"

#include "support/fee_row_stamps.h"

#include <QMap>

using namespace Qt::StringLiterals;

using namespace wy;
using namespace wy::payments;

namespace {

const QString Zhao = u"010110101"_s; // a householder of the demo

// The base's members are brought out as public because the write paths below are plain lambdas
// outside the class, which get the fixture by reference.
class RowStampsTest : public test::TwoWorkstationsTest {
public:
    using TwoWorkstationsTest::TwoWorkstationsTest;
    // What each write path works with.
    using TwoWorkstationsTest::here;
    using TwoWorkstationsTest::paymentSettings;
    using TwoWorkstationsTest::set;
    using TwoWorkstationsTest::shown;

    // Reads the row when called, so a path that needs the period calculated gets the amounts the
    // calculation left, not those of the fixture's start.
    BillRow billRow(const QString& code)
    {
        db::Recordset row;
        EXPECT_FALSE(row.open(wy::db::Sql::asWritten(
                                  u"SELECT * FROM 交费 WHERE 期间=%1 AND 用户编号='%2'"_s.arg(shown).arg(code),
                                  wy::db::Sql::Written::TestPlant{}),
                              here)
                         .isError());
        EXPECT_FALSE(row.eof());
        return billRowOf(row);
    }

    SettleRequest settleRequest() { return {ListAction::Pay, u"2024-12-20"_s, u"收银"_s, paymentSettings}; }

    // The fee rows' triggers, as the engine keeps them.
    QString feeRowTriggers()
    {
        // Opens a connection of its own, because the queries go to the engines' own catalogues:
        // sqlite_master for a file, pg_trigger for a server. An empty server name means the set is
        // a file.
        db::Connection native(db::nativeSqlite());
        EXPECT_FALSE(set.open(native).isError());
        return test::firstValue(native,
                                set.server().isEmpty()
                                    ? u"SELECT count(*) FROM sqlite_master WHERE type = 'trigger'"_s
                                    : u"SELECT count(*) FROM pg_trigger WHERE tgrelid = '\"IC交费\"'::regclass "
                                      "AND NOT tgisinternal AND tgname NOT LIKE '%审计%'"_s); // the trail's aside
    }
};

// One way of writing fee rows, as a test case. The name becomes part of the test's name, and the
// text that write returns is shown when the path fails.
struct WritePath {
    const char* name;
    std::function<QString(RowStampsTest&)> write; // empty on success
    bool calculatedFirst = false;                 // a payment or a closing needs the period calculated
};

using EveryWritePath = test::OnEnginesWith<RowStampsTest, WritePath>;

// The test doesn't ask a path which rows it wrote. It finds them by comparing all fee rows before
// and after, and then holds each row's stamp against the counter read in between.
TEST_P(EveryWritePath, StampsEveryRowItWritesAboveTheCounterBefore)
{
    const WritePath& path = testCase();
    // Done before the first reading, so that the calculation's own stamps lie at or below the
    // fence and are not taken for the path's.
    if (path.calculatedFirst) {
        ASSERT_EQ(accountsets::calculateFees(here), QString());
    }
    // Both readings go over the other connection, which sees only what the path has committed.
    const QMap<QString, test::StampedRow> before = test::everyFeeRow(other);
    long long fence = 0;
    ASSERT_FALSE(readStampFence(here, fence).isError());
    const QString failure = path.write(*this);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    const QMap<QString, test::StampedRow> after = test::everyFeeRow(other);
    int written = 0;
    // A row counts as written when its key is new, as with the closing's and the import's rows, or
    // when its values differ. With a fence of 10, such a row must be stamped 11 or higher and an
    // untouched one 10 or lower. Rows that are gone afterwards are not visited.
    for (auto it = after.begin(); it != after.end(); ++it) {
        const auto was = before.find(it.key());
        // A row rewritten with the very values it had also lands here, so its stamp may not rise
        // either.
        if (was != before.end() && was->values == it->values) {
            EXPECT_LE(it->stamp, fence) << it.key().toStdString() << " was not written: its stamp stays";
            continue;
        }
        ++written;
        EXPECT_GT(it->stamp, fence) << it.key().toStdString();
    }
    // Without this, a path that did nothing would pass, as the loop would find only untouched
    // rows.
    EXPECT_GT(written, 0) << "the path wrote no row";
    // The upper bound: a list that reads its fence now must have all these rows at or below it, or
    // it would take them for changed later.
    long long counter = 0;
    ASSERT_FALSE(readStampFence(here, counter).isError());
    for (auto it = after.begin(); it != after.end(); ++it)
        EXPECT_LE(it->stamp, counter) << it.key().toStdString() << " is stamped above the counter";
    // A server keeps a third, which writes the counter at the commit.
    EXPECT_EQ(feeRowTriggers(), set.server().isEmpty() ? u"2"_s : u"3"_s);
}

// Each path is crossed with both engines, so a new WritePath is tested on a file and on a server
// without more code.
INSTANTIATE_TEST_SUITE_P(
    Paths, EveryWritePath,
    testing::Combine(
        testing::ValuesIn(test::BothEngines),
        testing::Values(
            WritePath{"cashierSave",
                      [](RowStampsTest& t) {
                          return savePayment(t.here,
                                             {{{t.billRow(Zhao), true}}, u"2024-12-20"_s, u"收银"_s, t.paymentSettings})
                              .error;
                      },
                      true},
            WritePath{"listSettlement",
                      [](RowStampsTest& t) {
                          // Only the current period is set; the rest of the scope keeps its
                          // defaults, so the settlement covers what an otherwise unset scope
                          // lists.
                          ListScope scope;
                          scope.currPeriod = t.shown;
                          return settleListed(t.here, t.settleRequest(), scope).error.description;
                      },
                      true},
            WritePath{
                "feeEntry",
                [](RowStampsTest& t) {
                    feeentry::FeeItemLists items;
                    if (QString failure = readFeeItemLists(t.here, feeentry::householderVariant(), items);
                        !failure.isEmpty())
                        return failure;
                    const feeentry::FeeEntrySettings settings =
                        feeentry::feeEntrySettings([](const QString& name) { return session::GetAisSet(name); });
                    feeentry::RowEdits edits;
                    // The reading is given as text for the item with code 02. It has to differ
                    // from what the row holds, or the test would count no row as written.
                    edits.inputs = {{u"02"_s, u"1260"_s}};
                    return feeentry::FeeRowWriter(t.here, items, settings, u"抄表员"_s).save(Zhao, t.shown, edits);
                }},
            WritePath{"calculation", [](RowStampsTest& t) { return accountsets::calculateFees(t.here); }},
            WritePath{"closing",
                      [](RowStampsTest& t) {
                          // The number of periods in a year comes from the set's settings and is
                          // used for the next period and for both its dates, so that the three
                          // agree.
                          accountsets::ClosingRequest request;
                          request.current = accountsets::PeriodCode::fromCode(t.shown);
                          request.periodsPerYear = int(session::GetAisSet(u"FPeriodsPerYear"_s).asInteger());
                          const accountsets::PeriodCode next =
                              accountsets::nextPeriod(request.current, request.periodsPerYear);
                          request.firstDate = accountsets::periodFirstDay(next, request.periodsPerYear);
                          request.lastDate = accountsets::periodLastDay(next, request.periodsPerYear);
                          return accountsets::PeriodEndClosing(t.here).close(request).error;
                      },
                      true},
            WritePath{"import",
                      [](RowStampsTest& t) {
                          // The source has no column for the type, so the type is given below as a
                          // constant, like the area and the building.
                          if (const db::DbError made = t.set.runTemplateForm(
                                  {u"CREATE TABLE 来源 (用户编号 TEXT(16), 姓名 TEXT(20), fflag TEXT(1))"_s,
                                   u"INSERT INTO 来源 (用户编号, 姓名, fflag) VALUES ('N1', '新户', NULL)"_s});
                              made.isError())
                              return made.description;
                          householders::ImportSpec spec;
                          spec.table = u"来源"_s;
                          // Target and shown period are both the current one, as the import
                          // refuses a closed target and a period that has changed since it was
                          // shown.
                          spec.period = spec.shownPeriod = t.shown;
                          spec.expressions[householders::ImportNumber] = u"[用户编号]"_s;
                          spec.expressions[householders::ImportName] = u"[姓名]"_s;
                          spec.expressions[householders::ImportType] = u"'01'"_s;
                          spec.expressions[householders::ImportArea] = u"'01'"_s;
                          spec.expressions[householders::ImportBuilding] = u"'01'"_s;
                          spec.maker = u"管理员"_s;
                          return householders::runImport(t.here, spec).failure;
                      }},
            WritePath{"updateThroughTheFeeView",
                      [](RowStampsTest& t) {
                          // Adding one to the balance makes the values differ whatever the row
                          // held, provided it is not null. The view calls the period 期间, where the
                          // table has FPeriod.
                          return t.here
                              .execute(db::Sql::asWritten(
                                  u"UPDATE 交费 SET 期初结余=期初结余+1 WHERE 期间=%1 AND 用户编号='%2'"_s.arg(t.shown)
                                      .arg(Zhao),
                                  db::Sql::Written::TestPlant{}))
                              .description;
                      }},
            // The layer adds and drops a fee item's column in place: the table
            // keeps its triggers.
            WritePath{
                "afterAFeeItemWasAddedAndDropped",
                [](RowStampsTest& t) {
                    basedata::FeeItemValues item;
                    item.code = u"Z9"_s;
                    item.name = u"临时"_s;
                    item.dataType = u"货币"_s;
                    // The first pass adds the item and the second drops it, each in a transaction
                    // of its own. Afterwards the table has the columns it began with, so rows not
                    // written since still compare equal.
                    for (const bool adding : {true, false}) {
                        if (const db::DbError begun = t.here.beginTrans(); begun.isError())
                            return begun.description;
                        // The item's row and the table's column change in one transaction, so that
                        // the list of items and the columns can't part. The result is judged only
                        // after the schema step, together with that step's own.
                        const db::DbError row = t.here.execute(
                            adding ? db::Sql(
                                u"Insert into MM收费项目 (取费代码,取费名称,数据类型) Values ('Z9','临时','货币')")
                                   : db::Sql(u"Delete from MM收费项目 Where 取费代码='Z9'"));
                        const basedata::SchemaStepResult step = adding
                            ? basedata::FeeItemSchemaChange(t.here).add(item)
                            : basedata::FeeItemSchemaChange(t.here).drop(item.code, item.name);
                        // A failure in either half takes back both. The texts are joined because
                        // one of them may be empty.
                        if (row.isError() || !step.done()) {
                            EXPECT_FALSE(t.here.rollbackTrans().isError());
                            return row.description + step.text;
                        }
                        if (const db::DbError committed = t.here.commitTrans(); committed.isError())
                            return committed.description;
                    }
                    // This is the write the case is about. It has no condition on the period, so
                    // it reaches the householder's rows in all periods, and each one whose value
                    // changes must be stamped.
                    return t.here
                        .execute(db::Sql::asWritten(u"UPDATE IC交费 SET 滞纳金=1 WHERE 用户编号='%1'"_s.arg(Zhao),
                                                    db::Sql::Written::TestPlant{}))
                        .description;
                }})),
    test::engineAndCaseName<WritePath>);

// The fence and a row's stamp as the list reads them; a row deleted and
// inserted again under its key comes back with a stamp above the fence.
using RowStampsOnEngines = test::OnEngines<RowStampsTest>;

// A deleted row takes its stamp with it, so the new one can't count on from the old. It must still
// come out above a fence read earlier, or a list holding that fence would not notice that the row
// was replaced.
TEST_P(RowStampsOnEngines, ARowInsertedAgainUnderItsKeyIsStampedAboveTheFence)
{
    long long fence = 0;
    ASSERT_FALSE(readStampFence(here, fence).isError());
    RowStamp was;
    ASSERT_FALSE(readRowStamp(here, shown, Zhao, was).isError());
    ASSERT_TRUE(was.exists);
    EXPECT_LE(was.stamp, fence);
    EXPECT_FALSE(was.paid);

    ASSERT_FALSE(
        other
            .execute(db::Sql::asWritten(u"DELETE FROM IC交费 WHERE FPeriod=%1 AND 用户编号='%2'"_s.arg(shown).arg(Zhao),
                                        db::Sql::Written::TestPlant{}))
            .isError());
    // A row that isn't there is no error: the call succeeds and exists is false, so callers must
    // look at exists before they use the stamp.
    RowStamp gone;
    ASSERT_FALSE(readRowStamp(here, shown, Zhao, gone).isError());
    EXPECT_FALSE(gone.exists);
    ASSERT_FALSE(
        other
            .execute(db::Sql::asWritten(
                u"INSERT INTO IC交费 (FPeriod,用户编号,FFlag,缴纳期间) VALUES (%1,'%2','Y',%1)"_s.arg(shown).arg(Zhao),
                db::Sql::Written::TestPlant{}))
            .isError());
    RowStamp again;
    ASSERT_FALSE(readRowStamp(here, shown, Zhao, again).isError());
    EXPECT_TRUE(again.exists);
    EXPECT_GT(again.stamp, fence);
    // The insert put 'Y' in FFlag and the shown period in 缴纳期间; arg fills both places marked %1
    // with the same value. The row reads back as paid in that period.
    EXPECT_TRUE(again.paid);
    EXPECT_EQ(again.paidPeriod, shown);
}

// One transaction's stamps count on from the counter's next value, a part
// rolled back to a savepoint leaving none behind; at the commit the counter
// holds the last.
TEST_P(RowStampsOnEngines, OneTransactionsStampsCountOnAndTheCounterEndsAtTheLast)
{
    long long fence = 0;
    ASSERT_FALSE(readStampFence(here, fence).isError());
    QStringList codes;
    db::Recordset rows;
    ASSERT_FALSE(
        rows.open(wy::db::Sql::asWritten(u"SELECT 用户编号 FROM IC交费 WHERE FPeriod=%1 ORDER BY 用户编号"_s.arg(shown),
                                         wy::db::Sql::Written::TestPlant{}),
                  here)
            .isError());
    for (; !rows.eof() && codes.size() < 3; wy::db::nextRow(rows))
        codes << rows.field(0).value().toText();
    // ASSERT, because the three codes are indexed below and a shorter list would be read past its
    // end.
    ASSERT_EQ(codes.size(), 3);
    // Adding one makes each call a real change, even the second on the same row, and coalesce
    // covers a null, which would stay null under plain addition.
    const auto write = [&](int row) {
        return u"UPDATE \"IC交费\" SET \"滞纳金\" = coalesce(\"滞纳金\", 0) + 1 WHERE \"FPeriod\" = %1 AND \"用户编号\" = '%2'"_s
            .arg(shown)
            .arg(codes[row]);
    };
    // BEGIN, SAVEPOINT and the quoted names are SQL that both engines take as it stands, so one
    // list of statements serves for both.
    db::Connection native(db::nativeSqlite());
    ASSERT_FALSE(set.open(native).isError());
    // With a fence of 10, the first row gets 11 and the second 12. The rollback takes the second
    // back, so the third row gets 12 again, and the first row's second write gets 13.
    for (const QString& sql : {u"BEGIN"_s, write(0), u"SAVEPOINT s"_s, write(1), u"ROLLBACK TO SAVEPOINT s"_s, write(2),
                               write(0), u"COMMIT"_s})
        ASSERT_FALSE(native.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{})).isError())
            << sql.toStdString();

    RowStamp first, rolledBack, last;
    ASSERT_FALSE(readRowStamp(here, shown, codes[0], first).isError());
    ASSERT_FALSE(readRowStamp(here, shown, codes[1], rolledBack).isError());
    ASSERT_FALSE(readRowStamp(here, shown, codes[2], last).isError());
    // The rolled back row has its old stamp again, at or below the fence. The number it had used
    // went to the third row, hence fence + 2 there and no gap.
    EXPECT_LE(rolledBack.stamp, fence);
    EXPECT_EQ(last.stamp, fence + 2);
    EXPECT_EQ(first.stamp, fence + 3);
    long long counter = 0;
    ASSERT_FALSE(readStampFence(here, counter).isError());
    // The counter equals the highest stamp given, so the next transaction goes on from fence + 4.
    EXPECT_EQ(counter, fence + 3);
}

INSTANTIATE_TEST_SUITE_P(Engines, RowStampsOnEngines, ::testing::ValuesIn(test::BothEngines), test::engineCaseName);

} // namespace
