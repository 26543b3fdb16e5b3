#pragma once
// A generation of the set (accountsets/backup_generation.h) written as the
// first step of a command that changes the set (the period-end closing, the
// upgrade of its version, a restore), under a wait with 取消 (wait_apart.h)
// before the command's own: 取消 stops the command too; a backup that could
// not be made is told, and the person chooses whether the command goes on.
#include "accountsets/backup_generation.h"

#include <QString>

#include <optional>

class QWidget;

namespace wy::accountsets {

// command: the command's word ("结帐", "升级", "恢复"), which reason's text
// names as "<command>前". The outcome once the command may go on (written, or
// not and the person chose to go on); none once it may not, told why.
std::optional<GenerationOutcome> backUpBefore(BackupReason reason, const QString& command,
                                              const QString& connectionString, QWidget* parent = nullptr);

} // namespace wy::accountsets
