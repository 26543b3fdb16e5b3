/*
 * Doubles inner delimiters so a quoted name or text stays one token, joins items, and recognises a
 * numbered parameter by its spelling alone.
 */
#include "platform/db/dialect/sql_text.h"

#include <algorithm>
#include <cctype>

namespace wy::db::dialect {

namespace {

std::string quoted(std::string_view s, char quote)
{
    std::string out;
    out.reserve(s.size() + 2);
    out.push_back(quote);
    for (char c : s) {
        out.push_back(c);
        // With a single quote, it's becomes 'it''s'.
        if (c == quote)
            out.push_back(quote);
    }
    out.push_back(quote);
    return out;
}

} // namespace

std::string quoteName(std::string_view name)
{
    return quoted(name, '"');
}
std::string quoteText(std::string_view text)
{
    return quoted(text, '\'');
}

std::string commaList(const std::vector<std::string>& items)
{
    std::string list;
    for (const std::string& item : items)
        list += (list.empty() ? "" : ", ") + item;
    return list;
}

bool isParameter(const std::string& sql)
{
    // The size test rejects a bare "?", since all_of is true of no characters; "?12" passes, "?1 +
    // 2" does not.
    return sql.size() > 1 && sql[0] == '?'
        && std::all_of(sql.begin() + 1, sql.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

} // namespace wy::db::dialect
