#pragma once
// The main window over the demo set, loaded as start-up loads it: a
// POS_CONFIG beside the set in the program folder, the administrator at
// workstation 01. Null when the account set does not start.
#include "mainwindow/frm_main.h"
#include "schema/pos_config.h"
#include "session/session.h"
#include "startup/program_folder.h"

#include <QTemporaryDir>
#include <memory>

namespace wy::reports::testing {

using namespace Qt::StringLiterals;

inline std::unique_ptr<mainwindow::frmMain> openDemoMainWindow(const QTemporaryDir& dir)
{
    if (!schema::createPosConfig(dir.filePath(u"POS_CONFIG.ZQ"_s), QString()).isEmpty())
        return nullptr;
    startup::setProgramFolder(dir.path());
    session::current().op.name = u"ADMIN"_s;
    session::current().posNo = u"01"_s;
    session::current().aisName = u"演示帐套"_s;
    auto main = std::make_unique<mainwindow::frmMain>();
    main->load();
    if (main->accountSetView() != mainwindow::AccountSetView::Started)
        return nullptr;
    return main;
}

} // namespace wy::reports::testing
