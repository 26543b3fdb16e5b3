/*
 * Translates between the server text of the configuration, its parts in ServerAddress, and libpq
 * connection strings. parseServerAddress and serverAddressText are the two directions; serverLogin
 * builds on the parsed parts, and serverDatabase and serverLoginAs extend its result by appending
 * a keyword. Appending works because libpq lets the last of a repeated keyword win. Extra settings
 * remain one text, which settingList splits whenever a single setting is wanted.
 */
#include "session/server_location.h"

#include "platform/db/connection_string.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace wy::session {

namespace {

// The settings, one keyword=value each; a quoted value keeps its blanks.
QStringList settingList(const QString& settings)
{
    // Blanks around the equals sign are allowed, and a word without one is passed over. From
    // sslmode=require application_name='my app' come two entries, the second with its quotes and
    // blank.
    static const QRegularExpression setting(u"\\S+?\\s*=\\s*('(?:[^'\\\\]|\\\\.)*'|\\S*)"_s);
    QStringList list;
    for (auto found = setting.globalMatch(settings); found.hasNext();)
        list << found.next().captured(0);
    return list;
}

QString keywordOf(const QString& setting)
{
    return setting.section(u'=', 0, 0).trimmed();
}

} // namespace

// The text up to the first blank is the head, the remainder the settings: "db1:5433
// sslmode=require" gives host db1, port 5433 and sslmode=require.
ServerAddress parseServerAddress(const QString& fsqlServer)
{
    ServerAddress address;
    const QString text = fsqlServer.trimmed();
    const qsizetype blank = text.indexOf(QRegularExpression(u"\\s"_s));
    const QString head = blank < 0 ? text : text.left(blank);
    const QString rest = blank < 0 ? QString() : text.mid(blank).trimmed();
    if (head.contains(u'=')) { // settings only, a service among them
        // Splits the whole text, not the head, since here the first word is a setting too:
        // "service=books sslmode=require" gives service books and leaves sslmode=require.
        for (const QString& setting : settingList(text)) {
            if (keywordOf(setting) == u"service"_s)
                address.service = setting.section(u'=', 1).trimmed();
            else
                address.settings += (address.settings.isEmpty() ? u""_s : u" "_s) + setting;
        }
        return address;
    }
    static const QRegularExpression hostPort(u"^(\\[(?<v6>[^\\]]*)\\]|(?<name>[^:]*))(:(?<port>\\d*))?$"_s);
    // The colon count tells a host name from a bracketed address: "db1:5433" has one, "[::1]:5433"
    // three and goes to the next branch, giving host ::1 and port 5433.
    if (const QRegularExpressionMatch parts = hostPort.match(head); parts.hasMatch() && head.count(u':') <= 1) {
        address.host = parts.captured(u"name"_s);
        address.port = parts.captured(u"port"_s);
    } else if (parts.hasMatch() && !parts.captured(u"v6"_s).isEmpty()) {
        address.host = parts.captured(u"v6"_s);
        address.port = parts.captured(u"port"_s);
    } else {
        address.host = head; // a bare IPv6 address
    }
    address.settings = settingList(rest).join(u' ');
    return address;
}

// A service takes the place of host and port, which are then left out of the text.
QString serverAddressText(const ServerAddress& address)
{
    QString head;
    if (!address.service.isEmpty()) {
        head = u"service="_s + address.service;
    } else {
        // Brackets are needed only to set the port apart: ::1 with port 5433 becomes [::1]:5433,
        // while ::1 alone is read back as a bare address.
        head = address.host.contains(u':') && !address.port.isEmpty() ? u"["_s + address.host + u"]"_s : address.host;
        if (!address.port.isEmpty())
            head += u":"_s + address.port;
    }
    return address.settings.isEmpty() ? head : head + u" "_s + address.settings;
}

QString serverSettingValue(const ServerAddress& address, const QString& keyword)
{
    for (const QString& setting : settingList(address.settings)) {
        if (keywordOf(setting) == keyword) {
            QString value = setting.section(u'=', 1).trimmed();
            // Takes off the quotes that settingList keeps: 'my app' is returned as my app.
            if (value.startsWith(u'\'') && value.endsWith(u'\'') && value.size() >= 2)
                value = value.mid(1, value.size() - 2).replace(u"\\'"_s, u"'"_s).replace(u"\\\\"_s, u"\\"_s);
            return value;
        }
    }
    return {};
}

// Drops each earlier entry of the keyword and puts the new one last; the others keep their order.
// Setting sslmode to verify-full in "sslmode=require connect_timeout=5" gives "connect_timeout=5
// sslmode=verify-full".
QString withServerSetting(const QString& settings, const QString& keyword, const QString& value)
{
    QStringList list;
    for (const QString& setting : settingList(settings))
        if (keywordOf(setting) != keyword)
            list << setting;
    if (!value.isEmpty())
        list << keyword + u"="_s + value;
    return list.join(u' ');
}

QString serverLogin(const ServerLocation& location)
{
    const ServerAddress address = parseServerAddress(location.server);
    QStringList login;
    if (!address.service.isEmpty())
        login << db::serverSetting(u"service"_s, address.service);
    if (!address.host.isEmpty())
        login << db::serverSetting(u"host"_s, address.host);
    if (!address.port.isEmpty())
        login << db::serverSetting(u"port"_s, address.port);
    // libpq takes the last of a keyword given twice: the role and the
    // database are their columns', whatever the settings say.
    if (!address.settings.isEmpty())
        login << address.settings;
    // A blank role adds no user keyword, which leaves the choice to the settings or to libpq's
    // default.
    if (!location.user.trimmed().isEmpty())
        login << db::serverSetting(u"user"_s, location.user.trimmed());
    return login.join(u' ');
}

// The role named here overrides one already in the string because it comes after it.
QString serverLoginAs(const QString& serverConnection, const QString& user)
{
    return serverConnection + u" "_s + db::serverSetting(u"user"_s, user);
}

QString serverDatabase(const QString& serverLogin, const QString& database)
{
    return serverLogin + u" "_s + db::serverSetting(u"dbname"_s, database.trimmed());
}

QString serverSecretKey(const ServerLocation& location)
{
    const ServerAddress address = parseServerAddress(location.server);
    ServerAddress bare = address;
    // Without the settings, a changed sslmode still finds the same password: role clerk on
    // "db1:5433 sslmode=require" has the key clerk@db1:5433.
    bare.settings.clear();
    return location.user.trimmed() + u"@"_s + serverAddressText(bare);
}

} // namespace wy::session
