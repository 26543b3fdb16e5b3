#pragma once
// The order of a list read by page, as its keys are read: the values its
// ORDER BY sorts by, then its keys, so that every row has one place. The keys
// are read on from the values of the last one read (as a keyset cursor
// does), or back from the end, never by counting rows from the start: a row
// another workstation changes, adds or deletes leaves the others where they
// are. Internal to the layer.
#include <string>
#include <vector>

namespace wy::db {

struct SortTerm {
    bool descending = false;
    std::string collation; // " COLLATE name", or empty
};

struct KeyOrder {
    // A SELECT of the hidden keys, then one value for each term named
    // hiddenSortName(t), with the statement's condition and without an ORDER
    // BY. The keys sort after the terms, in the direction of the last term
    // (ascending where there is none), which an index on the terms holds.
    std::string sql;
    std::vector<SortTerm> terms;
};

inline std::string hiddenSortName(std::size_t t)
{
    return "wy_sort" + std::to_string(t);
}

// Which way the keys are read.
enum class KeyDirection { Forward, Backward };

// " ORDER BY …" of the keys in the direction.
std::string keyOrderBy(const KeyOrder& order, int keyCount, KeyDirection direction);

// The condition that holds for the rows after (Backward: before) a row whose
// cells (keys, then sort values) are Null where isNull says; the others are
// parameters numbered from firstParameter on, in that order, skipping the
// Null ones. "1" when isNull is empty.
std::string keysAfter(const KeyOrder& order, int keyCount, const std::vector<bool>& isNull, int firstParameter,
                      KeyDirection direction);

// The keys (with their sort values) in the direction, after the row the
// condition names, at most limit of them.
std::string orderedKeys(const KeyOrder& order, int keyCount, const std::string& condition, KeyDirection direction,
                        long long limit);

} // namespace wy::db
