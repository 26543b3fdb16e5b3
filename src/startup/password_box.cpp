/*
 * Sets up a line edit for passwords: typed characters appear as asterisks (character code 42) and
 * the length is capped at PasswordLimit.
 */
#include "startup/password_box.h"

#include "widgets/control_properties.h"
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace wy::startup {

void showStars(QLineEdit* box)
{
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(u"lineedit-password-character: 42;"_s);
}

void makePasswordBox(QLineEdit* box)
{
    showStars(box);
    widgets::setMaxLength(box, PasswordLimit);
}

} // namespace wy::startup
