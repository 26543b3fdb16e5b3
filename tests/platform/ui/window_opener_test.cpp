/*
 * Runs openWindow over its ways of showing a window: modal with and without an owner, modeless,
 * and as a document in the main window's MDI area. A probe window's load reports through slot 2 of
 * a shared argument array, and a failed load must end in false and a deleted window. The fixture
 * registers a main window and scripts the message boxes. Modal openings block, so the action on
 * the window has to be queued with whenModalShown before openWindow is called.
 */
#include "platform/ui/dialogs.h"
#include "platform/ui/program_hooks.h"
#include "platform/ui/scripted_dialogs.h"
#include "platform/ui/window_opener.h"
#include "when_modal.h"
#include <QCloseEvent>
#include <QDialog>
#include <QMainWindow>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace wy::ui;

namespace {

// The argument array of the windows below, as a later window has its own.
QMap<int, QString> testArgs;

// A window as later windows are built: load reads its argument array
// (SetPara, result in slot 2) and may refuse to start.
class ProbeWindow : public QDialog, public LoadableWindow {
public:
    // How load ends: normally, with ERROR in the result slot, or with the window closing or
    // rejecting itself before it was ever shown.
    enum class Load { Ready, WritesError, Closes, Rejects };
    // The counter belongs to the caller and has to outlive the window, since closeEvent writes
    // through the pointer.
    explicit ProbeWindow(Load how, int* closeEvents) : how_(how), closeEvents_(closeEvents)
    {
        auto* ask = new QPushButton(u"确定"_s, this);
        ask->setObjectName(u"ask"_s);
        // Yes leaves OK in slot 2; any other answer leaves the slot as load cleared it. The window
        // closes in both cases.
        connect(ask, &QPushButton::clicked, this, [this] {
            if (msgBox(u"保存吗？"_s, MsgButtons::YesNo, MsgIcon::Question, windowTitle()) == vbYes)
                testArgs[2] = u"OK"_s;
            accept();
        });
    }

    void load() override
    {
        // Clears what an earlier window left, or an old ERROR would be read as the result of this
        // load.
        testArgs[2].clear();
        setWindowTitle(u"基础资料管理"_s);
        switch (how_) {
        case Load::Ready: break;
        case Load::WritesError: testArgs[2] = u"ERROR"_s; break;
        case Load::Closes: close(); break;
        case Load::Rejects: reject(); break;
        }
    }
    QString resultSlot() const override { return testArgs.value(2); }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++*closeEvents_;
        QDialog::closeEvent(event);
    }

private:
    Load how_;
    int* closeEvents_;
};

class MainWithDocuments : public QMainWindow {
public:
    MainWithDocuments()
    {
        // The central widget is owned by the main window, so the area needs no delete of its own.
        setCentralWidget(area = new QMdiArea);
        // A direct child at a fixed place, outside any layout: the click at (40, 15) lands in the
        // middle of its 80 by 30 pixels.
        blockedProbe = new QPushButton(u"菜单"_s, this);
        blockedProbe->setGeometry(0, 0, 80, 30);
        connect(blockedProbe, &QPushButton::clicked, this, [this] { ++clicks; });
        resize(800, 600);
    }
    QMdiArea* area;
    QPushButton* blockedProbe;
    int clicks = 0;
};

class WindowOpener : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The array is global, so it is emptied before and after each test to keep one test's
        // result out of the next.
        testArgs = {};
        main_.show();
        wy::ui::setMainWindow(&main_);
    }
    void TearDown() override
    {
        // Windows released with deleteLater are destroyed here. No event loop is running that
        // would do it, so the deferred deletions are asked for by type.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        testArgs = {};
    }
    // A real click through the window system, so that modal blocking applies.
    void clickMainWindow() { QTest::mouseClick(main_.windowHandle(), Qt::LeftButton, {}, QPoint(40, 15)); }

    MainWithDocuments main_;
    // Declared before scope_, which is built from it; members are destroyed in reverse order, so
    // the scope ends first.
    ScriptedDialogs dialogs_;
    ScopedDialogs scope_{dialogs_};
    int closeEvents_ = 0;
};

TEST_F(WindowOpener, AFailedLoadReleasesTheWindowUnshown)
{
    const struct {
        ProbeWindow::Load how;
        const char* name;
    } cases[] = {
        {ProbeWindow::Load::WritesError, "writes ERROR"},
        {ProbeWindow::Load::Closes, "closes itself"},
        {ProbeWindow::Load::Rejects, "rejects itself"},
    };
    for (const auto& c : cases) {
        int closeEvents = 0;
        // QPointer turns null when the window is destroyed, which is how the test sees the release
        // without touching freed memory.
        QPointer<ProbeWindow> window = new ProbeWindow(c.how, &closeEvents);
        bool everShown = false;
        // Notes a Show event even if the window is hidden again at once, which a look at
        // isVisible() afterwards would miss. Returning false lets the event go on to the window.
        struct ShowSpy : QObject {
            bool* shown;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Show)
                    *shown = true;
                return false;
            }
        } spy;
        spy.shown = &everShown;
        window->installEventFilter(&spy);

        EXPECT_FALSE(openWindow(window.data(), ShowAs::ModalOwned)) << c.name;
        EXPECT_TRUE(window.isNull()) << c.name << ": released";
        EXPECT_FALSE(everShown) << c.name;
        // One close event is expected both when load closed the window and when it only wrote
        // ERROR. For a window that rejects itself the count is left open.
        if (c.how != ProbeWindow::Load::Rejects) {
            EXPECT_EQ(closeEvents, 1) << c.name << ": unloaded once";
        }
    }
    EXPECT_TRUE(dialogs_.shown().empty());
}

