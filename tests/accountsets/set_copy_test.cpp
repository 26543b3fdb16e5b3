// Copying an account set between a file and the test server: the same set
// back, table by table and value by value; a target that holds anything
// refused; a copy broken off leaving no file and an empty database; a new set
// made on a server, enabled there and initialised again.
#include "accountsets/account_data_init.h"
#include "accountsets/account_set_enabling.h"
#include "accountsets/server_account_set.h"
#include "accountsets/set_copy.h"
#include "accountsets/set_copy_command.h"
#include "closing_account_set.h"
#include "demo_and_server.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "platform/db/server_databases.h"
#include "schema/account_set_template.h"
#include "support/pg_test_database.h"
#include "support/qstring_printer.h"
#include "support/written_test_plant.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cstdio>
#include <map>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace wy::accountsets::test {
namespace {

db::DbError openPlace(db::Connection& connection, const SetPlace& place)
{
    return place.kind == SetPlace::Kind::File ? connection.openFile(place.text) : connection.openServer(place.text);
}

// Read as a connection that installs nothing reads them.
QStringList tablesOf(const SetPlace& place)
{
    db::Connection connection(db::nativeSqlite());
    QStringList tables;
    if (openPlace(connection, place).isError() || db::readTableNames(connection, tables).isError())
        ADD_FAILURE() << "cannot read the tables of " << place.text.toStdString();
    return tables;
}

// Every table's tally, read apart from the copy, the columns as the file reference names them.
std::map<QString, TableTally> talliesOf(const SetPlace& place, const QString& reference)
{
    db::Connection named;
    db::Connection connection;
    std::map<QString, TableTally> tallies;
    if (named.openFile(reference).isError() || openPlace(connection, place).isError()) {
        ADD_FAILURE() << "cannot open " << place.text.toStdString();
        return tallies;
    }
    for (const QString& table : schema::templateTableNames()) {
        QStringList columns;
        TableTally tally;
        if (db::readTableColumns(named, table, columns).isError()
            || tallyTable(connection, table, columns, tally).isError())
            ADD_FAILURE() << "cannot read " << table.toStdString() << " of " << place.text.toStdString();
        tallies[table] = tally;
    }
    return tallies;
}

// Every row of a file's table as SQLite stores it (each value's type and exact text), sorted: the same rows in
// any order give the same list.
QStringList storedRows(const QString& file, const QString& table)
{
    db::Connection connection(db::nativeSqlite());
    QStringList columns;
    QStringList rows;
    if (connection.openFile(file).isError() || db::readTableColumns(connection, table, columns).isError()) {
        ADD_FAILURE() << "cannot read " << table.toStdString() << " of " << file.toStdString();
        return rows;
    }
    QStringList cells;
    for (const QString& column : columns)
        cells << u"typeof(\"%1\") || ' ' || quote(\"%1\")"_s.arg(column);
    db::Recordset read;
    if (read.open(wy::db::Sql::asWritten(u"SELECT "_s + cells.join(u" || ' | ' || "_s) + u" FROM \""_s + table + u'"',
                                         wy::db::Sql::Written::TestPlant{}),
                  connection)
            .isError()) {
        ADD_FAILURE() << "cannot read " << table.toStdString() << " of " << file.toStdString();
        return rows;
    }
    for (; !read.eof(); db::nextRow(read))
        rows << read.value(0).toText();
    rows.sort();
    return rows;
}

QString firstValue(const SetPlace& place, const QString& sql)
{
    db::Connection connection;
    db::Recordset rows;
    if (openPlace(connection, place).isError()
        || rows.open(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), connection).isError()
        || rows.eof())
        return u"<none>"_s;
    return rows.value(0).toText();
}

