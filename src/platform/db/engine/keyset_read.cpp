#include "platform/db/engine/keyset_read.h"

#include "platform/db/engine/field_values.h"

#include <atomic>

namespace wy::db {

std::string Keyset::keyOf(RowId row) const
{
    thread_local std::vector<RawCell> cells;
    thread_local RowEncoder encoder;
    RowStore::decode(keys.data(row), keyCount, cells);
    encoder.clear();
    for (const RawCell& cell : cells)
        encoder.add(cell);
    return keyText(encoder);
}

namespace {

// Runs sql, its first parameters bound to the values, handing each row to visit.
DbError stepRows(ConnectionCore& core, const std::string& sql, const std::vector<text::Value>& parameters,
                 const std::function<void(const EngineStatement&)>& visit)
{
    StatementHandle st;
    if (DbError error = core.prepare(sql, st); error.isError())
        return error;
    if (DbError error = core.bindParameters(*st, parameters); error.isError())
        return error;
    EngineStatement::Step step;
    while ((step = st->step()) == EngineStatement::Step::Row)
        visit(*st);
    return step == EngineStatement::Step::Done ? DbError() : asReadError(st->failure());
}

DbError readInto(ConnectionCore& core, const KeysetQuery& query, Keyset& out)
{
    out.keyCount = query.keyCount;
    if (!query.fence.empty()) {
        if (DbError error =
                stepRows(core, query.fence, {}, [&](const EngineStatement& st) { out.fence = st.cell(0).integer; });
            error.isError())
            return error;
    }
    RowEncoder encoder;
    if (DbError error = stepRows(core, query.keys, query.parameters,
                                 [&](const EngineStatement& st) {
                                     encoder.clear();
                                     encodeColumns(st, query.keyCount, encoder);
                                     const Keyset::RowId row = out.keys.append(encoder);
                                     out.index.add(keyText(encoder), row);
                                 });
        error.isError())
        return error;
    out.size = static_cast<Keyset::RowId>(out.keys.size());
    out.index.settle();
    for (const std::string& finding : query.findings) {
        std::vector<Keyset::RowId>& rows = out.found.emplace_back();
        if (DbError error = stepRows(core, finding, query.parameters,
                                     [&](const EngineStatement& st) {
                                         encoder.clear();
                                         encodeColumns(st, query.keyCount, encoder);
                                         if (const auto row = out.rowOf(keyText(encoder)))
                                             rows.push_back(*row);
                                     });
            error.isError())
            return error;
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    }
    if (const Keyset* before = query.before.get()) {
        out.sameAsBefore = before->size == out.size;
        for (Keyset::RowId row = 0; out.sameAsBefore && row < out.size; ++row)
            out.sameAsBefore = before->keyOf(row) == out.keyOf(row);
        if (!out.sameAsBefore) {
            out.rowOfBefore.resize(before->size, Keyset::NoRow);
            for (Keyset::RowId row = 0; row < before->size; ++row)
                if (const auto now = out.rowOf(before->keyOf(row)); now && *now < out.size)
                    out.rowOfBefore[row] = *now;
        }
    }
    return {};
}

} // namespace

DbError readKeyset(ConnectionCore& core, const KeysetQuery& query, Keyset& out)
{
    // One statement is one read; several are one read of one moment.
    const bool several = !query.fence.empty() || !query.findings.empty();
    if (several) {
        if (DbError error = core.engine().beginOneMomentRead(); error.isError())
            return error;
    }
    const DbError error = readInto(core, query, out);
    if (several)
        core.engine().endOneMomentRead();
    return error;
}

struct KeysetApart::Run {
    std::atomic<bool> cancelled = false;
    std::atomic<bool> ended = false;
    // Written by the thread before ended is set.
    std::unique_ptr<Keyset> keyset;
    DbError error;

    void read(const ConnectionCore::ReaderOpener& open, const KeysetQuery& query)
    {
        std::shared_ptr<ConnectionCore> reader;
        if (error = open([this] { return cancelled.load(); }, reader); error.isError())
            return;
        auto read = std::make_unique<Keyset>();
        if (error = readKeyset(*reader, query, *read); error.isError())
            return;
        keyset = std::move(read);
    }
};

KeysetApart::KeysetApart(ConnectionCore::ReaderOpener open, KeysetQuery query, Arrived arrived)
    : run_(std::make_shared<Run>())
{
    thread_ = std::thread([run = run_, open = std::move(open), query = std::move(query), arrived = std::move(arrived)] {
        run->read(open, query);
        run->ended = true;
        if (!run->cancelled && arrived)
            arrived();
    });
}

KeysetApart::~KeysetApart()
{
    cancel();
}

void KeysetApart::cancel()
{
    run_->cancelled = true;
    if (thread_.joinable())
        thread_.join();
}

bool KeysetApart::ended() const
{
    return run_->ended;
}

DbError KeysetApart::error() const
{
    return run_->error;
}

std::unique_ptr<Keyset> KeysetApart::take()
{
    return std::move(run_->keyset);
}

} // namespace wy::db