TEST_F(WindowOpener, AResultLeftFromAnEarlierOpeningDoesNotCount)
{
    // Load clears the slot, so the ERROR set here must be gone by the time the result is judged.
    testArgs[2] = u"ERROR"_s;
    auto* window = new ProbeWindow(ProbeWindow::Load::Ready, &closeEvents_);
    whenModalShown([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    EXPECT_TRUE(openWindow(window, ShowAs::Modal));
}

TEST_F(WindowOpener, ModalWindowsBlockTheMainWindowAndAnswerThroughTheSeam)
{
    for (ShowAs how : {ShowAs::ModalOwned, ShowAs::Modal}) {
        dialogs_.answerMessage(vbYes);
        QPointer<ProbeWindow> window = new ProbeWindow(ProbeWindow::Load::Ready, &closeEvents_);
        // A marker that is compared and never dereferenced. Null is the expected parent for
        // ShowAs::Modal, so starting from null would hide a callback that never ran; the -1 below
        // serves the same end.
        QWidget* seenParent = reinterpret_cast<QWidget*>(1);
        Qt::WindowModality seenModality = Qt::NonModal;
        int clicksWhileOpen = -1;
        whenModalShown([&](QWidget* modal) {
            EXPECT_EQ(modal, window.data());
            seenParent = modal->parentWidget();
            seenModality = modal->windowModality();
            // The click comes before the button is pressed, while the window still blocks;
            // pressing the button closes it.
            clickMainWindow();
            clicksWhileOpen = main_.clicks;
            modal->findChild<QPushButton*>(u"ask"_s)->click();
        });

        EXPECT_TRUE(openWindow(window.data(), how));

        EXPECT_TRUE(window.isNull()) << "deleted once closed";
        EXPECT_EQ(seenParent, how == ShowAs::ModalOwned ? static_cast<QWidget*>(&main_) : nullptr);
        EXPECT_EQ(seenModality, Qt::ApplicationModal);
        EXPECT_EQ(clicksWhileOpen, 0) << "the main window is blocked";
        EXPECT_EQ(testArgs.value(2), u"OK"_s);
    }
    ASSERT_EQ(dialogs_.messages().size(), 2u);
    EXPECT_EQ(dialogs_.messages()[0].text, u"保存吗？"_s);
    EXPECT_EQ(dialogs_.messages()[0].title, u"基础资料管理"_s);
    EXPECT_EQ(dialogs_.messages()[0].icon, MsgIcon::Question);
    EXPECT_EQ(dialogs_.messages()[0].buttons, MsgButtons::YesNo);

    // The blocked clicks of both rounds were not counted or kept for later, so this one brings the
    // count to exactly 1.
    clickMainWindow();
    EXPECT_EQ(main_.clicks, 1) << "free again after the modal windows closed";
}

TEST_F(WindowOpener, AModelessWindowStaysOpenUntilItCloses)
{
    QPointer<ProbeWindow> window = new ProbeWindow(ProbeWindow::Load::Ready, &closeEvents_);
    EXPECT_TRUE(openWindow(window.data(), ShowAs::Modeless));
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->parentWidget(), nullptr);
    EXPECT_EQ(window->windowModality(), Qt::NonModal);

    window->close();
    // Closing only schedules the deletion; without this call the pointer would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(WindowOpener, ADocumentWindowOpensMaximisedInTheMainWindow)
{
    QPointer<ProbeWindow> first = new ProbeWindow(ProbeWindow::Load::Ready, &closeEvents_);
    QPointer<ProbeWindow> second = new ProbeWindow(ProbeWindow::Load::Ready, &closeEvents_);
    EXPECT_TRUE(openWindow(first.data(), ShowAs::Document));
    EXPECT_TRUE(openWindow(second.data(), ShowAs::Document));

    ASSERT_EQ(main_.area->subWindowList().size(), 2);
    // The document opened last is the active one, so its frame is the one examined and closed; the
    // first document must survive that.
    QMdiSubWindow* frame = main_.area->activeSubWindow();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->widget(), second.data());
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_EQ(frame->windowTitle(), u"基础资料管理"_s);

    frame->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(main_.area->subWindowList().size(), 1);
    EXPECT_FALSE(first.isNull());
}

TEST_F(WindowOpener, ADocumentThatClosesItselfTakesItsFrameAlong)
{
    QPointer<ProbeWindow> stays = new ProbeWindow(ProbeWindow::Load::Ready, &closeEvents_);
    QPointer<ProbeWindow> closes = new ProbeWindow(ProbeWindow::Load::Ready, &closeEvents_);
    ASSERT_TRUE(openWindow(stays.data(), ShowAs::Document));
    ASSERT_TRUE(openWindow(closes.data(), ShowAs::Document));
    QPointer<QMdiSubWindow> frame = main_.area->activeSubWindow();

    closes->close(); // the window's own close command
    // Two passes with the event queue between them, so that a deletion scheduled while the first
    // pass or the queue is handled is carried out too, the frame's as well as the document's.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closes.isNull());
    EXPECT_TRUE(frame.isNull());
    ASSERT_EQ(main_.area->subWindowList().size(), 1);
    EXPECT_EQ(main_.area->subWindowList().first()->widget(), stays.data());
}

TEST_F(WindowOpener, ADocumentWhoseLoadFailsNeverReachesTheMainWindow)
{
    QPointer<ProbeWindow> window = new ProbeWindow(ProbeWindow::Load::WritesError, &closeEvents_);
    EXPECT_FALSE(openWindow(window.data(), ShowAs::Document));
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(main_.area->subWindowList().isEmpty());
}

} // namespace
