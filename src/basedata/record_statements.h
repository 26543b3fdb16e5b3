#pragma once
// The pieces of the record commands' statements: how a typed value enters
// an INSERT or UPDATE by its list column's value type, and the condition that
// finds the row the list showed.
#include "platform/db/sql.h"
#include "platform/text/value.h"

#include <QString>

#include <optional>
#include <vector>

namespace wy::basedata {

// The value bound for a typed text as a column of type: 12.50 as N gives
// 12.5, an empty D gives Null, 使用 as L gives true (-1), any other type the
// text. A date is rewritten in value as yyyy-mm-dd; nullopt when value is no
// date.
std::optional<text::Value> boundValue(const QString& type, QString& value);

// A part of a statement with its "?" marks and the values they take.
struct BoundSql {
    db::Sql sql;
    std::vector<text::Value> values;
};

// " Where ..." for the row keyed key (and area, for buildings) of table.
BoundSql keyCondition(const QString& table, const QString& key, const QString& area = {});

} // namespace wy::basedata
