// The payment list's marks as the operator gives them, through the window
// offscreen on a copy of the demo set: a mark command given while a marking by
// condition is still being read supersedes it, a command over the marked rows
// given meanwhile waits for it in a wait window (or is cancelled there), and
// the rows paid are the rows the grid showed marked, counted in the message
// and in the status line. A write of another workstation that leaves what the
// list shows as it was refuses nothing; a changed shown amount is refused,
// named, and stays marked.
#include "payments/windows/frm_jf_man.h"
#include "support/written_test_plant.h"

#include "accountsets/fee_calculation.h"

#include "payment_window_fixture.h"
#include "platform/db/bound_statement.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "support/qstring_printer.h"
#include "support/right_after_queued_call.h"
#include "support/wait_window_watch.h"
#include "widgets/grid_view.h"
#include "widgets/recordset_table_model.h"

#include <QLabel>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <utility>

using namespace Qt::StringLiterals;

using namespace wy;
using namespace wy::payments;

namespace {

// The row's key as "用户编号/期间", a row another workstation deleted too.
QString keyAt(FrmJFMan& w, long long position)
{
    QString code;
    QString period;
    for (const auto& [column, value] : w.list().keyOf(w.list().bookmarkAt(position)))
        (column == u"用户编号"_s ? code : period) = value.toText();
    return code + u'/' + period;
}

// The rows the grid shows marked, or those of them unpaid, by "用户编号/期间".
QStringList shownMarked(FrmJFMan& w, bool unpaidOnly = false)
{
    QStringList rows;
    const int paid = w.list().fieldIndex(u"缴纳否"_s);
    for (long long p = 0; p < w.list().recordCount(); ++p)
        if (w.marks().contains(w.list().bookmarkAt(p)) && (!unpaidOnly || w.list().valueAt(p, paid).toText() != u"Y"_s))
            rows << keyAt(w, p);
    return rows;
}

void waitForMarking(FrmJFMan& w)
{
    while (w.list().requeryingApart())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void markAt(FrmJFMan& w, long long position, const QString& command = u"SLT-CURR"_s)
{
    ASSERT_FALSE(w.list().setBookmark(w.list().bookmarkAt(position)).isError());
    w.menuCommand(command);
}

QString countText(long long rows)
{
    return u"已选择 %1 条记录"_s.arg(rows);
}

class FrmJFManMarksTest : public test::PaymentWindowTest<FrmJFMan> {
protected:
    using PaymentWindowTest::PaymentWindowTest;

    // The current period calculated, two of its rows paid by another workstation; the list open, editing.
    FrmJFMan& openOnPaidRows()
    {
        calculate();
        EXPECT_FALSE(openSet(other).isError());
        otherWrites(
            u"UPDATE IC交费 SET FFlag='Y', 缴纳期间=FPeriod, 实缴金额=应缴金额 WHERE FPeriod=%1 AND 用户编号 IN "
            "(SELECT TOP 2 用户编号 FROM IC交费 WHERE FPeriod=%1 ORDER BY 用户编号 DESC)"_s.arg(period));
        FrmJFMan& w = open();
        w.toolCommand(u"修改"_s);
        return w;
    }
    void otherWrites(const QString& sql)
    {
        ASSERT_FALSE(other.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{})).isError())
            << sql.toStdString();
    }

    QStringList paidRows()
    {
        QStringList rows;
        db::Recordset read;
        EXPECT_FALSE(
            read.open(u"SELECT 用户编号 & '/' & FPeriod FROM IC交费 WHERE FFlag='Y' ORDER BY 用户编号, FPeriod", other,
                      db::CursorType::ForwardOnly)
                .isError());
        for (; !read.eof(); wy::db::nextRow(read))
            rows << read.value(0).toText();
        return rows;
    }
    // 缴纳选择记录, its message answered; the rows it paid, by key.
    QStringList payMarked(FrmJFMan& w)
    {
        const QStringList before = paidRows();
        dialogs.answerMessage(ui::vbOK);
        w.menuCommand(u"JF-SLT"_s);
        QStringList paid;
        for (const QString& row : paidRows())
            if (!before.contains(row))
                paid << row;
        return paid;
    }
    QString lastMessage() const { return dialogs.messages().empty() ? QString() : dialogs.messages().back().text; }

    db::Connection other; // another workstation
};

