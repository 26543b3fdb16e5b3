#include "platform/db/connection.h"
#include "platform/db/db_error_texts.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace wy::db;

namespace {

// An English word of three letters or more outside the quoted name or path.
bool hasEnglish(QString text, const QString& quoted = {})
{
    if (!quoted.isEmpty())
        text.remove(quoted);
    return text.contains(QRegularExpression(QStringLiteral("[a-z]{3,}")));
}

TEST(DbErrorTexts, TheLayersOwnTextsReadInChinese)
{
    const struct {
        ErrorCategory category;
        const char* jet;
        const char* chinese;
    } cases[] = {
        {ErrorCategory::Other, "Could not find file '/data/帐套/DEMO.ZQ'.", "找不到数据库文件：\n/data/帐套/DEMO.ZQ"},
        {ErrorCategory::ObjectMissing, "Cannot find the input table or query '用户表'.",
         "找不到输入表或查询“用户表”。"},
        {ErrorCategory::Function, "Overflow", "数值溢出（超出字段或运算所能容纳的范围）。"},
        {ErrorCategory::Syntax, "Syntax error in SQL statement (near \"FORM\": syntax error).", "SQL 语句有语法错误。"},
        {ErrorCategory::Syntax, "Syntax error (missing operator) in query expression 'a b'.", "SQL 语句有语法错误。"},
        {ErrorCategory::Other, "MMPosSet 中没有记录。", "MMPosSet 中没有记录。"},
        {ErrorCategory::Other, "some message from elsewhere", "数据库操作失败。"},
        {ErrorCategory::None, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chineseDescription(c.category, QString::fromUtf8(c.jet)), QString::fromUtf8(c.chinese)) << c.jet;
}

// What an operator can meet: the number stays, the words are Chinese, the
// English stays beside for logs.
TEST(DbErrorTexts, FailuresOfTheLayerReachTheOperatorInChinese)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("set.ZQ"));
    ASSERT_FALSE(Connection::createFile(path).isError());
    {
        Connection setup(nativeSqlite());
        ASSERT_FALSE(setup.openFile(path).isError());
        ASSERT_FALSE(setup.execute(QStringLiteral("CREATE TABLE t (k TEXT(4) PRIMARY KEY, n LONG)")).isError());
        ASSERT_FALSE(setup.execute(QStringLiteral("INSERT INTO t VALUES ('a', 1)")).isError());
    }
    Connection conn;
    ASSERT_FALSE(conn.openFile(path).isError());
    const struct {
        const char* sql;
        int number;
    } cases[] = {
        {"SELEC * FROM t", -2147217900},
        {"SELECT * FROM 无此表", -2147217865},
        {"SELECT nosuch FROM t", -2147217904},
        {"INSERT INTO t VALUES ('a', 2)", -2147217873},
        {"SELECT Hex(2147483648) FROM t", -2147467259},
    };
    for (const auto& c : cases) {
        const DbError error = conn.execute(QString::fromUtf8(c.sql));
        ASSERT_TRUE(error.isError()) << c.sql;
        EXPECT_EQ(error.number, c.number) << c.sql;
        EXPECT_FALSE(hasEnglish(error.description, QStringLiteral("无此表")))
            << c.sql << ": " << error.description.toStdString();
        EXPECT_FALSE(error.jetText.isEmpty());
    }

    const QString missing = dir.filePath(QStringLiteral("无此帐套.ZQ"));
    const DbError notFound = Connection().openFile(missing);
    EXPECT_EQ(notFound.description, QStringLiteral("找不到数据库文件：\n") + missing);
    QFile broken(dir.filePath(QStringLiteral("broken.ZQ")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray("not a database file\n").repeated(100));
    broken.close();
    const DbError unreadable = Connection().openFile(broken.fileName());
    EXPECT_TRUE(unreadable.description.startsWith(QStringLiteral("无法识别的数据库格式")))
        << unreadable.description.toStdString();
    EXPECT_FALSE(hasEnglish(unreadable.description, broken.fileName()));
}

// The journal of every change lies beside the file: a folder that cannot
// take it is found when the file is opened, not at the first save.
TEST(DbErrorTexts, AReadOnlyFolderIsFoundAtOpening)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("只读"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/set.ZQ");
    ASSERT_FALSE(Connection::createFile(path).isError());
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser));
    Connection conn;
    const DbError error = conn.openFile(path);
    QFile::setPermissions(folder,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                              | QFile::ExeUser);
    ASSERT_TRUE(error.isError());
    EXPECT_FALSE(conn.isOpen());
    EXPECT_TRUE(error.description.startsWith(QStringLiteral("数据库文件所在的文件夹是只读的")))
        << error.description.toStdString();
    EXPECT_TRUE(error.description.contains(QDir::toNativeSeparators(folder)));
}

} // namespace
