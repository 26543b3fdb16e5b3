/*
 * Keeps the settings row inside the current session, so instance() follows whichever session is
 * current.
 */
#include "session/ais_settings_cache.h"

#include "session/session.h"

#include <algorithm>

namespace wy::session {

AisSetCache& AisSetCache::instance()
{
    return session::current().settings;
}

void AisSetCache::replace(std::vector<AisSetColumn> columns)
{
    columns_ = std::move(columns);
}

void AisSetCache::clear()
{
    columns_.clear();
}

// Searches linearly, comparing upper-cased names. The pointer leads into columns_, so it must not
// be kept across replace or clear.
AisSetColumn* AisSetCache::find(const QString& name)
{
    const QString wanted = name.toUpper();
    const auto found = std::find_if(columns_.begin(), columns_.end(),
                                    [&wanted](const AisSetColumn& column) { return column.name.toUpper() == wanted; });
    return found == columns_.end() ? nullptr : &*found;
}

text::Value GetAisSet(const QString& name)
{
    // A missing column and one that holds Null read alike here; only find tells them apart.
    const AisSetColumn* column = AisSetCache::instance().find(name);
    return column ? column->value : text::Value::null();
}

} // namespace wy::session