struct LaterCommand {
    const char* name;
    std::function<void(FrmJFMan&)> give; // the command given while the marking is read
    // The rows marked then, out of the rows listed: row 0 was marked before, 2 rows are paid.
    std::function<long long(long long listed)> marked;
};

class LaterMarkCommands : public FrmJFManMarksTest, public testing::WithParamInterface<LaterCommand> {};

TEST_P(LaterMarkCommands, SupersedeAMarkingBeingReadAndThePaidRowsAreThoseShownMarked)
{
    const LaterCommand& c = GetParam();
    FrmJFMan& w = openOnPaidRows();
    const long long listed = w.list().recordCount();
    ASSERT_GE(listed, 5);
    markAt(w, 0);
    EXPECT_EQ(w.markedCount()->text(), countText(1));
    w.menuCommand(u"SLT-ALL-NOJF"_s);
    ASSERT_TRUE(w.list().requeryingApart());
    EXPECT_TRUE(w.markedCount()->text().startsWith(countText(1) + u'（')) << "the marking being read is told";

    c.give(w);
    waitForMarking(w);
    const QStringList marked = shownMarked(w);
    EXPECT_EQ(marked.size(), c.marked(listed));
    EXPECT_EQ(w.markedRows(), marked.size());
    EXPECT_EQ(w.markedCount()->text(), countText(marked.size()));

    const QStringList due = shownMarked(w, true);
    EXPECT_EQ(payMarked(w), due) << "paid: exactly the unpaid rows shown marked";
    EXPECT_TRUE(lastMessage().startsWith(u"共处理 %1 条记录。"_s.arg(due.size()))) << lastMessage().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    FrmJFMan, LaterMarkCommands,
    testing::Values(
        LaterCommand{"unmarkAll", [](FrmJFMan& w) { w.menuCommand(u"CANCEL-ALL"_s); }, [](long long) { return 0LL; }},
        LaterCommand{"invert", [](FrmJFMan& w) { w.menuCommand(u"SLT-FX"_s); },
                     [](long long listed) { return listed - 1; }},
        LaterCommand{"markOne", [](FrmJFMan& w) { markAt(w, 2); }, [](long long) { return 2LL; }},
        LaterCommand{"unmarkOne", [](FrmJFMan& w) { markAt(w, 0, u"CANCEL-CURR"_s); }, [](long long) { return 0LL; }},
        LaterCommand{"toggleByTheButton",
                     [](FrmJFMan& w) {
                         EXPECT_FALSE(w.list().setBookmark(w.list().bookmarkAt(2)).isError());
                         w.toolCommand(u"选择"_s);
                     },
                     [](long long) { return 2LL; }},
        LaterCommand{"markThePaidRows", [](FrmJFMan& w) { w.menuCommand(u"SLT-ALL-JF"_s); },
                     [](long long) { return 1LL + 2; }},
        LaterCommand{"markTheUnpaidRowsAgain", [](FrmJFMan& w) { w.menuCommand(u"SLT-ALL-NOJF"_s); },
                     [](long long listed) { return listed - 2; }},
        LaterCommand{"refresh", [](FrmJFMan& w) { w.toolCommand(u"刷新"_s); }, [](long long) { return 0LL; }}),
    [](const auto& info) { return std::string(info.param.name); });

// 缴纳选择记录 pressed while a marking is being read waits for it in the wait
// window and pays what it marked; cancelled there, it drops the marking and
// pays nothing.
TEST_F(FrmJFManMarksTest, ACommandOverTheMarksWaitsForAMarkingBeingReadOrIsCancelled)
{
    const struct {
        const char* name;
        bool cancel;
    } cases[] = {{"waited", false}, {"cancelled", true}};
    FrmJFMan& w = openOnPaidRows();
    const long long listed = w.list().recordCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w.menuCommand(u"CANCEL-ALL"_s);
        markAt(w, 0);
        const std::size_t said = dialogs.messages().size();
        const QStringList paidBefore = paidRows();
        w.menuCommand(u"SLT-ALL-NOJF"_s);
        ASSERT_TRUE(w.list().requeryingApart());
        const test::WaitWindowWatch watch(c.cancel);
        if (!c.cancel)
            dialogs.answerMessage(ui::vbOK);
        w.menuCommand(u"JF-SLT"_s);
        QStringList shown{u"正在读取选择的记录，请稍等......"_s};
        if (!c.cancel)
            shown << u"正在更新费用缴纳记录，请稍等......"_s;
        EXPECT_EQ(watch.shown, shown);
        EXPECT_FALSE(w.list().requeryingApart());
        if (c.cancel) {
            EXPECT_EQ(dialogs.messages().size(), said) << "nothing done, nothing said";
            EXPECT_EQ(paidRows(), paidBefore);
            EXPECT_EQ(w.markedRows(), 1) << "the marks as they were shown";
            EXPECT_EQ(w.markedCount()->text(), countText(1));
        } else {
            EXPECT_EQ(lastMessage(), u"共处理 %1 条记录。"_s.arg(listed - 2));
            EXPECT_EQ(paidRows().size(), listed);
            EXPECT_EQ(w.markedRows(), 0);
        }
    }
}

