#pragma once
// How operator passwords are stored (DBUser.FUserPassword,
// MMEmployee.登录密码): an Argon2id hash string, or the empty-password mark
// for an operator without a password. The login, the password change, the
// staff editor and the account-set template share these definitions.
#include <QString>

namespace wy::session {

// Stands for "no password". It is no hash string, so no typed password
// verifies against it; an empty entry matches it by equality.
inline constexpr char16_t kEmptyPasswordMark[] = u"$empty-password$";

inline QString emptyPasswordMark()
{
    return QString::fromUtf16(kEmptyPasswordMark);
}

// Stands for "a password the administrator has still to set": an operator
// brought over from books whose passwords this program cannot read. Nothing
// verifies against it, the empty entry neither; the login says why.
inline constexpr char16_t kPasswordToBeSetMark[] = u"$password-to-be-set$";

inline QString passwordToBeSetMark()
{
    return QString::fromUtf16(kPasswordToBeSetMark);
}

// The stored form of a non-empty password: an Argon2id hash string with a
// fresh salt (libsodium crypto_pwhash_str, interactive limits). Empty when
// hashing fails (out of memory).
QString hashPassword(const QString& password);

} // namespace wy::session
