#pragma once
// The listener every test program appends: it puts the program's
// process-wide state as start-up leaves it, before the first test and after
// every test, so that no fixture has to.
#include <gtest/gtest.h>

namespace wy::test {

class StateReset : public ::testing::EmptyTestEventListener {
public:
    void OnTestProgramStart(const ::testing::UnitTest&) override { reset(); }
    void OnTestEnd(const ::testing::TestInfo&) override { reset(); }

private:
    // The session (its connection closed, the argument arrays empty), the
    // program's titles and look, no backup after a login, and the clock (the
    // windows' own state is the window tests' main's).
    static void reset();
};

// What both mains do before and after they make their application: the
// local time zone pinned, Google Test set up with the listener.
void setUpTestProgram(int& argc, char** argv);

} // namespace wy::test
