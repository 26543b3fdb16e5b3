// Every command word the administrator can send, walked on the demo set with
// every window of the program registered: each item of the menus, each button
// of the tool bar and of every navigation section opens a built window or
// runs its procedure, and none answers that its function is not available.
#include "app/program_windows.h"
#include "mainwindow/command_table.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/frm_main_face.h"
#include "mainwindow/nav_label.h"
#include "platform/registry/registry.h"
#include "platform/text/clock.h"
#include "platform/ui/dialogs.h"
#include "schema/pos_config.h"
#include "session/ais_connection.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"
#include "startup/program_folder.h"
#include "support/template_account_set.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

namespace wy::app::testing {
namespace {

using namespace Qt::StringLiterals;

// Answers every box with its most cautious button and keeps the texts.
class CautiousDialogs : public ui::Dialogs {
public:
    // Nothing is shown and nothing waits, so the code that asks goes straight on with the answer.
    // Where a box offers No as well as Cancel, it gets Cancel.
    ui::MsgResult message(const ui::MessageBoxRequest& request) override
    {
        texts << request.text;
        switch (request.buttons) {
        case ui::MsgButtons::OK: return ui::vbOK;
        case ui::MsgButtons::OKCancel: return ui::vbCancel;
        case ui::MsgButtons::YesNo: return ui::vbNo;
        case ui::MsgButtons::YesNoCancel: return ui::vbCancel;
        }
        return ui::vbOK;
    }
    // The prompt joins the same list as the message texts, so a command that only asks for input
    // still counts as having answered.
    QString input(const ui::InputBoxRequest& request) override
    {
        texts << request.prompt;
        return {};
    }
    // The file, font and printer choosers are refused without a note: a command that opens nothing
    // else leaves its answer empty.
    std::optional<QString> file(const ui::FileDialogRequest&) override { return std::nullopt; }
    std::optional<QFont> font(const ui::FontDialogRequest&) override { return std::nullopt; }
    bool printer(const ui::PrinterDialogRequest&, QPrinter&) override { return false; }

    QStringList texts;
};

// Notes every window that shows itself apart from the main window and closes
// it again once its own event loop runs, so that a modal window returns.
class WindowCloser : public QObject {
public:
    explicit WindowCloser(QWidget* mainWindow) : main_(mainWindow) { qApp->installEventFilter(this); }
    ~WindowCloser() override { qApp->removeEventFilter(this); }

    QStringList shown;

protected:
    // Returning false on each path lets the Show event go on to its window. Documents inside the
    // main window are no windows of their own to Qt and pass unnoted here; walk() finds those
    // itself.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::Show || !widget || !widget->isWindow() || widget == main_
            || qobject_cast<QMenu*>(widget) || widget->windowType() == Qt::ToolTip)
            return false;
        shown << QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->windowTitle();
        // Show arrives before a modal window's loop runs, so closing waits for a zero timer, which
        // fires in that loop or, for a window without one, in walk()'s processEvents(). With the
        // widget as context, the timer is dropped if the widget dies first.
        QTimer::singleShot(0, widget, [window = QPointer<QWidget>(widget)] {
            // The pointer is tested again after close() because closing may delete the window.
            if (window && !window->close() && window)
                window->hide(); // a window that refuses to close still ends its modal loop
        });
        return false;
    }

private:
    QWidget* main_;
};

class CommandWalkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        text::Clock::setFixed(QDateTime(QDate(2026, 11, 25), QTime(9, 0)));
        registerProgramWindows();
        registry::setStorageFile(dir.filePath(u"registry.ini"_s));
        startup::setProgramFolder(dir.path());
        ASSERT_NO_FATAL_FAILURE(test::makeDemoSet(dir.filePath(u"DEMO.ZQ"_s)));
        ASSERT_EQ(schema::createPosConfig(dir.filePath(u"POS_CONFIG.ZQ"_s), QString()), QString());
        // The reset and the emptied cache come before the session fields are filled; the other way
        // round the reset would undo them.
        session::resetSession();
        session::AisSetCache::instance().clear();
        session::current().dataPath = dir.path();
        session::current().aisFile = u"DEMO.ZQ"_s;
        session::current().aisName = u"演示帐套"_s;
        session::current().op.name = u"ADMIN"_s;
        session::current().op.rights = u"ALL=T"_s;
        session::current().posNo = u"01"_s;
        // Made last, since load() is to start the set that the session names, as the assertion
        // after it checks.
        main = new mainwindow::frmMain;
        main->load();
        ASSERT_EQ(main->accountSetView(), mainwindow::AccountSetView::Started);
    }
    void TearDown() override
    {
        // The pointer is null when SetUp stopped early, and deleting null does nothing. Widgets
        // waiting for deletion go next, while the connection is still there.
        delete main.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        session::resetAisConn();
        registry::setStorageFile(QString());
        startup::setProgramFolder(QString());
    }

    // Sends one command as its control sends it and tells what answered.
    struct Answer {
        // A window of its own is noted as class name and title, a document inside the main window
        // as its class name alone.
        QStringList windows;
        QStringList texts;
    };
    // The answer is put together from three sources: the windows the closer noted, the documents
    // added to the main window, and the texts the dialogs kept since they were cleared here.
    template <class Send>
    Answer walk(Send send)
    {
        // The list comes in order of creation, so new documents stand at its end: with 1 open
        // before and 2 after, only index 1 is taken as this command's.
        const int documents = int(main->documentArea()->subWindowList().size());
        dialogs.texts.clear();
        Answer answer;
        {
            WindowCloser closer(main);
            send();
            QCoreApplication::processEvents();
            answer.windows = closer.shown;
        }
        const QList<QMdiSubWindow*> now = main->documentArea()->subWindowList();
        for (qsizetype i = documents; i < now.size(); ++i) {
            answer.windows << QString::fromLatin1(now[i]->widget()->metaObject()->className());
            // The navigation screen stays open, because the test goes on clicking its buttons
            // through one pointer.
            if (!qobject_cast<mainwindow::FrmMainFace*>(now[i]->widget()))
                now[i]->close();
        }
        // Closed documents are deleted now; one left over would be counted among those open before
        // the next command.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Copied last, so that a box raised while a document closes is counted too.
        answer.texts = dialogs.texts;
        return answer;
    }

    // What a command word must do when sent.
    void expectServed(const QString& commandText, const Answer& answer)
    {
        const QString word = mainwindow::commandWord(commandText);
        SCOPED_TRACE(qPrintable(commandText));
        for (const QString& text : answer.texts)
            EXPECT_FALSE(text.contains(u"尚未提供"_s)) << qPrintable(text);
        const mainwindow::CommandRow* row = mainwindow::findCommand(word);
        // A failure here leaves this function only; the walk goes on with the next control.
        ASSERT_NE(row, nullptr) << "a control sends a word the dispatcher does not know";
        using A = mainwindow::CommandAction;
        switch (row->action) {
        case A::OpenWindow:
        case A::StartAccountSet:
            // Either a window or a box is enough: a window may refuse to open and say why.
            EXPECT_FALSE(answer.windows.isEmpty() && answer.texts.isEmpty()) << "neither a window nor its own refusal";
            break;
        case A::RestoreDatabase:
        case A::RunProcedure:
        case A::ExitProgram:
        case A::OperatorManual: EXPECT_FALSE(answer.texts.isEmpty()) << "the procedure asks or tells"; break;
        // Other actions need only be known to the table and not answer with the refusal text
        // looked for above.
        default: break;
        }
        walked << word;
    }

    // Members are destroyed in reverse order, so the folder outlives the rest, and the scope ends
    // before the dialogs it refers to.
    QTemporaryDir dir;
    CautiousDialogs dialogs;
    ui::ScopedDialogs scope{dialogs};
    QPointer<mainwindow::frmMain> main;
    QStringList walked;
};

