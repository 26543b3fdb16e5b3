#include "platform/db/postgres/postgres_target.h"
#include "platform/db/dialect/sql_text.h"
#include "platform/db/dialect/view_notes.h"
#include "platform/db/postgres/server_catalogue.h"
#include "platform/db/postgres/server_ddl.h"
#include <algorithm>
#include <cctype>

namespace wy::db::dialect {

namespace {

// Statements run as one on a server (an anonymous code block), where a
// failure in their middle must leave nothing half done; a SELECT of a
// function is run for its effect.
std::string asOneServerStatement(const std::vector<std::string>& statements)
{
    std::string body;
    for (const std::string& statement : statements) // a call's result is dropped in a block
        body += (statement.rfind("SELECT ", 0) == 0 ? "PERFORM " + statement.substr(7) : statement) + "; ";
    std::string tag = "$wy$";
    for (int n = 1; body.find(tag) != std::string::npos; ++n)
        tag = "$wy" + std::to_string(n) + "$";
    return "DO " + tag + " BEGIN " + body + "END " + tag;
}

// PostgreSQL: the functions of access_functions.sql take their values as
// anycompatible, which an untyped literal or parameter cannot resolve.
class PostgresTarget final : public SqlTarget {
public:
    std::string textLiteral(std::string_view text) const override { return quoteText(text) + "::text"; }
    std::string realLiteral(const std::string& digits) const override { return digits + "::float8"; }
    std::string dateLiteral(std::string_view canonical) const override { return "TIMESTAMP " + quoteText(canonical); }

    // The predicate once: a truth value of truth values would otherwise
    // double at every level.
    std::string truthValue(const std::string& predicate) const override
    {
        return "(-CAST(" + predicate + " AS integer))";
    }
    // A value of no known type may be a text, which acc_num reads.
    std::string condition(const std::string& value, const JetType& type) const override
    {
        if (type.kind == JetKind::Date)
            return "(" + dateSerial(value) + " <> 0)";
        if (type.isText() || type.isUnknown())
            return "(acc_num(" + argument(value, true) + ") <> 0)";
        if (type.kind == JetKind::Null && value != "NULL") // a CASE of Nulls, which the server takes as a text
            return "(" + typedNull(value, {JetKind::Double}) + " <> 0)";
        return "(" + value + " <> 0)";
    }

    // The column stays bare inside acc_fold and acc_text_key, which the
    // tables' indexes are made on; a value of no known type is made a text.
    std::string comparedText(const std::string& operand, const JetType& type, TextComparison how, bool) const override
    {
        return (how == TextComparison::Ordering ? "acc_text_key(" : "acc_fold(") + textArgument(operand, type) + ")";
    }
    std::string comparedRows(const std::string& select) const override
    {
        return "SELECT acc_fold(wy_in.v) FROM (" + select + ") AS wy_in(v)";
    }
    std::string sortValue(const std::string& value, const JetType& type) const override
    {
        return type.isText() ? "acc_text_key(" + value + ")" : value;
    }
    std::string sortCollation(const JetType&) const override { return {}; }
    // PostgreSQL sorts Null last ascending, Jet first.
    std::string nullsPlacement(bool descending) const override { return descending ? " NULLS LAST" : " NULLS FIRST"; }
    // A text sorts by its key, which a position cannot carry.
    bool sortsByPosition() const override { return false; }
    std::string groupTerm(const std::string& value, const JetType&) const override { return value; }
    std::string textExtreme(std::string_view name, const std::string& text) const override
    {
        return (name == "MIN" ? "acc_text_min(" : "acc_text_max(") + text + ")";
    }

