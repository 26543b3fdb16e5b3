/*
 * Returns the session, program look, backup choice and clock to their starting state around tests,
 * through a listener appended once Google Test has read its arguments.
 */
#include "test_state_reset.h"

#include "platform/text/clock.h"
#include "platform/text/local_time_zone.h"
#include "services/backup_after_login.h"
#include "services/program_info.h"
#include "session/session.h"

namespace wy::test {

void StateReset::reset()
{
    wy::session::resetSession();
    wy::services::resetProgramLook();
    wy::services::setBackupAfterLogin(wy::services::BackupAfterLogin::None);
    wy::text::Clock::reset();
}

// Google Test owns the appended listener and deletes it.
void setUpTestProgram(int& argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new StateReset);
}

} // namespace wy::test
