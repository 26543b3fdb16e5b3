#include "accountsets/account_set_copy.h"

#include "accountsets/backup_seal.h"
#include "accountsets/backup_steps.h"
#include "accountsets/set_restore.h"
#include "platform/db/database_store.h"
#include "platform/ui/dialogs.h"
#include "services/text_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

using services::CrLf;
using namespace backup;

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

bool askYes(const QString& text, const QString& title)
{
    return ui::msgBox(text, ui::MsgButtons::YesNo, ui::MsgIcon::Question, title) == ui::vbYes;
}

} // namespace

QString backup::failWith(const QString& text, const QString& title)
{
    ui::msgBox(text, ui::MsgButtons::OK, ui::iconOf(ui::MsgKind::Failure), title);
    return Error;
}

backup::Step backup::prepareTarget(const QString& target, const QString& missingFolderQuestion, const QString& title)
{
    const QFileInfo info(target);
    if (info.isFile() && !askYes(u"文件“"_s + shown(target) + u"”已经存在，是否覆盖？"_s, u"提示"_s))
        return Step::Cancel;
    const QString folder = info.absolutePath();
    if (QFileInfo(folder).isDir())
        return Step::Go;
    if (!askYes(missingFolderQuestion, u"询问"_s))
        return Step::Cancel;
    if (!QDir().mkdir(folder)) {
        failWith(u"建立文件夹失败！"_s + CrLf + u"无法建立文件夹“"_s + shown(folder) + u"”。"_s, title);
        return Step::Failed;
    }
    return Step::Go;
}

QString backup::stepResult(Step step)
{
    return step == Step::Cancel ? Cancel : Error;
}

QString backup::backUpTo(const QString& backupFile, const std::function<db::DbError(const QString& into)>& copy)
{
    const QString title = u"备份数据库"_s;
    if (QFileInfo(backupFile).isDir())
        return failWith(u"未指定目标备份数据库文件名，请指定一文件名。"_s, title);
    if (const Step step = prepareTarget(backupFile, u"备份数据库文件存放路径不存在，是否建立？"_s, title);
        step != Step::Go)
        return stepResult(step);
    Hourglass hourglass;
    // Written and sealed beside its place, and only then put there: a backup
    // broken off leaves an earlier one as it was.
    const QString writing = backupFile + u".writing"_s;
    QFile::remove(writing); // what a backup killed midway left
    QString failure;
    if (const db::DbError error = copy(writing); error.isError())
        failure = error.description;
    if (failure.isEmpty())
        failure = sealBackup(writing);
    if (failure.isEmpty()) {
        std::error_code moved;
        std::filesystem::rename(QFile::encodeName(writing).toStdString(), QFile::encodeName(backupFile).toStdString(),
                                moved);
        if (moved)
            failure = shown(backupFile) + u"："_s + QString::fromLocal8Bit(moved.message());
    }
    if (!failure.isEmpty()) {
        QFile::remove(writing);
        return failWith(u"备份数据库失败！"_s + CrLf + failure, title);
    }
    return backupFile;
}

QString backupFileName(const QString& boxText)
{
    const QFileInfo info(boxText);
    const QString name = info.fileName();
    const int dot = name.lastIndexOf(u'.');
    const QString base = dot < 0 ? boxText : boxText.left(boxText.size() - (name.size() - dot));
    return base + u".bk"_s;
}

QString BackupAccessDb(const QString& dbFile, const QString& backupFile)
{
    const QString title = u"备份数据库"_s;
    if (!QFileInfo(dbFile).isFile())
        return failWith(u"指定备份数据库文件不存在！"_s, title);
    const QString source = QFileInfo(dbFile).absoluteFilePath();
    const std::unique_ptr<db::DatabaseStore> store = db::databaseStoreAt(source);
    return backUpTo(backupFile, [&](const QString& into) { return store->copyTo(into); });
}

QString RestoreAccessDb(const QString& dbFile, const QString& backupFile, RestoreNotes* notes)
{
    const QString title = u"恢复数据库"_s;
    const QString target = QFileInfo(dbFile).absoluteFilePath();
    if (QFileInfo(backupFile).isDir())
        return failWith(u"未指定目标备份数据库文件名，请指定一文件名。"_s, title);
    if (const QString same = QFileInfo(backupFile).canonicalFilePath();
        !same.isEmpty() && same == QFileInfo(target).canonicalFilePath())
        return failWith(u"恢复数据库失败！"_s + CrLf + u"所选的备份文件就是帐套数据库文件本身，请选择一个备份文件。"_s,
                        title);
    if (const Step step = prepareTarget(target, u"目标数据库文件存放路径不存在，是否建立？"_s, title); step != Step::Go)
        return stepResult(step);
    return restoreSetFrom(SetPlace::file(target), backupFile, notes);
}

} // namespace wy::accountsets
