/*
 * Turns the ways a backup can end into leave to go on or not: written goes on without a word,
 * cancelled stops with a notice, and whatever else happened is put to the person as a question.
 * The caller may run its command only if a value comes back.
 */
#include "accountsets/windows/backup_step.h"

#include "platform/ui/dialogs.h"
#include "platform/ui/wait_apart.h"
#include "services/text_helpers.h"
#include "session/session.h"
#include "startup/program_folder.h"

using namespace Qt::StringLiterals;

namespace wy::accountsets {

std::optional<GenerationOutcome> backUpBefore(BackupReason reason, const QString& command,
                                              const QString& connectionString, QWidget* parent)
{
    const session::Session& s = session::current();
    GenerationRequest request;
    request.connectionString = connectionString;
    request.reason = reason;
    request.workstation = workstationName(s.posNo);
    request.operatorName = s.op.name;
    request.programFolder = startup::programFolder();
    GenerationOutcome outcome;
    const QString title = reasonText(reason) + u"备份"_s;
    // request and outcome are captured by reference, so the wait must not return before the work
    // has ended; outcome is read right after it.
    ui::waitApart(
        title, u"正在备份帐套数据库，然后%1，请稍等......"_s.arg(command),
        [&](const ui::StopAsked& stop) {
            request.stop = stop;
            outcome = writeGeneration(request);
        },
        parent);
    if (outcome.end == GenerationOutcome::End::Written)
        return outcome;
    if (outcome.end == GenerationOutcome::End::Cancelled) {
        ui::msgBox(u"%1前的备份已取消，没有%1。"_s.arg(command), ui::MsgButtons::OK, ui::MsgIcon::Information, title);
        return std::nullopt;
    }
    const QString asked = u"%1前的备份没有完成："_s.arg(command) + services::CrLf + outcome.text + services::CrLf
        + services::CrLf + u"是否仍然%1？"_s.arg(command);
    if (ui::msgBox(asked, ui::MsgButtons::YesNo, ui::MsgIcon::Exclamation, title) != ui::vbYes)
        return std::nullopt;
    // This outcome is not Written: a caller that needs the backup itself must look at end.
    return outcome;
}

} // namespace wy::accountsets
