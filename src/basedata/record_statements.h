#pragma once
// The pieces of the record commands' statements: how a typed value enters
// an INSERT or UPDATE by its list column's value type, and the condition that
// finds the row the list showed.
#include <QString>

#include <optional>

namespace wy::basedata {

// The literal of value as a column of type: 12.50 as N gives 12.5, an empty
// D gives NULL, 使用 as L gives True, O'Neil as text gives 'O''Neil'. A date
// is rewritten in value as yyyy-mm-dd; nullopt when value is no date.
std::optional<QString> valueLiteral(const QString& type, QString& value);

// The number at the start of text, as N writes it: "12.50" → "12.5", "abc" → "0".
QString leadingNumberText(const QString& text);

// " Where ..." for the row keyed key (and area, for buildings) of table.
QString keyCondition(const QString& table, const QString& key, const QString& area = {});

} // namespace wy::basedata
