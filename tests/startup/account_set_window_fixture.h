#pragma once
// The account set of start-up's window tests (account_set_fixture.h), every
// box answered through the dialogs seam.
#include "account_set_fixture.h"
#include "support/answered_dialogs.h"

namespace wy::startup::testing {

// A window that opens the account set: fresh process-wide values, the set in
// DataPath and AisFile, and every message box answered through the seam.
class AccountSetWindowTest : public wy::test::AnsweredDialogs<AccountSetFile> {
protected:
    void SetUp() override
    {
        AnsweredDialogs::SetUp();
        wy::session::current().dataPath = folder.path();
        wy::session::current().aisFile = u"wy.ZQ"_s;
    }
    ui::MessageBoxRequest lastMessage() const { return dialogs.messages().back(); }
};

} // namespace wy::startup::testing