// Another workstation's calculation rewrites the period's rows with the same
// values: every mark is paid. One shown amount changed besides: that row is
// left, named, and stays marked; paid once the operator has seen it.
struct WriteElsewhere {
    const char* name;
    std::function<void(FrmJFMan&)> mark;
    bool changeOne; // 期初结余 of the second marked row changed as well
};

using WritesElsewhere = test::OnEnginesWith<FrmJFManMarksTest, WriteElsewhere>;

TEST_P(WritesElsewhere, RefuseOnlyTheRowsWhoseShownValuesChanged)
{
    const WriteElsewhere& c = testCase();
    FrmJFMan& w = openOnPaidRows();
    c.mark(w);
    waitForMarking(w);
    const QStringList due = shownMarked(w, true);
    ASSERT_GE(due.size(), 3);
    calculate();
    const QString changed = due[1];
    if (c.changeOne)
        otherWrites(u"UPDATE IC交费 SET 期初结余=期初结余+1 WHERE 用户编号 & '/' & FPeriod='"_s + changed + u'\'');

    const QStringList paid = payMarked(w);
    if (!c.changeOne) {
        EXPECT_EQ(paid, due);
        EXPECT_EQ(lastMessage(), u"共处理 %1 条记录。"_s.arg(due.size()));
        EXPECT_EQ(w.markedRows(), 0);
        return;
    }
    QStringList others = due;
    others.removeOne(changed);
    EXPECT_EQ(paid, others);
    EXPECT_EQ(lastMessage(),
              u"共处理 %1 条记录。\r\n1 条记录已被其他用户修改，未处理。\r\n未处理的记录仍保持选择，其中："
              "\r\n    %2  已被其他用户修改"_s.arg(others.size())
                  .arg(changed));
    EXPECT_EQ(shownMarked(w), QStringList{changed}) << "left, it stays marked";
    EXPECT_EQ(w.markedCount()->text(), countText(1));
    EXPECT_EQ(payMarked(w), QStringList{changed}) << "paid once the operator has seen it";
    EXPECT_EQ(lastMessage(), u"共处理 1 条记录。"_s);
}

const auto markOneByOne = [](FrmJFMan& w) {
    for (long long p = 0; p < 4; ++p)
        markAt(w, p);
};
const auto markUnpaid = [](FrmJFMan& w) { w.menuCommand(u"SLT-ALL-NOJF"_s); };
// The paid rows marked, then the marks inverted: every unpaid row.
const auto markByInverting = [](FrmJFMan& w) {
    const int paid = w.list().fieldIndex(u"缴纳否"_s);
    for (long long p = 0; p < w.list().recordCount(); ++p)
        if (w.list().valueAt(p, paid).toText() == u"Y"_s)
            markAt(w, p);
    w.menuCommand(u"SLT-FX"_s);
};

// The marking that reads the unpaid rows apart, and another workstation's
// calculation between the marking and the command, on a server too.
INSTANTIATE_TEST_SUITE_P(
    FrmJFMan, WritesElsewhere,
    testing::Values(
        std::tuple(db::test::TestEngine::Sqlite, WriteElsewhere{"sameValuesOneByOne", markOneByOne, false}),
        std::tuple(db::test::TestEngine::Sqlite, WriteElsewhere{"sameValuesUnpaidRows", markUnpaid, false}),
        std::tuple(db::test::TestEngine::Sqlite, WriteElsewhere{"sameValuesInverted", markByInverting, false}),
        std::tuple(db::test::TestEngine::Sqlite, WriteElsewhere{"amountChangedOneByOne", markOneByOne, true}),
        std::tuple(db::test::TestEngine::Sqlite, WriteElsewhere{"amountChangedUnpaidRows", markUnpaid, true}),
        std::tuple(db::test::TestEngine::Sqlite, WriteElsewhere{"amountChangedInverted", markByInverting, true}),
        std::tuple(db::test::TestEngine::Postgres, WriteElsewhere{"amountChangedUnpaidRows", markUnpaid, true})),
    test::engineAndCaseName<WriteElsewhere>);

