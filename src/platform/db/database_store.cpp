#include "platform/db/database_store.h"

#include "platform/db/connection_string.h"
#include "platform/db/engine/engine_registry.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace wy::db {

namespace {

const QString MomentFormat = u"yyyyMMddHHmmss"_s;

} // namespace

QString DatabaseStore::connectionString() const
{
    const Source made = source();
    ConnectionString string;
    if (!made.provider.isEmpty())
        string.provider = made.provider;
    string.dataSource = made.dataSource;
    return string.toString();
}

QString ReplacementNames::suffix(const QString& word, int number) const
{
    const QString first = word + moment.toString(MomentFormat);
    return number == 1 ? first : first + u"_"_s + QString::number(number);
}

QString ReplacementNames::workingSuffixOf(const QString& name) const
{
    const QRegularExpression ending(QRegularExpression::escape(working) + u"\\d{14}(_\\d+)?$"_s);
    return ending.match(name).captured(0);
}

// The store of the engine that opens what the string names, found as
// Connection::open finds it; a string no engine takes is a file's path to
// the engine that makes files, whose own checks then refuse it.
std::unique_ptr<DatabaseStore> databaseStoreOf(const QString& connectionString)
{
    const ConnectionString string = ConnectionString::parse(connectionString).value_or(ConnectionString{});
    const EngineSource source{string.provider, string.dataSource};
    const EngineKind* kind = nullptr;
    if (findEngine(registeredEngines(), source, kind).isError())
        kind = &engineOfRole(registeredEngines(), EngineRole::MakesFiles);
    return kind->store(source.dataSource);
}

std::unique_ptr<DatabaseStore> databaseStoreAt(const QString& configured)
{
    return databaseStoreOf(ConnectionString::forDatabase(configured).toString());
}

} // namespace wy::db
