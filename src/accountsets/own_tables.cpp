/*
 * Decides whether tables and columns the office added itself can be copied, and writes the SQL
 * that makes such tables again. The refusal functions return a Said in both languages that names
 * the first obstacle found, or an empty one when there is none. refusalOfOwnTableNames() looks at
 * the names across the whole set, refusalOfOwnTable() at one table's columns and shape. They
 * belong before ownTableStatements(), which writes only types, NOT NULL, the primary key and plain
 * indexes, and would drop anything else without a word.
 */
#include "accountsets/own_tables.h"

#include "platform/db/sql_literal.h"
#include "platform/text/names_read.h"
#include "schema/account_set_template.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

// This list goes with columnWordsOf(): each type here has its words there, Double through the
// default branch. A type added to one needs adding to the other, or it is refused here or declared
// as a double there.
bool declarable(db::AdoType type)
{
    using db::AdoType;
    static const AdoType known[] = {AdoType::SmallInt,     AdoType::Integer,         AdoType::Single,
                                    AdoType::Double,       AdoType::Currency,        AdoType::Date,
                                    AdoType::Boolean,      AdoType::UnsignedTinyInt, AdoType::VarWChar,
                                    AdoType::LongVarWChar, AdoType::LongVarBinary,   AdoType::Numeric};
    return std::find(std::begin(known), std::end(known), type) != std::end(known);
}

// Names a column of the table: of a table of the office's own, or added to one of the program's.
class ShapeWords {
public:
    ShapeWords(const QString& table, bool own) : table_(table), own_(own) {}

    Said column(const QString& column, const QString& chinese, const QString& english) const
    {
        // The names are filled in first and the reason is joined on afterwards, so a percent sign
        // in the reason is not taken for a place to fill.
        return {(own_ ? u"自建表“%1”的字段“%2”"_s : u"表“%1”新增的字段“%2”"_s).arg(table_, column) + chinese,
                (own_ ? u"the office's own table %1 has its column %2 "_s : u"the column %2 added to table %1 "_s)
                        .arg(table_, column)
                    + english};
    }
    Said table(const QString& chinese, const QString& english) const
    {
        // own_ is not consulted: the wording fits only a table of the office's own, and
        // refusalOfOwnTable() is the one caller.
        return {u"自建表“%1”"_s.arg(table_) + chinese, u"the office's own table %1 "_s.arg(table_) + english};
    }

private:
    QString table_;
    bool own_;
};

// Names of one kind the shape lists (columns with a default, triggers), and how the refusal says it.
struct NamesOfAKind {
    // Only a reference, so the list must outlive this object; a temporary list must not be passed.
    const QStringList& names;
    QString chinese;
    QString english;
};

// A Yes/No column's default is the program's own: the dialect adds one with it, as a column that holds no Null.
Said refusalOfColumns(const ShapeWords& words, const QList<db::ColumnDescription>& columns, const db::TableShape& shape)
{
    QStringList names;
    QStringList yesNo;
    for (const db::ColumnDescription& column : columns) {
        names << column.name;
        if (column.type.type == db::AdoType::Boolean)
            yesNo << column.name;
    }
    // Gives the first listed name that belongs to the columns being judged, or an empty string.
    // The shape may list other columns of the table too, and those are passed over.
    const auto named = [&](const QStringList& among) {
        const auto found = std::find_if(among.begin(), among.end(),
                                        [&](const QString& c) { return names.contains(c, Qt::CaseInsensitive); });
        return found == among.end() ? QString() : *found;
    };
    QStringList defaulted;
    for (const QString& column : shape.defaulted)
        if (!yesNo.contains(column, Qt::CaseInsensitive))
            defaulted << column;
    // The order decides what is reported: a column with both a default and a check is refused for
    // its default.
    const NamesOfAKind kinds[] = {
        {defaulted, u"有默认值"_s, u"with a default"_s},
        {shape.generated, u"是由其他字段计算的字段"_s, u"computed from other columns"_s},
        {shape.checked, u"有检查约束"_s, u"with a check"_s},
        {shape.foreignKeys, u"引用其他表（外键）"_s, u"referring to another table"_s},
    };
    for (const auto& kind : kinds)
        if (const QString column = named(kind.names); !column.isEmpty())
            return words.column(column, kind.chinese, kind.english);
    return {};
}

Said ownNameRefusal(const QString& table, const QString& chinese, const QString& english)
{
    return {u"自建表“%1”用的是本程序自用的名称（%2），不能复制"_s.arg(table, chinese),
            u"the office's own table %1 has a name the program reserves for itself (%2): nothing is copied"_s.arg(
                table, english)};
}

} // namespace

