#include "startup/password_check.h"

#include "session/operator_password.h"
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

TEST(PasswordCheck, EnteredPasswordAgainstStoredForms)
{
    const QString hashed = session::hashPassword(u"Ab密1"_s);
    const QString mark = session::emptyPasswordMark();
    struct Case {
        const char* entered;
        QString stored;
        bool matches;
    } cases[] = {
        {"Ab密1", hashed, true},   {"ab密1", hashed, false}, // letter case counts
        {"Ab密1 ", hashed, false},                           // so does every character
        {"", hashed, false},                                 // an empty entry never matches a hash
        {"", mark, true},          {"$empty-password$", mark, false},
        {"x", mark, false},        {"", QString(), false},       // a stored empty or Null password matches nothing
        {"x", QString(), false},   {"Ab密1", u"Ab密1"_s, false}, // a password in clear is no stored form
    };
    for (const Case& c : cases)
        EXPECT_EQ(passwordMatches(QString::fromUtf8(c.entered), c.stored), c.matches)
            << c.entered << " against " << c.stored.toStdString();
}

TEST(PasswordCheck, StoredFormOfANewPassword)
{
    EXPECT_EQ(storedPasswordOf(QString()), session::emptyPasswordMark());
    const QString stored = storedPasswordOf(u"123456789012"_s);
    EXPECT_TRUE(stored.startsWith(u"$argon2id$"));
    EXPECT_TRUE(passwordMatches(u"123456789012"_s, stored));
    EXPECT_FALSE(passwordMatches(u"12345678901"_s, stored));
}

} // namespace
} // namespace wy::startup
