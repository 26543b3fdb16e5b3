#pragma once
// The screens of a list window, read alike from the window's grid and by a
// hand-written reader through the SQLite C API: which columns the operator
// sees, where the hand-written reader finds each, and one checksum of every
// value shown of a screenful of rows.
#include "generator/shown_checksum.h"
#include "widgets/grid_view.h"
#include "widgets/recordset_table_model.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace wy::bench {

// Where a hand-written reader finds a column the window shows: the SQL of
// each field by name (the rest are the named table's column of that name),
// or, for a list bound by position, the SQL of each shown column in order.
struct BareColumns {
    std::map<std::string, std::string> byName;
    std::string table;
    std::vector<std::string> byPosition;
};

// The joins of the view 交费: every fee row (f), its householder (u),
// building (b), area (a) and householder type (h).
inline const char* const FeeViewJoins =
    "IC交费 f LEFT JOIN MM用户 u ON u.用户编号 = f.用户编号 LEFT JOIN MM楼座 b ON b.区号 = u.区号 AND b.楼号 = u.楼号 "
    "LEFT JOIN MM区域 a ON a.区号 = u.区号 LEFT JOIN MMHouseType h ON h.FHouseTypeNo = u.FHouseTypeNo";

// The columns of 交费 that are not the fee row's own of the same name.
inline BareColumns feeViewColumns()
{
    BareColumns columns;
    columns.table = "f";
    columns.byName = {{"缴纳否", "f.FFlag"},        {"审核", "f.FAuditing"},
                      {"期间", "f.FPeriod"},        {"年度", "f.FPeriod / 100"},
                      {"月份", "f.FPeriod % 100"},  {"季度", "CAST((f.FPeriod % 100) / 3.0 + 0.9 AS INTEGER)"},
                      {"用户类型", "h.FHouseType"}, {"区域号", "u.区号"},
                      {"区域名称", "a.名称"},       {"楼座号", "u.楼号"},
                      {"楼座名称", "b.名称"},       {"楼座建筑面积", "b.建筑面积"}};
    for (const char* field :
         {"用户名称", "通讯地址", "概况", "建筑面积", "楼层", "单元", "房型", "联系电话", "立户日期", "注销日期"})
        columns.byName[field] = std::string("u.") + field;
    for (int k = 1; k <= 9; ++k)
        columns.byName["原单价" + std::to_string(k)] = "h.原单价" + std::to_string(k);
    return columns;
}

// The SQL of the columns shown, for the bare side; fields names them (empty
// for a list bound by position).
inline std::vector<std::string> bareSelect(const BareColumns& columns, const std::vector<std::string>& fields)
{
    if (!columns.byPosition.empty())
        return columns.byPosition;
    std::vector<std::string> select;
    for (const std::string& field : fields) {
        const auto named = columns.byName.find(field);
        select.push_back(named != columns.byName.end() ? named->second : columns.table + ".\"" + field + '"');
    }
    return select;
}

inline const widgets::RecordsetTableModel* modelOf(widgets::GridView* grid)
{
    return static_cast<const widgets::RecordsetTableModel*>(grid->model());
}

// The grid's columns the operator sees.
inline std::vector<int> shownColumns(widgets::GridView* grid)
{
    std::vector<int> shown;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c) && modelOf(grid)->columns()[c].widthTwips != 0)
            shown.push_back(c);
    return shown;
}

// Every value shown of the list's rows first .. first + screenRows - 1.
inline void addScreen(StoredChecksum& sum, widgets::GridView* grid, long long first, int screenRows)
{
    const auto* model = modelOf(grid);
    const std::vector<int> columns = shownColumns(grid);
    for (long long row = std::max(0LL, first); row < std::min<long long>(first + screenRows, model->recordCount());
         ++row) {
        for (const int column : columns)
            addShown(sum, model->value(int(row), column));
        sum.endRow();
    }
}

// The checksums of the count and of the screens, in one.
inline std::uint64_t combine(std::initializer_list<std::uint64_t> parts)
{
    StoredChecksum sum;
    for (const std::uint64_t part : parts)
        sum.integer(static_cast<std::int64_t>(part));
    return sum.value();
}

// The rows of a list as a hand-written reader gets them: the tables and the
// condition (a WHERE the paging condition is added to), and the sort columns,
// the last of which names one row; and, where a person would read the keys
// otherwise than by the sort columns of the rows (through an index that holds
// them in the list's order), the statement giving every row's keys so.
struct BareList {
    std::string from;
    std::vector<std::string> order;
    std::string everyKey{};
};

