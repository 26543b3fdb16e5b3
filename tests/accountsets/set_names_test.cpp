// A name is the office's, whatever it holds, or refused where it arrives:
// the office's own tables and columns and fee item codes with every
// punctuation character travel from a file to a server and back, and through
// a server set's backup restored onto a file, each name and value as it was;
// a name a server would cut, a server's own database or a file name past its
// folder's limit is refused naming it and the limit, nothing made.
#include "accountsets/server_set_store.h"
#include "accountsets/set_copy.h"
#include "accountsets/set_copy_command.h"
#include "accountsets/set_store.h"
#include "demo_and_server.h"
#include "platform/db/connection_string.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/forward_reader.h"
#include "platform/db/server_databases.h"
#include "scripted_copy.h"
#include "support/qstring_printer.h"
#include "support/written_test_plant.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::accountsets::test {
namespace {

// Every ASCII punctuation character.
const QString Punctuation = u"!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"_s;

QString nativeName(QString name)
{
    return u'"' + name.replace(u'"', u"\"\""_s) + u'"';
}

QString nativeText(QString text)
{
    return u'\'' + text.replace(u'\'', u"''"_s) + u'\'';
}

db::DbError openNamesPlace(db::Connection& connection, const SetPlace& place)
{
    return place.kind == SetPlace::Kind::File ? connection.openFile(place.text) : connection.openServer(place.text);
}

class SetNames : public DemoAndServer {
protected:
    void runNative(const QString& file, const QStringList& statements) const
    {
        db::Connection native(db::nativeSqlite());
        ASSERT_FALSE(native.openFile(file).isError());
        for (const QString& sql : statements)
            ASSERT_FALSE(native.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{})).isError())
                << sql.toStdString();
    }
    // For each punctuation character c: the office's table t<c>x keyed by k<c> with a column v<c>y, and a fee
    // item P<c> whose column of IC交费 holds a value.
    QStringList planted() const
    {
        QStringList statements;
        for (qsizetype i = 0; i < Punctuation.size(); ++i) {
            const QString c = Punctuation.mid(i, 1);
            const QString table = nativeName(u"t"_s + c + u"x"_s);
            const QString code = u"P"_s + c;
            statements << u"CREATE TABLE %1 (%2 TEXT(10) COLLATE NOCASE NOT NULL PRIMARY KEY, %3 LONG)"_s.arg(
                table, nativeName(u"k"_s + c), nativeName(u"v"_s + c + u"y"_s))
                       << u"INSERT INTO %1 VALUES (%2, %3)"_s.arg(table, nativeText(u"a"_s + c), QString::number(i))
                       << u"INSERT INTO MM收费项目 (取费代码, 取费名称, 状态, 计算顺序, 数据类型) "
                          "VALUES (%1, %2, -1, %3, '数量')"_s.arg(nativeText(code), nativeText(u"项"_s + c),
                                                                  QString::number(100 + i))
                       << u"ALTER TABLE IC交费 ADD COLUMN %1 CURRENCY REAL"_s.arg(nativeName(code))
                       << u"UPDATE IC交费 SET %1 = %2"_s.arg(nativeName(code), QString::number(i + 0.25));
        }
        return statements;
    }
    // What the names hold: each table's name, key, row and fee item's column, as read back.
    static QStringList namesAndValues(const SetPlace& place)
    {
        db::Connection connection;
        QStringList read;
        if (openNamesPlace(connection, place).isError()) {
            ADD_FAILURE() << "cannot open " << place.text.toStdString();
            return read;
        }
        for (qsizetype i = 0; i < Punctuation.size(); ++i) {
            const QString c = Punctuation.mid(i, 1);
            QStringList columns;
            EXPECT_FALSE(db::readTableColumns(connection, u"t"_s + c + u"x"_s, columns).isError());
            QString row = u"<none>"_s;
            db::ForwardReader rows;
            if (const db::DbError error = rows.open(u"SELECT * FROM " + db::Sql::name(u"t"_s + c + u"x"_s), connection);
                error.isError())
                row += error.description;
            else if (rows.next())
                row = rows.value(0).toText() + u"|"_s + rows.value(1).toText();
            rows.close();
            if (const db::DbError error =
                    rows.open(u"SELECT MIN(" + db::Sql::name(u"P"_s + c) + u") FROM IC交费", connection);
                error.isError())
                row += error.description;
            else if (rows.next())
                row += u"|"_s + rows.value(0).toText();
            read << columns.join(u'|') + u" = "_s + row;
        }
        return read;
    }
};

