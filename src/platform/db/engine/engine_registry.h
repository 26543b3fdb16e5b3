#pragma once
// How the layer finds the engine that opens what a connection string names.
// Each engine's folder describes itself as an EngineKind: what it takes (a
// file by its header, a file's path, a server's connection string) and how
// it opens it; the layer's one list of them (registeredEngines) is asked in
// its order, so that nothing above the engines asks which engine runs.
// Internal to the layer.
#include "platform/db/db_error.h"
#include "platform/db/engine/engine.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

namespace wy::db {

class DatabaseStore;

// What a connection string names: its provider and its data source.
struct EngineSource {
    QString provider;
    QString dataSource;
};

// How the connection wants its engine set up before the first statement.
struct EngineSettings {
    bool readOnly = false;
    int busyTimeoutMs = 10000;
    bool stoppableWaits = false; // a wait for a lock also ends when the interrupt check says so
    std::function<bool()> interruptCheck;
    bool fromOutside = false; // the engine's defences for untrusted files
    bool everyRow = false;    // no row left out by the server's row security: the read fails instead
};

struct OpenedEngine {
    std::unique_ptr<EngineConnection> engine;
    // What opens the same database again in this run of the program, with
    // no password in it (the connection's string and its readers').
    EngineSource reopen;
    // Whether other threads may open readers of it (a private database in
    // memory has none).
    bool sharesReaders = true;
};

// What one engine of the program does for the others, each played by exactly
// one engine (checked by registryFaults).
enum class EngineRole : unsigned {
    None = 0,
    // Opens the databases on a server: a workstation's configured database
    // written in its own form (namesLocation) and Connection::openServer.
    Server = 1,
    // Makes new files and private databases in memory, and keeps the store of
    // a path no engine takes, whose own checks then refuse it.
    MakesFiles = 2,
};

struct EngineKind {
    std::string_view name{};
    // The roles it plays (EngineRole, or-ed).
    unsigned roles = 0;
    // The provider its connection strings carry; none for a file's engine.
    std::string_view provider{};
    // Whether a workstation's configured database is written in this
    // engine's own form (a server's connection string), not as a file's
    // path: the server's.
    bool (*namesLocation)(const QString& configured) = nullptr;
    // Whether the engine opens what the source names; null for an engine
    // with a provider, which takes every string of its provider.
    bool (*takes)(const EngineSource& source) = nullptr;
    DbError (*open)(const EngineSource& source, const EngineSettings& settings, OpenedEngine& out) = nullptr;
    // The file maker's.
    DbError (*createFile)(const QString& path, std::uint32_t mark) = nullptr;
    DbError (*openInMemory)(const EngineSettings& settings, OpenedEngine& out) = nullptr;
    // The file maker's: up to size bytes from the start of a file, read as the engine reads its own files. The
    // system lets go of a process's every lock on a file as soon as any descriptor of it closes; the engine
    // keeps its own open while its connections hold the file.
    QByteArray (*readHead)(const QString& path, int size) = nullptr;
    // The store of a whole database the engine opens (its data source).
    std::unique_ptr<DatabaseStore> (*store)(const QString& dataSource) = nullptr;

    bool plays(EngineRole role) const { return (roles & unsigned(role)) != 0; }
};

// The engines the program has, in the order they are asked which takes what
// a connection string names: the server by its provider, a Jet file by its
// header, then the embedded engine, which takes any other file's path. Made
// in one place above the engines (engine_list.cpp).
std::span<const EngineKind* const> registeredEngines();

// The engine whose connection strings carry the provider; null for a file's
// provider or one no engine carries.
const EngineKind* engineOfProvider(std::span<const EngineKind* const> engines, const QString& provider);

// Whether a provider is one a file's connection string carries: none, or
// the OLE DB provider of Access files the program's strings name.
bool namesFileProvider(const QString& provider);
// Whether the source names a file by its path: a file's provider and a data
// source that is no URI of another kind of database.
bool namesFile(const EngineSource& source);

// The first of the engines that takes the source, else an error saying that
// no engine of the program opens it (naming the provider, never the data
// source, which may carry a password).
DbError findEngine(std::span<const EngineKind* const> engines, const EngineSource& source, const EngineKind*& out);
// What is wrong with a list of engines, one text a fault: a role no engine
// or two play, a role's engine without what the role needs, an engine that
// cannot open or has no store, a provider that is a file's or is two
// engines'. registeredEngines() has none.
QStringList registryFaults(std::span<const EngineKind* const> engines);
// The engine of the list that plays the role (one does: registryFaults).
const EngineKind& engineOfRole(std::span<const EngineKind* const> engines, EngineRole role);

// Up to size bytes from the start of the file at path, read by the program's file maker (EngineKind::readHead),
// so that a file's header is read without letting go of a lock a connection of the program holds on it.
QByteArray headOfFileAt(const QString& path, int size);

} // namespace wy::db
