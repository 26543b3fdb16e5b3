#pragma once
// A fee row paid or reopened by hand through SQLite's C API (or libpq) as the
// payment list's commands write it: the row read as a command reads it, the
// UPDATE stating the state read in its WHERE, and a reopened row's amounts
// worked out in ten-thousandths as the program works them out.
#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace wy::bench {

// Money as the program keeps it: ten-thousandths in 64 bits.
inline long long ticksOf(sqlite3_stmt* st, int column)
{
    return std::llround(sqlite3_column_double(st, column) * 10000);
}

inline long long roundedTicks(long long ticks, int decimals)
{
    const long long unit = decimals >= 4 ? 1 : (long long)std::pow(10, 4 - decimals);
    const long long away = (std::llabs(ticks) + unit / 2) / unit * unit;
    return ticks < 0 ? -away : away;
}

struct BareRow {
    long long period, paidPeriod, billNo, opening, amount, due, closing, stamp;
    std::string code;
    bool paid;
};

// A fee row's columns a command reads (its key, state and amounts), and the row made of them.
inline const char* const BareRowColumns =
    "FPeriod, 用户编号, FFlag IS 'Y', ifnull(缴纳期间, -1), ifnull(单据编号, 0),"
    " ifnull(期初结余, 0), ifnull(本期金额, 0), ifnull(应缴金额, 0), ifnull(期末结余, 0)";

inline BareRow bareRowOf(sqlite3_stmt* st, long long fence)
{
    return {sqlite3_column_int64(st, 0),
            sqlite3_column_int64(st, 3),
            sqlite3_column_int64(st, 4),
            ticksOf(st, 5),
            ticksOf(st, 6),
            ticksOf(st, 7),
            ticksOf(st, 8),
            fence,
            reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
            sqlite3_column_int(st, 2) != 0};
}

// The UPDATE that pays (or reopens) one listed row as it was read, its values
// bound: on a server numbered ($n) and its names quoted; stamped, while its
// stamp is no higher than a fence.
inline std::string settleSql(bool pay, bool server, bool stamped = true)
{
    const auto name = [&](const char* column) {
        return server ? '"' + std::string(column) + '"' : std::string(column);
    };
    const std::vector<const char*> written = pay
        ? std::vector<const char*>{"缴纳期间", "缴费日期", "收费操作人"}
        : std::vector<const char*>{"收费操作人", "应缴金额", "实缴金额", "期末结余"};
    const std::vector<const char*> asRead = {"FPeriod",  "用户编号", "缴纳期间", "单据编号",
                                             "期初结余", "本期金额", "期末结余", "FStamp"};
    std::string sql = "UPDATE " + name("IC交费") + " SET " + name("FFlag")
        + (pay ? "='Y', " : "='', " + name("缴纳期间") + "=-1, " + name("缴费日期") + "=NULL, ") + name("滞纳金")
        + "=0, " + name("实收大写") + "=''";
    int bound = 0;
    const auto value = [&] { return server ? "$" + std::to_string(++bound) : std::string("?"); };
    for (const char* column : written)
        sql += ", " + name(column) + "=" + value();
    for (const char* column : asRead) {
        const std::string_view c = column;
        if (c == "FStamp" && !stamped)
            continue;
        sql += c == "FPeriod" ? " WHERE " : " AND ";
        if (c == "缴纳期间")
            sql += "coalesce(" + name(column) + ",-1)=";
        else if (c == "单据编号")
            sql += "coalesce(" + name(column) + ",0)=";
        else if (c == "FStamp")
            sql += name(column) + "<=";
        else if (c != "FPeriod" && c != "用户编号")
            sql += "abs(coalesce(" + name(column) + ",0)-";
        else
            sql += name(column) + "=";
        sql += value();
        if (c == "期初结余" || c == "本期金额" || c == "期末结余")
            sql += ")<0.00005";
    }
    return sql
        + (pay ? " AND (" + name("FFlag") + "<>'Y' OR " + name("FFlag") + " IS NULL)"
               : " AND " + name("FFlag") + "='Y'");
}

inline void bindAsRead(sqlite3_stmt* st, int first, const BareRow& row, bool stamped = true)
{
    sqlite3_bind_int64(st, first, row.period);
    sqlite3_bind_text(st, first + 1, row.code.c_str(), int(row.code.size()), SQLITE_STATIC);
    sqlite3_bind_int64(st, first + 2, row.paidPeriod);
    sqlite3_bind_int64(st, first + 3, row.billNo);
    sqlite3_bind_double(st, first + 4, double(row.opening) / 10000);
    sqlite3_bind_double(st, first + 5, double(row.amount) / 10000);
    sqlite3_bind_double(st, first + 6, double(row.closing) / 10000);
    if (stamped)
        sqlite3_bind_int64(st, first + 7, row.stamp);
}

// A reopened row's amounts, in ten-thousandths, as the program works them out.
struct Reopened {
    long long due, paid, closing;
};

inline Reopened reopened(const BareRow& row, int current, int decimalsJE, int decimalsSJ)
{
    const long long due = roundedTicks(row.opening + row.amount, decimalsJE);
    const long long paid = row.period == current ? roundedTicks(due, decimalsSJ) : due - row.closing;
    return {due, paid, row.period == current ? due - paid : row.closing};
}

} // namespace wy::bench
