#pragma once
// A main window over a real account-set file in a temporary program folder:
// the template's tables, one settings row, report definitions as each test
// asks, a POS_CONFIG without look settings, the registry in a file of its
// own, and every message box answered through the seam.
#include "fake_windows.h"
#include "mainwindow/frm_main.h"
#include "platform/db/sql.h"
#include "platform/ui/scripted_dialogs.h"
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace wy::mainwindow::testing {

using namespace Qt::StringLiterals;

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the account set (and POS_CONFIG) into the program folder, with
    // further rows in SQLite's own SQL.
    void createAccountSet(bool started = true, const QStringList& statements = {},
                          const QString& chargingMode = u"异步开单收费"_s);
    // Runs a statement on the account-set file outside the program.
    void execute(const wy::db::Sql& sql);
    // A new main window, loaded as start-up loads it.
    frmMain* openMainWindow();
    QString path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
    wy::ui::ScriptedDialogs dialogs_;
    wy::ui::ScopedDialogs scope_{dialogs_};
    FakeWindows windows_;
    frmMain* main_ = nullptr;
};

} // namespace wy::mainwindow::testing
