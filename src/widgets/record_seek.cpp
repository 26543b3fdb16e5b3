#include "widgets/record_seek.h"

#include "platform/ui/dialogs.h"

#include <QPointF>

using namespace Qt::StringLiterals;

namespace wy::widgets {

bool seekRecord(db::Recordset& rows, const QString& value, const QString& column, const QStringList& seekable)
{
    if (!rows.isOpen() || rows.recordCount() <= 0)
        return false;
    const bool before = rows.bof();
    const bool after = rows.eof();
    const db::Bookmark mark = rows.bookmark();
    // The move words are the callers' own, in capitals: a householder named
    // "top" or "next" is searched like any other name.
    const QString& word = value;
    db::DbError error;
    if (word == QLatin1String("TOP")) {
        error = rows.moveFirst();
    } else if (word == QLatin1String("NEXT")) {
        if (!rows.eof())
            error = rows.moveNext();
    } else if (word == QLatin1String("PREV")) {
        if (!rows.bof())
            error = rows.movePrevious();
    } else if (word == QLatin1String("END")) {
        error = rows.moveLast();
    } else {
        const QString field = column.trimmed();
        if (!seekable.contains(field))
            return false;
        error = rows.moveFirst();
        if (!error.isError() && field == u"联系电话"_s)
            error = rows.find(field, db::FindOp::Like, text::Value(u"%"_s + value + u'%'));
        else if (!error.isError())
            error = rows.find(field, db::FindOp::Equal, text::Value(value));
    }
    if (!error.isError() && !rows.bof() && !rows.eof())
        return true;
    // Back where it was; a failed move stays on its row, which is where it was.
    if (before)
        (void)rows.moveFirst();
    else if (after)
        (void)rows.moveLast();
    else
        (void)rows.setBookmark(mark);
    if (error.isError())
        ui::msgBox(u"程序读取数据失败！\r\n"_s + error.description, ui::MsgButtons::OK, ui::MsgIcon::Critical);
    return false;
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
