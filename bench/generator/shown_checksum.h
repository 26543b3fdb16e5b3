#pragma once
// One checksum of the values a screen shows, taken alike from the values a
// window reads through the layer and from the values a hand-written reader
// gets from SQLite: each in the form the file keeps it (a date as its text,
// Yes/No as -1 or 0), a number (money, a count, a reading) in ten-thousandths,
// the finest any column shows, so that an integer and the equal real agree.
#include "generator/stored_checksum.h"
#include "platform/text/dates.h"
#include "platform/text/value.h"

#include <cmath>

namespace wy::bench {

inline void addNumber(StoredChecksum& sum, double number)
{
    sum.integer(std::llround(number * 10000));
}

// A value as the layer gives it.
inline void addShown(StoredChecksum& sum, const text::Value& value)
{
    switch (value.kind()) {
    case text::Value::Kind::Empty:
    case text::Value::Kind::Null: sum.null(); break;
    case text::Value::Kind::Boolean: addNumber(sum, value.asBool() ? -1 : 0); break;
    case text::Value::Kind::Currency: sum.integer(value.asCurrency().ticks()); break;
    case text::Value::Kind::Integer:
    case text::Value::Kind::Double: addNumber(sum, value.asDouble()); break;
    case text::Value::Kind::Date: sum.text(text::dateTimeText(value.asDate()).toStdString()); break;
    default: sum.text(value.toText().toStdString()); break;
    }
}

// A value as SQLite gives it.
inline void addShown(StoredChecksum& sum, sqlite3_value* value)
{
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        addNumber(sum, sqlite3_value_double(value));
    else
        sum.add(value);
}

} // namespace wy::bench
