#pragma once
// The bridge between SQLite's function calls and VB's values: arguments read
// with VB's conversions, results written back in the stored forms, and VB's
// run-time errors raised as SQL errors.
#include "platform/text/value.h"
#include <QDateTime>
#include <QString>
#include <new>
#include <sqlite3.h>
#include <string>
#include <string_view>

namespace wy::db::dialect {

// Thrown by function bodies; the call adapter turns it into a SQL error.
struct RaisedError {
    std::string message; // owned: a message may name a column
};
[[noreturn]] void raise(std::string_view message);

// Runs a function body; what it raises becomes the call's SQL error.
template <typename Body>
void guarded(sqlite3_context* context, Body body)
{
    try {
        body();
    } catch (const RaisedError& error) {
        sqlite3_result_error(context, error.message.data(), int(error.message.size()));
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    }
}

// The text of a value as VB converts it to a String (numbers in VB form).
std::string textOfValue(sqlite3_value* value);
// A number; a text must read as one ("Type mismatch" otherwise); Null raises
// "Invalid use of Null".
double numberOfValue(sqlite3_value* value);

class Arguments {
public:
    Arguments(int count, sqlite3_value** values) : count_(count), values_(values) {}

    int count() const { return count_; }
    bool isNull(int i) const { return sqlite3_value_type(values_[i]) == SQLITE_NULL; }
    bool isText(int i) const { return sqlite3_value_type(values_[i]) == SQLITE_TEXT; }
    sqlite3_value* raw(int i) const { return values_[i]; }

    // The argument as a VB value: Integer, Double, Text, Bytes or Null.
    wy::text::Value value(int i) const;
    // Text form (numbers as VB writes them); Null raises "Invalid use of Null".
    QString text(int i) const;
    // numberOfValue of the argument.
    double number(int i) const { return numberOfValue(values_[i]); }
    // A number rounded half-even to a whole number, as VB passes a Double to a
    // Long parameter.
    long long integer(int i) const;
    // A date: a date text or an OLE serial number.
    QDateTime date(int i) const;

private:
    int count_;
    sqlite3_value** values_;
};

void setResult(sqlite3_context* context, const wy::text::Value& value);
void setTextResult(sqlite3_context* context, const QString& text);
void setTextResult(sqlite3_context* context, std::string_view text);

} // namespace wy::db::dialect
