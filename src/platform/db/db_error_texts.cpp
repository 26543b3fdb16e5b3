/*
 * Turns the layer's English error texts into the Chinese shown to the operator. chineseDescription
 * tries a table of patterns in order and fills the first match's Chinese with the names it
 * captured; a text no pattern takes passes unchanged when it is empty or already Chinese, and
 * otherwise gives way to a general sentence for its category. The two functions at the edges of
 * that lookup rely on it: requiredFieldText words its text to match a table entry, while
 * rowChangedError's text has no entry and gets its category's sentence.
 */
#include "platform/db/db_error_texts.h"

#include <QRegularExpression>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace wy::db {

namespace {

// Rows are tried from the top, so a narrow pattern has to stand before a wider one: the "nested
// too deeply" row would never be reached below "Syntax error in SQL statement.*".
struct KnownText {
    // This is a regular expression, so a literal full stop is escaped; a group that only offers
    // alternatives is written (?:...) and does not shift the numbers of the captures.
    const char* pattern; // the Jet-like text; each (.*) takes a name, path or detail it quotes
    // The markers may come in another order than the English: "Field 'Name' doesn't exist in table
    // 'Client'." captures Name as %1 and Client as %2, and the Chinese puts %2 first. A capture
    // without a marker is dropped, as the detail of a damaged database is.
    const char* chinese; // %1, %2 … stand for what the pattern took, in order
};

// Every text the layer itself writes, in the words the operator reads. A name
// may be in any script: the patterns match the English around it.
const KnownText KnownTexts[] = {
    {"Could not find file '(.*)'\\.", "找不到数据库文件：\n%1"},
    {"Unrecognized database format '(.*)'\\.", "无法识别的数据库格式（文件已损坏，或不是本程序的数据库文件）：\n%1"},
    {"Could not open file '(.*)'\\.", "不能打开数据库文件：\n%1"},
    {"Could not create a file in the folder '(.*)': it is missing or read-only\\.",
     "不能在这个文件夹中建立数据库文件（文件夹不存在或是只读的）：\n%"
     "1\n请指定另一个文件夹，或让管理员给予该文件夹写入权限。"},
    {"Could not create file '(.*)'\\.", "不能建立数据库文件：\n%1"},
    {"Could not write file '(.*)'\\.", "不能写入文件：\n%1"},
    {"Could not write file '(.*)': (.*)", "不能写入文件：\n%1\n（%2）"},
    {"The file '(.*)' already exists\\.", "文件已经存在：\n%1"},
    {"The file '(.*)' is read-only; the database cannot be opened for writing\\.",
     "数据库文件是只读的，不能保存任何更改：\n%1\n请让管理员给予该文件写入权限后再打开。"},
    {"The folder '(.*)' is read-only; the database cannot be opened for writing\\.",
     "数据库文件所在的文件夹是只读的，不能保存任何更改：\n%1\n请让管理员给予该文件夹写入权限后再打开。"},
    {"The database '(.*)' is damaged: (.*)", "数据库文件已损坏（部分数据页无法读取）：\n%1"},
    {"Could not update; currently locked\\.", "不能更新，数据正被其他用户锁定。请稍后再试。"},
    {"Could not read; currently locked\\.", "不能读取，数据正被其他用户写入。请稍后再试。"},
    {"The changes you requested to the table were not successful because they would create duplicate values in "
     "the index or primary key\\.",
     "所做的更改未能保存：索引或主键中会出现重复的值。"},
    {"Cannot find the input table or query '(.*)'\\.", "找不到输入表或查询“%1”。"},
    {"No value given for one or more required parameters: '(.*)'\\.", "找不到字段“%1”（一个或多个必需的参数没有值）。"},
    {"No value given for one or more required parameters\\.", "一个或多个必需的参数没有值（可能是列名有误）。"},
    {"Undefined function '(.*)' in expression\\.", "表达式中的函数“%1”未定义。"},
    {"Syntax error in criteria '(.*)'\\.", "查找条件“%1”有语法错误。"},
    {"Syntax error in SQL statement: (?:expression|statement) nested too deeply\\.",
     "SQL 语句嵌套的层数太多（括号、函数或正负号一层套一层），请简化表达式。"},
    {"Syntax error in SQL statement.*", "SQL 语句有语法错误。"},
    {"Characters found after end of SQL statement\\.", "SQL 语句结束后还有多余的字符。"},
    {"Invalid SQL statement\\.", "无效的 SQL 语句。"},
    {"Cannot update '(.*)'; field not updateable\\.", "不能更新字段“%1”：该字段不可更新。"},
    {"Operation must use an updateable query\\.", "操作必须使用可更新的查询。"},
    {"Could not delete from specified tables\\.", "不能从指定的表中删除。"},
    {"Table '(.*)' already exists\\.", "表“%1”已经存在。"},
    {"Field '(.*)' cannot contain a Null value because the Required property for this field is set to True\\. "
     "Enter a value in this field\\.",
     "字段“%1”是必填字段，不能为空，请输入一个值。"},
    {"Field '(.*)' doesn't exist in table '(.*)'\\.", "表“%2”中没有字段“%1”。"},
    {"The query '(.*)' cannot be run: its definition is no longer valid\\.", "查询“%1”的定义已失效，不能运行。"},
    {"The specified field '(.*)' could refer to more than one table listed in the FROM clause\\.",
     "字段“%1”可能引用 FROM 子句中的多个表。"},
    {"Circular reference caused by alias '(.*)' in query definition's SELECT list\\.",
     "查询的选择列表中别名“%1”造成循环引用。"},
    {"Data type mismatch in criteria expression\\.", "条件表达式中数据类型不匹配。"},
    {"Type mismatch", "类型不匹配。"},
    {"Invalid procedure call or argument", "无效的过程调用或参数。"},
    {"Invalid use of Null", "无效使用空值（Null）。"},
    {"Division by zero", "除数为零。"},
    {"Overflow", "数值溢出（超出字段或运算所能容纳的范围）。"},
    {"Overflow: the field '(.*)' of a set in a file holds money under 100,000,000,000 either way\\.",
     "数值溢出（超出字段或运算所能容纳的范围）：帐套文件中的字段“%1”只能保存绝对值小于 100,000,000,000 的金额。"},
    {"Out of memory\\.", "内存不足。"},
    {"Operation is not allowed when the object is closed\\.", "对象已关闭，不允许此操作。"},
    {"The connection string names no data source\\.", "连接字符串没有指定数据源。"},
    {"No engine of this program opens a data source of the provider \"(.*)\"\\.",
     "本程序不能打开提供者为“%1”的数据源（连接字符串所指的数据库类型不受支持）。"},
    {"No engine of this program opens the data source: it names neither a file nor a database server the program "
     "knows\\.",
     "本程序不能打开这个数据源：它既不是数据库文件，也不是本程序所知的数据库服务器。"},
    {"A transaction is already open on this connection\\.", "此连接上已经有一个事务。"},
    {"You tried to commit a transaction without first beginning a transaction\\.", "没有开始事务就提交了事务。"},
    {"A statement that changes the schema cannot be prepared\\.", "改变数据库结构的语句不能预先准备。"},
    {"The statement is not prepared\\.", "语句尚未准备。"},
    {"The dialect did not keep the parameters of a recordset write\\.", "记录集的写入语句缺少参数。"},
    {"The statement of the recordset no longer returns rows\\.", "记录集的查询语句已不再返回记录。"},
    {"The bookmark does not name a row of this recordset\\.", "书签不指向此记录集中的记录。"},
    {"Current Recordset does not support updating\\..*", "当前记录集不支持更新（只读的查询或锁定方式）。"},
    {"Parameter (.*) does not exist\\.", "参数 %1 不存在。"},
    {"The statement has (.*) parameters; (.*) values were given\\.", "语句有 %1 个参数，却给出了 %2 个值。"},
    {"Either BOF or EOF is True, or the current record has been deleted\\. Requested operation requires a current "
     "record\\.",
     "没有当前记录（已到开头、结尾，或当前记录已被删除）。"},
    {"Item cannot be found in the collection corresponding to the requested name or ordinal\\.",
     "找不到所要求的字段（名称或序号有误）。"},
};

// A text the layer passes on from elsewhere: what kind of failure it was.
QString categoryText(ErrorCategory category)
{
    switch (category) {
    // An unknown English text given with no error category therefore yields an empty description.
    case ErrorCategory::None: return {};
    case ErrorCategory::Syntax: return u"SQL 语句有语法错误。"_s;
    case ErrorCategory::ObjectMissing: return u"找不到所需的表或查询。"_s;
    case ErrorCategory::Parameter: return u"一个或多个必需的参数没有值（可能是列名有误）。"_s;
    case ErrorCategory::KeyViolation: return u"所做的更改未能保存：索引或主键中会出现重复的值。"_s;
    case ErrorCategory::Type: return u"数据类型不匹配。"_s;
    case ErrorCategory::Function: return u"表达式中的函数调用出错。"_s;
    case ErrorCategory::Locked: return u"不能更新，数据正被其他用户锁定。请稍后再试。"_s;
    case ErrorCategory::RowChanged: return u"记录已被其他用户修改或删除，请刷新后再试。"_s;
    case ErrorCategory::Interrupted: return u"操作已被取消。"_s;
    case ErrorCategory::Other: return u"数据库操作失败。"_s;
    }
    return u"数据库操作失败。"_s;
}

// Chinese words outside the names an English text quotes: a Han name in
// 'quotes' leaves the text English.
bool isChinese(QString text)
{
    // With the quoted name removed, "no such table '客户'" holds no Han character, so it counts as
    // English and gets its category's sentence. The parameter is a copy because remove changes it.
    static const QRegularExpression quotedName(u"'[^']*'"_s);
    text.remove(quotedName);
    for (QChar c : text)
        if (c.script() == QChar::Script_Han)
            return true;
    return false;
}

// The Chinese text with %n replaced by the pattern's n-th capture, in one pass
// so that a captured name holding "%2" stays as it is.
QString withCaptures(const QString& chinese, const QRegularExpressionMatch& match)
{
    QString text;
    for (qsizetype i = 0; i < chinese.size(); ++i) {
        // A marker is % and a single digit, so %12 would mean capture 1 followed by a 2. The size
        // test keeps a % at the very end from reading past the string; it is copied as it stands.
        if (chinese[i] == u'%' && i + 1 < chinese.size() && chinese[i + 1].isDigit()) {
            // The ++i steps onto the digit, and the loop's own ++i then passes it.
            text += match.captured(chinese[++i].digitValue());
            continue;
        }
        text += chinese[i];
    }
    return text;
}

} // namespace