    std::string argument(const std::string& value, bool polymorphic) const override
    {
        if (!polymorphic)
            return value;
        if (value == "NULL")
            return "NULL::text";
        return isParameter(value) ? "CAST(" + value + " AS text)" : value;
    }
    // The server takes a CASE of Nulls as a text.
    std::string typedNull(const std::string& value, const JetType& type) const override
    {
        return "CAST(" + value + " AS " + columnType(type) + ")";
    }
    std::string numberOperand(const std::string& value) const override
    {
        if (value == "NULL")
            return "NULL::float8";
        return isParameter(value) ? "CAST(" + value + " AS float8)" : "acc_num(" + value + ")";
    }
    std::string wholeOperand(const std::string& value) const override { return "CAST(" + value + " AS bigint)"; }
    // bigint arithmetic refuses a result past 64 bits itself.
    std::string checkedWhole(const std::string& arithmetic) const override { return arithmetic; }
    std::string checkedDouble(const std::string& arithmetic) const override { return arithmetic; }
    // numeric arithmetic goes on past the range.
    std::string checkedMoney(const std::string& arithmetic) const override
    {
        return "acc_money_checked(" + arithmetic + ")";
    }
    // The server reads a bound text as the number's type, and refuses one that is none.
    std::string boundNumber(const std::string& parameter) const override { return parameter; }
    std::string dateSerial(const std::string& date) const override { return "acc_serial_of_date(" + date + ")"; }
    // The functions declare these double precision and text, which a value of
    // the other kind does not reach by itself.
    std::string numberArgument(const std::string& value, const JetType& type) const override
    {
        if (type.kind == JetKind::Date)
            return dateSerial(value);
        if (type.kind == JetKind::Null && value != "NULL") // a CASE of Nulls, which the server takes as a text
            return typedNull(value, {JetKind::Double});
        return type.isText() || (type.isUnknown() && !isParameter(value)) ? "acc_num(" + argument(value, true) + ")"
                                                                          : value;
    }
    std::string textArgument(const std::string& value, const JetType& type) const override
    {
        if (value == "NULL" || type.isText() || isParameter(value))
            return value;
        return "acc_text_of(" + value + ")";
    }
    std::string textOperand(const std::string& value, const JetType& type) const override
    {
        if (value == "NULL" || type.isText())
            return argument(value, true);
        return "acc_text_of(" + argument(value, true) + ")";
    }
    // Money of at most four decimals within the range (a sum or a difference
    // of amounts) is stored as it stands, as acc_cv would store it
    // (acc_money_stored, which reads the amount once).
    std::string converted(int code, const std::string& value, const JetType& source,
                          const JetType& column) const override
    {
        const std::string call =
            "acc_cv(" + std::to_string(code) + ", " + argument(value, true) + ", NULL::" + columnType(column) + ")";
        if (source.kind != JetKind::Currency || column.kind != JetKind::Currency)
            return call;
        return "acc_money_stored(" + value + ")";
    }
    // numeric keeps the whole Currency range exactly.
    std::string keptMoney(const std::string& money, std::string_view) const override { return money; }
    // acc_rounded_format and acc_cv would turn an amount below a hundred
    // billion, rounded to at most four decimals, into a Double and back into
    // the same decimal: the server's own arithmetic rounds it at once (a
    // Double by its fifteen significant digits, as acc_digits reads it).
    // Money is rounded so over the whole range, as Format rounds its digits,
    // never through a Double. Anything else (Null, beyond, not finite) takes
    // their way.
    std::optional<std::string> storedAmount(const std::string& value, const JetType& type, const std::string& pattern,
                                            bool thenVal) const override
    {
        const std::size_t point = pattern.find('.');
        const std::size_t decimals = point == std::string::npos ? 0 : pattern.size() - point - 1;
        const bool number = type.kind == JetKind::Double || type.kind == JetKind::Single
            || type.kind == JetKind::Currency || type.isInteger();
        if (!number || decimals > 4)
            return std::nullopt;
        if (type.kind == JetKind::Currency)
            return checkedMoney("round(CAST(" + value + " AS numeric), " + std::to_string(decimals) + ")");
        const std::string v = type.kind == JetKind::Single ? "CAST(" + value + " AS double precision)" : value;
        return "(CASE WHEN abs(" + v + ") < 100000000000 THEN round(CAST(" + v + " AS numeric), "
            + std::to_string(decimals) + ") ELSE "
            + converted(6,
                        "acc_rounded_format(" + argument(value, true) + ", " + quoteText(pattern) + ", "
                            + (thenVal ? "1)" : "0)"),
                        {JetKind::Double}, {JetKind::Currency})
            + " END)";
    }
    // Doubles as acc_div and acc_int take them, without a procedural call a
    // row: a zero divisor fails with the same "Division by zero" (22012), a
    // quotient beyond a Double's range with the same "Overflow".
    std::optional<std::string> quotient(const std::string& dividend, const std::string& divisor) const override
    {
        return "(CAST(" + dividend + " AS float8) / CAST(" + divisor + " AS float8))";
    }
    std::optional<std::string> wholePart(const std::string& number, bool wholeBelow) const override
    {
        return (wholeBelow ? "floor(CAST(" : "trunc(CAST(") + number + " AS float8))";
    }
    std::string asDate(const std::string& value) const override { return "acc_to_date(" + argument(value, true) + ")"; }
    std::string countedRows(const std::string& select) const override { return "(" + select + ") AS wy_rows"; }

