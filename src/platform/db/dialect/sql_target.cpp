#include "platform/db/dialect/sql_target.h"
#include "platform/db/dialect/sql_text.h"
#include "platform/db/dialect/text_collation.h"
#include <algorithm>
#include <cctype>

namespace wy::db::dialect {

namespace {

bool isParameter(const std::string& sql)
{
    return sql.size() > 1 && sql[0] == '?'
        && std::all_of(sql.begin() + 1, sql.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// SQLite: the SQL the translator has always written.
class SqliteTarget final : public SqlTarget {
public:
    std::string textLiteral(std::string_view text) const override { return quoteText(text); }
    // Whole digits beyond a Long are a Double, which SQLite keeps only with a point.
    std::string realLiteral(const std::string& digits) const override
    {
        return digits.find_first_of(".eE") == std::string::npos ? digits + ".0" : digits;
    }
    std::string dateLiteral(std::string_view canonical) const override { return quoteText(canonical); }

    std::string truthValue(const std::string& predicate) const override { return "(-" + predicate + ")"; }
    std::string condition(const std::string& value, const JetType& type) const override
    {
        if (type.kind == JetKind::Date)
            return "(" + dateSerial(value) + " <> 0)";
        return type.isText() ? "acc_num(" + value + ")" : value;
    }

    // Equality keeps NOCASE, which gives the same answer and lets SQLite use
    // the text columns' indexes; an ordering takes the order ORDER BY gives.
    std::string comparedText(const std::string& operand, const JetType&, TextComparison how, bool first) const override
    {
        if (!first)
            return operand;
        return operand + (how == TextComparison::Ordering ? collation() : std::string(" COLLATE NOCASE"));
    }
    std::string comparedRows(const std::string& select) const override { return select; }
    std::string sortValue(const std::string& value, const JetType&) const override { return value; }
    std::string sortCollation(const JetType& type) const override { return type.isText() ? collation() : ""; }
    std::string nullsPlacement(bool) const override { return {}; }
    bool sortsByPosition() const override { return true; }
    std::string groupTerm(const std::string& value, const JetType& type) const override
    {
        return value + sortCollation(type);
    }
    std::string textExtreme(std::string_view name, const std::string& text) const override
    {
        return std::string(name) + "(" + text + collation() + ")";
    }

    std::string argument(const std::string& value, bool) const override { return value; }
    std::string numberArgument(const std::string& value, const JetType& type) const override
    {
        return type.kind == JetKind::Date ? dateSerial(value) : value;
    }
    std::string textArgument(const std::string& value, const JetType&) const override { return value; }
    // A value of a type known only when it comes must read as a number.
    std::string numberOperand(const std::string& value) const override
    {
        return value == "NULL" || isParameter(value) ? value : "acc_num(" + value + ")";
    }
    std::string wholeOperand(const std::string& value) const override { return value; }
    // SQLite would compare the text with the number as unequal.
    std::string boundNumber(const std::string& parameter) const override { return "acc_num(" + parameter + ")"; }
    // SQLite gives an infinity.
    std::string checkedDouble(const std::string& arithmetic) const override { return "acc_finite(" + arithmetic + ")"; }
    // A date is stored as its text: its serial is its distance from day 0.
    std::string dateSerial(const std::string& date) const override
    {
        return "acc_date_diff(" + date + ", '1899-12-30')";
    }
    std::string textOperand(const std::string& value, const JetType&) const override { return value; }
    std::string converted(int code, const std::string& value, const JetType&) const override
    {
        return "acc_cv(" + std::to_string(code) + ", " + value + ")";
    }
    std::string asDate(const std::string& value) const override { return "acc_cv(7, " + value + ")"; }
    // The LIMIT keeps SQLite from flattening the SELECT into the count.
    std::string countedRows(const std::string& select) const override { return "(" + select + " LIMIT -1)"; }

private:
    static std::string collation() { return " COLLATE " + std::string(TextCollation); }
};

// PostgreSQL: the functions of access_functions.sql take their values as
// anycompatible, which an untyped literal or parameter cannot resolve.
class PostgresTarget final : public SqlTarget {
public:
    std::string textLiteral(std::string_view text) const override { return quoteText(text) + "::text"; }
    std::string realLiteral(const std::string& digits) const override { return digits + "::float8"; }
    std::string dateLiteral(std::string_view canonical) const override { return "TIMESTAMP " + quoteText(canonical); }

    std::string truthValue(const std::string& predicate) const override
    {
        return "(CASE WHEN " + predicate + " THEN -1 WHEN NOT " + predicate + " THEN 0 END)";
    }
    // A value of no known type may be a text, which acc_num reads.
    std::string condition(const std::string& value, const JetType& type) const override
    {
        if (type.kind == JetKind::Date)
            return "(" + dateSerial(value) + " <> 0)";
        if (type.isText() || type.isUnknown())
            return "(acc_num(" + argument(value, true) + ") <> 0)";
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
    std::string numberOperand(const std::string& value) const override
    {
        if (value == "NULL")
            return "NULL::float8";
        return isParameter(value) ? "CAST(" + value + " AS float8)" : "acc_num(" + value + ")";
    }
    std::string wholeOperand(const std::string& value) const override { return "CAST(" + value + " AS bigint)"; }
    std::string checkedDouble(const std::string& arithmetic) const override { return arithmetic; }
    // The server reads a bound text as the number's type, and refuses one that is none.
    std::string boundNumber(const std::string& parameter) const override { return parameter; }
    std::string dateSerial(const std::string& date) const override { return "acc_serial_of_date(" + date + ")"; }
    // The functions declare these double precision and text, which a value of
    // the other kind does not reach by itself.
    std::string numberArgument(const std::string& value, const JetType& type) const override
    {
        if (type.kind == JetKind::Date)
            return dateSerial(value);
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
    std::string converted(int code, const std::string& value, const JetType& column) const override
    {
        return "acc_cv(" + std::to_string(code) + ", " + argument(value, true) + ", NULL::" + columnType(column) + ")";
    }
    std::string asDate(const std::string& value) const override { return "acc_to_date(" + argument(value, true) + ")"; }
    std::string countedRows(const std::string& select) const override { return "(" + select + ") AS wy_rows"; }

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

const SqlTarget& sqlTarget(EngineKind kind)
{
    static const SqliteTarget sqlite;
    static const PostgresTarget postgres;
    return kind == EngineKind::Postgres ? static_cast<const SqlTarget&>(postgres) : sqlite;
}

} // namespace wy::db::dialect
