// The payment list's marks as the operator gives them, through the window
// offscreen on a copy of the demo set: a mark command given while a marking by
// condition is still being read supersedes it, a command over the marked rows
// given meanwhile waits for it in a wait window (or is cancelled there), and
// the rows paid are the rows the grid showed marked, counted in the message
// and in the status line. A write of another workstation that leaves what the
// list shows as it was refuses nothing; a changed shown amount is refused,
// named, and stays marked.
#include "payments/frm_jf_man.h"

#include "accountsets/fee_calculation.h"

#include "payment_window_fixture.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/qstring_printer.h"

#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>

#include <functional>

using namespace Qt::StringLiterals;

using namespace wy;
using namespace wy::payments;

namespace {

// Answers the wait window as it is shown: notes its text, and presses its
// cancel button when told to.
class WaitWindowWatch : public QObject {
public:
    explicit WaitWindowWatch(bool cancel) : cancel_(cancel) { qApp->installEventFilter(this); }
    ~WaitWindowWatch() override { qApp->removeEventFilter(this); }
    QStringList shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* wait = qobject_cast<QProgressDialog*>(watched);
        if (!wait || event->type() != QEvent::Show)
            return false;
        shown << wait->labelText();
        if (cancel_)
            if (auto* button = wait->findChild<QPushButton*>())
                button->click();
        return false;
    }

private:
    bool cancel_;
};

QString keyAt(FrmJFMan& w, long long position)
{
    const db::Recordset& list = w.list();
    return list.valueAt(position, list.fieldIndex(u"用户编号"_s)).toText() + u'/'
        + list.valueAt(position, list.fieldIndex(u"期间"_s)).toText();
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
    void otherWrites(const QString& sql) { ASSERT_FALSE(other.execute(sql).isError()) << sql.toStdString(); }

    QStringList paidRows()
    {
        QStringList rows;
        db::Recordset read;
        EXPECT_FALSE(
            read.open(u"SELECT 用户编号 & '/' & FPeriod FROM IC交费 WHERE FFlag='Y' ORDER BY 用户编号, FPeriod"_s,
                      other, db::CursorType::ForwardOnly)
                .isError());
        for (; !read.eof(); read.moveNext())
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
                         w.list().setBookmark(w.list().bookmarkAt(2));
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
        const WaitWindowWatch watch(c.cancel);
        if (!c.cancel)
            dialogs.answerMessage(ui::vbOK);
        w.menuCommand(u"JF-SLT"_s);
        EXPECT_EQ(watch.shown, QStringList{u"正在读取选择的记录，请稍等......"_s});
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

} // namespace
