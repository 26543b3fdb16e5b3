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

} // namespace
} // namespace wy::accountsets
