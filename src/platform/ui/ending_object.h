#pragma once
// Qt's base destructors still deliver signals: a dialog hides itself, the
// focus leaves its fields, its children are deleted. By then the parts our
// classes add to a widget have ended, so none of their slots or lambdas may
// run. A base class of ours calls this first thing in its destructor.
#include <QObject>

namespace wy::ui {

// Ends every connection to receiver (slots, and lambdas it is the context
// of) from the receiver itself, its descendants and the application.
void endConnectionsTo(QObject* receiver);

} // namespace wy::ui