TEST(SetPlaceReading, FilesEndInZqServersAreUrisOrKeyValuePairs)
{
    using Kind = SetPlace::Kind;
    const std::pair<QString, Kind> cases[] = {
        {u"/srv/office/2024.ZQ"_s, Kind::File},
        {u"books=old/2024.zq"_s, Kind::File},
        {u"books/2024"_s, Kind::File},
        {u"postgresql://clerk@db.office/wuye"_s, Kind::Server},
        {u"postgres://db.office/wuye"_s, Kind::Server},
        {u"service=office"_s, Kind::Server},
        {u"host=db.office dbname=wuye"_s, Kind::Server},
    };
    for (const auto& [argument, kind] : cases) {
        EXPECT_EQ(SetPlace::read(argument).kind, kind) << argument.toStdString();
        EXPECT_EQ(SetPlace::read(argument).text, argument);
    }
}

// A file target is named as the program's sets are: another name (a server's
// database name without its "dbname=") is refused before anything is made.
TEST(SetCopyCommand, AFileTargetNotEndingInZqIsRefused)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(u"DEMO.ZQ"_s);
    ASSERT_NO_FATAL_FAILURE(makeClosingSet(source));
    for (const QString& name : {u"t5.db"_s, u"wuye"_s}) {
        const QString target = dir.filePath(name);
        EXPECT_EQ(runSetCopyCommand(source, target, startup::UsageLanguage::English), 2) << name.toStdString();
        EXPECT_FALSE(QFile::exists(target));
    }
}

TEST(SetCopyCommand, PasswordOnTheCommandLineIsRefusedBeforeAnythingIsOpened)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"NEW.ZQ"_s);
    for (const QString& source : {u"postgresql://clerk:secret@db.invalid/wuye"_s, u"host=db.invalid password=x"_s})
        EXPECT_EQ(runSetCopyCommand(source, target, startup::UsageLanguage::English), 2) << source.toStdString();
    EXPECT_FALSE(QFile::exists(target));
}

// What the command prints to a log (standard output not a terminal), captured through a file.
QString commandOutput(const QString& source, const QString& target, const QString& log, int& exitCode)
{
    std::fflush(stdout);
    const int savedStdout = ::dup(fileno(stdout));
    std::FILE* file = std::fopen(QFile::encodeName(log).constData(), "w");
    ::dup2(fileno(file), fileno(stdout));
    exitCode = runSetCopyCommand(source, target, startup::UsageLanguage::English);
    std::fflush(stdout);
    ::dup2(savedStdout, fileno(stdout));
    ::close(savedStdout);
    std::fclose(file);
    QFile written(log);
    return written.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(written.readAll()) : QString();
}

// Each table's copying line counts the rows copied, as its checking line and the report do.
TEST(SetCopyCommand, ALogCountsTheRowsEachTableCopied)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(u"DEMO.ZQ"_s);
    ASSERT_NO_FATAL_FAILURE(makeClosingSet(source));
    int exitCode = -1;
    const QString out = commandOutput(source, dir.filePath(u"COPY.ZQ"_s), dir.filePath(u"log"_s), exitCode);
    ASSERT_EQ(exitCode, 0) << out.toStdString();
    std::map<QString, QString> copied, checked;
    const QRegularExpression line(u"^(copying|checking) \\d+/\\d+ (\\S+): (\\d+) rows$"_s);
    for (const QString& text : out.split(u'\n')) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            (match.captured(1) == u"copying"_s ? copied : checked)[match.captured(2)] = match.captured(3);
    }
    ASSERT_EQ(copied.size(), schema::templateTableNames().size()) << out.toStdString();
    EXPECT_EQ(copied, checked) << out.toStdString();
    EXPECT_NE(copied.at(u"MM用户"_s), u"0"_s) << out.toStdString();
    EXPECT_EQ(out.count(u"copying 1/"_s), 1) << "one line a table";
    // It ends by saying how to open the copy and whom to log in as: a set of this program brings its operators.
    EXPECT_TRUE(out.trimmed().endsWith(copiedSetNextStep(dir.filePath(u"COPY.ZQ"_s), true, false, false)))
        << out.toStdString();
}

