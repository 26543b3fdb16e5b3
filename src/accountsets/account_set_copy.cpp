#include "accountsets/account_set_copy.h"

#include "accountsets/account_set_check.h"
#include "platform/db/database_copy.h"
#include "platform/text/clock.h"
#include "platform/ui/dialogs.h"
#include "services/text_helpers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace wy::accountsets {
namespace {

using services::CrLf;
const QString Cancel = QStringLiteral("CANCEL");
const QString Error = QStringLiteral("ERROR");

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString failWith(const QString& text, const QString& title)
{
    ui::msgBox(text, ui::MsgButtons::OK, ui::MsgIcon::Information, title);
    return Error;
}

bool askYes(const QString& text, const QString& title)
{
    return ui::msgBox(text, ui::MsgButtons::YesNo, ui::MsgIcon::Question, title) == ui::vbYes;
}

class Hourglass {
public:
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

enum class Step { Go, Cancel, Failed };

// The questions both routines ask before they write target: replace the file
// there, create its missing folder (one level).
Step prepareTarget(const QString& target, const QString& missingFolderQuestion, const QString& title)
{
    const QFileInfo info(target);
    if (info.isFile()
        && !askYes(QStringLiteral("文件“") + shown(target) + QStringLiteral("”已经存在，是否覆盖？"),
                   QStringLiteral("提示")))
        return Step::Cancel;
    const QString folder = info.absolutePath();
    if (QFileInfo(folder).isDir())
        return Step::Go;
    if (!askYes(missingFolderQuestion, QStringLiteral("询问")))
        return Step::Cancel;
    if (!QDir().mkdir(folder)) {
        failWith(QStringLiteral("建立文件夹失败！") + CrLf + QStringLiteral("无法建立文件夹“") + shown(folder)
                     + QStringLiteral("”。"),
                 title);
        return Step::Failed;
    }
    return Step::Go;
}

QString stepResult(Step step)
{
    return step == Step::Cancel ? Cancel : Error;
}

} // namespace

QString backupFileName(const QString& boxText)
{
    const QFileInfo info(boxText);
    const QString name = info.fileName();
    const int dot = name.lastIndexOf(u'.');
    const QString base = dot < 0 ? boxText : boxText.left(boxText.size() - (name.size() - dot));
    return base + QStringLiteral(".bk");
}

QString replacedFileCopyName(const QString& dbFile, const QDateTime& moment)
{
    const QFileInfo info(dbFile);
    const QString stem = info.dir().filePath(info.completeBaseName() + QStringLiteral("_恢复前_")
                                             + moment.toString(QStringLiteral("yyyyMMddHHmmss")));
    QString name = stem + QStringLiteral(".bk");
    for (int next = 2; QFileInfo::exists(name); ++next)
        name = stem + QStringLiteral("_%1.bk").arg(next);
    return name;
}

QString BackupAccessDb(const QString& dbFile, const QString& backupFile)
{
    const QString title = QStringLiteral("备份数据库");
    if (!QFileInfo(dbFile).isFile())
        return failWith(QStringLiteral("指定备份数据库文件不存在！"), title);
    const QString source = QFileInfo(dbFile).absoluteFilePath();
    if (QFileInfo(backupFile).isDir())
        return failWith(QStringLiteral("未指定目标备份数据库文件名，请指定一文件名。"), title);
    if (const Step step = prepareTarget(backupFile, QStringLiteral("备份数据库文件存放路径不存在，是否建立？"), title);
        step != Step::Go)
        return stepResult(step);

    Hourglass hourglass;
    if (const db::DbError error = db::backupDatabaseFile(source, backupFile); error.isError())
        return failWith(QStringLiteral("备份数据库失败！") + CrLf + error.description, title);
    return backupFile;
}

QString RestoreAccessDb(const QString& dbFile, const QString& backupFile, QString* keptCopy)
{
    const QString title = QStringLiteral("恢复数据库");
    const QString target = QFileInfo(dbFile).absoluteFilePath();
    if (QFileInfo(backupFile).isDir())
        return failWith(QStringLiteral("未指定目标备份数据库文件名，请指定一文件名。"), title);
    if (const QString same = QFileInfo(backupFile).canonicalFilePath();
        !same.isEmpty() && same == QFileInfo(target).canonicalFilePath())
        return failWith(QStringLiteral("恢复数据库失败！") + CrLf
                            + QStringLiteral("所选的备份文件就是帐套数据库文件本身，请选择一个备份文件。"),
                        title);
    if (const Step step = prepareTarget(target, QStringLiteral("目标数据库文件存放路径不存在，是否建立？"), title);
        step != Step::Go)
        return stepResult(step);

    Hourglass hourglass;
    const QString failed = QStringLiteral("恢复数据库失败！") + CrLf;
    // Only a sound account set may replace the account set.
    if (const AccountSetCheck check = checkAccountSetFile(backupFile);
        check.outcome != AccountSetCheck::Outcome::AccountSet)
        return failWith(failed + check.reason, title);
    if (const db::DbError error = db::checkDatabaseIntegrity(backupFile); error.isError())
        return failWith(failed + error.description, title);

    QString kept;
    if (QFileInfo::exists(target)) {
        kept = replacedFileCopyName(target, text::Clock::now());
        if (const db::DbError error = db::keepDatabaseFile(target, kept); error.isError())
            return failWith(failed + QStringLiteral("无法保留原帐套数据库：") + error.description, title);
    }
    if (const db::DbError error = db::restoreDatabaseFile(backupFile, target); error.isError()) {
        if (!kept.isEmpty())
            QFile::remove(kept);
        const QString reason = error.category == db::ErrorCategory::Locked
            ? QStringLiteral("帐套数据库正被其他工作站使用，请其他工作站退出系统后再恢复。")
            : error.description;
        return failWith(failed + reason, title);
    }
    if (keptCopy)
        *keptCopy = kept;
    return backupFile;
}

} // namespace wy::accountsets
