#pragma once
// The password boxes of the login and of the password change: a star for each
// character, and no longer than a password may be.
class QLineEdit;

namespace wy::startup {

// The longest password, in GBK bytes.
inline constexpr int PasswordLimit = 12;

void makePasswordBox(QLineEdit* box);

} // namespace wy::startup