// Tells whether the table is the one a template name stands for in this set. The position is found
// by exact spelling and then compared with the one indexOfName() picks for each template name. If
// two tables read as the same template name, only the picked one is the template's; the other
// counts as the office's own, and refusalOfOwnTableNames() then refuses it. A table not in the
// list gives false.
bool isTemplateTableOf(const QStringList& setTables, const QString& table)
{
    static const QStringList templateTables = schema::templateTableNames();
    const qsizetype at = setTables.indexOf(table);
    return at >= 0 && std::any_of(templateTables.begin(), templateTables.end(), [&](const QString& name) {
               return text::indexOfName(setTables, name) == at;
           });
}

Said refusalOfOwnTableNames(const QStringList& setTables)
{
    static const QStringList templateNames = schema::templateObjectNames();
    static const QString reservedPrefixes[] = {u"wy_"_s, u"acc_"_s, u"pg_"_s, u"sqlite_"_s};
    QStringList own;
    for (const QString& table : setTables) {
        if (isTemplateTableOf(setTables, table))
            continue; // the template's own, which the copy makes
        // Names are compared in the form nameAsRead() gives, so a different letter case or
        // full-width letters do not get a name past the tests. The prefixes above must therefore
        // be written in that form.
        const QString read = text::nameAsRead(table);
        for (const QString& prefix : reservedPrefixes)
            if (read.startsWith(prefix))
                return ownNameRefusal(table, u"以“%1”开头"_s.arg(prefix), u"beginning with %1"_s.arg(prefix));
        // The names here are those of the template's objects, a list of its own beside the table
        // names isTemplateTableOf() uses.
        for (const QString& name : templateNames)
            if (read == text::nameAsRead(name))
                return ownNameRefusal(table, u"与“%1”相同"_s.arg(name), u"the same as %1"_s.arg(name));
        // own holds only the tables already passed, so each pair is compared once and the message
        // names the later table first.
        for (const QString& other : own)
            if (read == text::nameAsRead(other))
                return {
                    u"自建表“%1”与自建表“%2”读起来是同一个名称（只差字母大小写、全角半角或看不见的字符），不能复制；"
                    "请把其中一个改名"_s.arg(table, other),
                    u"the office's own tables %1 and %2 read as one name (only letter case, full-width forms or "
                    "invisible characters differ): nothing is copied; rename one of them"_s.arg(table, other)};
        own << table;
    }
    return {};
}

ColumnWords columnWordsOf(const db::ColumnType& type)
{
    // SQLite takes a column's affinity from words inside the declared type, which is why the
    // second texts carry an extra REAL, TEXT or BLOB. MEMO alone would give NUMERIC affinity, and
    // a text such as 007 would be stored as the number 7. NOCASE makes comparisons ignore the case
    // of ASCII letters.
    switch (type.type) {
    case db::AdoType::SmallInt: return {u"short"_s, u"SHORT"_s};
    case db::AdoType::Integer: return {u"long"_s, u"LONG"_s};
    case db::AdoType::Single: return {u"single"_s, u"SINGLE"_s};
    case db::AdoType::Currency: return {u"money"_s, u"CURRENCY REAL"_s};
    case db::AdoType::Date: return {u"datetime"_s, u"DATETIME"_s};
    case db::AdoType::Boolean: return {u"bit"_s, u"YESNO"_s};
    case db::AdoType::UnsignedTinyInt: return {u"byte"_s, u"BYTE"_s};
    case db::AdoType::LongVarWChar: return {u"memo"_s, u"MEMO TEXT COLLATE NOCASE"_s};
    case db::AdoType::LongVarBinary: return {u"longbinary"_s, u"LONGBINARY"_s};
    case db::AdoType::VarWChar: {
        // A size of 0 or less becomes 1, so the declaration keeps a positive length: 0 gives
        // text(1), 50 gives text(50).
        const QString size = QString::number(std::max(1, type.definedSize));
        return {u"text(%1)"_s.arg(size), u"TEXT(%1) COLLATE NOCASE"_s.arg(size)};
    }
    case db::AdoType::Numeric: {
        // Without an affinity a file keeps a Decimal's every digit, as the dialect's DECIMAL does.
        const QString digits = u"(%1,%2)"_s.arg(type.precision).arg(type.scale);
        // Precision 18 and scale 4 give decimal(18,4) and DECIMAL BLOB(18,4).
        return {u"decimal"_s + digits, u"DECIMAL BLOB"_s + digits};
    }
    // Double ends here, and so would a type without words of its own; for the office's own tables
    // refusalOfOwnTable() turns those away first.
    default: return {u"double"_s, u"DOUBLE"_s};
    }
}

