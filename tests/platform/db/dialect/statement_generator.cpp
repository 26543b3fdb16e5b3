/*
 * Builds SQL text at random by recursive descent: next() picks a kind of text, statement() a kind
 * of statement, and expression(), operand() and call() fill it in, going one level deeper as they
 * nest. The arrays hold the pieces to draw from. The methods share table_, the table drawn last,
 * so a statement has to draw its table before its columns for these to belong to it. Draws come
 * from the one seeded engine, so adding, removing or reordering a draw or an array entry changes
 * the statements a given seed produces.
 */
#include "statement_generator.h"
#include "platform/db/dialect/function_catalog.h"
#include <algorithm>
#include <iterator>
#include <vector>

namespace wy::db::test {

using dialect::AccessFunction;
using dialect::findAccessFunction;

namespace {

// A new table goes in front of the last two and needs an entry at the same position in OwnColumns,
// because table_ indexes both. That entry needs at least one column, as column() draws below its
// size and an empty range is not allowed.
const char* const Tables[] = {"MM区域",     "MM楼座", "MM用户",    "IC交费", "IC分摊费用",  "MM收费项目",
                              "MMEmployee", "OUTINI", "MMAisSet",  "交费",   "分摊费用",    "交费_分摊费用",
                              "用户",       "楼座",   "GY_SYSTEM", "GY_QT",  "RP_01000001", "nosuch"};
// Columns of the tables above, in the same order.
const std::vector<std::vector<const char*>> OwnColumns = {
    {"区号", "名称", "FFlag", "地址"},
    {"区号", "楼号", "名称", "FFlag", "层数", "建筑面积", "FHouseTypeNo"},
    {"用户编号", "用户名称", "区号", "楼号", "建筑面积", "联系电话", "注销日期", "立户日期", "楼层"},
    {"FPeriod", "用户编号", "FFlag", "期初结余", "本期金额", "[01]", "[02]", "[03]", "缴费日期", "缴纳期间",
     "实收大写"},
    {"FPeriod", "区号", "楼号", "FFlag", "FAuditing", "[F1]", "本期金额"},
    {"取费代码", "取费名称", "状态", "缴费否", "计算顺序", "取值"},
    {"FNo", "FName", "工作", "折扣", "聘用日期", "状态"},
    {"ID", "Node", "Example", "Order_No", "FSerialNum"},
    {"FCurrPeriod", "FJFEndDay", "FCtDate", "FLateJFDate", "FDecimalJE", "FInitFlag"},
    {"期间", "用户编号", "缴纳否", "本期金额", "[01]", "年度", "季度", "用户名称", "缴费期限", "实收大写", "原单价1"},
    {"期间", "区域号", "楼座号", "FFlag", "审核", "[F1]", "季度"},
    {"期间", "用户编号", "[01]", "[F1]", "缴纳否", "月份"},
    {"用户编号", "期间", "区域号", "注销日期", "用户名称"},
    {"区域号", "楼座号", "区域名称", "建筑面积"},
    {"FNo", "FName", "工作", "聘用日期"},
    {"FNo", "FName", "别名", "状态"},
    {"[01]", "[03]"},
    {"x"},
};
// Drawn whatever the current table is, so many do not belong to it. Some are qualified, and HT
// matches the alias that from() gives now and then.
const char* const Columns[] = {"区号",       "名称",     "FFlag",    "楼号",      "用户编号",       "用户名称",
                               "期间",       "[01]",     "[02]",     "[03]",      "[F1]",           "本期金额",
                               "期初结余",   "缴费日期", "缴费期限", "注销日期",  "状态",           "取费代码",
                               "FNo",        "FName",    "ID",       "Node",      "Example",        "Order_No",
                               "FJFEndDay",  "缴纳否",   "年度",     "季度",      "实收大写",       "单价1",
                               "原单价1",    "rowid",    "[nosuch]", "交费.期间", "IC交费.FPeriod", "HT.FHouseType",
                               "MM用户.区号"};
// Aggregates stand among the scalar functions, so they also turn up in WHERE or nested in each
// other. The last three names are SQLite's, not Access's.
const char* const Functions[] = {
    "IIF",    "ISNULL",   "Format",   "VAL",     "Int",           "Fix",        "DateValue",  "Str",     "Trim",
    "LTrim",  "RTrim",    "Len",      "Mid",     "Left",          "Right",      "Asc",        "Chr",     "CStr",
    "InStr",  "InStrRev", "UCase",    "LCase",   "Space",         "String",     "StrComp",    "Replace", "Abs",
    "Sgn",    "Sqr",      "Exp",      "Log",     "Year",          "Month",      "Day",        "Hour",    "Minute",
    "Second", "Weekday",  "DatePart", "DateAdd", "DateDiff",      "DateSerial", "TimeSerial", "CDate",   "CDbl",
    "CSng",   "CInt",     "CLng",     "CCur",    "CBool",         "CByte",      "IsNumeric",  "IsDate",  "Switch",
    "Choose", "Round",    "Hex",      "Oct",     "Count",         "Sum",        "Avg",        "Min",     "Max",
    "Date",   "Nz",       "substr",   "printf",  "load_extension"};
// Word operators carry their own spaces because expression() puts nothing between operand and
// operator; without them "1" Mod "2" would run together as 1Mod2.
const char* const Operators[] = {
    "+", "-",  "*",  "/",     "\\",   " Mod ", "^",     "&",     "=",      "<>",        "<",
    ">", "<=", ">=", " AND ", " OR ", " Xor ", " Eqv ", " Imp ", " Like ", " Not Like "};
// Besides plain texts there are days and hours that do not exist (2005-02-30, 24:00), doubled
// quotes, Like patterns, Format patterns, DatePart intervals and a text in double quotes.
const char* const Texts[] = {"''",
                             "'a'",
                             "'ABC'",
                             "'0001'",
                             "'12.5'",
                             "'13.'",
                             "'1e3'",
                             "'&H1F'",
                             "'2024-03-15'",
                             "'2024/3/5 14:20'",
                             "'2024-03-15 24:00'",
                             "'2005-02-30'",
                             "'中文字'",
                             "'O''Neil'",
                             "'%张%'",
                             "'[a-c]%'",
                             "'[!a]'",
                             "'_1'",
                             "'yyyy-mm-dd'",
                             "'0.00'",
                             "'0.'",
                             "'#,##0'",
                             "'ww'",
                             "'q'",
                             "'abc''def'",
                             "'é'",
                             "'\t'",
                             "\"dq\"",
                             "' 15 '",
                             "'True'"};
// The edges matter here: 2147483648 is one more than a Long holds, 9223372036854775807 is the
// largest signed 64-bit integer, and 1e308 overflows a Double once multiplied by 2. &O9 and &H1G
// have digits their base lacks.
const char* const Numbers[] = {"0",
                               "1",
                               "-1",
                               "2",
                               "7",
                               "12.5",
                               "0.1",
                               "1e15",
                               "1e308",
                               "2147483648",
                               "9223372036854775807",
                               "99999999999999999999",
                               "202405",
                               "-0.04",
                               ".5",
                               "13.",
                               "3.14159",
                               "100+5",
                               "1E-5",
                               "&H1F",
                               "&HFFFF",
                               "&HFFFF&",
                               "&h8000",
                               "&O17",
                               "&o177777",
                               "&HFFFFFFFF",
                               "&H100000000",
                               "&O9",
                               "&H1G"};
// The month comes first in 3/15/2024. 2/30 and month 13 are no dates, and #abc# and ## hold none.
const char* const Dates[] = {"#3/15/2024#", "#2024-03-05#", "#1/2/2024 14:20#",
                             "#12/31/99#",  "#2/30/2024#",  "#2024-13-01#",
                             "#abc#",       "##",           "# 2024/3/5 23:59:59 #"};
// Quotes, brackets and comment marks come singly, so they can open something that is not closed.
// \xff occurs nowhere in UTF-8, and \xe4\xb8 is the first two of the three bytes of 中.
const char* const Tokens[] = {
    "SELECT",  "FROM",    "WHERE",  "(",        ")",      ",",      "'",      "[",     "]",    "\"",    "*",
    "?",       ";",       "--",     "/*",       "*/",     "AND",    "OR",     "NOT",   "IS",   "NULL",  "LIKE",
    "BETWEEN", "IN",      "JOIN",   "LEFT",     "ON",     "AS",     "TOP",    "GROUP", "BY",   "ORDER", "HAVING",
    "UPDATE",  "SET",     "INSERT", "INTO",     "VALUES", "DELETE", "CREATE", "VIEW",  "DROP", "ALTER", "TABLE",
    "ADD",     "COLUMN",  "=",      "&",        "+",      "#",      "&H",     "&O",    "&HF&", "Xor",   "Eqv",
    "Imp",     "PERCENT", "UNION",  "DISTINCT", "EXISTS", "INTO",   "!",      "@",     "$",    "\\",    "^",
    "Mod",     "中",      "\xff",   "\xe4\xb8", "x",      "1"};
// text(300) is longer than the 255 characters Access allows a text field, and widget is no Access
// type.
const char* const ColumnTypes[] = {"money", "TEXT(10)", "text(300)",     "memo",   "long",
                                   "yesno", "datetime", "decimal(10,2)", "widget", "double"};

} // namespace

// Of ten draws on average, six give a whole statement, three a damaged one and one a run of
// tokens.
std::string StatementGenerator::next()
{
    // One draw decides among all three: 0 to 5, 6 to 8, and 9.
    const int kind = below(10);
    if (kind < 6)
        return statement();
    if (kind < 9)
        return damaged(statement());
    return soup();
}

// The last two tables are a report view that may not exist and a name that
// never does; they come up now and then.
std::string StatementGenerator::table()
{
    // With 18 names known is 16: 94 times in 100 the index is 0 to 15, otherwise 16 or 17. It is
    // kept in table_ for the column() calls that follow.
    const int known = int(std::size(Tables)) - 2;
    table_ = chance(94) ? below(known) : known + below(2);
    return Tables[table_];
}

std::string StatementGenerator::column()
{
    // Six in a hundred come from the mixed list, which gives unknown, foreign and qualified names
    // a turn.
    if (chance(6))
        return pick(Columns);
    const auto& own = OwnColumns[std::size_t(table_)];
    return own[std::size_t(below(int(own.size())))];
}

std::string StatementGenerator::literal()
{
    // Each kind has one chance in six, so Null and the parameter mark come up as often as a number
    // from the long list.
    switch (below(6)) {
    case 0: return pick(Texts);
    case 4: return pick(Dates);
    case 1: return "Null";
    case 2: return chance(50) ? "True" : "False";
    case 3: return "?";
    default: return pick(Numbers);
    }
}

std::string StatementGenerator::call(int depth)
{
    const char* name = pick(Functions);
    std::string text = std::string(name) + "(";
    // The form Count(*) takes, tried on whatever function was drawn.
    if (chance(5))
        return text + "*)";
    const AccessFunction* known = findAccessFunction(name);
    // For a function taking 1 to 3 arguments this gives 1 + below(3), so 1 to 3. The cap of 6
    // keeps functions with long argument lists short; the range stays valid as long as no function
    // in the catalog needs more than 6. One time in ten, and for names the catalog lacks, the
    // count is 0 to 4 regardless.
    const int count =
        known && chance(90) ? known->minArgs + below(std::min(known->maxArgs, 6) - known->minArgs + 1) : below(5);
    for (int i = 0; i < count; ++i)
        text += (i ? ", " : "") + expression(depth + 1);
    return text + ")";
}

// Forms below the operators' level (Not, Is Null, Between, In) come in
// brackets, as they must where an operand stands.
std::string StatementGenerator::operand(int depth)
{
    // Ends the nesting: a select at depth 0 starts its expressions at 1, so operands at 1 to 4 may
    // nest and those at 5 are a literal or a column.
    if (depth > 4)
        return chance(50) ? literal() : column();
    switch (below(8)) {
    case 0: return literal();
    case 1:
    case 2: return column();
    case 3: return call(depth);
    case 4: return "(" + expression(depth + 1) + ")";
    case 5:
        if (chance(50))
            return "(NOT " + operand(depth + 1) + ")";
        // No space follows the sign, so a minus before the literal -1 gives --1, which SQL reads
        // as the start of a comment.
        return std::string(pick({"-", "+"})) + operand(depth + 1);
    case 6: return "(" + operand(depth + 1) + (chance(50) ? " Is Null)" : " Is Not Null)");
    default:
        if (chance(50))
            return "(" + operand(depth + 1) + " BETWEEN " + operand(depth + 1) + " AND " + operand(depth + 1) + ")";
        // The subquery may have up to four columns, as select() does not know that it stands in an
        // IN list.
        const std::string listed = chance(50) ? select(depth + 1) : operand(depth + 1) + ", " + operand(depth + 1);
        return "(" + operand(depth + 1) + (chance(50) ? " IN (" : " NOT IN (") + listed + "))";
    }
}

// Chains one to three operands without brackets, so the text leaves precedence among mixed
// operators to the parser.
std::string StatementGenerator::expression(int depth)
{
    std::string text = operand(depth);
    const int more = below(3);
    for (int i = 0; i < more; ++i)
        text += std::string(pick(Operators)) + operand(depth + 1);
    return text;
}

// Leaves table_ at a table drawn for the last join, if there is one, so the columns of the
// caller's later clauses come from there.
std::string StatementGenerator::from(bool chooseTable)
{
    std::string text = chooseTable ? table() : Tables[table_];
    if (chance(30))
        text += chance(50) ? " AS HT" : " t";
    const int joins = below(3);
    for (int i = 0; i < joins; ++i) {
        // One join in five has a bracketed join as its right side. ON conditions start at depth 3
        // to keep them short: their operands can nest at 3 and 4.
        const std::string right =
            chance(20) ? "(" + table() + " LEFT JOIN " + table() + " ON " + expression(3) + ")" : table();
        // Brackets around what has been built so far give the nested form Access writes for
        // several joins: (a LEFT JOIN b ON ...) LEFT JOIN c ON ...
        text = (chance(30) ? "(" + text + ")" : text) + pick({" LEFT JOIN ", " INNER JOIN ", " RIGHT JOIN "}) + right
            + " ON " + expression(3);
    }
    return text;
}

std::string StatementGenerator::select(int depth)
{
    // A subquery draws tables of its own; putting the old one back at the end lets the enclosing
    // statement go on with its own columns.
    const int outerTable = table_;
    // Built before the select list, although it is written after it, because the list's columns
    // depend on the table drawn here.
    const std::string source = from(true);
    std::string text = "SELECT ";
    if (chance(10))
        text += "TOP " + std::to_string(below(5)) + (chance(10) ? " PERCENT " : " ");
    const int items = 1 + below(4);
    for (int i = 0; i < items; ++i) {
        text += i ? ", " : "";
        // The table named before .* is a fresh draw and becomes the current one for the rest of
        // this select.
        if (chance(10))
            text += chance(50) ? "*" : table() + ".*";
        else
            text += expression(depth + 1)
                + (chance(40) ? " AS " + std::string(pick({"a", "b", "[Sum0]", "名称", "[x y]"})) : "");
    }
    // Without FROM the columns have nothing to refer to; the draws for the source have been made
    // all the same.
    if (chance(85))
        text += " FROM " + source;
    if (chance(60))
        text += " WHERE " + expression(depth + 1);
    if (chance(15))
        text += " GROUP BY " + expression(depth + 1);
    // Drawn independently of GROUP BY, so HAVING also appears without it.
    if (chance(10))
        text += " HAVING " + expression(depth + 1);
    // A number from 0 to 4 is a column position; with one to four items in the list, 0 is outside
    // it and the others may be.
    if (chance(30))
        text += " ORDER BY " + (chance(30) ? std::to_string(below(5)) : expression(depth + 1))
            + (chance(50) ? " DESC" : "");
    table_ = outerTable;
    return text;
}

std::string StatementGenerator::statement()
{
    switch (below(9)) {
    case 0:
    case 1:
    case 2: return select(0);
    case 3: {
        std::string text = "UPDATE " + table() + " SET ";
        const int count = 1 + below(3);
        // Columns are drawn one by one, so the same one can be assigned twice.
        for (int i = 0; i < count; ++i)
            text += (i ? ", " : "") + column() + " = " + expression(1);
        return text + (chance(70) ? " WHERE " + expression(1) : "");
    }
    case 4: {
        std::string text = "INSERT INTO " + table();
        const int count = 1 + below(3);
        // With a column list, VALUES has as many entries as the list; without one, the one to
        // three values need not match the table's columns.
        if (chance(80)) {
            text += " (";
            for (int i = 0; i < count; ++i)
                text += (i ? ", " : "") + column();
            text += ")";
        }
        // The select brings its own number of columns, whatever count says.
        if (chance(30))
            return text + " " + select(1);
        text += " VALUES (";
        for (int i = 0; i < count; ++i)
            text += (i ? ", " : "") + expression(2);
        return text + ")";
    }
    case 5: return "DELETE FROM " + table() + (chance(80) ? " WHERE " + expression(1) : "");
    // Three names, RP_01000000 to RP_01000002, so creating and dropping meet. The middle one is in
    // Tables, so later statements can read it.
    case 6: return "CREATE VIEW RP_0100000" + std::to_string(below(3)) + " AS " + select(1);
    case 7: return "DROP VIEW " + (chance(80) ? "RP_0100000" + std::to_string(below(3)) : table());
    default: {
        // Mostly the columns added here: dropping a column the views read
        // takes the views away for the rest of the run.
        const std::string added = "[X" + std::to_string(below(3)) + "]";
        if (chance(50))
            return "ALTER TABLE " + table() + " ADD " + added + " " + pick(ColumnTypes);
        return "ALTER TABLE " + table() + " DROP COLUMN " + (chance(90) ? added : column());
    }
    }
}

std::string StatementGenerator::damaged(std::string text)
{
    // One to four edits, each on the result of the one before. The loop stops on an empty text,
    // where there is no position left to draw.
    const int edits = 1 + below(4);
    for (int i = 0; i < edits && !text.empty(); ++i) {
        // A byte position, so an edit can split a Chinese character and leave invalid UTF-8.
        const std::size_t at = std::size_t(below(int(text.size())));
        switch (below(4)) {
        // erase() and substr() stop at the end of the text, so a length reaching past it does no
        // harm.
        case 0: text.erase(at, std::size_t(1 + below(5))); break;
        case 1: text.insert(at, pick(Tokens)); break;
        // Any byte value, zero included, so the result has to be handled by its length and not as
        // a C string.
        case 2: text[at] = char(below(256)); break;
        default: text.insert(at, text.substr(at, std::size_t(below(20)))); break;
        }
    }
    return text;
}

std::string StatementGenerator::soup()
{
    std::string text;
    const int count = 1 + below(30);
    // Three tokens in ten get no space after them, so neighbours can merge: "-" aside, "&H"
    // followed by "1" makes &H1.
    for (int i = 0; i < count; ++i)
        text += std::string(pick(Tokens)) + (chance(70) ? " " : "");
    return text;
}

} // namespace wy::db::test
