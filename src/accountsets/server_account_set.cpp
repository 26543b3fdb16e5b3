/*
 * Makes a new account set on a server in two steps: it is built as a file in a temporary folder,
 * then carried over by copyAccountSet, whose result is returned unchanged.
 */
#include "accountsets/server_account_set.h"

#include "accountsets/fee_calculation.h"
#include "schema/account_set_template.h"
#include "schema/demo_account_set.h"

#include <QDir>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace wy::accountsets {

SetCopyResult createServerAccountSet(const QString& serverConnection, NewSetKind kind,
                                     const SetCopyProgressFn& progress)
{
    SetCopyResult result;
    // Must outlive the copy below: its destructor removes the folder and the built file, whichever
    // return is taken.
    const QTemporaryDir folder;
    const QString built =
        QDir(folder.path())
            .filePath(kind == NewSetKind::Demo ? QString::fromUtf16(schema::kDemoAccountSetFile) : u"ACCOUNT.ZQ"_s);
    // The folder is tested first, so nothing is built when it could not be made.
    const QString failure = !folder.isValid() ? folder.errorString()
        : kind == NewSetKind::Demo            ? schema::createDemoAccountSet(built, &calculateFeesOnFile)
                                              : schema::createAccountSetTemplate(built);
    if (!failure.isEmpty()) {
        result.failure = {u"建立帐套失败："_s + failure, u"could not make the account set: "_s + failure};
        return result;
    }
    return copyAccountSet(SetPlace::file(built), SetPlace::server(serverConnection), progress);
}

} // namespace wy::accountsets
