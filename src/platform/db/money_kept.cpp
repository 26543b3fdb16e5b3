#include "platform/db/money_kept.h"

#include "platform/db/connection_access.h"
#include "platform/db/dialect/dialect_error.h"
#include "platform/db/engine/connection_core.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

// The engine's own answer; a closed connection keeps to the narrower range.
std::int64_t mostTicks(const Connection& connection)
{
    const std::shared_ptr<ConnectionCore>& core = ConnectionAccess::core(connection);
    return core && core->isOpen() ? core->engine().mostMoneyTicks() : text::Currency::DoubleExactTicks;
}

} // namespace

text::Currency largestMoneyKept(const Connection& connection)
{
    return text::Currency::fromTicks(mostTicks(connection));
}

DbError moneyBeyondKept(const Connection& connection, const QString& column)
{
    // Short of the Currency range is a file's Double, whose refusal names the column and its limit.
    return DbError::make(
        ErrorCategory::Function,
        mostTicks(connection) == std::numeric_limits<std::int64_t>::max()
            ? QString::fromLatin1(dialect::raised::Overflow.data(), qsizetype(dialect::raised::Overflow.size()))
            : QString::fromStdString(dialect::raised::moneyBeyondFile(column.toStdString())));
}

} // namespace wy::db
