/*
 * Compares a typed password with its stored form through libsodium and makes the stored form of a
 * new one.
 */
#include "startup/password_check.h"

#include "session/operator_password.h"
#include <sodium.h>

namespace wy::startup {

bool passwordMatches(const QString& entered, const QString& stored)
{
    if (entered.isEmpty())
        return stored == session::emptyPasswordMark();
    // sodium_init() returns 1 when the library is already initialised, so a negative result alone
    // means failure and repeated calls are fine.
    if (stored.isEmpty() || stored == session::emptyPasswordMark() || sodium_init() < 0)
        return false;
    const QByteArray hash = stored.toLatin1();
    const QByteArray plain = entered.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), plain.constData(), static_cast<unsigned long long>(plain.size()))
        == 0;
}

QString storedPasswordOf(const QString& password)
{
    return password.isEmpty() ? session::emptyPasswordMark() : session::hashPassword(password);
}

} // namespace wy::startup
