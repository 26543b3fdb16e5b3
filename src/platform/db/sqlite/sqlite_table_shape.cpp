#include "platform/db/sqlite/sqlite_table_shape.h"

#include <cctype>
#include <utility>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

// Bytes from 0x80 up are parts of UTF-8 sequences, so taking them as word characters keeps a
// non-ASCII name whole. The cast matters because isalnum is undefined for a negative char.
bool isWordCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// One definition of a CREATE TABLE's list: its first name (unquoted),
// whether the word CHECK stands in it outside quotes, and each CHECK's
// condition as written between its parentheses.
struct TableDefinition {
    QString first;
    bool firstQuoted = false;
    bool hasCheck = false;
    QStringList conditions;
};

// The definitions between the outermost parentheses of a CREATE TABLE text,
// split at the commas that stand outside quotes and inner parentheses.
std::vector<TableDefinition> tableDefinitions(const std::string& sql)
{
    // With `CREATE TABLE t (a INT CHECK (a > 0), b TEXT)`, the first parenthesis brings depth to 1
    // and a becomes the first name. CHECK sets checkOpens, so the next parenthesis starts a
    // condition at depth 2 and its partner ends it as `a > 0`. The comma at depth 1 completes a's
    // definition.
    std::vector<TableDefinition> definitions;
    int depth = 0;
    TableDefinition current;
    bool started = false;
    bool checkOpens = false;        // the next parenthesis opens a CHECK's condition
    std::size_t conditionStart = 0; // the condition's first character, while in it
    int conditionDepth = 0;         // the depth inside its parentheses, while in it
    const auto noteWord = [&](const std::string& word, bool quoted) {
        if (!started)
            current.first = QString::fromStdString(word), current.firstQuoted = quoted, started = true;
        // Inside a condition the word is not looked for, so a column of that name used there opens
        // no second condition.
        if (!quoted && conditionDepth == 0
            && QString::fromStdString(word).compare(u"CHECK"_s, Qt::CaseInsensitive) == 0)
            current.hasCheck = true, checkOpens = true;
    };
    for (std::size_t i = 0; i < sql.size();) {
        const char c = sql[i];
        // A quoted stretch is taken whole, so commas, parentheses and CHECK inside it do not
        // count. A doubled closing quote stands for one, except with brackets: `"a""b"` names a"b.
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : c;
            std::string inside;
            for (++i; i < sql.size(); ++i) {
                if (sql[i] == close) {
                    if (close != ']' && i + 1 < sql.size() && sql[i + 1] == close) {
                        inside += close, ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                inside += sql[i];
            }
            if (depth >= 1 && c != '\'')
                noteWord(inside, true);
            continue;
        }
        if (isWordCharacter(c)) {
            const std::size_t start = i;
            while (i < sql.size() && isWordCharacter(sql[i]))
                ++i;
            if (depth >= 1)
                noteWord(sql.substr(start, i - start), false);
            continue;
        }
        if (c == '(' && std::exchange(checkOpens, false))
            conditionStart = i + 1, conditionDepth = depth + 1;
        // Tested before depth drops: inner pairs close at a greater depth and so stay part of the
        // condition.
        if (c == ')' && conditionDepth > 0 && depth == conditionDepth) {
            current.conditions << QString::fromUtf8(sql.substr(conditionStart, i - conditionStart));
            conditionDepth = 0;
        }
        if (c == '(')
            ++depth;
        else if (c == ')' && --depth == 0)
            break;
        if ((c == ',' && depth == 1) || (c == ')' && depth == 0)) {
            definitions.push_back(current);
            current = {}, started = false;
        }
        ++i;
    }
    // The outermost closing parenthesis leaves the loop before anything is added, so the last
    // definition is added here.
    if (started)
        definitions.push_back(current);
    return definitions;
}

// A quoted first word is a name whatever it spells: `"check" INT` defines a column, `CHECK (a >
// 0)` a constraint.
bool startsConstraint(const TableDefinition& definition)
{
    static const QStringList words = {u"CONSTRAINT"_s, u"CHECK"_s, u"PRIMARY"_s, u"UNIQUE"_s, u"FOREIGN"_s};
    return !definition.firstQuoted && words.contains(definition.first, Qt::CaseInsensitive);
}

DbError readIndexes(EngineConnection& engine, const std::string& table, TableShape& shape)
{
    std::vector<std::string> indexes;
    // The flags lead each name: unique, partial, and how it came (c made, u a UNIQUE of the table).
    if (DbError error = columnTexts(engine,
                                    "SELECT \"unique\" || partial || origin || name FROM pragma_index_list(?1) "
                                    "WHERE origin IN ('c', 'u') ORDER BY name",
                                    {table}, 0, indexes);
        error.isError())
        return error;
    int uniques = 0;
    // A text such as `10cby_name` means unique, not partial, made by a statement, and named
    // by_name. Each flag is one character, which substr(3) relies on.
    for (const std::string& flagged : indexes) {
        const std::string name = flagged.substr(3);
        QStringList columns;
        if (DbError error = columnNameList(
                engine, "SELECT coalesce(name, '') FROM pragma_index_info(?1) ORDER BY seqno", {name}, columns);
            error.isError())
            return error;
        TableIndex index{QString::fromStdString(name), columns, flagged[0] == '1', flagged[1] == '1'};
        // A UNIQUE of the table has an index of the engine's own name, which no statement may give.
        if (flagged[2] == 'u')
            index.name = QString::fromStdString(table) + u"_unique"_s + QString::number(++uniques);
        shape.indexes << index;
    }
    return {};
}

} // namespace

