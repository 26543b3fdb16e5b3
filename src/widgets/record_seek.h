#pragma once
// The seek of the list windows (lists/record_seek.h) as the operator meets
// it: a move or find that cannot read the list (another workstation holding
// the file) is told in a box; and the questions the windows ask before they
// seek.
#include "lists/record_seek.h"

#include <QString>
#include <QStringList>

namespace wy::widgets {

// The outcome's error told to the operator; whether the row was found.
bool toldSeek(const lists::SeekOutcome& outcome);

// lists::seekRecord, its error told.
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