// 查找 by a householder's code, name or telephone while the list's keys are
// still being read (opened again, its first screens' keys only): by code the
// row is read with the rows around it at once, without the count; by name or
// telephone it is sought apart in the wait window, the list's keys read there
// too. The list stands on the first row holding the value, the row marked
// before still marked. Cancelled in the wait window, or not found, the list
// stays on its row.
struct SoughtRow {
    const char* name;
    const char* field;
    bool cancel;
    bool missing;
};

using Seeks = test::OnEnginesWith<FrmJFManMarksTest, SoughtRow>;

TEST_P(Seeks, StandOnTheFirstRowHoldingTheValueAndKeepTheMarks)
{
    const SoughtRow& c = testCase();
    calculate();
    FrmJFMan& w = open();
    const long long listed = w.list().recordCount();
    ASSERT_GT(listed, 256) << "more rows than the first screens";
    const QString field = QString::fromUtf8(c.field);
    const int index = w.list().fieldIndex(field);
    const QString last = w.list().valueAt(listed - 1, index).toText();
    ASSERT_FALSE(last.isEmpty());
    // A telephone number is sought anywhere in it; the rest whole.
    const QString value = c.missing ? u"不存在的值"_s : field == u"联系电话"_s ? last.mid(1, last.size() - 2) : last;
    long long first = -1;
    for (long long p = 0; p < listed && first < 0 && !c.missing; ++p) {
        const QString held = w.list().valueAt(p, index).toText();
        if (field == u"联系电话"_s ? held.contains(value) : held == value)
            first = p;
    }
    const QString expected = c.missing ? keyAt(w, 1) : keyAt(w, first);
    w.menuCommand(u"SORT_NO"_s);
    ASSERT_TRUE(w.list().recordCountPending()) << "the first screens' keys only";
    markAt(w, 0);
    ASSERT_FALSE(w.list().setBookmark(w.list().bookmarkAt(1)).isError());

    const test::WaitWindowWatch watch(c.cancel);
    EXPECT_EQ(w.seekRecord(value, field), !c.cancel && !c.missing);
    const bool atOnce = field == u"用户编号"_s;
    EXPECT_EQ(watch.shown, atOnce ? QStringList() : QStringList{u"正在查找指定的用户，请稍等......"_s});
    EXPECT_FALSE(w.list().requeryingApart());
    EXPECT_EQ(keyAt(w, w.list().currentPosition()), c.cancel ? keyAt(w, 1) : expected);
    EXPECT_EQ(w.markedRows(), 1);
    EXPECT_TRUE(w.marks().contains(w.list().bookmarkAt(0))) << "the row marked before";
}

INSTANTIATE_TEST_SUITE_P(
    FrmJFMan, Seeks,
    testing::Values(std::tuple(db::test::TestEngine::Sqlite, SoughtRow{"code", "用户编号", false, false}),
                    std::tuple(db::test::TestEngine::Sqlite, SoughtRow{"name", "用户名称", false, false}),
                    std::tuple(db::test::TestEngine::Sqlite, SoughtRow{"telephone", "联系电话", false, false}),
                    std::tuple(db::test::TestEngine::Sqlite, SoughtRow{"missing", "用户名称", false, true}),
                    std::tuple(db::test::TestEngine::Sqlite, SoughtRow{"missingCode", "用户编号", false, true}),
                    std::tuple(db::test::TestEngine::Sqlite, SoughtRow{"cancelled", "用户名称", true, false}),
                    std::tuple(db::test::TestEngine::Postgres, SoughtRow{"code", "用户编号", false, false}),
                    std::tuple(db::test::TestEngine::Postgres, SoughtRow{"telephone", "联系电话", false, false})),
    test::engineAndCaseName<SoughtRow>);