Said refusalOfAlikeColumn(const ShapeWords& words, const QString& column, const QStringList& others)
{
    // An identical name is passed over, so the list may contain the column itself; only a
    // different spelling that reads the same is refused.
    for (const QString& other : others)
        if (other != column && text::namesReadAlike(other, column))
            return words.column(column,
                                u"与字段“%1”读起来是同一个名称（只差字母大小写、全角半角或看不见的字符）"_s.arg(other),
                                u"reading as the same name as the column %1 (only letter case, full-width forms or "
                                "invisible characters differ)"_s.arg(other));
    return {};
}

Said refusalOfOwnTable(const OwnTable& table)
{
    const ShapeWords words(table.name, true);
    const db::TableShape& shape = table.shape;
    // Grows as the loop goes, so each column is compared with the ones before it and the later of
    // two alike names is the one reported.
    QStringList named;
    for (const db::ColumnDescription& column : table.columns) {
        if (!declarable(column.type.type))
            return words.column(column.name, u"的类型本程序不能保存"_s, u"of a type the program cannot hold"_s);
        if (Said alike = refusalOfAlikeColumn(words, column.name, named); !alike.isEmpty())
            return alike;
        named << column.name;
    }
    if (Said refusal = refusalOfColumns(words, table.columns, shape); !refusal.isEmpty())
        return refusal;
    if (shape.tableChecked)
        return words.table(u"有整行的检查约束"_s, u"has a check over its rows"_s);
    // The %1 in these texts is for the trigger, rule or policy; the table's name is added by
    // words.table(). Only the first of each kind is named.
    const NamesOfAKind code[] = {
        {shape.triggers, u"有触发器“%1”"_s, u"has the trigger %1"_s},
        {shape.rules, u"有规则“%1”"_s, u"has the rule %1"_s},
        {shape.policies, u"有行级安全策略“%1”"_s, u"has the row security policy %1"_s},
    };
    for (const auto& kind : code)
        if (!kind.names.isEmpty())
            return words.table(kind.chinese.arg(kind.names.front()), kind.english.arg(kind.names.front()));
    for (const db::TableIndex& index : shape.indexes) {
        // An empty name among the columns stands for an expression. Neither it nor the condition
        // of a partial index could be written by ownTableStatements(), and a unique index made
        // without its condition could reject rows the books hold.
        if (index.partial || index.columns.contains(QString()))
            return words.table(u"的索引“%1”只含部分记录或含表达式"_s.arg(index.name),
                               u"has the index %1 over some rows or an expression"_s.arg(index.name));
    }
    return {};
}

Said refusalOfAddedColumns(const QString& table, const QList<db::ColumnDescription>& added, const db::TableShape& shape)
{
    // Only names among the added columns count, so a default or a check on another column of the
    // table causes no refusal.
    return refusalOfColumns(ShapeWords(table, false), added, shape);
}

Said refusalOfAddedColumnName(const QString& table, const QString& column, const QStringList& others)
{
    return refusalOfAlikeColumn(ShapeWords(table, false), column, others);
}

QStringList ownTableStatements(const OwnTable& table)
{
    // Quotes the names and keeps their order, which matters for a key or index over several
    // columns.
    const auto bracketed = [](const QStringList& names) {
        QStringList list;
        for (const QString& name : names)
            list << db::quotedName(name);
        return list.join(u", "_s);
    };
    QStringList definitions;
    for (const db::ColumnDescription& column : table.columns)
        definitions << db::quotedName(column.name) + u' ' + columnWordsOf(column.type).declared
                + (column.nullable ? QString() : u" NOT NULL"_s);
    // Left out for a table without a key, since an empty PRIMARY KEY () is not valid SQL.
    if (!table.shape.primaryKey.isEmpty())
        definitions << u"PRIMARY KEY ("_s + bracketed(table.shape.primaryKey) + u')';
    // The table comes first and its indexes after it, so the statements must be run in the order
    // of the list. A table T with one required Integer column A as its key gives CREATE TABLE T (A
    // long NOT NULL, PRIMARY KEY (A)), each name quoted.
    QStringList statements = {u"CREATE TABLE "_s + db::quotedName(table.name) + u" ("_s + definitions.join(u", "_s)
                              + u')'};
    for (const db::TableIndex& index : table.shape.indexes)
        statements << (index.unique ? u"CREATE UNIQUE INDEX "_s : u"CREATE INDEX "_s) + db::quotedName(index.name)
                + u" ON "_s + db::quotedName(table.name) + u" ("_s + bracketed(index.columns) + u')';
    return statements;
}

} // namespace wy::accountsets
