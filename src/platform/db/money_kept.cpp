#include "platform/db/money_kept.h"

#include "platform/db/connection_string.h"
#include "platform/db/dialect/dialect_error.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

bool onServer(const Connection& connection)
{
    const auto string = ConnectionString::parse(connection.connectionString());
    return string && string->namesServer();
}

} // namespace

text::Currency largestMoneyKept(const Connection& connection)
{
    return text::Currency::fromTicks(onServer(connection) ? std::numeric_limits<std::int64_t>::max()
                                                          : text::Currency::DoubleExactTicks);
}

DbError moneyBeyondKept(const Connection& connection, const QString& column)
{
    return DbError::make(
        ErrorCategory::Function,
        onServer(connection)
            ? QString::fromLatin1(dialect::raised::Overflow.data(), qsizetype(dialect::raised::Overflow.size()))
            : QString::fromStdString(dialect::raised::moneyBeyondFile(column.toStdString())));
}

} // namespace wy::db
