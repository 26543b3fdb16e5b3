#include "lists/record_seek.h"

using namespace Qt::StringLiterals;

namespace wy::lists {

SeekOutcome seekRecord(db::Recordset& rows, const QString& value, const QString& column, const QStringList& seekable)
{
    if (!rows.isOpen() || rows.recordCount() <= 0)
        return {};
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
            return {};
        error = rows.moveFirst();
        if (!error.isError() && field == u"联系电话"_s)
            error = rows.find(field, db::FindOp::Like, text::Value(u"%"_s + value + u'%'));
        else if (!error.isError())
            error = rows.find(field, db::FindOp::Equal, text::Value(value));
    }
    if (!error.isError() && !rows.bof() && !rows.eof())
        return {true, {}};
    // Back where it was; a failed move stays on its row, which is where it was.
    if (before)
        (void)rows.moveFirst();
    else if (after)
        (void)rows.moveLast();
    else
        (void)rows.setBookmark(mark);
    return {false, error};
}

} // namespace wy::lists
