#include "platform/db/sqlite/sqlite_target.h"
#include "platform/db/dialect/ddl_types.h"
#include "platform/db/dialect/sql_text.h"
#include "platform/db/dialect/text_collation.h"

namespace wy::db::dialect {

namespace {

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
        // A value of no known type may be a text, which SQLite would read as far as it is a number.
        return type.isText() || type.isUnknown() ? "acc_num(" + value + ")" : value;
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
    std::string typedNull(const std::string& value, const JetType&) const override { return value; }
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
    // SQLite goes on in a Double past 64 bits.
    std::string checkedWhole(const std::string& arithmetic) const override
    {
        return "acc_whole_checked(" + arithmetic + ")";
    }
    // SQLite would compare the text with the number as unequal.
    std::string boundNumber(const std::string& parameter) const override { return "acc_num(" + parameter + ")"; }
    // SQLite gives an infinity.
    std::string checkedDouble(const std::string& arithmetic) const override { return "acc_finite(" + arithmetic + ")"; }
    std::string checkedMoney(const std::string& arithmetic) const override
    {
        return "acc_money_checked(" + arithmetic + ")";
    }
    // A date is stored as its text: its serial is its distance from day 0.
    std::string dateSerial(const std::string& date) const override
    {
        return "acc_date_diff(" + date + ", '1899-12-30')";
    }
    std::string textOperand(const std::string& value, const JetType&) const override { return value; }
    std::string converted(int code, const std::string& value, const JetType&, const JetType&) const override
    {
        return "acc_cv(" + std::to_string(code) + ", " + value + ")";
    }
    // The column's name is the statement's own, written as a literal for the message.
    std::string keptMoney(const std::string& money, std::string_view column) const override
    {
        return "acc_money_kept(" + money + ", " + quoteText(column) + ")";
    }
    // acc_cv converts acc_rounded_format's number at C speed.
    std::optional<std::string> storedAmount(const std::string&, const JetType&, const std::string&, bool) const override
    {
        return std::nullopt;
    }
    // SQLite divides whole numbers as whole numbers: the C functions do it Jet's way.
    std::optional<std::string> quotient(const std::string&, const std::string&) const override { return std::nullopt; }
    std::optional<std::string> wholePart(const std::string&, bool) const override { return std::nullopt; }
    std::string asDate(const std::string& value) const override { return "acc_cv(7, " + value + ")"; }
    // The LIMIT keeps SQLite from flattening the SELECT into the count.
    std::string countedRows(const std::string& select) const override { return "(" + select + " LIMIT -1)"; }

    std::optional<std::string> columnDefinition(std::string_view, std::string_view typeName,
                                                const std::vector<long long>& arguments) const override
    {
        return declaredTypeOfDdl(typeName, arguments);
    }
    // The file keeps a view's CREATE text as it is, its notes with it.
    std::vector<std::string> viewCreation(const std::string& createSql, const std::string&) const override
    {
        return {createSql};
    }
    std::string createView(const std::vector<std::string>& creation) const override { return creation.front(); }
    std::string dropView(const std::string& qualifiedName, const std::string&) const override
    {
        return "DROP VIEW " + qualifiedName;
    }
    std::string setViewAside(const std::string& qualifiedName, const std::string& name, bool, bool) const override
    {
        return dropView(qualifiedName, name);
    }
    bool savepointBeginsTransaction() const override { return true; }
    // SQLite updates each row as it reads the subquery; a join first gathers every changed row aside.
    bool joinsViewToUpdateItsRows() const override { return false; }
    std::vector<std::string> asOneChange(std::vector<std::string> steps) const override { return steps; }

private:
    static std::string collation() { return " COLLATE " + std::string(TextCollation); }
};

} // namespace

const SqlTarget& sqliteTarget()
{
    static const SqliteTarget target;
    return target;
}

} // namespace wy::db::dialect
