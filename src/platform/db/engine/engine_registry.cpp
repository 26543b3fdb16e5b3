#include "platform/db/engine/engine_registry.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace wy::db {

bool namesFileProvider(const QString& provider)
{
    return provider.isEmpty() || provider.startsWith(u"Microsoft.Jet.OLEDB."_s, Qt::CaseInsensitive);
}

bool namesFile(const EngineSource& source)
{
    // A scheme of two letters or more: a drive letter is a path's.
    static const QRegularExpression uri(u"^\\s*[a-z][a-z0-9+.-]+://"_s, QRegularExpression::CaseInsensitiveOption);
    return namesFileProvider(source.provider) && !source.dataSource.isEmpty()
        && !uri.match(source.dataSource).hasMatch();
}

const EngineKind* engineOfProvider(std::span<const EngineKind* const> engines, const QString& provider)
{
    if (namesFileProvider(provider))
        return nullptr;
    for (const EngineKind* kind : engines) {
        const QLatin1StringView own(kind->provider.data(), qsizetype(kind->provider.size()));
        if (!kind->provider.empty() && provider.compare(own, Qt::CaseInsensitive) == 0)
            return kind;
    }
    return nullptr;
}

DbError findEngine(std::span<const EngineKind* const> engines, const EngineSource& source, const EngineKind*& out)
{
    out = nullptr;
    for (const EngineKind* kind : engines) {
        if (kind->takes ? kind->takes(source) : engineOfProvider(std::span(&kind, 1), source.provider) != nullptr) {
            out = kind;
            return {};
        }
    }
    if (!namesFileProvider(source.provider)) {
        return DbError::make(
            ErrorCategory::Other,
            u"No engine of this program opens a data source of the provider \"%1\"."_s.arg(source.provider));
    }
    return DbError::make(ErrorCategory::Other,
                         u"No engine of this program opens the data source: it names neither a file nor a database "
                         "server the program knows."_s);
}

const EngineKind* fileMakingEngine(std::span<const EngineKind* const> engines)
{
    for (const EngineKind* kind : engines)
        if (kind->createFile && kind->openInMemory)
            return kind;
    return nullptr;
}

} // namespace wy::db
