/*
 * Checks that the registered main window is returned while it lives and null after its
 * destruction.
 */
#include "platform/ui/program_hooks.h"

#include <QMainWindow>
#include <gtest/gtest.h>

TEST(ProgramHooks, TheMainWindowHookEmptiesItselfWhenTheWindowGoes)
{
    {
        QMainWindow main;
        wy::ui::setMainWindow(&main);
        EXPECT_EQ(wy::ui::mainWindow(), &main);
    }
    EXPECT_EQ(wy::ui::mainWindow(), nullptr);
}
