#include "session/operator_password.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <cstring>

namespace wy::session {

using namespace Qt::StringLiterals;
namespace {

TEST(OperatorPassword, HashIsArgon2idAndVerifiesOnlyItsPassword)
{
    const QString stored = hashPassword(QStringLiteral("密码1234"));
    ASSERT_TRUE(stored.startsWith(u"$argon2id$"_s)) << stored.toStdString();
    EXPECT_LE(stored.size(), 255); // fits the password columns
    const QByteArray hash = stored.toLatin1();
    const QByteArray right = QStringLiteral("密码1234").toUtf8();
    const QByteArray wrong = QStringLiteral("密码1235").toUtf8();
    EXPECT_EQ(crypto_pwhash_str_verify(hash.constData(), right.constData(), right.size()), 0);
    EXPECT_NE(crypto_pwhash_str_verify(hash.constData(), wrong.constData(), wrong.size()), 0);
    EXPECT_NE(hashPassword(QStringLiteral("密码1234")), stored); // a fresh salt each time
}

TEST(OperatorPassword, NoTypedPasswordVerifiesAgainstTheEmptyMark)
{
    const QByteArray mark = emptyPasswordMark().toUtf8();
    for (const char* typed : {"", "$empty-password$", "password"})
        EXPECT_NE(crypto_pwhash_str_verify(mark.constData(), typed, std::strlen(typed)), 0) << typed;
}

} // namespace
} // namespace wy::session
