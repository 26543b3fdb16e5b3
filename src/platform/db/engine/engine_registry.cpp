/*
 * Tells whether a connection's source names a file, picks from a list of engines the one that
 * opens it, and checks that such a list is consistent. Both the choice and the check rest on
 * namesFileProvider: a provider it accepts never leads to an engine by name, so a file's source is
 * left to the engines' own takes functions. The caller hands in the list, except in headOfFileAt,
 * which asks the program's own. What registryFaults reports as missing is what the lookups by role
 * take for granted.
 */
#include "platform/db/engine/engine_registry.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace wy::db {

// An empty provider counts as a file's, and whatever follows the last dot of the prefix is
// accepted, in upper or lower case.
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
    // Asked before the search, so that a file's provider finds no engine even if one in the list
    // carries it.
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
        // Where takes is set it decides alone, even for an engine with a provider; otherwise the
        // provider is compared through a list of this one engine. The first match wins, so an
        // engine that takes much belongs late in the list.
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

namespace {

struct RoleNeeds {
    EngineRole role;
    const char* name;
    bool (*hasWhatItNeeds)(const EngineKind& kind);
};

// Each test asks whether the functions the role's users call are set. A role added to EngineRole
// needs a row here, or registryFaults does not look at it.
constexpr RoleNeeds roleNeeds[] = {
    {EngineRole::Server, "the server",
     [](const EngineKind& kind) { return !kind.provider.empty() && kind.namesLocation != nullptr; }},
    {EngineRole::MakesFiles, "the file maker",
     [](const EngineKind& kind) {
         return kind.createFile != nullptr && kind.openInMemory != nullptr && kind.readHead != nullptr;
     }},
};

QString nameOf(const EngineKind& kind)
{
    return QString::fromUtf8(kind.name.data(), qsizetype(kind.name.size()));
}

} // namespace

QStringList registryFaults(std::span<const EngineKind* const> engines)
{
    QStringList faults;
    for (const RoleNeeds& needs : roleNeeds) {
        const QString role = QString::fromLatin1(needs.name);
        const auto players = std::count_if(engines.begin(), engines.end(),
                                           [&needs](const EngineKind* kind) { return kind->plays(needs.role); });
        if (players != 1)
            faults << u"%1 engines play %2"_s.arg(players).arg(role);
        for (const EngineKind* kind : engines) {
            if (kind->plays(needs.role) && !needs.hasWhatItNeeds(*kind))
                faults << u"%1 plays %2 without what it needs"_s.arg(nameOf(*kind), role);
            // What only a role's engine has is asked of that engine alone.
            if (!kind->plays(needs.role) && needs.hasWhatItNeeds(*kind))
                faults << u"%1 has what %2 needs but does not play it"_s.arg(nameOf(*kind), role);
        }
    }
    for (const EngineKind* kind : engines) {
        if (!kind->open || !kind->store)
            faults << u"%1 cannot open or has no store"_s.arg(nameOf(*kind));
        const QString provider = QString::fromUtf8(kind->provider.data(), qsizetype(kind->provider.size()));
        // An engine without a provider needs takes, or findEngine could never choose it. As
        // engineOfProvider gives the first match, of two engines with one provider the later is
        // reported.
        if (kind->provider.empty() ? !kind->takes : namesFileProvider(provider))
            faults << u"%1 takes nothing of its own"_s.arg(nameOf(*kind));
        else if (!kind->provider.empty() && engineOfProvider(engines, provider) != kind)
            faults << u"%1 shares its provider with an engine before it"_s.arg(nameOf(*kind));
    }
    return faults;
}

const EngineKind& engineOfRole(std::span<const EngineKind* const> engines, EngineRole role)
{
    const auto player =
        std::find_if(engines.begin(), engines.end(), [role](const EngineKind* kind) { return kind->plays(role); });
    // The list must hold an engine that plays the role; the assertion tests this in debug builds
    // only.
    Q_ASSERT_X(player != engines.end(), "engineOfRole", "no engine plays the role");
    return **player;
}

QByteArray headOfFileAt(const QString& path, int size)
{
    return engineOfRole(registeredEngines(), EngineRole::MakesFiles).readHead(path, size);
}

} // namespace wy::db
