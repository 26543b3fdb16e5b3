#pragma once
// The order of a list read by page, as its keys are read: the values its
// ORDER BY sorts by, then its keys, so that every row has one place and two
// reads of the same rows give them in the same order. Internal to the layer.
#include <cstddef>
#include <string>
#include <vector>

namespace wy::db {

struct SortTerm {
    bool descending = false;
    std::string collation; // " COLLATE name", or empty
    std::string nulls;     // " NULLS FIRST" or " NULLS LAST" where the engine's place of Null is not Jet's
    bool operator==(const SortTerm&) const = default;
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

// The same rows in the opposite order, every term turned: as SQLite orders
// (Null first ascending, last descending), the list read from its end.
KeyOrder reversedOrder(const KeyOrder& order);

// " ORDER BY …" of the list's order: the terms, then the keys.
std::string keyOrderBy(const KeyOrder& order, int keyCount);

// The keys in the list's order, at most limit of them (every one when limit is negative).
std::string orderedKeys(const KeyOrder& order, int keyCount, long long limit = -1);

// The keys and then the sort values ("wy_sortN") in the list's order, of the
// rows after a row (none: from the first), as statements to read one after
// the other: each a range of the order that an index on its columns seeks
// (the row's columns before one equal, that one after it; a row value would
// not seek by a rowid), the rows of each before those of the next. Each
// takes the cells of the row (as these SELECTs give them) it names, in the
// order cells lists them (their places in the SELECT), bound to the
// parameters numbered from firstParameter on, with no number left out (a
// server must learn each parameter's type from the statement); nullAt tells
// which cells are Null (those take no parameter). As SQLite orders: Null
// before every value, the terms' NULLS placement unused.
// With After::TheSortValues the rows after the row's sort values alone (its
// ties left out); with After::TheTies one statement of its ties (the rows of
// the same sort values, the row among them), which the index of the sort
// values seeks where a range of the keys inside them may be planned on
// another index that reads far more rows (the payment list's, on the primary
// key: the rest of a period).
struct KeyRange {
    std::string sql;
    std::vector<std::size_t> cells;
};
enum class After { TheRow, TheSortValues, TheTies };
std::vector<KeyRange> orderedKeysAfter(const KeyOrder& order, int keyCount, std::size_t firstParameter,
                                       const std::vector<bool>* nullAt, After after = After::TheRow);

// The keys and then the sort values, as orderedKeysAfter's SELECTs give
// them, of the row whose keys are the parameters numbered from
// firstParameter on (Null equal to Null where a key may be Null).
std::string orderCellsOfKeys(const KeyOrder& order, int keyCount, std::size_t firstParameter, bool keysMayBeNull);

// A SELECT as the table of a statement around it; both engines take the
// name (PostgreSQL asks for one).
std::string derivedRows(const std::string& select);

// "SELECT <the hidden keys> FROM <the SELECT's rows>".
std::string keysOf(const std::string& select, int keyCount);

// The condition that the hidden keys equal the parameters numbered from
// firstParameter on; Null equal to Null where a key may be Null.
std::string keysEqualParameters(int keyCount, std::size_t firstParameter, bool mayBeNull);

// The condition that the hidden keys equal those of any of count rows, each
// row's keys the next parameters.
std::string keysAmongParameters(int keyCount, std::size_t firstParameter, bool mayBeNull, int count);

} // namespace wy::db
