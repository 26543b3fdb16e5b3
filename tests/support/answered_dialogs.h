#pragma once
// A window test's fixture over a core's (Fixture): every box the windows show
// answered through the dialogs seam from the answers given in advance, what
// was shown read back, and no answer left unused at the end.
#include "platform/ui/scripted_dialogs.h"

#include <gtest/gtest.h>

namespace wy::test {

template <class Fixture>
class AnsweredDialogs : public Fixture {
protected:
    using Fixture::Fixture;

    void TearDown() override
    {
        EXPECT_EQ(dialogs.unusedAnswers(), 0);
        Fixture::TearDown();
    }

    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogs answering{dialogs};
};

} // namespace wy::test
