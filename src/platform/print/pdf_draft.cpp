#include "platform/print/pdf_draft.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace wy::print {

namespace {

namespace fs = std::filesystem;

fs::path pathOf(const QString& file)
{
    return fs::path(QFile::encodeName(file).toStdString());
}
QString fileOf(const fs::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

// The open file is still the one at path: nobody removed or replaced it
// between its opening and its lock.
bool stillAt(int fd, const QByteArray& path)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev
        && opened.st_ino == named.st_ino;
}

// Locks the open file for as long as it stays open; false while another job holds it.
bool tryLock(int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

// Every ".name.pdf.XXXXXX" beside the target whose job is gone (its lock free).
void removeStaleDrafts(const QFileInfo& target)
{
    const QDir folder = target.absoluteDir();
    const QRegularExpression draftName(u"^"_s + QRegularExpression::escape(u"."_s + target.fileName() + u"."_s)
                                       + u"[A-Za-z0-9]{6}$"_s);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        if (!draftName.match(name).hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        if (tryLock(fd) && stillAt(fd, path))
            ::unlink(path.constData());
        ::close(fd);
    }
}

// Only a regular file is replaced, or a name nothing holds yet: a device, a
// FIFO, a socket or a folder would become a file and no longer be what it was.
PrintError unlikeAFile(const QString& written, const QString& chosen)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(written).constData(), &status) != 0 || S_ISREG(status.st_mode))
        return {};
    if (S_ISLNK(status.st_mode))
        return PrintError::failed(u"“%1”是一串首尾相连的链接，不能打印到它。请另选一个文件名。"_s.arg(chosen));
    return PrintError::failed(u"“%1”不是普通文件，不能打印到它。请另选一个文件名。"_s.arg(chosen));
}

bool readOnly(const QFileInfo& file)
{
    // The mode too: the administrator may write any file, yet a 0444 file says "keep me".
    constexpr QFileDevice::Permissions anyWrite =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return file.exists() && (!file.isWritable() || !(file.permissions() & anyWrite));
}

} // namespace

QString writtenFile(const QString& target)
{
    fs::path path = pathOf(QFileInfo(target).absoluteFilePath());
    std::error_code error;
    for (int links = 0; links < 40 && fs::is_symlink(path, error); ++links) {
        const fs::path next = fs::read_symlink(path, error);
        if (error)
            break;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return fileOf(path.lexically_normal());
}

PdfDraft::PdfDraft(const QString& target) : chosen_(QFileInfo(target).absoluteFilePath()), target_(writtenFile(target))
{
}

PdfDraft::~PdfDraft()
{
    if (!draft_.isEmpty())
        QFile::remove(draft_);
    unlock();
}

void PdfDraft::unlock()
{
    if (lock_ >= 0)
        ::close(lock_);
    lock_ = -1;
}

PrintError PdfDraft::reserve()
{
    if (PrintError refused = unlikeAFile(target_, chosen_))
        return refused;
    const QFileInfo target(target_);
    if (readOnly(target))
        return PrintError::failed(u"文件“%1”是只读的，不能覆盖。请另选一个文件，或先去掉它的只读属性。"_s.arg(target_));
    removeStaleDrafts(target);
    // A print that starts beside this one may find the new draft before it is
    // locked and remove it: then another is made.
    for (int attempt = 0; attempt < 8; ++attempt) {
        QTemporaryFile draft(target.absoluteDir().filePath(u"."_s + target.fileName() + u".XXXXXX"_s));
        draft.setAutoRemove(false);
        if (!draft.open())
            break;
        const QByteArray path = QFile::encodeName(draft.fileName());
        lock_ = ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (lock_ >= 0 && tryLock(lock_) && stillAt(lock_, path)) {
            draft_ = draft.fileName();
            return {};
        }
        unlock();
    }
    return PrintError::failed(u"无法写入文件“%1”。"_s.arg(target_));
}

PrintError PdfDraft::replaceTarget()
{
    // The file keeps what it allowed before; a new one what any new file gets.
    const QFileDevice::Permissions permissions = QFileInfo::exists(target_)
        ? QFile::permissions(target_)
        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile::setPermissions(draft_, permissions);
    // Something else may have taken the name while the pages were drawn.
    if (PrintError refused = unlikeAFile(target_, chosen_))
        return refused;
    std::error_code error;
    fs::rename(pathOf(draft_), pathOf(target_), error);
    if (error)
        return PrintError::failed(
            u"无法写入文件“%1”：%2"_s.arg(target_, QString::fromLocal8Bit(error.message().c_str())));
    draft_.clear();
    unlock();
    return {};
}

} // namespace wy::print
