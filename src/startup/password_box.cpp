#include "startup/password_box.h"

#include "widgets/control_properties.h"
#include <QLineEdit>

namespace wy::startup {

void makePasswordBox(QLineEdit* box)
{
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    widgets::setMaxLength(box, PasswordLimit);
}

} // namespace wy::startup