// The last words of a copy: the set's whole path or the server's string as given, and ADMIN with the password just
// given (never the password) where one was asked for, else the operators the set brought.
TEST(SetCopyCommand, SaysHowToOpenTheNewSetAndWhomToLogInAs)
{
    const QDir here = QDir::current(); // a file named without a folder is said with it
    const struct {
        QString target;
        bool toFile, passwordGiven, chinese;
        QString where, login;
    } cases[] = {
        {u"NEW.ZQ"_s, true, true, true, u"帐套数据库文件“"_s + here.filePath(u"NEW.ZQ"_s) + u"”"_s,
         u"登录时用 ADMIN 和刚才设置的密码。"_s},
        {u"service=office"_s, false, false, true, u"按“service=office”填写服务器和数据库"_s,
         u"登录时用原帐套的操作员和密码。"_s},
        {u" NEW.ZQ "_s, true, true, false, u"account-set file "_s + here.filePath(u"NEW.ZQ"_s),
         u"log in as ADMIN with the password you just gave."_s},
        {u"postgresql://clerk@db/wuye"_s, false, false, false,
         u"server and database of \"postgresql://clerk@db/wuye\""_s,
         u"log in with the operators and passwords of the set copied."_s},
    };
    for (const auto& c : cases) {
        const QString said = copiedSetNextStep(c.target, c.toFile, c.passwordGiven, c.chinese);
        EXPECT_TRUE(said.contains(c.where)) << said.toStdString();
        EXPECT_TRUE(said.endsWith(c.login)) << said.toStdString();
        EXPECT_TRUE(said.contains(u"连接数据库设置"_s) && said.contains(u"保存连接"_s)) << said.toStdString();
    }
}

class SetCopy : public DemoAndServer {};

TEST_F(SetCopy, FileToServerToFileGivesTheSameSetTableByTable)
{
    // Values the engines keep differently: money at the ten-thousandth, a real, a date, Null, a stamp.
    ASSERT_EQ(nativeExecute(demo,
                            u"UPDATE IC交费 SET 期末结余 = 1234.5678, FStamp = FStamp + 40 WHERE rowid = 1;"
                            "UPDATE MM用户 SET 建筑面积 = 0.1 + 0.2, 立户日期 = '2023-02-28 13:14:15', "
                            "概况 = NULL WHERE rowid = 2"_s),
              QString());
    const QString back = dir.filePath(u"BACK.ZQ"_s);
    const SetCopyResult up = copyAccountSet(SetPlace::file(demo), SetPlace::server(server.connectionString()));
    ASSERT_TRUE(up.copied()) << up.failure.english.toStdString();
    const SetCopyResult down = copyAccountSet(SetPlace::server(server.connectionString()), SetPlace::file(back));
    ASSERT_TRUE(down.copied()) << down.failure.english.toStdString();

    const std::map<QString, TableTally> first = talliesOf(SetPlace::file(demo), demo);
    EXPECT_EQ(talliesOf(SetPlace::server(server.connectionString()), demo), first);
    EXPECT_EQ(talliesOf(SetPlace::file(back), demo), first);
    // Back in a file, every value is stored as it was: its type and its every digit, whichever way it came.
    for (const QString& table : schema::templateTableNames())
        EXPECT_EQ(storedRows(back, table), storedRows(demo, table)) << table.toStdString();
    ASSERT_EQ(up.tallies.size(), first.size());
    for (const TableTally& tally : up.tallies)
        EXPECT_EQ(tally, first.at(tally.table));
    EXPECT_GT(first.at(u"IC交费"_s).rows, 0);
    EXPECT_FALSE(up.target.contains(u"password"_s));
    // The planner knows the copied tables at once, not after autovacuum came by.
    db::Connection plain(db::nativeSqlite());
    ASSERT_FALSE(plain.openServer(server.connectionString()).isError());
    db::Recordset analysed;
    ASSERT_FALSE(analysed
                     .open(u"SELECT count(*) FROM pg_class WHERE relname IN ('IC交费', 'MM用户', 'MMAisSet') "
                           "AND relkind = 'r' AND reltuples >= 0",
                           plain)
                     .isError());
    EXPECT_EQ(analysed.value(0).toText(), u"3"_s);
    // The fee views over the demo's fee items, on both engines.
    for (const SetPlace& place : {SetPlace::server(server.connectionString()), SetPlace::file(back)})
        EXPECT_EQ(firstValue(place, u"SELECT COUNT([01]) FROM 交费"_s),
                  firstValue(SetPlace::file(demo), u"SELECT COUNT([01]) FROM 交费"_s));
    // A row written now is stamped past every stamp copied.
    EXPECT_EQ(nativeExecute(back, u"UPDATE IC交费 SET 实缴金额 = 1 WHERE rowid = 3"_s), QString());
    EXPECT_GT(nativeValue(back, u"SELECT FStamp FROM IC交费 WHERE rowid = 3"_s).toLongLong(),
              nativeValue(demo, u"SELECT MAX(FStamp) FROM IC交费"_s).toLongLong());
}

