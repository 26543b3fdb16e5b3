/*
 * Masks a line edit and caps its input at PasswordLimit through the shared helpers.
 */
#include "startup/windows/password_box.h"

#include "platform/ui/dialogs.h"
#include "widgets/control_properties.h"
#include <QLineEdit>

namespace wy::startup {

void makePasswordBox(QLineEdit* box)
{
    ui::maskAsPassword(box);
    widgets::setMaxLength(box, PasswordLimit);
}

} // namespace wy::startup
