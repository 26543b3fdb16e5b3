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
    if (word == QLatin1String("TOP")) {
        rows.moveFirst();
    } else if (word == QLatin1String("NEXT")) {
        if (!rows.eof())
            rows.moveNext();
    } else if (word == QLatin1String("PREV")) {
        if (!rows.bof())
            rows.movePrevious();
    } else if (word == QLatin1String("END")) {
        rows.moveLast();
    } else {
        const QString field = column.trimmed();
        if (!seekable.contains(field))
            return false;
        rows.moveFirst();
        if (field == u"联系电话"_s)
            rows.find(field, db::FindOp::Like, text::Value(u"%"_s + value + u'%'));
        else
            rows.find(field, db::FindOp::Equal, text::Value(value));
    }
    if (!rows.bof() && !rows.eof())
        return true;
    if (before)
        rows.moveFirst();
    else if (after)
        rows.moveLast();
    else
        rows.setBookmark(mark);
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