// 查找 by a householder's code before the count reads the row found with the
// rows around it apart, then its screen (on a file in the same turn, where
// the grid's own reads ahead may be over by then), on a file too: the count
// coming in once the row is found, before it becomes current (the rows
// before it placed, its place moved), leaves the list on the row found.
using CodesSoughtApart = test::OnEngines<FrmJFManMarksTest>;

TEST_P(CodesSoughtApart, StandOnTheirRowWhenTheCountComesWhileTheirScreenIsRead)
{
    calculate();
    // The period's rows a year before, still due: the row sought stands well
    // after the first rows, with rows between that the count places.
    db::Connection other;
    ASSERT_FALSE(openSet(other).isError());
    db::Recordset columns;
    ASSERT_FALSE(columns.open(u"SELECT * FROM IC交费 WHERE 1=0", other).isError());
    QStringList names;
    QStringList values;
    for (int i = 0; i < columns.fieldCount(); ++i) {
        const QString name = db::Sql::name(columns.field(i).name()).text();
        names << name;
        values << (columns.field(i).name() == u"FPeriod"_s ? name + u" - 100"_s : name);
    }
    const QString copy =
        u"INSERT INTO IC交费 (%1) SELECT %2 FROM IC交费 WHERE FPeriod = ?"_s.arg(names.join(u','), values.join(u','));
    ASSERT_FALSE(db::executeBound(other, db::Sql::asWritten(copy, db::Sql::Written::TestPlant{}), {text::Value(period)})
                     .isError());
    FrmJFMan& w = open();
    const long long listed = w.list().recordCount();
    const int index = w.list().fieldIndex(u"用户编号"_s);
    const QString code = w.list().valueAt(listed - 1, index).toText();
    w.menuCommand(u"SORT_NO"_s);
    ASSERT_TRUE(w.list().recordCountPending()) << "the first screens' keys only";
    auto* model = qobject_cast<widgets::RecordsetTableModel*>(w.grid()->model());
    ASSERT_NE(model, nullptr);
    // The count comes when the test takes it in, not apart after a frame.
    QObject::disconnect(w.grid(), &widgets::GridView::framePainted, model, nullptr);
    bool found = false;
    QObject::connect(model, &widgets::RecordsetTableModel::rowFoundAround, [&found] { found = true; });
    bool countedThen = false;
    const test::RightAfterQueuedCall countMeanwhile(
        w.list(), [&found] { return found; },
        [&] {
            countedThen = model->countPending() && w.list().knownStretches().size() > 1
                && !w.list().knownStretches().front().meetsNext;
            model->settleCount();
        });

    ASSERT_TRUE(w.seekRecord(code, u"用户编号"_s));
    ASSERT_TRUE(countMeanwhile.ran());
    EXPECT_TRUE(countedThen)
        << "counted once the row was found, before it became current, rows between it and the first rows";
    ASSERT_FALSE(w.list().recordCountPending());
    long long first = 0;
    while (first < listed && w.list().valueAt(first, index).toText() != code)
        ++first;
    EXPECT_EQ(w.list().currentPosition(), first);
    EXPECT_EQ(w.grid()->currentRow(), first);
}

INSTANTIATE_TEST_SUITE_P(FrmJFMan, CodesSoughtApart, testing::ValuesIn(test::BothEngines), test::engineCaseName);

// Another workstation commits while the list's keys, or the rows a marking
// finds, are read from the file a chunk at a time (256 rows each here): its
// writes land between the first two chunks, after the first rows are read
// and before the last are.
class FrmJFManTornReadings : public FrmJFManMarksTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FrmJFManMarksTest::SetUp());
        calculate();
        ASSERT_FALSE(openSet(other).isError());
        session::AisConn().setKeyChunksForTests(std::chrono::milliseconds(0), [this] { commitTearingWrites(); });
    }

    // The writes another workstation commits between the first two chunks of the next reading.
    void tearNextReading(QStringList writes) { tearing_ = std::move(writes); }
    // Waits, handling no event (so that no other reading starts, a grid's
    // count apart say), until a reading has committed the writes.
    bool awaitTear()
    {
        std::unique_lock lock(tornMutex_);
        return torn_.wait_for(lock, std::chrono::minutes(1), [this] { return tears_ > 0; });
    }
    int tears()
    {
        const std::lock_guard lock(tornMutex_);
        return tears_;
    }

    QString where(const QString& row) const
    {
        const QStringList key = row.split(u'/');
        return u" WHERE FPeriod=%1 AND 用户编号='%2'"_s.arg(key[1], key[0]);
    }

