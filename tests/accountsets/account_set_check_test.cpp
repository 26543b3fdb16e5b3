#include "accountsets/account_set_check.h"

#include "db_tool_fixture.h"

namespace wy::accountsets {
namespace {

using Outcome = AccountSetCheck::Outcome;

class AccountSetCheckTest : public testing::DbToolTest {};

TEST_F(AccountSetCheckTest, TellsAMissingFileFromOneThatIsNoAccountSet)
{
    makeAccountSet(QStringLiteral("wy.ZQ"));
    ASSERT_FALSE(db::Connection::createFile(path(QStringLiteral("empty.ZQ"))).isError());
    QFile text(path(QStringLiteral("notes.ZQ")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain text, no database");
    text.close();

    struct Case {
        QString name;
        Outcome outcome;
        QString reasonPart;
    } cases[] = {
        {QStringLiteral("wy.ZQ"), Outcome::AccountSet, QString()},
        {QStringLiteral("missing.ZQ"), Outcome::Missing, QStringLiteral("不存在")},
        {QStringLiteral("empty.ZQ"), Outcome::NotAccountSet, QStringLiteral("不是帐务数据库：缺少数据表“MMAisSet”")},
        {QStringLiteral("notes.ZQ"), Outcome::NotAccountSet, QStringLiteral("不是数据库文件")},
        {QStringLiteral("POS_CONFIG.ZQ"), Outcome::NotAccountSet, QStringLiteral("不是帐务数据库")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const AccountSetCheck check = checkAccountSetFile(path(c.name));
        EXPECT_EQ(check.outcome, c.outcome);
        EXPECT_TRUE(check.reason.contains(c.reasonPart)) << check.reason.toStdString();
    }
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("missing.ZQ")))) << "the check created the file";
}

// A set damaged where the program needs it is no account set, with the reason.
TEST_F(AccountSetCheckTest, ADamagedSetIsRefusedWithTheReason)
{
    const struct {
        const char* name;
        QStringList damage;
        QString reasonPart;
    } cases[] = {
        {"noview.ZQ", {QStringLiteral("DROP VIEW 交费")}, QStringLiteral("视图“交费”无法使用")},
        {"retyped.ZQ",
         {QStringLiteral("DROP TABLE IC交费"), QStringLiteral("CREATE TABLE IC交费 (x INTEGER)")},
         QStringLiteral("数据表“IC交费”缺少列“FPeriod”")},
        {"nosettings.ZQ", {QStringLiteral("DELETE FROM MMAisSet")}, QStringLiteral("MMAisSet）中没有记录")},
        {"textperiod.ZQ",
         {QStringLiteral("UPDATE MMAisSet SET FCurrPeriod='abc'")},
         QStringLiteral("当前会计期间“abc”无效")},
        {"period13.ZQ",
         {QStringLiteral("UPDATE MMAisSet SET FInitFlag=-1, FCurrPeriod=202613, FPeriodsPerYear=12")},
         QStringLiteral("当前会计期间“202613”无效")},
        {"startedwithout.ZQ",
         {QStringLiteral("UPDATE MMAisSet SET FInitFlag=-1, FCurrPeriod=Null")},
         QStringLiteral("当前会计期间“”无效")},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        SCOPED_TRACE(c.name);
        makeAccountSet(name);
        {
            db::Connection connection(db::nativeSqlite());
            ASSERT_FALSE(connection.openFile(path(name)).isError());
            for (const QString& sql : c.damage)
                ASSERT_FALSE(connection.execute(sql).isError()) << sql.toStdString();
        }
        const AccountSetCheck check = checkAccountSetFile(path(name));
        EXPECT_EQ(check.outcome, Outcome::NotAccountSet);
        EXPECT_TRUE(check.reason.contains(c.reasonPart)) << check.reason.toStdString();
    }
}

// A set made before the calculation marked its rows lacks the mark, which
// it gains when opened: it is an account set all the same.
TEST_F(AccountSetCheckTest, ASetMadeBeforeTheCalculatedMarkIsAnAccountSet)
{
    const QString name = QStringLiteral("earlier.ZQ");
    makeAccountSet(name);
    {
        db::Connection connection; // which drops a column as a fee item's, its views made again around it
        ASSERT_FALSE(connection.openFile(path(name)).isError());
        ASSERT_FALSE(connection.execute(QStringLiteral("ALTER TABLE IC交费 DROP COLUMN FCalculated")).isError());
    }
    const AccountSetCheck check = checkAccountSetFile(path(name));
    EXPECT_EQ(check.outcome, Outcome::AccountSet) << check.reason.toStdString();
}

// A set whose periods end on the dates each closing is given keeps -1 as its
// periods a year: any period number of its current year is valid.
TEST_F(AccountSetCheckTest, ASetOfPeriodsEndingOnGivenDatesIsAnAccountSet)
{
    const QString name = QStringLiteral("anyperiods.ZQ");
    makeAccountSet(name);
    {
        db::Connection connection(db::nativeSqlite());
        ASSERT_FALSE(connection.openFile(path(name)).isError());
        ASSERT_FALSE(connection
                         .execute(QStringLiteral("UPDATE MMAisSet SET FInitFlag=-1, FCurrYear=2026, "
                                                 "FCurrPeriod=202614, FPeriodsPerYear=-1"))
                         .isError());
    }
    const AccountSetCheck check = checkAccountSetFile(path(name));
    EXPECT_EQ(check.outcome, Outcome::AccountSet) << check.reason.toStdString();
}

// The check only reads: a write-protected set passes, a set in WAL mode keeps
// its bytes and its mode.
TEST_F(AccountSetCheckTest, OnlyReadsTheFile)
{
    makeAccountSet(QStringLiteral("locked.ZQ"));
    makeAccountSet(QStringLiteral("wal.ZQ"));
    {
        db::Connection connection(db::nativeSqlite());
        ASSERT_FALSE(connection.openFile(path(QStringLiteral("wal.ZQ"))).isError());
        ASSERT_FALSE(connection.execute(QStringLiteral("PRAGMA journal_mode=WAL")).isError());
    }
    ASSERT_TRUE(QFile::setPermissions(path(QStringLiteral("locked.ZQ")), QFileDevice::ReadOwner));
    for (const QString& name : {QStringLiteral("locked.ZQ"), QStringLiteral("wal.ZQ")}) {
        SCOPED_TRACE(name.toStdString());
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        const AccountSetCheck check = checkAccountSetFile(path(name));
        EXPECT_EQ(check.outcome, Outcome::AccountSet) << check.reason.toStdString();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
    }
}

} // namespace
} // namespace wy::accountsets
