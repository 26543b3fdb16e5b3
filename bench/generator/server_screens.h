#pragma once
// A list on the server as a hand-written reader pages it through libpq, the
// way the layer reads a keyed list there: the keys in the list's order (the
// first screens' at open, every one later), kept; then the rows of a page by
// their keys, a batch of the layer's page size in one prepared statement
// ("(k0 = $1 AND k1 = $2) OR …", a short batch asking for its last row again),
// the latest pages kept as the layer keeps them; and every value shown
// summed in the form the window shows it.
#include "generator/server_set.h"
#include "generator/shown_checksum.h"

#include <QDateTime>

#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace wy::bench {

// The layer's page of a keyed list (engine/snapshot.cpp): rows read by key a
// statement at a time, the keys read at open and the pages kept.
constexpr int LayerPageRows = 64;
constexpr long long LayerFirstKeys = 4 * LayerPageRows + 1; // the first screens' and one telling there are more
constexpr std::size_t LayerHeldPages = 32;

// The server's types of the values a list shows, by their numbers (pg_type).
namespace server_type {
constexpr Oid Boolean = 16;
constexpr Oid BigInt = 20;
constexpr Oid SmallInt = 21;
constexpr Oid Integer = 23;
constexpr Oid Real = 700;
constexpr Oid Double = 701;
constexpr Oid Date = 1082;
constexpr Oid Timestamp = 1114;
constexpr Oid Numeric = 1700;
} // namespace server_type

// A value of a result in the form the window shows it (see addShown).
inline void addShown(StoredChecksum& sum, const PGresult* rows, int row, int column)
{
    if (PQgetisnull(rows, row, column)) {
        sum.null();
        return;
    }
    const char* value = PQgetvalue(rows, row, column);
    using namespace server_type;
    switch (PQftype(rows, column)) {
    case Boolean: addNumber(sum, *value == 't' ? -1 : 0); break;
    case BigInt:
    case SmallInt:
    case Integer:
    case Real:
    case Double:
    case Numeric: addNumber(sum, std::strtod(value, nullptr)); break;
    case Date:
    case Timestamp: {
        const QString text = QString::fromLatin1(value);
        const QDateTime moment = QDateTime::fromString(text, text.size() > 10 ? u"yyyy-MM-dd HH:mm:ss" : u"yyyy-MM-dd");
        sum.text(text::dateTimeText(moment).toStdString());
        break;
    }
    default: sum.text({value, std::size_t(PQgetlength(rows, row, column))}); break;
    }
}

// How a hand-written reader asks the server for a list.
struct ServerList {
    std::string keys;                    // SELECT of the key columns in the list's order
    std::string rows;                    // SELECT of the columns shown, then the keys, ending in a WHERE
    std::vector<std::string> keyColumns; // the keys as rows names them
};

class ServerPages {
public:
    // The rows-by-key statement is prepared on pg at the first page read.
    ServerPages(PGconn* pg, const ServerList& list) : pg_(pg), list_(list) {}

    // Reads the list's keys (the first limit only, when given), in place of those kept; false on a failure, told.
    bool readKeys(long long limit = -1)
    {
        const std::string sql = list_.keys + (limit >= 0 ? " LIMIT " + std::to_string(limit) : std::string());
        const PgResult read = pgRun(pg_, sql.c_str());
        if (!told(read, sql))
            return false;
        // Kept as texts end to end, each row's first at its offset; the result is let go of.
        const int keyCount = PQnfields(read.get());
        keys_.clear();
        keyAt_.clear();
        for (int row = 0; row < PQntuples(read.get()); ++row)
            for (int k = 0; k < keyCount; ++k) {
                keyAt_.push_back(keys_.size());
                keys_.append(PQgetvalue(read.get(), row, k), std::size_t(PQgetlength(read.get(), row, k)) + 1);
            }
        keyCount_ = keyCount;
        return true;
    }

    long long keyCount() const { return keyCount_ ? (long long)keyAt_.size() / keyCount_ : 0; }

