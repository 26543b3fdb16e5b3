#include "accountsets/set_copy_command.h"

#include "accountsets/set_copy.h"
#include "platform/db/server_databases.h"

#include <QDebug>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

void print(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

// One line, written over on a terminal; elsewhere (a log) one per table and
// stage, written once the stage is over, so that it counts what it did.
class ProgressLine {
public:
    explicit ProgressLine(bool chinese) : chinese_(chinese), terminal_(isatty(fileno(stdout)) == 1) {}

    bool show(const SetCopyProgress& step)
    {
        const bool copying = step.stage == SetCopyProgress::Stage::Copying;
        const QString count = u"%1/%2"_s.arg(step.tableNumber).arg(step.tableCount);
        const QString line = chinese_ ? (copying ? u"复制 %1 %2：%3 行"_s : u"核对 %1 %2：%3 行"_s)
                                            .arg(count, step.table, QString::number(step.rows))
                                      : (copying ? u"copying %1 %2: %3 rows"_s : u"checking %1 %2: %3 rows"_s)
                                            .arg(count, step.table, QString::number(step.rows));
        if (terminal_) {
            print(u"\r"_s + line.leftJustified(width_));
            width_ = std::max(width_, int(line.size()));
        } else if (!pending_.isEmpty() && (step.table != lastTable_ || step.stage != lastStage_)) {
            print(pending_ + u'\n');
        }
        pending_ = line;
        lastTable_ = step.table;
        lastStage_ = step.stage;
        return true;
    }

    void end()
    {
        if (terminal_ && width_ > 0)
            print(u"\n"_s);
        else if (!terminal_ && !pending_.isEmpty())
            print(pending_ + u'\n');
    }

private:
    bool chinese_;
    bool terminal_;
    int width_ = 0;
    QString pending_; // the latest line, not yet written to a log
    QString lastTable_;
    SetCopyProgress::Stage lastStage_ = SetCopyProgress::Stage::Copying;
};

QString checkedReport(const SetCopyResult& result, bool chinese)
{
    std::int64_t rows = 0;
    QString lines;
    for (const TableTally& tally : result.tallies) {
        rows += tally.rows;
        lines += u"%1  %2  %3\n"_s.arg(tally.rows, 10).arg(tally.checksumText(), tally.table);
    }
    const QString tables = QString::number(result.tallies.size());
    if (chinese)
        return u"已复制到“%1”并核对：%2 个表共 %3 行，每个表的行数和校验值都与源帐套相同。\n"_s.arg(
                   result.target, tables, QString::number(rows))
            + lines;
    return u"Copied to %1 and checked: %2 tables, %3 rows; every table's row count and checksum equal the "
           "source's.\n"_s.arg(result.target, tables, QString::number(rows))
        + lines;
}

} // namespace

int runSetCopyCommand(const QString& source, const QString& target, startup::UsageLanguage language)
{
    const bool chinese = language == startup::UsageLanguage::Chinese;
    const SetPlace from = SetPlace::read(source);
    const SetPlace to = SetPlace::read(target);
    for (const SetPlace& place : {from, to})
        if (place.kind == SetPlace::Kind::Server && db::carriesPassword(place.text)) {
            qCritical().noquote() << u"wuye: "_s
                    + (chinese ? u"命令行上的密码其他用户也能看到，不予接受：请用 PGPASSWORD、~/.pgpass 或服务文件。"_s
                               : u"a password on the command line is shown to every user of the machine and is "
                                 "refused: use PGPASSWORD, ~/.pgpass or a service file."_s);
            return 2;
        }
    ProgressLine progress(chinese);
    const SetCopyResult result =
        copyAccountSet(from, to, [&progress](const SetCopyProgress& step) { return progress.show(step); });
    progress.end();
    if (!result.copied()) {
        qCritical().noquote() << u"wuye: "_s
                + (chinese ? u"复制帐套失败："_s + result.failure.chinese
                           : u"the copy failed: "_s + result.failure.english);
        return 1;
    }
    print(checkedReport(result, chinese));
    return 0;
}

} // namespace wy::accountsets