TEST_F(SetCopy, TargetThatHoldsAnythingIsRefusedAndLeftAsItWas)
{
    const QString file = dir.filePath(u"THERE.ZQ"_s);
    {
        QFile there(file);
        ASSERT_TRUE(there.open(QIODevice::WriteOnly));
        there.write("savedStdout");
    }
    wy::test::PgTestDatabase foreign;
    {
        db::Connection connection(db::nativeSqlite());
        ASSERT_FALSE(connection.openServer(foreign.connectionString()).isError());
        ASSERT_FALSE(connection.execute(u"CREATE TABLE stock (item text)").isError());
    }
    ASSERT_TRUE(copyAccountSet(SetPlace::file(demo), SetPlace::server(server.connectionString())).copied());

    const struct {
        const char* name;
        SetPlace target;
        QString reason;
    } cases[] = {
        {"a file", SetPlace::file(file), u"已经存在"_s},
        {"a server set", SetPlace::server(server.connectionString()), u"已有帐套"_s},
        {"a foreign database", SetPlace::server(foreign.connectionString()), u"也不是帐套"_s},
    };
    for (const auto& refused : cases) {
        SCOPED_TRACE(refused.name);
        const QStringList before =
            refused.target.kind == SetPlace::Kind::File ? QStringList() : tablesOf(refused.target);
        const SetCopyResult result = copyAccountSet(SetPlace::file(demo), refused.target);
        EXPECT_FALSE(result.copied());
        EXPECT_TRUE(result.failure.chinese.contains(refused.reason)) << result.failure.chinese.toStdString();
        if (refused.target.kind == SetPlace::Kind::Server) {
            EXPECT_EQ(tablesOf(refused.target), before);
        }
    }
    // Not even the dialect's functions went into the foreign database.
    db::Connection plain(db::nativeSqlite());
    ASSERT_FALSE(plain.openServer(foreign.connectionString()).isError());
    db::Recordset functions;
    ASSERT_FALSE(functions.open(u"SELECT count(*) FROM pg_proc WHERE proname LIKE 'acc%'", plain).isError());
    EXPECT_EQ(functions.value(0).toText(), u"0"_s);
    QFile there(file);
    ASSERT_TRUE(there.open(QIODevice::ReadOnly));
    EXPECT_EQ(there.readAll(), "savedStdout");
}

TEST_F(SetCopy, ValueTheServerRefusesLeavesItsDatabaseEmpty)
{
    // A file keeps a text longer than its column's size; the server does not.
    ASSERT_EQ(nativeExecute(demo, u"UPDATE MM用户 SET 联系电话 = '0123456789012345678901234' WHERE rowid = 5"_s),
              QString());
    const SetCopyResult result = copyAccountSet(SetPlace::file(demo), SetPlace::server(server.connectionString()));
    EXPECT_FALSE(result.copied());
    EXPECT_TRUE(result.failure.chinese.contains(u"MM用户"_s)) << result.failure.chinese.toStdString();
    EXPECT_EQ(tablesOf(SetPlace::server(server.connectionString())), QStringList());
}