private:
    // On the reading's thread, between two chunks.
    void commitTearingWrites()
    {
        const QStringList writes = std::exchange(tearing_, {});
        if (writes.isEmpty())
            return;
        for (const QString& sql : writes)
            EXPECT_FALSE(other.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{})).isError())
                << sql.toStdString();
        const std::lock_guard lock(tornMutex_);
        ++tears_;
        torn_.notify_all();
    }

    QStringList tearing_; // set before a reading starts, taken by it
    std::mutex tornMutex_;
    std::condition_variable torn_;
    int tears_ = 0;
};

// Between the chunks of 选择全部未缴纳记录's reading another cashier writes a
// row it has read (the list's first) and one it has not (the list's last):
// the rows found among the list's keys, or, given while the list's keys are
// still being read, the keys read again, then the rows found. Each row is
// marked as the reading met it, the grid shows those marks, and 缴纳选择记录
// pays exactly them, save those written since the list was shown (or read
// again), which it names and leaves marked.
struct TornMarking {
    const char* name;
    bool keysAgain;
    const char* write; // on the row read and on the row not read yet; empty: a row added among the rows read
    bool readMarked;
    bool unreadMarked;
    const char* counted; // the message's line for the rows marked and written
    const char* why;     // and what it says of each
    bool leftListed;     // they are in the list read again after the command
};

class TornMarkings : public FrmJFManTornReadings, public testing::WithParamInterface<TornMarking> {};

TEST_P(TornMarkings, MarkTheRowsAsTheReadingMetThemAndPayExactlyTheRowsShownMarked)
{
    const TornMarking& c = GetParam();
    FrmJFMan& w = open();
    w.toolCommand(u"修改"_s);
    const long long listed = w.list().recordCount();
    ASSERT_GT(listed, 256) << "two chunks";
    ASSERT_EQ(paidRows(), QStringList()) << "every row unpaid";
    const QString read = keyAt(w, 0);
    const QString unread = keyAt(w, listed - 1);
    const QString write = QString::fromUtf8(c.write);
    if (write.isEmpty())
        tearNextReading({u"INSERT INTO MM用户 (用户编号, 用户名称, 区号, 楼号) VALUES ('0000', '新户', '01', '01')"_s,
                         u"INSERT INTO IC交费 (FPeriod, 用户编号, FFlag, 本期金额, 应缴金额, 期末结余, FCalculated) "
                         "VALUES (%1, '0000', '', 10, 10, 10, -1)"_s.arg(period)});
    else
        tearNextReading({write + where(read), write + where(unread)});
    if (c.keysAgain) {
        w.menuCommand(u"SORT_NO"_s); // opened again, its first screens' keys read
        ASSERT_TRUE(w.list().recordCountPending());
    }

    w.menuCommand(u"SLT-ALL-NOJF"_s);
    ASSERT_TRUE(awaitTear()) << "the marking's reading was torn";
    waitForMarking(w);
    ASSERT_EQ(tears(), 1);
    QStringList marked;
    QStringList left;
    for (long long p = 0; p < w.list().recordCount(); ++p) {
        const QString row = keyAt(w, p);
        if (row == read ? c.readMarked : row == unread ? c.unreadMarked : true)
            marked << row;
        if (!write.isEmpty() && (row == read || row == unread) && marked.contains(row))
            left << row;
    }
    EXPECT_EQ(shownMarked(w), marked);
    EXPECT_EQ(w.markedCount()->text(), countText(marked.size()));

    QStringList paid = marked;
    for (const QString& row : left)
        paid.removeOne(row);
    EXPECT_EQ(payMarked(w), paid) << "paid: the rows shown marked, less those left";
    EXPECT_TRUE(lastMessage().startsWith(u"共处理 %1 条记录。"_s.arg(paid.size()))) << lastMessage().toStdString();
    QString said; // the message's end: the rows left, counted and named; those gone under a heading of their own
    if (!left.isEmpty())
        said = u"\r\n"_s + QString::fromUtf8(c.counted).arg(left.size())
            + (c.leftListed ? u"\r\n未处理的记录仍保持选择，其中："_s : u"\r\n已不在列表中的记录（不再保持选择）："_s);
    for (const QString& row : left)
        said += u"\r\n    "_s + row + (c.leftListed ? u"  "_s + QString::fromUtf8(c.why) : QString());
    EXPECT_TRUE(left.isEmpty() ? !lastMessage().contains(u"未处理"_s) : lastMessage().endsWith(said))
        << lastMessage().toStdString();
    const QStringList stillMarked = c.leftListed ? left : QStringList();
    EXPECT_EQ(shownMarked(w), stillMarked) << "the rows left stay marked";
    EXPECT_EQ(w.markedCount()->text(), countText(stillMarked.size()));
}

