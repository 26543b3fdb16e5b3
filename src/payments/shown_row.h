#pragma once
// What the operator saw of a listed fee row: one number standing for the
// values the list shows of it and its state (period, payment, paying period),
// so that a command over marked rows can tell a row whose shown values changed
// since it was marked from one merely written again with the same values (a
// calculation elsewhere rewriting its period). Rows are named by a number made
// from their key, which stays the same when the list is read again.
#include "platform/text/value.h"

#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace wy::db {
class Recordset;
} // namespace wy::db

namespace wy::payments {

// The fields whose values stand for what the list shows of a row: those shown
// (the grid's columns not hidden) and those of its state.
QStringList shownRowFields(const QStringList& shownColumns);

class ShownRowReader {
public:
    ShownRowReader(const db::Recordset& list, const QStringList& fields);
    // The number standing for the row whose fields valueOf gives by the list's field index.
    std::uint64_t digestOf(const std::function<text::Value(int index)>& valueOf) const;
    // The number naming the row's key.
    std::uint64_t keyOf(const std::function<text::Value(int index)>& valueOf) const;

private:
    std::vector<int> fields_;
    int code_ = -1;
    int period_ = -1;
};

std::uint64_t shownRowKey(const QString& code, int period);

} // namespace wy::payments
