#pragma once
// A piece of a report statement with the values of its "?" marks, in order:
// values that operators typed or stored travel bound, never spliced.
#include "platform/text/value.h"
#include <QString>
#include <utility>
#include <vector>

namespace wy::reports {

struct SqlFragment {
    SqlFragment() = default;
    SqlFragment(QString sql) : text(std::move(sql)) {} // a text without values
    QString text;
    std::vector<text::Value> values;

    bool isEmpty() const { return text.isEmpty(); }
    SqlFragment& operator+=(const QString& more);
    SqlFragment& operator+=(const SqlFragment& more);
    // Appends a "?" bound to the value.
    SqlFragment& bind(const text::Value& value);
    // The text with every value written in as an SQL literal (texts with their
    // apostrophes doubled), for a reader that takes a condition as text.
    QString withLiterals() const;
};

} // namespace wy::reports
