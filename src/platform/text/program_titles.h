#pragma once
// The titles of the program's boxes: the program sets them at start-up, and
// the boxes that give no title of their own show them.
#include <QString>

namespace wy::text {

// Title of a message or input box that gives none.
QString defaultTitle();
void setDefaultTitle(const QString& title);

// Title of the program's own messages (criticalMessage).
QString programTitle();
void setProgramTitle(const QString& title);

} // namespace wy::text
