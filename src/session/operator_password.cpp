/*
 * Hashes a password's UTF-8 bytes with libsodium into a zero-terminated ASCII string, which is why
 * reading it back as Latin-1 loses nothing.
 */
#include "session/operator_password.h"

#include <sodium.h>

namespace wy::session {

QString hashPassword(const QString& password)
{
    // A library already initialised answers 1, so repeated calls pass.
    if (sodium_init() < 0)
        return {};
    const QByteArray plain = password.toUtf8();
    char hashed[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hashed, plain.constData(), static_cast<unsigned long long>(plain.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return {};
    return QString::fromLatin1(hashed);
}

} // namespace wy::session
