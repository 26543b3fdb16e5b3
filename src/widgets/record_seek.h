#pragma once
// The seek of the list windows: "TOP", "NEXT", "PREV" and "END" move the
// list; any other value is looked for from the first row in one of the
// columns the window lets an operator seek, a telephone number anywhere in
// 联系电话, any other column whole. When nothing is found the list goes back
// where it was (to the first or the last row when it was before or after them);
// a move or find that cannot read the list (another workstation holding the
// file) is told to the operator.
#include "platform/db/recordset.h"

#include <QString>
#include <QStringList>

namespace wy::widgets {

// False for an empty list, a column not among the seekable ones, or a value not found.
bool seekRecord(db::Recordset& rows, const QString& value, const QString& column, const QStringList& seekable);

// What a list window asks before it seeks: the line asked, then (when given) a
// note on what to type, each a line of its own in the input box.
QString questionPrompt(const QString& line, const QString& note = {});
// The list windows ask in an input box a third of the way down the screen.
QString askInListWindow(const QString& prompt, const QString& title, const QString& defaultText = {});

// One of a window's seek commands: its key, the question asked, and the column looked in.
struct SeekQuestion {
    const char16_t* key;
    const char16_t* line;
    const char16_t* note; // may be null: no note below the line
    const char16_t* column;
};

} // namespace wy::widgets
