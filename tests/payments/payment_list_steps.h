#pragma once
// The payment list of an office of a few thousand householders, offscreen,
// driven as the clerk drives it: keys to its grid, the wheel, 查找 and the
// mark commands, with the count of its rows held between two chunks of its
// read (or inside the one read of a server) until a step lets it go, and
// another workstation, a process of its own, writing when a step says so.
// What it shows is read back after each step: the rows known by their keys,
// the rows in view, the current row, the marks.
#include "payments/windows/frm_jf_man.h"

#include "payment_list_rows.h"
#include "payment_window_fixture.h"
#include "platform/db/row_pass.h"
#include "support/grown_office.h"
#include "support/wait_until.h"
#include "widgets/grid_view.h"
#include "widgets/recordset_table_model.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace wy::test {

using namespace Qt::StringLiterals;

// Householders of the grown office: more than two of the grid's windows of
// rows and ten chunks of a read of the keys.
constexpr int ListHouseholders = 2600;

// Holds the count of the list shown next between two chunks of its read (or
// inside a server's one read), until let go of: every step before then comes
// before the count. Other reads apart go on.
class CountHold {
public:
    explicit CountHold(std::thread::id interfaceThread) : interface_(interfaceThread) {}
    // Holds the next read apart to come (the count of the list opened next), or none.
    void holdNext(bool held)
    {
        const std::lock_guard lock(mutex_);
        ++turn_;
        holding_ = held;
        holder_.reset();
        parked_ = false;
        changed_.notify_all();
    }
    void release()
    {
        const std::lock_guard lock(mutex_);
        holding_ = false;
        changed_.notify_all();
    }
    // Lets go of every read, for good: the test ends.
    void end()
    {
        const std::lock_guard lock(mutex_);
        ended_ = true;
        changed_.notify_all();
    }
    // Whether the count waits between two chunks now.
    bool parked()
    {
        const std::lock_guard lock(mutex_);
        return parked_;
    }
    bool awaitParked()
    {
        return waitUntil([this] { return parked(); });
    }
    // Between two chunks of a read, on its thread: a read asked to stop
    // (its list read again, or closed) is let go of at once.
    void enter(const std::function<bool()>& stopAsked)
    {
        if (std::this_thread::get_id() == interface_)
            return;
        std::unique_lock lock(mutex_);
        if (!holding_ || ended_ || (holder_ && *holder_ != std::this_thread::get_id()))
            return;
        const int turn = turn_;
        holder_ = std::this_thread::get_id();
        parked_ = true;
        changed_.notify_all();
        while (holding_ && !ended_ && turn_ == turn && !stopAsked())
            changed_.wait_for(lock, std::chrono::milliseconds(5));
        if (turn_ != turn)
            return;
        parked_ = false;
        // A list opened again before its count (another order chosen) lets
        // its count go: the next list's count, on a reader of its own, is held.
        if (holding_ && stopAsked())
            holder_.reset();
    }

private:
    const std::thread::id interface_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int turn_ = 0;
    bool holding_ = false;
    bool parked_ = false;
    bool ended_ = false;
    std::optional<std::thread::id> holder_;
};

// While a step waits in a wait window of the list (查找 waiting for the
// list's keys being read, or for a marking), the count held is let go of:
// that wait is for the read the hold keeps back, and the clerk's wait ends
// once it is in. Every other step keeps the count held.
class ReleasedWhileWaiting : public QObject {
public:
    explicit ReleasedWhileWaiting(CountHold& hold) : hold_(hold) { qApp->installEventFilter(this); }
    ~ReleasedWhileWaiting() override { qApp->removeEventFilter(this); }
    ReleasedWhileWaiting(const ReleasedWhileWaiting&) = delete;
    ReleasedWhileWaiting& operator=(const ReleasedWhileWaiting&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QProgressDialog*>(watched))
            hold_.release();
        return false;
    }

private:
    CountHold& hold_;
};

