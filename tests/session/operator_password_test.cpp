/*
 * Checks stored operator passwords directly with libsodium, independently of the program's own
 * verification.
 */
#include "session/operator_password.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <cstring>

namespace wy::session {

using namespace Qt::StringLiterals;
namespace {

TEST(OperatorPassword, HashIsArgon2idAndVerifiesOnlyItsPassword)
{
    const QString stored = hashPassword(u"密码1234"_s);
    ASSERT_TRUE(stored.startsWith(u"$argon2id$"_s)) << stored.toStdString();
    EXPECT_LE(stored.size(), 255); // fits the password columns
    const QByteArray hash = stored.toLatin1();
    // The typed text is verified as UTF-8, so hashing must use the same bytes; another encoding of
    // 密码 would not match.
    const QByteArray right = u"密码1234"_s.toUtf8();
    const QByteArray wrong = u"密码1235"_s.toUtf8();
    EXPECT_EQ(crypto_pwhash_str_verify(hash.constData(), right.constData(), right.size()), 0);
    EXPECT_NE(crypto_pwhash_str_verify(hash.constData(), wrong.constData(), wrong.size()), 0);
    // Two hashes of one password differ, so stored texts cannot be compared for equality.
    EXPECT_NE(hashPassword(u"密码1234"_s), stored); // a fresh salt each time
}

TEST(OperatorPassword, NoTypedPasswordVerifiesAgainstTheEmptyMark)
{
    const QByteArray mark = emptyPasswordMark().toUtf8();
    // The mark's own wording must not work as a password.
    for (const char* typed : {"", "$empty-password$", "password"})
        EXPECT_NE(crypto_pwhash_str_verify(mark.constData(), typed, std::strlen(typed)), 0) << typed;
}

} // namespace
} // namespace wy::session