    std::optional<std::string> columnDefinition(std::string_view column, std::string_view typeName,
                                                const std::vector<long long>& arguments) const override
    {
        return postgres::serverTypeOfDdl(column, typeName, arguments);
    }
    // A server drops comments: the notes become the view's own comment, with
    // a digest of the SELECT the server holds (acc_note_view).
    std::vector<std::string> viewCreation(const std::string& createSql, const std::string& name) const override
    {
        const std::string notes = encodeViewNotes(decodeViewNotes(createSql));
        return {createSql, "SELECT acc_note_view(" + quoteText(name) + ", " + quoteText(notes) + ")"};
    }
    std::string createView(const std::vector<std::string>& creation) const override
    {
        std::vector<std::string> block = creation;
        block.push_back("SELECT acc_restore_views()"); // the views that read one of this name come back
        return asOneServerStatement(block);
    }
    // A server refuses to drop a view others read: they are set aside till it comes back.
    std::string dropView(const std::string&, const std::string& name) const override
    {
        return asOneServerStatement({"SELECT acc_drop_view(" + quoteText(name) + ")"});
    }
    // A view already set aside is only forgotten there.
    std::string setViewAside(const std::string& qualifiedName, const std::string& name, bool temp,
                             bool setAside) const override
    {
        return setAside ? forgettingSetAsideView(name, temp) : "DROP VIEW " + qualifiedName;
    }
    bool savepointBeginsTransaction() const override { return false; }
    // A subquery over the view by key looks the table's row up again for
    // each row. Over the row itself, the view's joins find each joined row
    // by its key's index; where they would not, the planner joins the view's
    // rows to the table's in one pass (a hash join over the rows chosen).
    bool joinsViewToUpdateItsRows() const override { return true; }
    // A failure in the middle of a block leaves nothing half done.
    std::vector<std::string> asOneChange(std::vector<std::string> steps) const override
    {
        return {asOneServerStatement(std::vector<std::string>(steps.begin() + 1, steps.end() - 1))};
    }

private:
    static std::string columnType(const JetType& type)
    {
        switch (type.kind) {
        case JetKind::Text:
        case JetKind::Memo: return "text";
        case JetKind::Date: return "timestamp";
        case JetKind::Currency: return "numeric";
        case JetKind::Long: return "integer";
        case JetKind::Short:
        case JetKind::Byte:
        case JetKind::Boolean: return "smallint";
        default: return "double precision";
        }
    }
};

} // namespace

const SqlTarget& postgresTarget()
{
    static const PostgresTarget target;
    return target;
}

} // namespace wy::db::dialect
