/*
 * Takes one window name through its life in the registry: unknown, registered, shown, refused by
 * its own load, and unregistered again. The window type reports its load result through slot 1 of
 * the shared UI globals, and one static flag steers whether the load refuses, so the globals are
 * reset before the first opening.
 */
#include "startup/named_windows.h"

#include "platform/ui/globals.h"
#include <QWidget>
#include <gtest/gtest.h>

namespace wy::startup {
namespace {

// A modeless window whose load may refuse, as the main window's would.
class ProbeWindow : public QWidget, public ui::LoadableWindow {
public:
    static inline bool refuse = false;
    void load() override
    {
        if (refuse)
            ui::globals().AisInfoPara[1] = QStringLiteral("ERROR");
    }
    QString resultSlot() const override { return ui::globals().AisInfoPara.value(1); }
};

TEST(NamedWindows, OpensRegisteredWindowsByName)
{
    ui::resetGlobals();
    const QString name = QStringLiteral("probeWindow");
    EXPECT_EQ(openNamedWindow(name, ui::ShowAs::Modeless).outcome, NamedOpening::NotRegistered);

    registerNamedWindow<ProbeWindow>(name);
    EXPECT_TRUE(isNamedWindowRegistered(name));
    ProbeWindow::refuse = false;
    const NamedWindowResult shown = openNamedWindow(name, ui::ShowAs::Modeless);
    EXPECT_EQ(shown.outcome, NamedOpening::Shown);
    ASSERT_TRUE(shown.window);
    EXPECT_TRUE(shown.window->isVisible());
    // The shown window outlives the opening call, so it is deleted here before the same name is
    // opened again.
    delete shown.window.data();

    ProbeWindow::refuse = true;
    const NamedWindowResult released = openNamedWindow(name, ui::ShowAs::Modeless);
    EXPECT_EQ(released.outcome, NamedOpening::Released);
    EXPECT_FALSE(released.window);

    unregisterNamedWindow(name);
    EXPECT_FALSE(isNamedWindowRegistered(name));
}

} // namespace
} // namespace wy::startup
