#pragma once
// The fee rows' change stamps: every insert or update of a row of IC交费
// gives it (FStamp) the next value of the counter IC交费变更, by triggers, so
// no write path can leave it out. Stamps only grow, across deletes too. A list
// reads the counter (its fence) in the same read as its keys: a row it listed
// is unchanged since while its stamp is no higher than the fence, which a
// write states in its WHERE ("FStamp<=?").
#include "platform/db/db_error.h"
#include "platform/db/forward_reader.h"
#include "platform/db/sql.h"
#include "platform/db/sql_fragment.h"

#include <QString>

#include <utility>
#include <vector>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::payments {

// The statement that reads the fence: one row, one column, the last stamp given.
db::Sql stampFenceStatement();
db::DbError readStampFence(db::Connection& connection, long long& fence);
// A condition on a row of the fee view 交费 (its 期间 and 用户编号): its fee
// row is unchanged since the fence.
db::SqlFragment unchangedSince(long long fence);

// A fee row's stamp and payment state as stored now.
struct RowStamp {
    bool exists = false; // false: no row of that key
    long long stamp = 0;
    bool paid = false;   // FFlag 'Y'
    int paidPeriod = -1; // 缴纳期间
};
db::DbError readRowStamp(db::Connection& connection, int period, const QString& code, RowStamp& stamp);

// The same for many rows, the query prepared once: a command over thousands
// of marked rows asks for a stamp a row.
class RowStampReader {
public:
    explicit RowStampReader(db::Connection& connection) : connection_(connection) {}
    db::DbError read(int period, const QString& code, RowStamp& stamp);
    // The rows of the keys (period, 用户编号) in one read, stamps[i] of keys[i].
    db::DbError readEach(const std::vector<std::pair<int, QString>>& keys, std::vector<RowStamp>& stamps);

private:
    db::Connection& connection_;
    db::ForwardReader query_;
};

} // namespace wy::payments
