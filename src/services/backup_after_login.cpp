/*
 * Holds the login backup mode in one process-wide variable, None until the setter is called.
 */
#include "services/backup_after_login.h"

namespace wy::services {
namespace {

BackupAfterLogin afterLogin = BackupAfterLogin::None;

} // namespace

BackupAfterLogin backupAfterLogin()
{
    return afterLogin;
}

void setBackupAfterLogin(BackupAfterLogin backup)
{
    afterLogin = backup;
}

} // namespace wy::services
