/*
 * Shows a failed seek in a message box and hands back only whether the row was found, and prepares
 * the questions asked before a seek.
 */
#include "widgets/record_seek.h"

#include "platform/ui/dialogs.h"

#include <QPointF>

using namespace Qt::StringLiterals;

namespace wy::widgets {

bool toldSeek(const lists::SeekOutcome& outcome)
{
    if (outcome.error.isError())
        ui::msgBox(u"程序读取数据失败！\r\n"_s + outcome.error.description, ui::MsgButtons::OK, ui::MsgIcon::Critical);
    // The result alone does not tell a failed read from a missing row; the box does.
    return outcome.found;
}

bool seekRecord(db::Recordset& rows, const QString& value, const QString& column, const QStringList& seekable)
{
    return toldSeek(lists::seekRecord(rows, value, column, seekable));
}

QString questionPrompt(const QString& line, const QString& note)
{
    return u"\r\n"_s + line + u"\r\n\n"_s + note;
}

QString askInListWindow(const QString& prompt, const QString& title, const QString& defaultText)
{
    return ui::inputBox(prompt, title, defaultText, QPointF(1.0 / 3, 1.0 / 3));
}

} // namespace wy::widgets
