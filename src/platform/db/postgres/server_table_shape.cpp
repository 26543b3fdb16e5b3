/*
 * Reads out of pg_catalog what a table is made with besides its plain columns, and which tables of
 * the current schema have row security in force for the session. readServerTableShape runs nine
 * list queries from one array of query, parameters and target, then asks for the index names, then
 * for the columns of each index. Parameters are matched by position, so a query's "?" marks and
 * the vector paired with it must agree in number and order. to_regclass gives null for an unknown
 * name, so a table that does not exist reads as an empty shape, not as an error. The first failing
 * query ends the read, with the output possibly partly filled.
 */
#include "platform/db/postgres/server_table_shape.h"

#include "platform/db/dialect/sql_text.h"
#include "platform/db/postgres/server_ddl.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

// Each asks of the table by its quoted name, the columns' ones of the hidden
// row key's name too.
const char* const KeyColumns =
    "SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = ANY (i.indkey) "
    "WHERE i.indisprimary AND i.indrelid = to_regclass(?) AND a.attname <> ? "
    "ORDER BY array_position(i.indkey::int2[], a.attnum)";
// An identity column has no atthasdef, so attidentity is asked for beside it. A generated column
// does have atthasdef, since its expression is kept like a default; attgenerated = '' leaves it to
// the next query.
const char* const DefaultedColumns =
    "SELECT attname FROM pg_attribute WHERE attrelid = to_regclass(?) AND attname <> ? AND attnum > 0 "
    "AND NOT attisdropped AND ((atthasdef AND attgenerated = '') OR attidentity <> '') ORDER BY attnum";
const char* const GeneratedColumns =
    "SELECT attname FROM pg_attribute WHERE attrelid = to_regclass(?) AND attname <> ? AND attnum > 0 "
    "AND NOT attisdropped AND attgenerated <> '' ORDER BY attnum";
// A Byte column's CHECK is the program's own form of the type.
const char* const CheckedColumns =
    "SELECT DISTINCT a.attname FROM pg_constraint c JOIN pg_attribute a ON a.attrelid = c.conrelid "
    "AND a.attnum = c.conkey[1] WHERE c.contype = 'c' AND c.conrelid = to_regclass(?) AND a.attname <> ? "
    "AND cardinality(c.conkey) = 1 "
    "AND pg_get_constraintdef(c.oid) <> format('CHECK (((%I >= 0) AND (%I <= 255)))', a.attname, a.attname)";
// The constraints CheckedColumns cannot tie to one column: CHECK (a < b) has two entries in conkey
// and is found here, CHECK (a > 0) has one and is found there. A CHECK that names no column counts
// as 0 and is found here too, as is an exclusion constraint ('x').
const char* const RowChecks = "SELECT c.conname FROM pg_constraint c WHERE c.conrelid = to_regclass(?) "
                              "AND (c.contype = 'x' OR (c.contype = 'c' AND coalesce(cardinality(c.conkey), 0) <> 1))";
const char* const ForeignKeyColumns =
    "SELECT DISTINCT a.attname FROM pg_constraint c JOIN pg_attribute a ON a.attrelid = c.conrelid "
    "AND a.attnum = ANY (c.conkey) WHERE c.contype = 'f' AND c.conrelid = to_regclass(?) AND a.attname <> ?";
// tgisinternal marks the triggers the server makes itself, such as those that enforce foreign
// keys.
const char* const Triggers = "SELECT tgname FROM pg_trigger WHERE tgrelid = to_regclass(?) AND NOT tgisinternal "
                             "ORDER BY tgname";
// _RETURN is the rule that makes a view a view, so it is not told as an added one.
const char* const Rules = "SELECT rulename FROM pg_rewrite WHERE ev_class = to_regclass(?) AND rulename <> '_RETURN' "
                          "ORDER BY rulename";
// Row security switched on without a policy is told as a policy without a name.
const char* const Policies =
    "SELECT polname FROM pg_policy WHERE polrelid = to_regclass(?) "
    "UNION ALL SELECT '' FROM pg_class c WHERE c.oid = to_regclass(?) "
    "AND (c.relrowsecurity OR c.relforcerowsecurity) AND NOT EXISTS (SELECT 1 FROM pg_policy p "
    "WHERE p.polrelid = c.oid)";
const char* const RowsHiddenTables =
    "SELECT c.relname FROM pg_class c WHERE c.relkind IN ('r', 'p') "
    "AND c.relnamespace = current_schema()::regnamespace AND row_security_active(c.oid) ORDER BY c.relname";
// The flags lead each name: unique, partial. The folded key's own index is the program's form of a key.
const char* const Indexes =
    "SELECT (CASE WHEN i.indisunique THEN '1' ELSE '0' END) || (CASE WHEN i.indpred IS NULL THEN '0' ELSE '1' END) "
    "|| c.relname FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid WHERE i.indrelid = to_regclass(?) "
    "AND NOT i.indisprimary AND left(c.relname, length(?)) <> ? ORDER BY c.relname";