const char* const Pay = "UPDATE IC交费 SET FFlag='Y', 缴纳期间=FPeriod, 实缴金额=应缴金额";
const char* const PaidMeanwhile = "%1 条记录在选择后已被其他用户修改，现已缴纳，未处理。";
const char* const ChangeAmount = "UPDATE IC交费 SET 期初结余=期初结余+1";
const char* const ChangedMeanwhile = "%1 条记录已被其他用户修改，未处理。";
const char* const Delete = "DELETE FROM IC交费";
const char* const Gone = "%1 条记录已不在列表中（已被其他用户删除或移出），未处理。";

// Among the list's keys the marking marks the rows as the list was shown:
// those written since are left, or, not met yet when written, not marked.
// Read again with the keys, the rows are found after the keys, as they are
// then: a row paid or deleted is not marked.
INSTANTIATE_TEST_SUITE_P(
    FrmJFMan, TornMarkings,
    testing::Values(TornMarking{"anotherCashierPays", false, Pay, true, false, PaidMeanwhile, "已被其他用户缴纳", true},
                    TornMarking{"amountChanged", false, ChangeAmount, true, false, ChangedMeanwhile, "已被其他用户修改",
                                true},
                    TornMarking{"rowDeleted", false, Delete, true, false, Gone, "已不在列表中", false},
                    TornMarking{"rowAdded", false, "", true, true, "", "", false},
                    TornMarking{"keysAgainAnotherCashierPays", true, Pay, false, false, "", "", false},
                    TornMarking{"keysAgainAmountChanged", true, ChangeAmount, true, true, ChangedMeanwhile,
                                "已被其他用户修改", true},
                    TornMarking{"keysAgainRowDeleted", true, Delete, false, false, "", "", false},
                    TornMarking{"keysAgainRowAdded", true, "", true, true, "", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// A row paid when the list was shown and reopened by another cashier while
// 选择全部未缴纳记录 reads: the grid may still show it paid, and a command
// would refuse it, so it is not marked; the command pays exactly the rows
// shown marked and refuses none.
TEST_F(FrmJFManTornReadings, AMarkingLeavesUnmarkedARowReopenedSinceTheListWasShown)
{
    const QString reopened = [&] {
        FrmJFMan& first = open();
        const QString last = keyAt(first, first.list().recordCount() - 1);
        first.close();
        return last;
    }();
    otherWrites(u"UPDATE IC交费 SET FFlag='Y', 缴纳期间=FPeriod, 实缴金额=应缴金额"_s + where(reopened));
    FrmJFMan& w = open();
    w.toolCommand(u"修改"_s);
    ASSERT_EQ(keyAt(w, w.list().recordCount() - 1), reopened);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.list().recordCountPending(); }, 60000)) << "every key in";
    tearNextReading({u"UPDATE IC交费 SET FFlag='', 缴纳期间=-1, 实缴金额=0"_s + where(reopened)});
    w.menuCommand(u"SLT-ALL-NOJF"_s);
    ASSERT_TRUE(awaitTear());
    waitForMarking(w);
    const QStringList marked = shownMarked(w);
    EXPECT_FALSE(marked.contains(reopened));
    EXPECT_EQ(marked.size(), w.list().recordCount() - 1);
    EXPECT_EQ(payMarked(w), marked);
    EXPECT_EQ(lastMessage(), u"共处理 %1 条记录。"_s.arg(marked.size()));
}

