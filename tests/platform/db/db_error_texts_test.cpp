/*
 * Checks the Chinese wording of database failures, first as a plain translation and then as it
 * comes out of a connection. The first two tests hand a category and an English text to
 * chineseDescription and compare the whole answer. The last two cause real failures on files in a
 * temporary folder and look at the DbError that comes back. hasEnglish serves both halves by
 * searching a description for leftover English words. Each test makes its own data, so their order
 * does not matter.
 */
#include "platform/db/connection.h"
#include "platform/db/db_error_texts.h"
#include "support/written_test_plant.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace wy::db;

namespace {

// An English word of three letters or more outside the quoted name or path.
bool hasEnglish(QString text, const QString& quoted = {})
{
    // The quoted name has to go first, because a column such as nosuch or a temporary path would
    // itself count as English.
    if (!quoted.isEmpty())
        text.remove(quoted);
    // Capitals do not match, so SQL, FROM and the ending .ZQ may stay in a Chinese sentence. A
    // capitalised word is still caught from its second letter on: Table matches through "able",
    // while Set leaves just two small letters and passes.
    return text.contains(QRegularExpression(u"[a-z]{3,}"_s));
}

// The category decides the answer where the text is not a known one: the message from elsewhere,
// under Other, becomes the general sentence of a failed operation. A text that is Chinese already
// comes back unchanged, and no error with no text stays empty.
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
    // hasEnglish is not asked here: it would object to the first row, whose path keeps the folder
    // name data.
    for (const auto& c : cases)
        EXPECT_EQ(chineseDescription(c.category, QString::fromUtf8(c.jet)), QString::fromUtf8(c.chinese)) << c.jet;
}

// Names, paths and details in the layer's texts are often Chinese: the
// English around them is still translated, and no English word is left.
TEST(DbErrorTexts, EveryTextOfTheLayerReadsInChineseAroundAHanName)
{
    // Paths and names in this table are written in Han characters or capitals, which lets the loop
    // below search the complete answer without taking a name out first. A row with a name in small
    // letters would fail there even if translated well.
    const struct {
        ErrorCategory category;
        const char* jet;
        const char* chinese;
    } cases[] = {
        {ErrorCategory::Parameter, "No value given for one or more required parameters: '用水量'.",
         "找不到字段“用水量”（一个或多个必需的参数没有值）。"},
        {ErrorCategory::Parameter, "No value given for one or more required parameters.",
         "一个或多个必需的参数没有值（可能是列名有误）。"},
        {ErrorCategory::Syntax, "Undefined function '取整' in expression.", "表达式中的函数“取整”未定义。"},
        {ErrorCategory::Syntax, "Syntax error in SQL statement: 用户 FORM.", "SQL 语句有语法错误。"},
        {ErrorCategory::Syntax, "Syntax error in criteria '用户编号 =='.", "查找条件“用户编号 ==”有语法错误。"},
        {ErrorCategory::Other, "Unrecognized database format '/帐套/坏.ZQ'.",
         "无法识别的数据库格式（文件已损坏，或不是本程序的数据库文件）：\n/帐套/坏.ZQ"},
        {ErrorCategory::Other, "Could not open file '/帐套/甲.ZQ'.", "不能打开数据库文件：\n/帐套/甲.ZQ"},
        {ErrorCategory::Other, "Could not create file '/帐套/乙.ZQ'.", "不能建立数据库文件：\n/帐套/乙.ZQ"},
        {ErrorCategory::Other, "Could not write file '/备份/丙.ZQ'.", "不能写入文件：\n/备份/丙.ZQ"},
        {ErrorCategory::Other, "Could not write file '/备份/丙.ZQ': 磁盘已满",
         "不能写入文件：\n/备份/丙.ZQ\n（磁盘已满）"},
        {ErrorCategory::Other, "The file '/帐套/甲.ZQ' already exists.", "文件已经存在：\n/帐套/甲.ZQ"},
        {ErrorCategory::Other, "The file '/帐套/甲.ZQ' is read-only; the database cannot be opened for writing.",
         "数据库文件是只读的，不能保存任何更改：\n/帐套/甲.ZQ\n请让管理员给予该文件写入权限后再打开。"},
        {ErrorCategory::Other, "The folder '/帐套' is read-only; the database cannot be opened for writing.",
         "数据库文件所在的文件夹是只读的，不能保存任何更改：\n/帐套\n请让管理员给予该文件夹写入权限后再打开。"},
        {ErrorCategory::Other, "The database '/帐套/甲.ZQ' is damaged: *** in database main *** Page 5: btree",
         "数据库文件已损坏（部分数据页无法读取）：\n/帐套/甲.ZQ"},
        {ErrorCategory::Other, "Cannot update '金额'; field not updateable.", "不能更新字段“金额”：该字段不可更新。"},
        {ErrorCategory::Other, "Table '用户' already exists.", "表“用户”已经存在。"},
        {ErrorCategory::Other, "Field '水费' doesn't exist in table 'IC交费'.", "表“IC交费”中没有字段“水费”。"},
        {ErrorCategory::Other, "The query '欠费' cannot be run: its definition is no longer valid.",
         "查询“欠费”的定义已失效，不能运行。"},
        {ErrorCategory::Other,
         "The specified field '区号' could refer to more than one table listed in the FROM clause.",
         "字段“区号”可能引用 FROM 子句中的多个表。"},
        {ErrorCategory::Other, "Circular reference caused by alias '合计' in query definition's SELECT list.",
         "查询的选择列表中别名“合计”造成循环引用。"},
        {ErrorCategory::Other,
         "Current Recordset does not support updating. This may be a limitation of the "
         "provider, or of the selected locktype.",
         "当前记录集不支持更新（只读的查询或锁定方式）。"},
        {ErrorCategory::Parameter, "Parameter 3 does not exist.", "参数 3 不存在。"},
        // A detail holding a placeholder is taken as it stands.
        {ErrorCategory::ObjectMissing, "Cannot find the input table or query '表%2'.", "找不到输入表或查询“表%2”。"},
        // An unknown English text quoting a Han name is still English.
        {ErrorCategory::KeyViolation, "Duplicate value in '用户编号'.",
         "所做的更改未能保存：索引或主键中会出现重复的值。"},
    };
    for (const auto& c : cases) {
        const QString chinese = chineseDescription(c.category, QString::fromUtf8(c.jet));
        EXPECT_EQ(chinese, QString::fromUtf8(c.chinese)) << c.jet;
        EXPECT_FALSE(hasEnglish(chinese)) << c.jet;
    }
}

