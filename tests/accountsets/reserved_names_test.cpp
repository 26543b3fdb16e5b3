// Names the program reserves for itself are never a table of the office's own:
// a set holding one, under any form a person reads as that name, is refused
// naming it before any target is touched, on a file and on a server, by the
// command line's copy as by every other; and nothing the table holds runs.
#include "accountsets/own_tables.h"
#include "accountsets/set_copy.h"
#include "accountsets/set_copy_command.h"
#include "demo_and_server.h"
#include "platform/db/database_catalogue.h"
#include "schema/account_set_template.h"
#include "scripted_copy.h"
#include "support/qstring_printer.h"
#include "support/written_test_plant.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::accountsets::test {
namespace {

TEST(ReservedNames, EveryFormOfANameTheProgramReservesIsRefusedNamingIt)
{
    const struct {
        QString table;
        QString says; // empty: the office may keep a table of that name
    } cases[] = {
        {u"wy_view_stash"_s, u"以“wy_”开头"_s},
        {u"WY_View_Stash"_s, u"以“wy_”开头"_s},
        {u"wy_view_stash "_s, u"以“wy_”开头"_s},
        {u"ｗｙ＿ｖｉｅｗ＿ｓｔａｓｈ"_s, u"以“wy_”开头"_s},
        {u"\u3000wy_view_stash"_s, u"以“wy_”开头"_s},
        {u"wy\u200b_view_stash"_s, u"以“wy_”开头"_s},
        {u"Acc_Functions"_s, u"以“acc_”开头"_s},
        {u"ＰＧ_catalog"_s, u"以“pg_”开头"_s},
        {u"SQLITE_stat9"_s, u"以“sqlite_”开头"_s},
        {u"MMAisSet "_s, u"与“MMAisSet”相同"_s},
        {u"ＭＭ用户"_s, u"与“MM用户”相同"_s},
        {u"交费_分摊费用"_s, u"与“交费_分摊费用”相同"_s},
        {u"用户"_s, u"与“用户”相同"_s},
        {u"ic交费_用户编号"_s, u"与“IC交费_用户编号”相同"_s},
        {u"IC交费_盖戳 "_s, u"与“IC交费_盖戳”相同"_s},
        // Beside the template's own, as a server holds both: the office's, which a person reads as the program's.
        {u"mmaisset"_s, u"与“MMAisSet”相同"_s},
        {u"mm区域"_s, u"与“MM区域”相同"_s},
        {u"dbuser"_s, u"与“DBUser”相同"_s},
        // Names the engines hold apart from the program's, read alike by a person: Unicode's case folding (the
        // long s), a grapheme joiner, a variation selector, a Hangul filler (default-ignorable code points).
        {u"MMAi\u017FSet"_s, u"与“MMAisSet”相同"_s},
        {u"MM区域\u034F"_s, u"与“MM区域”相同"_s},
        {u"wy\u034F_x"_s, u"以“wy_”开头"_s},
        {u"MM区域\uFE0F"_s, u"与“MM区域”相同"_s},
        {u"\u3164MM区域"_s, u"与“MM区域”相同"_s},
        {u"sqlite_x"_s, u"以“sqlite_”开头"_s},
        {u"导入用户"_s, {}},
        {u"my_wy_table"_s, {}},
        {u"wyx"_s, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        const Said refusal = refusalOfOwnTableNames(schema::templateTableNames() + QStringList{c.table});
        if (c.says.isEmpty()) {
            EXPECT_TRUE(refusal.isEmpty()) << refusal.chinese.toStdString();
            continue;
        }
        EXPECT_TRUE(refusal.chinese.contains(u"自建表“"_s + c.table + u"”用的是本程序自用的名称"_s))
            << refusal.chinese.toStdString();
        EXPECT_TRUE(refusal.chinese.contains(c.says)) << refusal.chinese.toStdString();
        EXPECT_TRUE(refusal.english.contains(c.table)) << refusal.english.toStdString();
    } // The template's own table under any name the engines take for it, alone: a file's.
    EXPECT_TRUE(refusalOfOwnTableNames({u"mmaisset"_s, u"mm区域"_s}).isEmpty());
    // Two of the office's own that read alike.
    const Said alike = refusalOfOwnTableNames({u"MMAisSet"_s, u"导入用户"_s, u"导入用户\u200D"_s});
    EXPECT_TRUE(alike.chinese.contains(u"自建表“导入用户\u200D”与自建表“导入用户”读起来是同一个名称"_s))
        << alike.chinese.toStdString();
}

// The table an earlier version held the views it set aside in, carried as
// the office's own with statements for rows: a server that ran them would
// make the marker, or sleep.
QStringList stashCalled(const QString& table)
{
    const QString quoted = u"\""_s + table + u"\""_s;
    return {u"CREATE TABLE "_s + quoted
                + u" (name TEXT PRIMARY KEY, definition TEXT NOT NULL, notes TEXT, made LONG)"_s,
            u"INSERT INTO "_s + quoted + u" VALUES ('看', 'CREATE TABLE wy_marker (x integer)', NULL, 1)"_s,
            u"INSERT INTO "_s + quoted + u" VALUES ('睡', 'SELECT pg_sleep(30)', NULL, 2)"_s};
}

class ReservedNamesCopy : public DemoAndServer {
protected:
    void plant(const QString& file, const QStringList& statements) const
    {
        ASSERT_TRUE(QFile::copy(demo, file));
        db::Connection native(db::nativeSqlite());
        ASSERT_FALSE(native.openFile(file).isError());
        for (const QString& sql : statements)
            ASSERT_FALSE(native.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{})).isError())
                << sql.toStdString();
    }
    QStringList serverTables() const
    {
        db::Connection native(db::nativeSqlite());
        QStringList tables;
        EXPECT_FALSE(native.openServer(server.connectionString()).isError()
                     || db::readTableNames(native, tables).isError());
        return tables;
    }
};

