#pragma once
// The pictures of the windows' tool bars and buttons, by the image keys the
// windows name ("insert", "printer", "close2" …), from the desktop's theme.
#include <QIcon>
#include <QString>

class QAbstractButton;
class QToolBar;
class QWidget;

namespace wy::widgets {

// A null icon for a key without a picture.
QIcon toolIcon(const QString& imageKey);

// Gives button the picture of imageKey where it shows another. A window that
// sets its buttons' pictures as its current row moves calls this: a picture
// set again, even the same, lays the whole tool bar out again.
void showToolIcon(QAbstractButton* button, const QString& imageKey);

// The tool bar along the top of a dialog, captions beside the pictures, as
// wide as the dialog's inside.
QToolBar* addTopToolBar(QWidget* dialog, int widthTwips);

} // namespace wy::widgets