TEST_F(SetNames, NamesHoldingEveryPunctuationCharacterTravelAndComeBack)
{
    ASSERT_NO_FATAL_FAILURE(runNative(demo, planted()));
    const QStringList held = namesAndValues(SetPlace::file(demo));
    ASSERT_EQ(held.size(), Punctuation.size());
    EXPECT_EQ(held[0], u"k!|v!y = a!|0|0.25"_s);
    EXPECT_EQ(held[1], u"k\"|v\"y = a\"|1|1.25"_s);
    EXPECT_EQ(held[24], u"k]|v]y = a]|24|24.25"_s);

    const SetPlace up = SetPlace::server(server.connectionString());
    const SetCopyResult there = copyAccountSet(SetPlace::file(demo), up);
    ASSERT_TRUE(there.copied()) << there.failure.chinese.toStdString();
    EXPECT_EQ(namesAndValues(up), held);
    const SetPlace back = SetPlace::file(dir.filePath(u"BACK.ZQ"_s));
    const SetCopyResult home = copyAccountSet(up, back);
    ASSERT_TRUE(home.copied()) << home.failure.chinese.toStdString();
    EXPECT_EQ(namesAndValues(back), held);

    // The server set's backup restored onto a file set, its tables taken engine-side.
    const QString backup = dir.filePath(u"set.bk"_s);
    const CopyOutcome backedUp = ServerSetStore(server.connectionString()).backup(backup, {});
    ASSERT_TRUE(backedUp.done()) << backedUp.text.toStdString();
    const std::unique_ptr<SetStore> file = setStoreOf(db::ConnectionString::forDatabase(demo).toString());
    const CopyOutcome restored = file->restore(backup, {.replaceFile = true});
    ASSERT_TRUE(restored.done()) << restored.text.toStdString();
    EXPECT_EQ(namesAndValues(SetPlace::file(demo)), held);
}

// A database of the server's own, or a name the server would cut, is no target: refused before anything is made
// there, naming it (and the limit); so is a file name longer than its folder takes.
TEST_F(SetNames, AServersOwnDatabaseOrANameItWouldCutIsNoTarget)
{
    const QString longName(300, u'帐');
    const struct {
        QString database;
        QString says;
    } cases[] = {
        {u"template1"_s, u"“template1”是数据库服务器自用的模板数据库"_s},
        {u"template0"_s, u"“template0”是数据库服务器自用的模板数据库"_s},
        {u"postgres"_s, u"“postgres”是数据库服务器自用的维护数据库"_s},
        {longName, u"有 900 个字节，数据库服务器的名称最多 63 个字节"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.database.left(20).toStdString());
        QString target;
        ASSERT_FALSE(db::serverConnectionTo(server.connectionString(), c.database, target).isError());
        const SetCopyResult copied = copyAccountSet(SetPlace::file(demo), SetPlace::server(target));
        EXPECT_TRUE(copied.failure.chinese.contains(c.says)) << copied.failure.chinese.toStdString();
        QString printed;
        EXPECT_NE(runSetCopyCommand(demo, target, startup::UsageLanguage::English,
                                    scriptedCopy({{CopyPassword::Lobby, u"名单-7"_s},
                                                  {CopyPassword::ServerAdministrator, u"admin-8"_s}},
                                                 printed)),
                  0);
    }
    QString template1;
    ASSERT_FALSE(db::serverConnectionTo(server.connectionString(), u"template1"_s, template1).isError());
    db::Connection templateDatabase(db::nativeSqlite());
    QStringList tables;
    ASSERT_FALSE(templateDatabase.openServer(template1).isError()
                 || db::readTableNames(templateDatabase, tables).isError());
    EXPECT_EQ(tables, QStringList()) << "the set's tables landed in the server's template";

    const QString longFile = dir.filePath(QString(300, u'a') + u".ZQ"_s);
    const SetCopyResult copied = copyAccountSet(SetPlace::file(demo), SetPlace::file(longFile));
    EXPECT_TRUE(copied.failure.chinese.contains(u"文件名“"_s + QString(300, u'a') + u".ZQ”太长：有 303 个字节"_s))
        << copied.failure.chinese.toStdString();
}

// The office's own table or column under a name longer than a server keeps, going to a server: refused naming it
// and the limit, the database left empty.
TEST_F(SetNames, ANameAServerWouldCutIsRefusedGoingThere)
{
    const QString longTable = u"自建"_s + QString(20, u'表');
    const QString longColumn = QString(22, u'列');
    const struct {
        const char* name;
        QStringList statements;
        QString says;
    } cases[] = {
        {"a table",
         {u"CREATE TABLE %1 (编号 TEXT(10) PRIMARY KEY, x LONG)"_s.arg(nativeName(longTable))},
         u"名称“%1”有 66 个字节，数据库服务器的名称最多 63 个字节"_s.arg(longTable)},
        {"a column added to a template table",
         {u"ALTER TABLE MM用户 ADD COLUMN %1 LONG"_s.arg(nativeName(longColumn))},
         u"名称“%1”有 66 个字节，数据库服务器的名称最多 63 个字节"_s.arg(longColumn)},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const QString source = dir.filePath(u"LONG%1.ZQ"_s.arg(i));
        ASSERT_TRUE(QFile::copy(demo, source));
        ASSERT_NO_FATAL_FAILURE(runNative(source, cases[i].statements));
        wy::test::PgTestDatabase onServer;
        const SetCopyResult copied =
            copyAccountSet(SetPlace::file(source), SetPlace::server(onServer.connectionString()));
        EXPECT_TRUE(copied.failure.chinese.contains(cases[i].says)) << copied.failure.chinese.toStdString();
        db::Connection left(db::nativeSqlite());
        QStringList tables;
        ASSERT_FALSE(left.openServer(onServer.connectionString()).isError()
                     || db::readTableNames(left, tables).isError());
        EXPECT_EQ(tables, QStringList());
    }
}

} // namespace
} // namespace wy::accountsets::test
