#pragma once
// 选择全部未缴纳记录 by hand through SQLite's C API: the payment list's keys
// in its order, held as the window's list holds them before the command, and
// the unpaid listed rows read by hand, a range of the payment-state index
// each, each placed among them. The file needs the text collation registered
// (db::dialect::registerTextCollation).
#include "generator/bare_sqlite.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace wy::bench {

// The rows the payment list shows of the current period ("当期"): unpaid rows, and rows paid in the period.
inline std::string listedFeeRowsSql(int period)
{
    return " FROM IC交费 WHERE ((FFlag <> 'Y' OR FFlag IS NULL) OR 缴纳期间 = " + std::to_string(period) + ")";
}

struct ListedKeys {
    std::vector<std::pair<long long, std::string>> keys; // FPeriod and 用户编号, in the list's order
    std::unordered_map<std::string, long long> placeOf;  // by listedKeyText
    long long fence = 0;                                 // the rows' stamp fence, read with them
};

inline std::string listedKeyText(sqlite3_stmt* st)
{
    return std::to_string(sqlite3_column_int64(st, 0)) + '|'
        + reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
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
                [&](sqlite3_stmt* st) {
                    listed.placeOf.emplace(listedKeyText(st), (long long)listed.keys.size());
                    listed.keys.emplace_back(sqlite3_column_int64(st, 0),
                                             reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
                });
    execBare(db, "COMMIT");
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
                             if (const auto at = listed.placeOf.find(listedKeyText(st)); at != listed.placeOf.end())
                                 places.push_back(at->second);
                         })
            && ok;
    std::sort(places.begin(), places.end());
    return ok;
}

} // namespace wy::bench