// 缴纳选择记录 cancelled in its wait window: the rows written before stay
// written and counted, the rest stay marked.
TEST_F(FrmJFManMarksTest, ACommandCancelledKeepsTheRowsWrittenAndTheRestMarked)
{
    FrmJFMan& w = openOnPaidRows();
    w.menuCommand(u"SLT-ALL-NOJF"_s);
    waitForMarking(w);
    const QStringList due = shownMarked(w, true);
    QStringList paid;
    {
        const test::WaitWindowWatch watch(true);
        paid = payMarked(w);
    }
    waitForMarking(w);
    ASSERT_FALSE(paid.isEmpty()) << "a transaction runs before the first chance to stop";
    ASSERT_LT(paid.size(), due.size()) << "more rows than one transaction takes";
    EXPECT_EQ(paid, due.mid(0, paid.size())) << "in the list's order";
    EXPECT_EQ(shownMarked(w), due.mid(paid.size())) << "the rest stay marked";
    EXPECT_EQ(w.markedCount()->text(), countText(due.size() - paid.size()));
    EXPECT_EQ(lastMessage(),
              u"共处理 %1 条记录。\r\n操作已取消，其余 %2 条选择的记录未处理，仍保持选择。"_s.arg(paid.size())
                  .arg(due.size() - paid.size()));
}

// The list sorted by name, its keys read after the first screens' (by the
// grid apart, or at once by the pass): between the chunks another
// workstation moves a row read to the end and a row not read yet to the
// front, deletes a row read and one not read, and adds a row among those
// read. A pass from the first row to the end shows each row where the
// reading met it, once: the rows moved back, added or deleted before they
// were met are missing, the row deleted after shows as deleted, until 刷新.
class TornListPasses : public FrmJFManTornReadings, public testing::WithParamInterface<bool> {};

TEST_P(TornListPasses, ShowEachRowOnceWhereTheReadingMetIt)
{
    FrmJFMan& w = open();
    w.menuCommand(u"SORT_NAME"_s);
    std::vector<QString> before;
    for (long long p = 0; p < w.list().recordCount(); ++p)
        before.push_back(keyAt(w, p));
    const long long listed = (long long)before.size();
    ASSERT_GT(listed, 256 + 10) << "two chunks";
    const QString movedOn = before[10];
    const QString deleted = before[20];
    const QString movedBack = before[listed - 10];
    const QString deletedUnread = before[listed - 5];
    const auto rename = [&](const QString& row, const QString& name) {
        return u"UPDATE MM用户 SET 用户名称='%1' WHERE 用户编号='%2'"_s.arg(name, row.section(u'/', 0, 0));
    };
    tearNextReading({rename(movedOn, u"齄齄"_s), rename(movedBack, u"0"_s), u"DELETE FROM IC交费"_s + where(deleted),
                     u"DELETE FROM IC交费"_s + where(deletedUnread),
                     u"INSERT INTO MM用户 (用户编号, 用户名称, 区号, 楼号) VALUES ('0000', '1', '01', '01')"_s,
                     u"INSERT INTO IC交费 (FPeriod, 用户编号) VALUES (%1, '0000')"_s.arg(period)});
    w.menuCommand(u"SORT_NAME"_s);
    ASSERT_TRUE(w.list().recordCountPending()) << "the first screens' keys only";
    const bool apart = GetParam();
    if (apart) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.list().recordCountPending(); }, 60000));
    }

    std::vector<QString> expected = before;
    std::erase(expected, movedBack);
    std::erase(expected, deletedUnread);
    std::vector<QString> passed;
    ASSERT_FALSE(w.list().moveFirst().isError());
    for (; !w.list().eof() && (long long)passed.size() <= listed; wy::db::nextRow(w.list()))
        passed.push_back(keyAt(w, w.list().currentPosition()));
    ASSERT_EQ(tears(), 1) << "the reading was torn";
    EXPECT_EQ(passed, expected);
    EXPECT_EQ(w.list().recordCount(), (long long)expected.size());
    const long long at = std::find(passed.begin(), passed.end(), deleted) - passed.begin();
    EXPECT_TRUE(w.list().valueAt(at, w.list().fieldIndex(u"用户名称"_s)).isNull()) << "shown as deleted";

    w.toolCommand(u"刷新"_s);
    ASSERT_EQ(w.list().recordCount(), listed - 1);
    EXPECT_EQ(keyAt(w, 0), movedBack) << "read again, the rows stand where they now sort";
    EXPECT_EQ(keyAt(w, 1), u"0000/"_s + QString::number(period));
    EXPECT_EQ(keyAt(w, listed - 2), movedOn);
}

INSTANTIATE_TEST_SUITE_P(FrmJFMan, TornListPasses, testing::Bool(),
                         [](const auto& info) { return info.param ? "keysReadApart" : "keysReadByThePass"; });

} // namespace
