#pragma once
// A piece of a statement with the values of its "?" marks, in order: values
// that operators typed or stored travel bound, never spliced.
#include "platform/db/sql.h"
#include "platform/text/value.h"

#include <utility>
#include <vector>

namespace wy::db {

struct SqlFragment {
    SqlFragment() = default;
    SqlFragment(Sql sql) : text(std::move(sql)) {} // a text without values
    Sql text;
    std::vector<text::Value> values;

    bool isEmpty() const { return text.isEmpty(); }
    SqlFragment& operator+=(const Sql& more);
    SqlFragment& operator+=(const SqlFragment& more);
    // Appends a "?" bound to the value; with before, that text first.
    SqlFragment& bind(const text::Value& value);
    SqlFragment& bind(const Sql& before, const text::Value& value);
    // Appends " WHERE condition", or " AND (condition)" to a statement that
    // has its WHERE already, where there is a condition.
    SqlFragment& where(const SqlFragment& condition);
    SqlFragment& andWhere(const SqlFragment& condition);
};

} // namespace wy::db