// What an operator can meet: the number stays, the words are Chinese, the
// English stays beside for logs.
TEST(DbErrorTexts, FailuresOfTheLayerReachTheOperatorInChinese)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"set.ZQ"_s);
    ASSERT_FALSE(Connection::createFile(path).isError());
    {
        // The table is planted in SQLite's own SQL by a connection that ends with this block,
        // before the connection under test opens the file. The row 'a' is what the later INSERT of
        // the same key collides with.
        Connection setup(nativeSqlite());
        ASSERT_FALSE(setup.openFile(path).isError());
        ASSERT_FALSE(setup.execute(u"CREATE TABLE t (k TEXT(4) PRIMARY KEY, n LONG)").isError());
        ASSERT_FALSE(setup.execute(u"INSERT INTO t VALUES ('a', 1)").isError());
    }
    Connection conn;
    ASSERT_FALSE(conn.openFile(path).isError());
    const struct {
        const char* sql;
        int number;
        const char* name; // the name the description quotes
    } cases[] = {
        {"SELEC * FROM t", -2147217900, ""},
        {"SELECT * FROM 无此表", -2147217865, "无此表"},
        {"SELECT nosuch FROM t", -2147217904, "nosuch"},
        {"INSERT INTO t VALUES ('a', 2)", -2147217873, ""},
        {"SELECT Hex(2147483648) FROM t", -2147467259, ""},
    };
    for (const auto& c : cases) {
        const DbError error = conn.execute(Sql::asWritten(QString::fromUtf8(c.sql), Sql::Written::TestPlant{}));
        ASSERT_TRUE(error.isError()) << c.sql;
        EXPECT_EQ(error.number, c.number) << c.sql;
        EXPECT_FALSE(hasEnglish(error.description, QString::fromUtf8(c.name)))
            << c.sql << ": " << error.description.toStdString();
        EXPECT_FALSE(error.jetText.isEmpty());
    }
    // Nesting deeper than SQLite's parser has room for, or than the dialect reads.
    for (const QString& sql : {u"SELECT "_s + u"- "_s.repeated(60) + u"n FROM t"_s,
                               u"SELECT "_s + QString(300, u'(') + u'1' + QString(300, u')')}) {
        const DbError error = conn.execute(Sql::asWritten(sql, Sql::Written::TestPlant{}));
        // The misspelt SELEC above has this same number, so the beginning of the description is
        // what shows that the depth was recognised. The 60 minus signs are spaced apart since two
        // together would start an SQL comment.
        EXPECT_EQ(error.number, -2147217900) << sql.left(20).toStdString();
        EXPECT_TRUE(error.description.startsWith(u"SQL 语句嵌套的层数太多"_s)) << error.description.toStdString();
    }

    const QString missing = dir.filePath(u"无此帐套.ZQ"_s);
    const DbError notFound = Connection().openFile(missing);
    EXPECT_EQ(notFound.description, u"找不到数据库文件：\n"_s + missing);
    QFile broken(dir.filePath(u"broken.ZQ"_s));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Twenty bytes written a hundred times make 2000, more than the 100-byte header of an SQLite
    // file, so it is the content that is refused and not a file too short for a header. Closing
    // flushes what QFile has buffered before the connection reads it.
    broken.write(QByteArray("not a database file\n").repeated(100));
    broken.close();
    const DbError unreadable = Connection().openFile(broken.fileName());
    EXPECT_TRUE(unreadable.description.startsWith(u"无法识别的数据库格式"_s)) << unreadable.description.toStdString();
    EXPECT_FALSE(hasEnglish(unreadable.description, broken.fileName()));
}

// The journal of every change lies beside the file: a folder that cannot
// take it is found when the file is opened, not at the first save.
TEST(DbErrorTexts, AReadOnlyFolderIsFoundAtOpening)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"只读"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + u"/set.ZQ"_s;
    ASSERT_FALSE(Connection::createFile(path).isError());
    // The file is made first, while the folder can still be written. Read and execute rights stay,
    // so the file can be reached and just the folder's write right is missing.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser));
    Connection conn;
    const DbError error = conn.openFile(path);
    // Write access returns before the first assertion, because a failing ASSERT leaves the test at
    // once and QTemporaryDir could not delete the file from a folder it may not write to.
    QFile::setPermissions(folder,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                              | QFile::ExeUser);
    ASSERT_TRUE(error.isError());
    EXPECT_FALSE(conn.isOpen());
    EXPECT_TRUE(error.description.startsWith(u"数据库文件所在的文件夹是只读的"_s)) << error.description.toStdString();
    EXPECT_TRUE(error.description.contains(QDir::toNativeSeparators(folder)));
}

} // namespace