// Controls go first and note their words in walked; the last loop then sends only the words still
// missing, leaving out the exit.
TEST_F(CommandWalkTest, EveryMenuItemToolButtonAndNavigationButtonIsServed)
{
    // Each item with the text it sends to the dispatcher.
    std::vector<std::pair<QAction*, QString>> items;
    for (int pad = 0; pad < 6; ++pad)
        for (QAction* item : main->menuPad(pad)->actions())
            if (!item->isSeparator() && !item->menu())
                items.emplace_back(item, item->data().toString());
    for (int pad = 1; pad < main->padCount(); ++pad) {
        const QList<QAction*> actions = main->functionPad(pad)->actions();
        // The index is the item's place among all actions, separators included: after one item and
        // one separator, the next has index 2.
        for (qsizetype index = 0; index < actions.size(); ++index)
            if (!actions[index]->isSeparator())
                items.emplace_back(actions[index],
                                   mainwindow::functionItemCommand(main->functionPad(pad)->title(), int(index),
                                                                   actions[index]->data().toString()));
    }
    for (QAction* item : main->toolBar()->actions())
        if (!item->isSeparator())
            items.emplace_back(item, item->data().toString());
    items.emplace_back(main->navigationCommand(), mainwindow::NavigationCommand);
    for (const auto& [item, sent] : items)
        expectServed(sent, walk([action = item] { action->trigger(); }));

    main->subGNs(mainwindow::NavigationCommand);
    mainwindow::FrmMainFace* nav = main->navigationScreen();
    ASSERT_NE(nav, nullptr);
    for (int section = 0; section < nav->sectionCount(); ++section) {
        nav->ShowSection(section);
        for (int cell = 0; cell < mainwindow::ButtonCellCount; ++cell) {
            mainwindow::NavLabel* icon = nav->buttonIcon(cell);
            if (!icon->isVisible())
                continue;
            QString sent;
            // Connected for this one click, as the lambda writes to a variable that ends with this
            // turn of the loop.
            auto capture =
                QObject::connect(nav, &mainwindow::FrmMainFace::commandSent, [&sent](const QString& c) { sent = c; });
            const Answer answer = walk([icon] { QTest::mouseClick(icon, Qt::LeftButton); });
            QObject::disconnect(capture);
            expectServed(sent, answer);
            // Stops the test, since the loops would otherwise go on using a screen that is gone.
            ASSERT_EQ(main->navigationScreen(), nav) << "the walk closed the navigation screen";
        }
        // The report links open the report window themselves.
        for (int slot = 0; slot < mainwindow::ReportLinkCount; ++slot) {
            mainwindow::NavLabel* link = nav->reportLink(slot);
            if (!link->isVisible() || link->text().trimmed().isEmpty())
                continue;
            const Answer answer = walk([link] { QTest::mouseClick(link, Qt::LeftButton); });
            SCOPED_TRACE(qPrintable(link->text()));
            for (const QString& text : answer.texts)
                EXPECT_FALSE(text.contains(u"尚未提供"_s)) << qPrintable(text);
            // Stricter than for a command word: a box alone does not do, a window must have
            // opened.
            EXPECT_FALSE(answer.windows.isEmpty());
        }
    }

    // The words of the dispatcher's table that no control of this state
    // sends arrive as text.
    for (const mainwindow::CommandRow& row : mainwindow::commandTable())
        for (const QString& word : row.words)
            if (!walked.contains(word) && row.action != mainwindow::CommandAction::ExitProgram)
                expectServed(word, walk([this, word] { main->subGNs(word); }));
}

} // namespace
} // namespace wy::app::testing