DbError readSqliteTableShape(EngineConnection& engine, const std::string& table, TableShape& shape)
{
    shape = {};
    // pk is a column's place in the key, counted from 1; hidden is 2 or 3 for a generated column.
    // DISTINCT is there because one column can take part in several foreign keys. The sql is null
    // for an index the engine made itself.
    const struct {
        const char* sql;
        QStringList& into;
    } lists[] = {
        {"SELECT name FROM pragma_table_info(?1) WHERE pk > 0 ORDER BY pk", shape.primaryKey},
        {"SELECT name FROM pragma_table_xinfo(?1) WHERE dflt_value IS NOT NULL AND hidden = 0", shape.defaulted},
        {"SELECT name FROM pragma_table_xinfo(?1) WHERE hidden IN (2, 3)", shape.generated},
        {"SELECT DISTINCT \"from\" FROM pragma_foreign_key_list(?1)", shape.foreignKeys},
        {"SELECT name FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = ?1 COLLATE NOCASE ORDER BY name",
         shape.triggers},
        {"SELECT sql FROM sqlite_schema WHERE type = 'index' AND tbl_name = ?1 COLLATE NOCASE AND sql IS NOT NULL "
         "ORDER BY name",
         shape.indexDeclarations},
    };
    for (const auto& [sql, into] : lists)
        if (DbError error = columnNameList(engine, sql, {table}, into); error.isError())
            return error;
    if (DbError error = readIndexes(engine, table, shape); error.isError())
        return error;
    std::vector<std::string> read;
    // Where the schema has no such table, error holds no error, and the reading ends as a success
    // without CHECKs.
    if (DbError error = columnTexts(engine,
                                    "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?1 "
                                    "COLLATE NOCASE",
                                    {table}, 0, read);
        error.isError() || read.empty())
        return error;
    for (const TableDefinition& definition : tableDefinitions(read.front())) {
        if (!definition.hasCheck)
            continue;
        // `a INT CHECK (a > 0)` puts a into checked, while `CONSTRAINT c CHECK (a < b)` sets
        // tableChecked; both add their condition.
        shape.conditions << definition.conditions;
        if (startsConstraint(definition))
            shape.tableChecked = true;
        else
            shape.checked << definition.first;
    }
    return {};
}

} // namespace wy::db
