#pragma once
// 选择全部未缴纳记录 by hand through SQLite's C API: the payment list's keys
// in its order, held as the window's list holds them before the command, and
// the unpaid listed rows read by hand, a range of the payment-state index
// each, each placed among them. The file needs the text collation registered
// (db::dialect::registerTextCollation).
#include "generator/bare_sqlite.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wy::bench {

// The rows the payment list shows of the current period ("当期"): unpaid rows, and rows paid in the period.
inline std::string listedFeeRowsSql(int period)
{
    return " FROM IC交费 WHERE ((FFlag <> 'Y' OR FFlag IS NULL) OR 缴纳期间 = " + std::to_string(period) + ")";
}

inline std::uint64_t listedKeyHash(long long period, std::string_view code)
{
    std::uint64_t hash = 14695981039346656037ULL;
    for (int i = 0; i < 8; ++i)
        hash = (hash ^ ((std::uint64_t(period) >> (8 * i)) & 0xff)) * 1099511628211ULL;
    for (const char c : code)
        hash = (hash ^ std::uint8_t(c)) * 1099511628211ULL;
    return hash;
}

struct ListedKeys {
    std::vector<std::pair<long long, std::string>> keys; // FPeriod and 用户编号, in the list's order
    // Each key's hash (listedKeyHash) and place, by hash: a key is found by a
    // binary search and a comparison, as the list finds its rows, with no
    // text made for it.
    std::vector<std::pair<std::uint64_t, long long>> byHash;
    long long fence = 0; // the rows' stamp fence, read with them

    // The next key in the list's order; index() once they are all in.
    void add(long long period, std::string_view code)
    {
        byHash.emplace_back(listedKeyHash(period, code), (long long)keys.size());
        keys.emplace_back(period, std::string(code));
    }
    void index() { std::sort(byHash.begin(), byHash.end()); }

    // The place of the key, or -1.
    long long placeOf(long long period, std::string_view code) const
    {
        const std::uint64_t hash = listedKeyHash(period, code);
        auto at = std::lower_bound(byHash.begin(), byHash.end(), std::pair{hash, 0LL});
        for (; at != byHash.end() && at->first == hash; ++at)
            if (const auto& key = keys[std::size_t(at->second)]; key.first == period && key.second == code)
                return at->second;
        return -1;
    }
};

inline std::string_view codeOf(sqlite3_stmt* st)
{
    return {reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), std::size_t(sqlite3_column_bytes(st, 1))};
}

// The place of the key the row gives (FPeriod, 用户编号), or -1.
inline long long listedPlace(const ListedKeys& listed, sqlite3_stmt* st)
{
    return listed.placeOf(sqlite3_column_int64(st, 0), codeOf(st));
}

// The listed keys in the list's order (用户编号, then the period) and the stamp fence, in one read.
inline ListedKeys listedKeys(sqlite3* db, int period)
{
    ListedKeys listed;
    if (!execBare(db, "BEGIN"))
        return listed;
    eachBareRow(db, "SELECT FLastStamp FROM IC交费变更",
                [&](sqlite3_stmt* st) { listed.fence = sqlite3_column_int64(st, 0); });
    eachBareRow(db,
                "SELECT FPeriod, 用户编号" + listedFeeRowsSql(period) + " ORDER BY 用户编号 COLLATE acc_text, FPeriod",
                [&](sqlite3_stmt* st) { listed.add(sqlite3_column_int64(st, 0), codeOf(st)); });
    execBare(db, "COMMIT");
    listed.index();
    return listed;
}

// The places of the unpaid listed rows, ascending: the keys 选择全部未缴纳记录
// marks, read by hand; false when a statement fails.
inline bool unpaidPlacesByHand(sqlite3* db, int period, const ListedKeys& listed, std::vector<long long>& places)
{
    places.clear();
    bool ok = true;
    for (const char* unpaid : {"FFlag COLLATE acc_text < 'Y'", "FFlag COLLATE acc_text > 'Y'", "FFlag IS NULL"})
        ok = eachBareRow(db, "SELECT FPeriod, 用户编号" + listedFeeRowsSql(period) + " AND " + unpaid,
                         [&](sqlite3_stmt* st) {
                             if (const long long place = listedPlace(listed, st); place >= 0)
                                 places.push_back(place);
                         })
            && ok;
    std::sort(places.begin(), places.end());
    return ok;
}

} // namespace wy::bench