// Each key column of an index: its name, or "=" and the expression it indexes.
const char* const IndexColumns = "SELECT coalesce(a.attname, '=' || pg_get_indexdef(i.indexrelid, k.n, true)) "
                                 "FROM pg_index i CROSS JOIN LATERAL generate_series(1, i.indnkeyatts) AS k(n) "
                                 "LEFT JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = i.indkey[k.n - 1] "
                                 "WHERE i.indexrelid = to_regclass(?) ORDER BY k.n";

// A folded or text-ordered column (acc_fold(("c")::text)) is the column; any
// other expression is told as an empty name.
QString indexedColumn(const std::string& read)
{
    const QString column = QString::fromStdString(read);
    if (!column.startsWith(u'='))
        return column;
    // Built once and kept for later calls. Group 1 is the column, quoted or plain, with the inner
    // parentheses and the cast optional: both =acc_fold(("Name")::text) and =acc_text_key(code)
    // match.
    static const QRegularExpression ordered(
        uR"(^=acc_(?:fold|text_key)\(\(?("(?:[^"]|"")+"|[a-z_][a-z0-9_$]*)\)?(?:::[a-z ]+)?\)$)"_s);
    const QRegularExpressionMatch match = ordered.match(column);
    // The empty name still takes its place in the index's list, so the columns after it keep their
    // positions.
    if (!match.hasMatch())
        return {};
    const QString name = match.captured(1);
    // A quoted name loses its outer quotes and has doubled ones made single: "a""b" becomes a"b.
    return name.startsWith(u'"') ? name.mid(1, name.size() - 2).replace(u"\"\""_s, u"\""_s) : name;
}

} // namespace

DbError readServerTableShape(EngineConnection& engine, const std::string& table, TableShape& shape)
{
    shape = {};
    // to_regclass reads its text as an identifier and folds an unquoted one to lower case, so
    // Items has to go in quoted to be found.
    const std::string quoted = dialect::quoteName(table);
    const std::string rowKey(postgres::ServerRowidColumn);
    std::vector<std::string> read;
    QStringList rowChecks;
    const std::vector<std::string> ofTable = {quoted};
    const std::vector<std::string> ofColumns = {quoted, rowKey};
    const std::vector<std::string> twiceOfTable = {quoted, quoted};
    // The vector must suit the query: ofColumns where a second "?" leaves out the hidden row key,
    // ofTable for a single "?", twiceOfTable where the table is asked for twice. The entries hold
    // references, so the results land directly in shape and rowChecks.
    const struct {
        const char* sql;
        const std::vector<std::string>& parameters;
        QStringList& into;
    } lists[] = {
        {KeyColumns, ofColumns, shape.primaryKey},
        {DefaultedColumns, ofColumns, shape.defaulted},
        {GeneratedColumns, ofColumns, shape.generated},
        {CheckedColumns, ofColumns, shape.checked},
        {RowChecks, ofTable, rowChecks},
        {ForeignKeyColumns, ofColumns, shape.foreignKeys},
        {Triggers, ofTable, shape.triggers},
        {Rules, ofTable, shape.rules},
        {Policies, twiceOfTable, shape.policies},
    };
    for (const auto& [sql, parameters, into] : lists)
        if (DbError error = columnNameList(engine, sql, parameters, into); error.isError())
            return error;
    // Only whether such a constraint exists is kept; the names are dropped.
    shape.tableChecked = !rowChecks.isEmpty();
    // For the table items the prefix is items_folded_, so items_folded_name is left out and
    // items_name is kept. It is passed twice, once for its length and once to compare; unlike
    // LIKE, this gives "_" and "%" in a table name no special meaning.
    const std::string folded = table + "_folded_";
    std::vector<std::string> indexes;
    if (DbError error = columnTexts(engine, Indexes, {quoted, folded, folded}, 0, indexes); error.isError())
        return error;
    for (const std::string& flagged : indexes) {
        // Two flag characters come before the name: 10items_name is the index items_name, unique
        // and not partial.
        const std::string name = flagged.substr(2);
        // indnkeyatts counts the key columns alone, so INCLUDE columns are not listed.
        if (DbError error = columnTexts(engine, IndexColumns, {dialect::quoteName(name)}, 0, read); error.isError())
            return error;
        QStringList columns;
        for (const std::string& column : read)
            columns << indexedColumn(column);
        shape.indexes << TableIndex{QString::fromStdString(name), columns, flagged[0] == '1', flagged[1] == '1'};
    }
    return {};
}

DbError readServerRowsHidden(EngineConnection& engine, QList<RowsHidden>& tables)
{
    tables.clear();
    std::vector<std::string> names;
    if (DbError error = columnTexts(engine, RowsHiddenTables, {}, 0, names); error.isError())
        return error;
    for (const std::string& name : names) {
        RowsHidden hidden{QString::fromStdString(name), {}};
        const std::string quoted = dialect::quoteName(name);
        if (DbError error = columnNameList(engine, Policies, {quoted, quoted}, hidden.policies); error.isError())
            return error;
        // Added only once its policies are read, so a failure leaves no half-read entry in tables.
        tables << hidden;
    }
    return {};
}

} // namespace wy::db