// Another workstation, a process of its own: each statement committed on its own.
class OtherDesk {
public:
    void start(const QString& database)
    {
        process_.start(QString::fromUtf8(DB_TEST_WORKER), {u"statements"_s, database, u"0"_s});
        ASSERT_TRUE(process_.waitForStarted());
        ASSERT_TRUE(process_.waitForReadyRead(60000));
        ASSERT_EQ(process_.readLine().trimmed(), "ready");
    }
    // Runs the statement there and waits for its commit.
    void run(const QString& sql)
    {
        process_.write(sql.toUtf8() + '\n');
        ASSERT_TRUE(process_.waitForBytesWritten(60000));
        ASSERT_TRUE(process_.canReadLine() || process_.waitForReadyRead(60000));
        ASSERT_EQ(process_.readLine().trimmed(), "ran") << sql.toStdString();
    }
    void end()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.closeWriteChannel();
        EXPECT_TRUE(process_.waitForFinished(60000));
    }

private:
    QProcess process_;
};

// What the list shows after a step.
struct ListShown {
    std::vector<QString> keys; // the rows known, by place
    int top = -1;
    int bottom = -1; // the last row in view
    int current = -1;
    QString topKey;
    QString currentKey;
    std::set<QString> marked;
    bool countPending = false;

    int placeOf(const QString& key) const
    {
        const auto at = std::find(keys.begin(), keys.end(), key);
        return at == keys.end() ? -1 : int(at - keys.begin());
    }
};

// The steps a clerk takes.
enum class Key { PageDown, PageUp, Down, Up, WheelDown, WheelUp, CtrlEnd, CtrlHome, End };

class PaymentListSteps : public PaymentWindowTest<payments::FrmJFMan> {
protected:
    explicit PaymentListSteps(db::test::TestEngine engine) : PaymentWindowTest(engine) {}

