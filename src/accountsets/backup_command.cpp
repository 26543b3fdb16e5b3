/*
 * Runs one backup without a window: fills a GenerationRequest from the arguments and the
 * environment, has writeGeneration do the work and turns its outcome into an exit status. Waiting
 * messages are printed as well, so the path of the backup is the last thing printed.
 */
#include "accountsets/backup_command.h"

#include "accountsets/backup_generation.h"
#include "accountsets/set_copy.h"
#include "accountsets/set_copy_command.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace wy::accountsets {

int runBackupCommand(const QString& set, const QString& folder, startup::UsageLanguage language)
{
    const bool chinese = language == startup::UsageLanguage::Chinese;
    const QString connectionString = SetPlace::read(set).connectionString();
    if (refusePasswordOnCommandLine(connectionString, chinese))
        return 2;
    GenerationRequest request;
    request.connectionString = connectionString;
    request.reason = BackupReason::CommandLine;
    request.workstation = workstationName({});
    // LOGNAME is used only where USER is not set at all.
    request.operatorName = qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME"));
    request.folder = QFileInfo(folder).absoluteFilePath();
    request.othersWriting = [chinese](const BackupRecord& writing) {
        printOut((chinese ? u"等待另一工作站的备份结束：%1\n"_s : u"waiting for another workstation's backup: %1\n"_s)
                     .arg(writing.workstation));
    };
    const GenerationOutcome outcome = writeGeneration(request);
    if (outcome.end != GenerationOutcome::End::Written) {
        // Line breaks inside the reason become spaces, which keeps it on one line of the log.
        qCritical().noquote() << u"wuye: "_s + (chinese ? u"备份失败："_s : u"the backup failed: "_s)
                + outcome.text.trimmed().replace(u"\r\n"_s, u" "_s);
        return 1;
    }
    // A note does not make the backup a failure: it is logged as a warning and the status stays 0.
    if (!outcome.record.note.isEmpty())
        qWarning().noquote() << u"wuye: "_s + outcome.record.note;
    printOut(QDir::toNativeSeparators(outcome.file) + u'\n');
    return 0;
}

} // namespace wy::accountsets