TEST_F(SetCopy, CopyBrokenOffLeavesNoFileAndNoDatabaseItMade)
{
    // A database the copy makes itself, and a file: both go again when the copy stops part way.
    wy::test::ServerDatabase missing(wy::test::pgTestServer(), u"wy_copy_missing"_s);
    const QString made = missing.connectionString();
    const QString name = missing.name();
    ASSERT_EQ(missing.drop(), QString());
    const QString file = dir.filePath(u"PART.ZQ"_s);
    const auto stopAtHouseholders = [](const SetCopyProgress& step) { return step.table != u"MM用户"_s; };
    for (const SetPlace& target : {SetPlace::server(made), SetPlace::file(file)}) {
        SCOPED_TRACE(target.text.toStdString());
        const SetCopyResult result = copyAccountSet(SetPlace::file(demo), target, stopAtHouseholders);
        EXPECT_FALSE(result.copied());
        EXPECT_EQ(result.failure.chinese, u"复制表“MM用户”失败：复制已取消"_s);
    }
    bool exists = true;
    ASSERT_FALSE(db::serverDatabaseExists(made, name, exists).isError());
    EXPECT_FALSE(exists);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"DEMO.ZQ"_s});
    // Not stopped, the copy makes the database and fills it.
    ASSERT_TRUE(copyAccountSet(SetPlace::file(demo), SetPlace::server(made)).copied());
    EXPECT_EQ(firstValue(SetPlace::server(made), u"SELECT COUNT(*) FROM MM用户"_s),
              nativeValue(demo, u"SELECT COUNT(*) FROM MM用户"_s));
    EXPECT_FALSE(db::dropServerDatabase(made, name).isError());
}

// The server drops the moment's connection of the source as the fee rows'
// pass begins (its reading connection takes the moment's snapshot): the copy
// says the connection was lost and leaves no file.
TEST_F(SetCopy, SourceConnectionLostPartWayLeavesNoFile)
{
    ASSERT_TRUE(copyAccountSet(SetPlace::file(demo), SetPlace::server(server.connectionString())).copied());
    db::Connection killer(db::nativeSqlite());
    ASSERT_FALSE(killer.openServer(server.connectionString()).isError());
    int killed = 0;
    const auto dropAtFeeRows = [&](const SetCopyProgress& step) {
        if (step.table != u"IC交费"_s || killed > 0)
            return true;
        // Each gone when the count comes: the wait is the server's.
        db::Recordset dropped;
        if (!dropped
                 .open(u"WITH doomed AS MATERIALIZED (SELECT pid FROM pg_stat_activity WHERE datname = "
                       "current_database() AND state = 'idle in transaction') "
                       "SELECT count(*) FROM doomed WHERE pg_terminate_backend(pid, 600000)",
                       killer)
                 .isError())
            killed = dropped.value(0).toText().toInt();
        return true;
    };
    const QString file = dir.filePath(u"LOST.ZQ"_s);
    const SetCopyResult result =
        copyAccountSet(SetPlace::server(server.connectionString()), SetPlace::file(file), dropAtFeeRows);
    EXPECT_GE(killed, 1) << "the moment's connection";
    EXPECT_FALSE(result.copied());
    EXPECT_TRUE(result.failure.chinese.contains(u"与数据库服务器的连接已断开"_s))
        << result.failure.chinese.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"DEMO.ZQ"_s});
}

TEST_F(SetCopy, HalfMadeFileOfAKilledCopyIsRemovedByTheNextAndSaidSo)
{
    // A killed copy cannot remove its own work file: the next copy to the same place does, and tells.
    const QString file = dir.filePath(u"KILLED.ZQ"_s);
    {
        QFile part(file + u".part"_s);
        ASSERT_TRUE(part.open(QIODevice::WriteOnly));
        part.write("half a set");
    }
    const SetCopyResult result = copyAccountSet(SetPlace::file(demo), SetPlace::file(file));
    ASSERT_TRUE(result.copied()) << result.failure.english.toStdString();
    EXPECT_TRUE(result.leftoverRemoved);
    EXPECT_TRUE(copyReport(result, true).contains(u"上次中断的复制留下的未完成文件"_s));
    EXPECT_FALSE(QFileInfo::exists(file + u".part"_s));
    const SetCopyResult again = copyAccountSet(SetPlace::file(demo), SetPlace::file(dir.filePath(u"AGAIN.ZQ"_s)));
    ASSERT_TRUE(again.copied());
    EXPECT_FALSE(again.leftoverRemoved);
    EXPECT_FALSE(copyReport(again, true).contains(u"未完成文件"_s));
}