// A screenful of the columns shown in the list's order: the first, the one
// after the row whose sort values are after (bound as a row value), or the
// last.
class BareScreens {
public:
    BareScreens(sqlite3* db, const BareList& list, const std::vector<std::string>& columns, int rows)
        : db_(db), list_(list), shown_(int(columns.size()))
    {
        std::string select;
        for (const std::string& column : columns)
            select += (select.empty() ? "" : ", ") + column;
        std::string order, descending, marks;
        for (std::size_t k = 0; k < list.order.size(); ++k) {
            select += ", " + list.order[k];
            order += (k ? ", " : "") + list.order[k];
            descending += (k ? ", " : "") + list.order[k] + " DESC";
            marks += k ? ", ?" : "?";
        }
        const std::string limit = " LIMIT " + std::to_string(rows);
        const std::string from = "SELECT " + select + " FROM " + list.from;
        firstSql_ = from + " ORDER BY " + order + limit;
        nextSql_ = from + " AND (" + order + ") > (" + marks + ") ORDER BY " + order + limit;
        lastSql_ = from + " ORDER BY " + descending + limit;
    }
    ~BareScreens()
    {
        for (sqlite3_stmt* st : {first_, next_, last_})
            sqlite3_finalize(st);
        for (sqlite3_value* v : after_)
            sqlite3_value_free(v);
    }

    // Reads the next screen, its values into sum when given; false on an error.
    bool read(StoredChecksum* sum)
    {
        sqlite3_stmt* st = prepared(after_.empty() ? first_ : next_, after_.empty() ? firstSql_ : nextSql_);
        if (!st)
            return false;
        for (std::size_t k = 0; k < after_.size(); ++k)
            sqlite3_bind_value(st, int(k) + 1, after_[k]);
        std::vector<sqlite3_value*> last;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            addRow(st, sum);
            for (sqlite3_value* v : last)
                sqlite3_value_free(v);
            last.clear();
            for (std::size_t k = 0; k < list_.order.size(); ++k)
                last.push_back(sqlite3_value_dup(sqlite3_column_value(st, shown_ + int(k))));
        }
        sqlite3_reset(st);
        if (!last.empty()) {
            for (sqlite3_value* v : after_)
                sqlite3_value_free(v);
            after_ = std::move(last);
        }
        return rc == SQLITE_DONE;
    }

    // Reads every row's keys in the list's order (its sort values, unless the
    // list says how a person reads them) and keeps them, as a list reading its
    // whole keys does: the number of rows, -1 on an error.
    long long readEveryKey()
    {
        std::string order;
        for (const std::string& column : list_.order)
            order += (order.empty() ? "" : ", ") + column;
        sqlite3_stmt* st = nullptr;
        const std::string sql =
            list_.everyKey.empty() ? "SELECT " + order + " FROM " + list_.from + " ORDER BY " + order : list_.everyKey;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n  %s\n", sqlite3_errmsg(db_), sql.c_str());
            return -1;
        }
        const int columns = sqlite3_column_count(st);
        std::vector<unsigned char> keys;
        long long rows = 0;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                const auto* bytes = sqlite3_column_blob(st, c);
                const int size = sqlite3_column_bytes(st, c);
                const auto* first = static_cast<const unsigned char*>(bytes);
                keys.insert(keys.end(), first, first + (bytes ? size : 0));
            }
            ++rows;
        }
        sqlite3_finalize(st);
        return rc == SQLITE_DONE ? rows : -1;
    }

    // Reads the last screen, last row first, and adds it in the list's order.
    bool readLast(StoredChecksum& sum)
    {
        sqlite3_stmt* st = prepared(last_, lastSql_);
        if (!st)
            return false;
        std::vector<std::vector<sqlite3_value*>> rows;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            rows.emplace_back();
            for (int c = 0; c < shown_; ++c)
                rows.back().push_back(sqlite3_value_dup(sqlite3_column_value(st, c)));
        }
        sqlite3_reset(st);
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
            for (sqlite3_value* v : *row) {
                addShown(sum, v);
                sqlite3_value_free(v);
            }
            sum.endRow();
        }
        return rc == SQLITE_DONE;
    }

private:
    sqlite3_stmt* prepared(sqlite3_stmt*& st, const std::string& sql)
    {
        if (!st && sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "%s\n  %s\n", sqlite3_errmsg(db_), sql.c_str());
        return st;
    }
    void addRow(sqlite3_stmt* st, StoredChecksum* sum)
    {
        if (!sum)
            return;
        for (int c = 0; c < shown_; ++c)
            addShown(*sum, sqlite3_column_value(st, c));
        sum->endRow();
    }

    sqlite3* db_;
    const BareList& list_;
    int shown_;
    std::string firstSql_, nextSql_, lastSql_;
    sqlite3_stmt* first_ = nullptr;
    sqlite3_stmt* next_ = nullptr;
    sqlite3_stmt* last_ = nullptr;
    std::vector<sqlite3_value*> after_;
};

} // namespace wy::bench
