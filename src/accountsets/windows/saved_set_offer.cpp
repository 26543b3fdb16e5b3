/*
 * Saves a newly made set as the one this workstation opens, on a server or in a file, then asks
 * whether to open it now.
 */
#include "accountsets/windows/saved_set_offer.h"

#include "accountsets/connection_settings.h"
#include "accountsets/windows/db_connection_page.h"
#include "platform/registry/secret_store.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/program_hooks.h"
#include "services/text_helpers.h"
#include "startup/program_folder.h"

using namespace Qt::StringLiterals;

namespace wy::accountsets {

SavedSet offerToOpenSaved(const QString& warning, const QString& loginHint)
{
    using services::CrLf;
    // The question's wording depends on whether a main window exists already.
    QString text = openSavedSetQuestion(ui::mainWindow() != nullptr);
    if (!loginHint.isEmpty())
        text += CrLf + loginHint;
    if (!warning.isEmpty())
        text += CrLf + CrLf + warning;
    // A warning also changes the icon, from a question to an exclamation.
    const ui::MsgIcon icon = warning.isEmpty() ? ui::MsgIcon::Question : ui::MsgIcon::Exclamation;
    return ui::msgBox(text, ui::MsgButtons::YesNo, icon, u"保存连接"_s) == ui::vbYes ? SavedSet::OpenNow
                                                                                     : SavedSet::Saved;
}

SavedSet saveAsWorkstationSet(const MadeSet& set, const QString& loginHint)
{
    // An empty file name marks a set on a server; tellServerSaved() then turns the outcome of the
    // save into the answer.
    if (set.fileName.isEmpty())
        return tellServerSaved(saveServerSettings(startup::posConfigPath(), set.server, set.password,
                                                  set.rememberPassword, registry::secretStore()),
                               loginHint);
    // A failure is told here, so the caller gets NotSaved with the person already informed.
    if (const QString failure = saveConnection(startup::posConfigPath(), QString(), set.fileName); !failure.isEmpty()) {
        ui::criticalMessage(failure);
        return SavedSet::NotSaved;
    }
    return offerToOpenSaved({}, loginHint);
}

} // namespace wy::accountsets
