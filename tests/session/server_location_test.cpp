/*
 * Checks how a typed server address becomes its parts, and how those parts become the connection
 * text used to open a database. Text goes through parseServerAddress into host, port, service and
 * settings, and serverAddressText writes it back. serverLogin builds the login without a database,
 * serverDatabase appends the name, and Session::aisSource chooses between that text and a file
 * path. No database is opened: the tests compare strings and values.
 */
#include "session/server_location.h"

#include "platform/db/connection_string.h"
#include "session/session.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::session {
namespace {

// What each form of FSQL_Server means, and that its text reads back the same.
TEST(ServerLocation, ServerTextsAreReadAndWrittenBack)
{
    struct Case {
        QString text;
        ServerAddress address;
        QString written; // when it differs from the text
    } cases[] = {
        {u"db1"_s, {u"db1"_s, {}, {}, {}}, {}},
        {u"db1.office.lan:5433"_s, {u"db1.office.lan"_s, u"5433"_s, {}, {}}, {}},
        {u" 192.168.1.5:5432 "_s, {u"192.168.1.5"_s, u"5432"_s, {}, {}}, u"192.168.1.5:5432"_s},
        {u"[fe80::1]:5433"_s, {u"fe80::1"_s, u"5433"_s, {}, {}}, {}},
        {u"::1"_s, {u"::1"_s, {}, {}, {}}, {}},
        {u"service=office"_s, {{}, {}, u"office"_s, {}}, {}},
        {u"db1 sslmode=verify-full sslrootcert='/etc/ssl/office ca.pem'"_s,
         {u"db1"_s, {}, {}, u"sslmode=verify-full sslrootcert='/etc/ssl/office ca.pem'"_s},
         {}},
        {u"service=office sslmode=require"_s, {{}, {}, u"office"_s, u"sslmode=require"_s}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const ServerAddress read = parseServerAddress(c.text);
        EXPECT_EQ(read.host, c.address.host);
        EXPECT_EQ(read.port, c.address.port);
        EXPECT_EQ(read.service, c.address.service);
        EXPECT_EQ(read.settings, c.address.settings);
        // An empty written column means the text must come back unchanged. Only the address with
        // blanks around it has another form, as those blanks are dropped.
        EXPECT_EQ(serverAddressText(read), c.written.isEmpty() ? c.text : c.written);
    }
}

TEST(ServerLocation, OneSettingIsReadAndReplacedTheRestKept)
{
    // The C++ literal's double backslash is one backslash in the text, so the quoted value holds
    // both a space and an escaped apostrophe.
    const ServerAddress address = parseServerAddress(u"db1 sslmode=require sslrootcert='/a b/c\\'s.pem'"_s);
    EXPECT_EQ(serverSettingValue(address, u"sslmode"_s), u"require"_s);
    EXPECT_EQ(serverSettingValue(address, u"sslrootcert"_s), u"/a b/c's.pem"_s);
    // Qt compares a null and an empty string as equal, so this accepts either for a setting that
    // is absent.
    EXPECT_EQ(serverSettingValue(address, u"sslcert"_s), QString());
    // A replaced setting moves to the end: sslmode leaves the front and comes back last with its
    // new value, while sslrootcert keeps its quotes and escape untouched. An empty value removes
    // the setting.
    EXPECT_EQ(withServerSetting(address.settings, u"sslmode"_s, u"verify-full"_s),
              u"sslrootcert='/a b/c\\'s.pem' sslmode=verify-full"_s);
    EXPECT_EQ(withServerSetting(address.settings, u"sslmode"_s, QString()), u"sslrootcert='/a b/c\\'s.pem'"_s);
}

// The session's string: host, role and database from their own columns
// (whatever the settings say), quoted for libpq, and never a password.
TEST(ServerLocation, TheSetsConnectionStringOpensTheServerDatabase)
{
    const ServerLocation location{u"db1:5433 sslmode=require user=other"_s, u"物业 2026"_s, u"o'neil"_s};
    const QString login = serverLogin(location);
    // The role follows the settings because libpq keeps the last value of a repeated keyword, so
    // o'neil wins over user=other.
    EXPECT_EQ(login, u"host='db1' port='5433' sslmode=require user=other user='o\\'neil'"_s);
    EXPECT_EQ(serverDatabase(login, u" 物业 2026 "_s), login + u" dbname='物业 2026'"_s);
    // An empty role adds no user, and the database name wy stays out of the login.
    EXPECT_EQ(serverLogin({u"service=office"_s, u"wy"_s, QString()}), u"service='office'"_s);
    EXPECT_EQ(serverSecretKey(location), u"o'neil@db1:5433"_s) << "the same whatever the settings";
    // A server text of blanks only counts as no server.
    EXPECT_FALSE((ServerLocation{u"  "_s, u"wy.ZQ"_s, u"sa"_s}.isServer()));

    Session session;
    session.dataPath = u"/data"_s;
    session.aisFile = u"wy.ZQ"_s;
    EXPECT_EQ(session.aisSource(), u"/data/wy.ZQ"_s);
    EXPECT_FALSE(db::ConnectionString::namesServer(session.aisSource()));
    // Setting server alone switches aisSource from the joined path to the login; aisFile then
    // serves as the database name and dataPath is left out.
    session.server = login;
    EXPECT_EQ(session.aisSource(), login + u" dbname='wy.ZQ'"_s);
    EXPECT_TRUE(db::ConnectionString::namesServer(session.aisSource()));
    EXPECT_EQ(db::ConnectionString::forDatabase(session.aisSource()).provider, u"PostgreSQL"_s);
}

} // namespace
} // namespace wy::session
