#pragma once
#include <cstdint>
#ifndef Q_MOC_RUN // moc cannot parse the standard library's concepts
#include <compare>
#endif

namespace wy::db {

class BookmarkSet;
class Recordset;

// Names one row for the life of a recordset and its clones. Bookmarks are
// numbered as the rows became known, which is their order in the list except
// for rows another workstation added among those not read yet: sets of rows
// by position are made and read through the recordset (bookmarksBetween,
// positionsOf), never by comparing bookmarks.
class Bookmark {
public:
    Bookmark() = default;
    bool isValid() const { return row_ >= 0; }
    friend auto operator<=>(const Bookmark&, const Bookmark&) = default;

private:
    friend class Recordset;
    friend class BookmarkSet;
    explicit Bookmark(std::int64_t row) : row_(row) {}
    std::int64_t row_ = -1;
};

} // namespace wy::db