TEST_F(ReservedNamesCopy, AStashOfStatementsUnderAReservedNameIsRefusedAndNothingOfItRuns)
{
    const QString forms[] = {u"wy_view_stash"_s, u"WY_VIEW_STASH"_s, u"wy_view_stash "_s,
                             u"ｗｙ＿ｖｉｅｗ＿ｓｔａｓｈ"_s};
    for (int i = 0; i < int(std::size(forms)); ++i) {
        const QString& table = forms[i];
        SCOPED_TRACE(table.toStdString());
        const QString source = dir.filePath(u"EVIL%1.ZQ"_s.arg(i));
        ASSERT_NO_FATAL_FAILURE(plant(source, stashCalled(table)));
        const QString file = dir.filePath(u"COPY%1.ZQ"_s.arg(i));
        for (const SetPlace& target : {SetPlace::server(server.connectionString()), SetPlace::file(file)}) {
            const SetCopyResult result = copyAccountSet(SetPlace::file(source), target);
            EXPECT_FALSE(result.copied());
            EXPECT_TRUE(result.failure.chinese.contains(u"自建表“"_s + table + u"”用的是本程序自用的名称"_s))
                << result.failure.chinese.toStdString();
        }
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_EQ(serverTables(), QStringList()) << "the server was written";
    }
    // wuye --copy-set evil.ZQ <server>
    QString printed;
    EXPECT_NE(runSetCopyCommand(
                  dir.filePath(u"EVIL0.ZQ"_s), server.connectionString(), startup::UsageLanguage::English,
                  scriptedCopy({{CopyPassword::Lobby, u"名单-7"_s}, {CopyPassword::ServerAdministrator, u"admin-8"_s}},
                               printed)),
              0);
    EXPECT_EQ(serverTables(), QStringList());
}

} // namespace
} // namespace wy::accountsets::test
