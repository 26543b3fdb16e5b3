/*
 * Runs one query and gives access to its current row only. open() translates, starts, binds and
 * describes the statement, and installs the result only when all of that has succeeded. next()
 * steps the statement and sets onRow, which every cell accessor checks before touching it; rerun()
 * rewinds and binds new values. The accessors read from the statement on each call, either
 * converted to the field's type or as stored.
 */
#include "platform/db/forward_reader.h"

#include "platform/db/connection.h"
#include "platform/db/connection_access.h"
#include "platform/db/engine/connection_core.h"
#include "platform/db/engine/field_values.h"
#include "platform/db/engine/result_fields.h"

using namespace Qt::StringLiterals;

namespace wy::db {

struct ForwardReader::Impl {
    // Shared ownership keeps the core alive without the caller's Connection. Members are destroyed
    // in reverse order, so the statement goes before the core it runs on.
    std::shared_ptr<ConnectionCore> core;
    StatementHandle statement;
    bool ended = false; // at the end of the rows: reset, holding no lock, until run again
    ResultFields fields;
    std::vector<RawCell> cells; // the current row's cells, while fields are still untyped
    DbError error;
    bool onRow = false;

    bool valid(int index) const { return onRow && index >= 0 && index < fields.count(); }
};

// These are defaulted here because unique_ptr needs the complete Impl to destroy it.
ForwardReader::ForwardReader() = default;
ForwardReader::~ForwardReader() = default;
ForwardReader::ForwardReader(ForwardReader&&) noexcept = default;
ForwardReader& ForwardReader::operator=(ForwardReader&&) noexcept = default;

DbError ForwardReader::open(const Sql& sql, Connection& connection, const std::vector<text::Value>& parameters)
{
    // The earlier rows are given up first, so they are gone even when this open fails.
    close();
    if (!connection.isOpen())
        return ConnectionCore::closedError();
    const std::shared_ptr<ConnectionCore>& core = ConnectionAccess::core(connection);
    TranslatedStatement translated;
    // The reader only reads: a lock met in the schema is a read's.
    if (DbError error = core->translate(sql.text(), {}, translated); error.isError())
        return asReadError(std::move(error));
    StatementHandle statement;
    const DbError started = core->start(translated, statement);
    // Told to the core before the error is looked at, so it happens even when the start failed.
    if (translated.changesSchema)
        core->schemaChanged();
    if (started.isError())
        return asReadError(started);
    if (!statement || statement->columnCount() == 0)
        return DbError::make(ErrorCategory::Other, u"The statement returns no rows."_s);
    if (DbError error = core->bindParameters(*statement, parameters); error.isError())
        return error;
    statement->readOnceForward();
    auto impl = std::make_unique<Impl>();
    impl->fields = ResultFields::describe(*statement, translated, statement->columnCount());
    impl->core = core;
    impl->statement = std::move(statement);
    // Set last, so isOpen() is true only after every step has succeeded.
    impl_ = std::move(impl);
    return {};
}

bool ForwardReader::next()
{
    if (!impl_ || !impl_->statement)
        return false;
    Impl& d = *impl_;
    // Cleared first, so each way out except a found row leaves the accessors with nothing to read.
    d.onRow = false;
    // SQLite would run a reset statement from its first row again, so without this flag a further
    // call after the end would repeat the rows.
    if (d.ended)
        return false;
    if (!d.core->isOpen()) {
        d.error = ConnectionCore::closedError();
        // With the statement gone, later calls return false and rerun() refuses, while the error
        // stays readable.
        d.statement.reset();
        return false;
    }
    const EngineStatement::Step step = d.statement->step();
    if (step != EngineStatement::Step::Row) {
        // The failure is taken before the reset below, while the statement is still as the step
        // left it.
        if (step == EngineStatement::Step::Failed)
            d.error = asReadError(d.statement->failure());
        d.fields.settleUntyped();
        d.statement->reset(); // the read lock goes with it
        d.ended = true;
        return false;
    }
    d.onRow = true;
    // Cells are gathered only while some field still lacks a type, so a fully typed result skips
    // this work on every row.
    if (d.fields.hasUntyped()) {
        d.cells.resize(d.fields.count());
        for (int i = 0; i < d.fields.count(); ++i)
            d.cells[i] = d.statement->cell(i);
        d.fields.learnTypes(d.cells);
    }
    return true;
}

// The reset must come before binding, because SQLite refuses new values while a statement is
// mid-run. Clearing the bindings keeps a shorter parameter list from inheriting old values. The
// field descriptions, with any types learned so far, are kept.
DbError ForwardReader::rerun(const std::vector<text::Value>& parameters)
{
    if (!impl_ || !impl_->statement)
        return ConnectionCore::closedError();
    Impl& d = *impl_;
    d.statement->reset();
    d.statement->clearBindings();
    d.onRow = false;
    d.ended = false;
    d.error = {};
    return d.core->bindParameters(*d.statement, parameters);
}

DbError ForwardReader::error() const
{
    return impl_ ? impl_->error : DbError{};
}

// The error goes with the rest, so error() must be asked before closing.
void ForwardReader::close()
{
    impl_.reset();
}

bool ForwardReader::isOpen() const
{
    return impl_ != nullptr;
}

int ForwardReader::fieldCount() const
{
    return impl_ ? impl_->fields.count() : 0;
}

int ForwardReader::fieldIndex(const QString& name) const
{
    return impl_ ? impl_->fields.indexOf(name) : -1;
}

QString ForwardReader::fieldName(int index) const
{
    return impl_ && index >= 0 && index < fieldCount() ? impl_->fields[index].name : QString();
}

ColumnType ForwardReader::fieldType(int index) const
{
    return impl_ && index >= 0 && index < fieldCount() ? impl_->fields[index].type : ColumnType{AdoType::Empty, 0};
}

text::Value ForwardReader::value(int index) const
{
    if (!impl_ || !impl_->valid(index))
        return {};
    return fieldValueOfCell(impl_->statement->cell(index), impl_->fields[index].type.type);
}

// An unknown name gives index -1, which valid() refuses, so the result is Empty. The name is
// looked up on every call; a loop does better to fetch the index once.
text::Value ForwardReader::value(const QString& name) const
{
    return value(fieldIndex(name));
}

text::Value ForwardReader::storedValue(int index) const
{
    if (!impl_ || !impl_->valid(index))
        return {};
    return valueOfCell(impl_->statement->cell(index));
}

text::Value ForwardReader::value(int index, text::Value& stored) const
{
    if (!impl_ || !impl_->valid(index)) {
        // Cleared so that the caller's variable does not keep a value from an earlier row.
        stored = {};
        return {};
    }
    const RawCell cell = impl_->statement->cell(index);
    stored = valueOfCell(cell);
    return fieldValueOfCell(cell, impl_->fields[index].type.type);
}

RawCell ForwardReader::cell(int index) const
{
    return impl_ && impl_->valid(index) ? impl_->statement->cell(index) : RawCell{};
}

// Also true off a row or for an index out of range, so true alone does not prove a stored Null.
bool ForwardReader::isNull(int index) const
{
    return !impl_ || !impl_->valid(index) || impl_->statement->cell(index).kind == RawCell::Kind::Null;
}

std::int64_t ForwardReader::integer(int index) const
{
    return impl_ && impl_->valid(index) ? integerOfCell(impl_->statement->cell(index)) : 0;
}

double ForwardReader::real(int index) const
{
    return impl_ && impl_->valid(index) ? realOfCell(impl_->statement->cell(index)) : 0;
}

// The view points into the statement's memory and copies nothing. A number gives an empty view,
// not its digits.
QByteArrayView ForwardReader::utf8(int index) const
{
    if (!impl_ || !impl_->valid(index))
        return {};
    const RawCell cell = impl_->statement->cell(index);
    return cell.kind == RawCell::Kind::Text || cell.kind == RawCell::Kind::Blob ? QByteArrayView(cell.bytes, cell.size)
                                                                                : QByteArrayView();
}

} // namespace wy::db