    void shapeDemoSet(const QString& file) override
    {
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QFile::copy(grownDemoSet(), file));
    }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PaymentWindowTest::SetUp());
        session::AisConn().setKeyChunksForTests(
            std::chrono::milliseconds(0), [this](const std::function<bool()>& stopAsked) { hold.enter(stopAsked); });
        ASSERT_NO_FATAL_FAILURE(desk.start(set.server().isEmpty() ? demoFile() : set.server()));
        ASSERT_FALSE(openSet(mine).isError());
    }
    void TearDown() override
    {
        hold.end();
        desk.end();
        window.reset();
        PaymentWindowTest::TearDown();
    }

    // Opens the payment list in the order of the sort command, its count held
    // or not, and paints its first frame: its count starts apart.
    payments::FrmJFMan& openList(const QString& sort, bool countHeld)
    {
        window.reset();
        hold.holdNext(countHeld);
        window = std::make_unique<payments::FrmJFMan>();
        window->load();
        if (sort != u"SORT_NO"_s)
            window->menuCommand(sort); // opened again in that order, before any frame

        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get(), 60000));
        window->grid()->setFocus();
        window->grid()->repaint();
        QApplication::processEvents();
        // A server list whose order places Null (by name, by area) cannot
        // seek its rows before the count: it counts them at once, and holds nothing.
        if (countHeld) {
            EXPECT_TRUE(waitUntil([this] { return hold.parked() || !window->list().recordCountPending(); }))
                << "the count never came to its first chunk's end";
        }
        return *window;
    }

    // The list's rows in its order (those meeting the condition, when given),
    // each by "用户编号/期间", as a read of its own statement gives them now
    // (ties in the order of the keys).
    std::vector<QString> rowsInOrder(const db::Sql& order, const db::SqlFragment& condition = {})
    {
        db::Recordset rows;
        const db::SqlFragment sql =
            payments::listQuery(window->scope(), order + u", 期间, 用户编号", condition, {u"用户编号"_s, u"期间"_s});
        EXPECT_FALSE(
            rows.open(sql.text, mine, db::CursorType::ForwardOnly, db::LockType::ReadOnly, sql.values).isError());
        std::vector<QString> keys;
        for (; rows.isOpen() && !rows.eof(); db::nextRow(rows))
            keys.push_back(rows.value(0).toText() + u'/' + rows.value(1).toText());
        return keys;
    }

    void press(Key key)
    {
        widgets::GridView& grid = *window->grid();
        switch (key) {
        case Key::PageDown: QTest::keyClick(&grid, Qt::Key_PageDown); break;
        case Key::PageUp: QTest::keyClick(&grid, Qt::Key_PageUp); break;
        case Key::Down: QTest::keyClick(&grid, Qt::Key_Down); break;
        case Key::Up: QTest::keyClick(&grid, Qt::Key_Up); break;
        case Key::CtrlEnd: QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier); break;
        case Key::CtrlHome: QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier); break;
        case Key::End: QTest::keyClick(&grid, Qt::Key_End); break;
        case Key::WheelDown:
        case Key::WheelUp: {
            const QPointF at(5, 5);
            QWheelEvent notch(at, grid.viewport()->mapToGlobal(at), QPoint(),
                              QPoint(0, key == Key::WheelUp ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(grid.viewport(), &notch);
            break;
        }
        }
        settle();
    }
    // The events the step left (its frame, the reads after it, what came in apart) handled.
    static void settle()
    {
        for (int round = 0; round < 3; ++round)
            QApplication::processEvents();
    }

    ListShown shown()
    {
        ListShown list;
        payments::FrmJFMan& w = *window;
        const long long known = w.list().knownRecordCount();
        for (long long p = 0; p < known; ++p)
            list.keys.push_back(paymentRowKey(w, p));
        widgets::GridView& grid = *w.grid();
        list.top = grid.topRow();
        const int last = grid.rowAt(grid.viewport()->height() - 1); // in part, perhaps
        const auto* model = qobject_cast<const widgets::RecordsetTableModel*>(grid.model());
        list.bottom = (last < 0 ? int(known) : std::min<int>(int(known), model->windowStart() + last + 1)) - 1;
        list.current = int(w.list().currentPosition());
        list.topKey = list.top < int(known) ? list.keys[size_t(list.top)] : QString();
        list.currentKey = list.current >= 0 && list.current < int(known) ? list.keys[size_t(list.current)] : QString();
        for (long long p = 0; p < known; ++p)
            if (w.marks().contains(w.list().bookmarkAt(p)))
                list.marked.insert(list.keys[size_t(p)]);
        list.countPending = w.list().recordCountPending();
        return list;
    }

    // The grown office, made once a process: every case copies it.
    static const QString& grownDemoSet()
    {
        static QTemporaryDir dir;
        static QString file;
        if (!file.isEmpty())
            return file;
        const QString made = dir.filePath(u"GROWN.ZQ"_s);
        makeDemoSet(made);
        db::Connection grow;
        EXPECT_FALSE(grow.openFile(made).isError());
        db::Recordset period;
        EXPECT_FALSE(period.open(u"SELECT FCurrPeriod FROM MMAisSet", grow).isError());
        const int current = int(period.value(0).asInteger());
        period.close();
        growOffice(grow, current, ListHouseholders);
        // Every seventh householder has paid; no timer reads the list again under the steps.
        for (const db::Sql& sql : {db::Sql(u"UPDATE IC交费 SET FFlag='Y', 缴纳期间=FPeriod, 实缴金额=0 "
                                           "WHERE 用户编号 LIKE '03%' AND 用户编号 LIKE '%7'"),
                                   db::Sql(u"UPDATE MMAisSet SET FRefreshInterval=0")})
            EXPECT_FALSE(grow.execute(sql).isError());
        (void)grow.close(); // the set is whole once written: closing it changes nothing
        file = made;
        return file;
    }

    CountHold hold{std::this_thread::get_id()};
    OtherDesk desk;
    db::Connection mine; // the test's own reads of the set
};

} // namespace wy::test
