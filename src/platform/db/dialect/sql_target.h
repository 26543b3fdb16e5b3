#pragma once
// The forms in which the SQL the translator writes differs between its two
// engines, chosen once per translator. SQLite keeps Jet's values as they are
// stored (truth values as numbers, dates as texts) and compares texts through
// its collations; PostgreSQL wants boolean conditions, typed literals and
// arguments for the polymorphic acc_ functions, and compares texts through
// acc_fold (equality) and acc_text_key (order). Each engine's forms live in
// its own folder (sqlite/sqlite_target.cpp, postgres/postgres_target.cpp).
#include "platform/db/dialect/jet_type.h"
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wy::db::dialect {

// How texts are compared: for equality (letter case aside) or for order.
enum class TextComparison { Equality, Ordering };

class SqlTarget {
public:
    virtual ~SqlTarget() = default;

    // Literals with the Jet type they stand for.
    virtual std::string textLiteral(std::string_view text) const = 0;
    virtual std::string realLiteral(const std::string& digits) const = 0;
    virtual std::string dateLiteral(std::string_view canonical) const = 0;

    // A truth value (a predicate) as Jet's -1 / 0, Null as Null.
    virtual std::string truthValue(const std::string& predicate) const = 0;
    // A value of the type as a condition: a number (or a text read as one)
    // is true unless 0, a date unless it is the day of serial 0.
    virtual std::string condition(const std::string& value, const JetType& type) const = 0;

    // An operand of a text comparison; `first` is the left-most operand.
    virtual std::string comparedText(const std::string& operand, const JetType& type, TextComparison how,
                                     bool first) const = 0;
    // The rows of a one-column subquery a text is looked up in (IN).
    virtual std::string comparedRows(const std::string& select) const = 0;
    // The value ORDER BY sorts by, and what follows it: texts in Jet's text
    // order, Null first ascending and last descending as Jet sorts.
    virtual std::string sortValue(const std::string& value, const JetType& type) const = 0;
    virtual std::string sortCollation(const JetType& type) const = 0;
    virtual std::string nullsPlacement(bool descending) const = 0;
    // Whether ORDER BY takes a position of the select list as written, or
    // sorts by the value there.
    virtual bool sortsByPosition() const = 0;
    // A GROUP BY term.
    virtual std::string groupTerm(const std::string& value, const JetType& type) const = 0;
    // Min or Max of texts in Jet's text order.
    virtual std::string textExtreme(std::string_view name, const std::string& text) const = 0;

    // An argument of a function; a Null or a statement parameter given where
    // the function takes a value of any type (polymorphic) needs a type.
    virtual std::string argument(const std::string& value, bool polymorphic) const = 0;
    // A Null given by an expression (an Iif of Nulls), not the bare NULL,
    // among values of the type that the function takes in one type.
    virtual std::string typedNull(const std::string& value, const JetType& type) const = 0;
    // An argument a function takes as a number (a count, a position, a mode)
    // or as a text (a pattern, an interval's name), given a value of the type.
    virtual std::string numberArgument(const std::string& value, const JetType& type) const = 0;
    virtual std::string textArgument(const std::string& value, const JetType& type) const = 0;
    // An operand of the engine's own arithmetic ("-", "*", a sign), a number.
    virtual std::string numberOperand(const std::string& value) const = 0;
    // An operand of arithmetic on whole numbers, which Jet carries beyond a
    // Long's range instead of failing: 64 bits wide on either engine.
    virtual std::string wholeOperand(const std::string& value) const = 0;
    // The engine's own arithmetic on whole numbers, whose result beyond 64
    // bits is "Overflow", never another number.
    virtual std::string checkedWhole(const std::string& arithmetic) const = 0;
    // The engine's own arithmetic on Doubles, whose result beyond their range
    // is "Overflow".
    virtual std::string checkedDouble(const std::string& arithmetic) const = 0;
    // The engine's own arithmetic on money, whose result beyond the Currency
    // range is "Overflow", never read as the range's end.
    virtual std::string checkedMoney(const std::string& arithmetic) const = 0;
    // A statement's parameter compared with a number: a text bound to it
    // must read as a number ("Data type mismatch" otherwise).
    virtual std::string boundNumber(const std::string& parameter) const = 0;
    // A date's serial number (days since 1899-12-30), where a number is wanted.
    virtual std::string dateSerial(const std::string& date) const = 0;
    // An operand of "&" (acc_cat), which joins texts.
    virtual std::string textOperand(const std::string& value, const JetType& type) const = 0;
    // acc_cv(code, value) writing a value of the Jet type `source` into a
    // column of the Jet type.
    virtual std::string converted(int code, const std::string& value, const JetType& source,
                                  const JetType& column) const = 0;
    // Money written into the Currency column, as the engine keeps it: a
    // file's Double holds it to the ten-thousandth only under 100 billion
    // either way (text::Currency::heldExactlyByDouble), beyond which the write
    // is "Overflow" naming the column; a server keeps the Currency range.
    virtual std::string keptMoney(const std::string& money, std::string_view column) const = 0;
    // The money a Currency column stores of Format(value, pattern), a pattern
    // of decimals ("0", "0.00" …), read back as a number (by Val when
    // thenVal), where the engine writes it in one piece; nullopt where the
    // rounded number is converted as any other value.
    virtual std::optional<std::string> storedAmount(const std::string& value, const JetType& type,
                                                    const std::string& pattern, bool thenVal) const = 0;
    // "/" of two numbers, and Int or Fix of a number (floor when wholeBelow,
    // else truncation), in the engine's own arithmetic where it gives what
    // the acc_ functions give; nullopt where they are called. Each operand
    // is already a number of the engine.
    virtual std::optional<std::string> quotient(const std::string& dividend, const std::string& divisor) const = 0;
    virtual std::optional<std::string> wholePart(const std::string& number, bool wholeBelow) const = 0;
    // A value compared with a date, as a date.
    virtual std::string asDate(const std::string& value) const = 0;
    // A SELECT counted as the table of "SELECT count(*) FROM …", held apart
    // from the count.
    virtual std::string countedRows(const std::string& select) const = 0;

    // What follows a new column's name in ALTER TABLE … ADD for Jet's type
    // name ("money", "text(10)" …); nullopt for a name Jet does not know.
    virtual std::optional<std::string> columnDefinition(std::string_view column, std::string_view typeName,
                                                        const std::vector<long long>& arguments) const = 0;
    // The statements that make a view with its notes (view_notes.h), from its
    // CREATE text with the notes as a comment after AS.
    virtual std::vector<std::string> viewCreation(const std::string& createSql, const std::string& name) const = 0;
    // CREATE VIEW as one statement, from the view's creation.
    virtual std::string createView(const std::vector<std::string>& creation) const = 0;
    // DROP VIEW of the view of the name.
    virtual std::string dropView(const std::string& qualifiedName, const std::string& name) const = 0;
    // What sets a view aside while a column it reads is dropped; setAside
    // tells a view the engine already keeps aside.
    virtual std::string setViewAside(const std::string& qualifiedName, const std::string& name, bool temp,
                                     bool setAside) const = 0;
    // Whether a savepoint outside a transaction begins one.
    virtual bool savepointBeginsTransaction() const = 0;
    // Whether an UPDATE through a view that shows each row of its base table
    // once reads each row's new values from the view's joins over the row
    // itself or, where those joins would not find their rows by index, joins
    // the view in (UPDATE … FROM), rather than reading each row's new values
    // from the view by its key in a subquery.
    virtual bool joinsViewToUpdateItsRows() const = 0;
    // The steps of a schema change, a savepoint first and its release last,
    // as the engine runs them as one.
    virtual std::vector<std::string> asOneChange(std::vector<std::string> steps) const = 0;
};

} // namespace wy::db::dialect
