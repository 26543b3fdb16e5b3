/*
 * Checks that windows and procedures can be registered under a name and then opened or run by it,
 * and that unknown names give false. Each opening constructs a new LaterWindow, whose load turns
 * "fail" in slot 1 into ERROR to refuse. Registrations outlast a test, so TearDown removes them.
 */
#include "platform/ui/window_registry.h"
#include <QApplication>
#include <QMap>
#include <QWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace wy::ui;

namespace {

// The argument array of the windows below, as a later window has its own.
QMap<int, QString> registryArgs;

// A window that a later part builds: its load reads JFPara(1).
class LaterWindow : public QWidget, public LoadableWindow {
public:
    // Counts constructions, so a window whose load then fails is counted too.
    LaterWindow() { ++created; }
    void load() override
    {
        if (registryArgs.value(1) == QLatin1String("fail"))
            registryArgs[1] = u"ERROR"_s;
    }
    QString resultSlot() const override { return registryArgs.value(1); }
    static inline int created = 0;
};

class WindowRegistry : public ::testing::Test {
protected:
    void SetUp() override { registryArgs = {}; }
    void TearDown() override
    {
        unregisterWindow(u"FrmJF"_s);
        unregisterProcedure(u"CalcAllFees"_s);
        // Windows already scheduled for deletion go first; the loop then deletes those still open.
        // It walks a list returned by value, which deleting a window does not change.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<LaterWindow*>(w))
                delete w;
        registryArgs = {};
    }
};

TEST_F(WindowRegistry, OpensANewInstanceOfARegisteredWindowEachTime)
{
    EXPECT_FALSE(isWindowRegistered(u"FrmJF"_s));
    EXPECT_FALSE(openWindowByName(u"FrmJF"_s, ShowAs::Modeless));

    registerWindowClass<LaterWindow>(u"FrmJF"_s);
    ASSERT_TRUE(isWindowRegistered(u"FrmJF"_s));
    // The counter is static and keeps its value between tests.
    LaterWindow::created = 0;
    EXPECT_TRUE(openWindowByName(u"FrmJF"_s, ShowAs::Modeless));
    EXPECT_TRUE(openWindowByName(u"FrmJF"_s, ShowAs::Modeless));
    EXPECT_EQ(LaterWindow::created, 2);

    registryArgs[1] = u"fail"_s;
    EXPECT_FALSE(openWindowByName(u"FrmJF"_s, ShowAs::Modeless)) << "released unshown";
    // The refused window was constructed before its load could fail, hence 3.
    EXPECT_EQ(LaterWindow::created, 3);
}

TEST_F(WindowRegistry, RunsRegisteredProcedures)
{
    int runs = 0;
    EXPECT_FALSE(runProcedure(u"CalcAllFees"_s));
    // The procedure refers to a local variable, so it may run only within this test.
    registerProcedure(u"CalcAllFees"_s, [&runs] { ++runs; });
    EXPECT_TRUE(isProcedureRegistered(u"CalcAllFees"_s));
    EXPECT_TRUE(runProcedure(u"CalcAllFees"_s));
    EXPECT_EQ(runs, 1);
}

} // namespace