TEST_F(SetCopy, ServerDatabaseAKilledCopyLeftWithTheFunctionsIsTakenAndSaidSo)
{
    // A copy killed after it reached the database leaves the program's functions there and no table.
    wy::test::ServerDatabase fresh(wy::test::pgTestServer(), u"wy_copy_fresh"_s);
    ASSERT_FALSE(fresh.connectionString().isEmpty()) << fresh.failure().toStdString();
    {
        db::Connection reached;
        ASSERT_FALSE(reached.openServer(server.connectionString()).isError());
    }
    const SetCopyResult result = copyAccountSet(SetPlace::file(demo), SetPlace::server(server.connectionString()));
    ASSERT_TRUE(result.copied()) << result.failure.english.toStdString();
    EXPECT_TRUE(result.leftoverTaken);
    EXPECT_TRUE(copyReport(result, true).contains(u"上次中断的复制装入的本程序函数"_s));
    const SetCopyResult untouched = copyAccountSet(SetPlace::file(demo), SetPlace::server(fresh.connectionString()));
    ASSERT_TRUE(untouched.copied()) << untouched.failure.english.toStdString();
    EXPECT_FALSE(untouched.leftoverTaken);
}

TEST_F(SetCopy, NewSetOnAServerIsEnabledAndInitialisedThere)
{
    const QString target = server.connectionString();
    const SetCopyResult made = createServerAccountSet(target, NewSetKind::Template);
    ASSERT_TRUE(made.copied()) << made.failure.english.toStdString();
    db::Connection connection;
    ASSERT_FALSE(connection.openServer(target).isError());
    for (const QString& row :
         {u"INSERT INTO MM区域 (区号, 名称) VALUES ('01', '东区')"_s,
          u"INSERT INTO MM楼座 (楼号, 名称, 区号) VALUES ('A1', '一座', '01')"_s,
          u"INSERT INTO MM用户 (用户编号, 用户名称, 区号, 楼号) VALUES ('0001', '甲', '01', 'A1')"_s,
          u"INSERT INTO MM用户 (用户编号, 用户名称, 区号, 楼号) VALUES ('0002', '乙', '01', 'A1')"_s})
        ASSERT_FALSE(connection.execute(db::Sql::asWritten(row, db::Sql::Written::TestPlant{})).isError())
            << row.toStdString();

    ASSERT_EQ(enableAccountSet(connection, {2024, 3, 12, QDate(2024, 3, 1)}), QString());
    const SetPlace place = SetPlace::server(target);
    EXPECT_EQ(firstValue(place, u"SELECT FCurrPeriod & '/' & FInitFlag FROM MMAisSet"_s), u"202403/-1"_s);
    EXPECT_EQ(firstValue(place, u"SELECT COUNT(*) FROM IC交费 WHERE FPeriod = 202403"_s), u"2"_s);
    EXPECT_EQ(firstValue(place, u"SELECT COUNT(*) FROM IC分摊费用 WHERE FPeriod = 202403"_s), u"1"_s);

    DataInitRequest init;
    init.keepHouseholders = false;
    init.fileName = u"ACCOUNT.ZQ"_s;
    init.operatorName = u"ADMIN"_s;
    init.programVersion = u"4.0.0"_s;
    init.today = QDate(2024, 5, 6);
    ASSERT_EQ(clearAccountData(connection, init), QString());
    EXPECT_EQ(firstValue(place, u"SELECT COUNT(*) FROM IC交费"_s), u"0"_s);
    EXPECT_EQ(firstValue(place, u"SELECT COUNT(*) FROM MM用户"_s), u"0"_s);
    EXPECT_EQ(firstValue(place, u"SELECT FInitFlag FROM MMAisSet"_s), u"False"_s);
    // A set is made only into an empty database.
    EXPECT_FALSE(createServerAccountSet(target, NewSetKind::Template).copied());
}

} // namespace
} // namespace wy::accountsets::test
