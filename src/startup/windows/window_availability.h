#pragma once
// Windows and procedures of later parts of the program are reached by name;
// one that is not yet in place is named to the operator instead of failing
// silently.
#include <QString>

namespace wy::startup {

enum class TargetKind { Window, Procedure };

// True when a window (or procedure) is registered under the name; otherwise
// tells the operator that the function is not yet available.
bool targetAvailable(TargetKind kind, const QString& name, const QString& function);

// Prints a list through the list print window: a report run at once
// ("BROWSER") with the table word the designer uses, shown modally; the
// function names the command for the operator when the window is not in place.
void openListPrint(int reportId, const QString& tableWord, const QString& function);

} // namespace wy::startup