    // The rows first .. first + LayerPageRows - 1 (fewer at the end) read by
    // their keys, kept among the latest pages; null on a failure, told.
    const PGresult* readPage(long long first)
    {
        if (!prepared_ && !prepare())
            return nullptr;
        const long long end = std::min(keyCount(), first + LayerPageRows);
        if (first >= end)
            return nullptr;
        std::vector<const char*> values;
        for (long long row = first; row < first + LayerPageRows; ++row)
            for (int k = 0; k < keyCount_; ++k)
                values.push_back(keys_.data() + keyAt_[std::size_t(std::min(row, end - 1) * keyCount_ + k)]);
        PgResult page(PQexecPrepared(pg_, "rows_by_key", int(values.size()), values.data(), nullptr, nullptr, 0),
                      &PQclear);
        if (!told(page, list_.rows))
            return nullptr;
        // The statement gives the rows in its own order: each is placed by its keys.
        asked_.clear();
        for (long long at = first; at < end; ++at)
            asked_.emplace(keysOf(at), at - first);
        placed_.assign(std::size_t(end - first), -1);
        pageFirst_ = first;
        const int keysAt = PQnfields(page.get()) - keyCount_;
        std::string given;
        for (int row = 0; row < PQntuples(page.get()); ++row) {
            given.clear();
            for (int k = 0; k < keyCount_; ++k)
                given.append(PQgetvalue(page.get(), row, keysAt + k),
                             std::size_t(PQgetlength(page.get(), row, keysAt + k)) + 1);
            if (const auto named = asked_.find(given); named != asked_.end())
                placed_[std::size_t(named->second)] = row;
        }
        if (pages_.size() == LayerHeldPages)
            pages_.pop_front();
        pages_.push_back(std::move(page));
        return pages_.back().get();
    }

    // Every value shown (the columns before the keys) of the rows first ..
    // first + count - 1 of the last page read; a row gone since its key was read shows as Null.
    void addRows(StoredChecksum& sum, long long first, int count) const
    {
        const PGresult* page = pages_.back().get();
        const int shown = PQnfields(page) - keyCount_;
        const long long end = std::min(pageFirst_ + (long long)placed_.size(), first + count);
        for (long long at = std::max(first, pageFirst_); at < end; ++at) {
            const int row = placed_[std::size_t(at - pageFirst_)];
            for (int column = 0; column < shown; ++column)
                if (row < 0)
                    sum.null();
                else
                    addShown(sum, page, row, column);
            sum.endRow();
        }
    }

private:
    bool prepare()
    {
        std::string sql = list_.rows + " AND (";
        for (int row = 0; row < LayerPageRows; ++row) {
            sql += row ? ") OR (" : "(";
            for (std::size_t k = 0; k < list_.keyColumns.size(); ++k)
                sql += (k ? " AND " : "") + list_.keyColumns[k] + " = $"
                    + std::to_string(row * int(list_.keyColumns.size()) + int(k) + 1);
        }
        sql += "))";
        const PgResult made(PQprepare(pg_, "rows_by_key", sql.c_str(), 0, nullptr), &PQclear);
        prepared_ = told(made, sql);
        return prepared_;
    }

    // A row's keys as kept: their texts, each ended by a 0, one after the other.
    std::string_view keysOf(long long row) const
    {
        const std::size_t from = keyAt_[std::size_t(row * keyCount_)];
        const std::size_t last = keyAt_[std::size_t(row * keyCount_ + keyCount_ - 1)];
        return {keys_.data() + from, last + std::strlen(keys_.data() + last) + 1 - from};
    }

    bool told(const PgResult& result, const std::string& sql) const
    {
        if (pgOk(result))
            return true;
        std::fprintf(stderr, "%s\n%s", sql.c_str(), PQerrorMessage(pg_));
        return false;
    }

    PGconn* pg_;
    const ServerList& list_;
    bool prepared_ = false;
    int keyCount_ = 0;
    std::string keys_;               // every key's text and its 0
    std::vector<std::size_t> keyAt_; // where each row's each key starts
    std::deque<PgResult> pages_;     // the latest pages read, the oldest first
    long long pageFirst_ = 0;        // the last page's first row
    std::vector<int> placed_;        // the last page's row of each position it covers; -1 when gone
    std::unordered_map<std::string_view, long long> asked_; // the last page's positions by their keys
};

} // namespace wy::bench
