#include "platform/ui/arg_array.h"
#include "platform/ui/window_registry.h"
#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

using namespace wy::ui;

namespace {

// The argument array of the windows below, as a later window has its own.
ArgArray registryArgs;

// A window that a later part builds: its load reads JFPara(1).
class LaterWindow : public QWidget, public LoadableWindow {
public:
    LaterWindow() { ++created; }
    void load() override
    {
        if (registryArgs.value(1) == QLatin1String("fail"))
            registryArgs[1] = QStringLiteral("ERROR");
    }
    QString resultSlot() const override { return registryArgs.value(1); }
    static inline int created = 0;
};

class WindowRegistry : public ::testing::Test {
protected:
    void SetUp() override { registryArgs = {}; }
    void TearDown() override
    {
        unregisterWindow(QStringLiteral("FrmJF"));
        unregisterProcedure(QStringLiteral("CalcAllFees"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<LaterWindow*>(w))
                delete w;
        registryArgs = {};
    }
};

TEST_F(WindowRegistry, OpensANewInstanceOfARegisteredWindowEachTime)
{
    EXPECT_FALSE(isWindowRegistered(QStringLiteral("FrmJF")));
    EXPECT_FALSE(openWindowByName(QStringLiteral("FrmJF"), ShowAs::Modeless));

    registerWindowClass<LaterWindow>(QStringLiteral("FrmJF"));
    ASSERT_TRUE(isWindowRegistered(QStringLiteral("FrmJF")));
    LaterWindow::created = 0;
    EXPECT_TRUE(openWindowByName(QStringLiteral("FrmJF"), ShowAs::Modeless));
    EXPECT_TRUE(openWindowByName(QStringLiteral("FrmJF"), ShowAs::Modeless));
    EXPECT_EQ(LaterWindow::created, 2);

    registryArgs[1] = QStringLiteral("fail");
    EXPECT_FALSE(openWindowByName(QStringLiteral("FrmJF"), ShowAs::Modeless)) << "released unshown";
    EXPECT_EQ(LaterWindow::created, 3);
}

TEST_F(WindowRegistry, RunsRegisteredProcedures)
{
    int runs = 0;
    EXPECT_FALSE(runProcedure(QStringLiteral("CalcAllFees")));
    registerProcedure(QStringLiteral("CalcAllFees"), [&runs] { ++runs; });
    EXPECT_TRUE(isProcedureRegistered(QStringLiteral("CalcAllFees")));
    EXPECT_TRUE(runProcedure(QStringLiteral("CalcAllFees")));
    EXPECT_EQ(runs, 1);
}

} // namespace