DbError rowChangedError()
{
    // No table pattern matches this text, so the description comes from categoryText for
    // RowChanged. A new table row that matched it would take over what the operator reads.
    return DbError::make(ErrorCategory::RowChanged,
                         u"Row cannot be located for updating. Some values may have been changed "
                         "since it was last read."_s);
}

QString chineseDescription(ErrorCategory category, const QString& jetText)
{
    // The patterns are compiled once, on the first call, and kept in the table's order, which
    // decides which row wins.
    static const std::vector<std::pair<QRegularExpression, QString>> known = [] {
        std::vector<std::pair<QRegularExpression, QString>> compiled;
        // Anchoring makes a pattern cover the whole text. Without it the row "Overflow" would also
        // take the longer text "Overflow: the field '...' of a set ...", whose own row stands
        // below it. The dot option lets a captured path or detail contain line breaks.
        for (const KnownText& text : KnownTexts)
            compiled.emplace_back(
                QRegularExpression(QRegularExpression::anchoredPattern(QString::fromUtf8(text.pattern)),
                                   QRegularExpression::DotMatchesEverythingOption),
                QString::fromUtf8(text.chinese));
        return compiled;
    }();
    for (const auto& [pattern, chinese] : known) {
        // Captures are greedy, so a name holding a quote is taken whole: "Table 'a'b' already
        // exists." gives a'b.
        if (const QRegularExpressionMatch match = pattern.match(jetText); match.hasMatch())
            return withCaptures(chinese, match);
    }
    // The category matters only here; a text the table knows reads the same under every category.
    // The English replaced by the general sentence is not lost, since DbError::make keeps it in
    // jetText.
    return jetText.isEmpty() || isChinese(jetText) ? jetText : categoryText(category);
}

QString requiredFieldText(const QString& field)
{
    // The wording has to stay equal to the table's "cannot contain a Null value" row, or the
    // operator loses the field's name and reads only the category's sentence. For "Client.Name"
    // the row captures Client.Name and gives 字段“Client.Name”是必填字段，不能为空，请输入一个值。
    return u"Field '%1' cannot contain a Null value because the Required property for this field is set to True. "
           "Enter a value in this field."_s.arg(field);
}

} // namespace wy::db
