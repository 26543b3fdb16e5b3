/*
 * Presents an opened Jet file as a read-only engine connection. A statement must ask for one whole
 * table; prepare picks out the table's name, opens its rows and hands them to a statement that
 * steps through them. Calls that would change data or manage a transaction answer with one shared
 * error, and the SQL writer refuses nearly every form it is asked for. The engine owns the file
 * while statements only refer to both, so statements must be gone before the engine is closed or
 * destroyed. The engine kind at the end recognises a Jet file by its first bytes and opens it.
 */
#include "platform/db/jet/jet_engine.h"

#include "platform/db/dialect/dialect_error.h"
#include "platform/db/dialect/jet_type.h"
#include "platform/db/dialect/sql_target.h"
#include "platform/db/jet/jet_file.h"
#include "platform/db/jet/jet_store.h"

#include <cctype>

using namespace Qt::StringLiterals;

namespace wy::db {

namespace {

// Shared by the error that prepare returns and the refusal raised by JetTarget, so both say the
// same thing.
constexpr const char* OnlyWholeTables = "A Jet file is read a whole table at a time: SELECT * FROM [table].";

DbError onlyWholeTables()
{
    return DbError::make(ErrorCategory::Syntax, QString::fromUtf8(OnlyWholeTables),
                         u"Jet 文件只能整表读取：SELECT * FROM [表名]。"_s);
}

DbError readOnly()
{
    return DbError::make(ErrorCategory::Other, u"A Jet file is opened read-only: it cannot be changed."_s,
                         u"Jet 文件以只读方式打开，不能修改。"_s);
}

// The table of "SELECT * FROM name", the name bare or in [], "" or ``; empty
// for any other statement.
std::string wholeTableOf(const std::string& sql)
{
    // A single cursor moves through the text and every helper advances it. No space is needed
    // between the parts, so SELECT*FROM[Orders] is accepted too.
    std::size_t at = 0;
    const auto skipSpace = [&] {
        while (at < sql.size() && std::isspace(static_cast<unsigned char>(sql[at])))
            ++at;
    };
    // Expected words must be given in upper case, as only the statement's side is folded. The
    // cursor moves past a word only when all of it matches.
    const auto word = [&](std::string_view expected) {
        skipSpace();
        if (sql.size() - at < expected.size())
            return false;
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(sql[at + i])) != expected[i])
                return false;
        at += expected.size();
        return true;
    };
    if (!word("SELECT") || !word("*") || !word("FROM"))
        return {};
    skipSpace();
    std::string name;
    if (at < sql.size() && (sql[at] == '[' || sql[at] == '"' || sql[at] == '`')) {
        // A bracket closes with its partner and a quote with itself. Doubled quotes are not an
        // escape: "a""b" yields the name a, and the text left over makes the whole statement
        // refused.
        const char close = sql[at] == '[' ? ']' : sql[at];
        const std::size_t end = sql.find(close, at + 1);
        if (end == std::string::npos)
            return {};
        name = sql.substr(at + 1, end - at - 1);
        at = end + 1;
    } else {
        const std::size_t start = at;
        // Bytes from 0x80 up are taken as part of the name, so a bare name in UTF-8 letters is
        // read whole. A space ends it: FROM Order Details stops after Order and is refused for
        // what follows.
        while (at < sql.size()
               && (std::isalnum(static_cast<unsigned char>(sql[at])) || sql[at] == '_'
                   || static_cast<unsigned char>(sql[at]) >= 0x80))
            ++at;
        name = sql.substr(start, at - start);
    }
    skipSpace();
    if (at < sql.size() && sql[at] == ';')
        ++at;
    skipSpace();
    // Anything left after one optional semicolon, such as a WHERE clause or a second statement,
    // gives the empty name that prepare turns into the whole-table error.
    return at == sql.size() ? name : std::string();
}

// One reading of one table. It starts with the rows prepare has already opened; reset drops them
// and the next step opens them afresh from the first row.
class JetStatement final : public EngineStatement {
public:
    JetStatement(JetEngine& engine, jet::JetFile& file, std::string table, std::unique_ptr<jet::JetRows> rows)
        : engine_(engine), file_(file), table_(std::move(table)), rows_(std::move(rows))
    {
    }

    int parameterCount() const override { return 0; }
    // parameterCount is 0, so any attempt to bind is an error whatever the index or value.
    DbError bind(int, const RawCell&) override
    {
        return DbError::make(ErrorCategory::Parameter, u"A Jet file's whole table takes no parameter."_s,
                             u"Jet 文件的整表读取不接受参数。"_s);
    }
    void clearBindings() override {}

    Step step() override
    {
        // The rows are missing only after a reset, so a table that can no longer be read shows up
        // here as a failed step.
        if (!rows_) {
            if (DbError error = file_.rows(table_, rows_); error.isError()) {
                failure_ = error;
                return Step::Failed;
            }
        }
        // Asked every so often, as the other engines ask.
        if (++steps_ % 256 == 0 && engine_.stopRequested()) {
            failure_ = DbError::make(ErrorCategory::Interrupted, u"The operation was stopped."_s);
            return Step::Failed;
        }
        DbError error;
        // A false answer from next means either the end or a failure; only the error tells them
        // apart, so it must be looked at before reporting Done.
        if (rows_->next(error))
            return Step::Row;
        if (!error.isError())
            return Step::Done;
        failure_ = error;
        return Step::Failed;
    }
    DbError failure() const override { return failure_; }
    // Clears the last failure as well, which otherwise stays readable through failure().
    void reset() override
    {
        rows_.reset();
        failure_ = {};
    }

    int columnCount() const override { return static_cast<int>(columns().size()); }
    std::string columnName(int column) const override { return columns()[static_cast<std::size_t>(column)].name; }
    std::string declaredType(int column) const override
    {
        return columns()[static_cast<std::size_t>(column)].declaredType;
    }
    // Every column comes straight from the one table, so its origin is that table, spelled as in
    // the statement, and its own name.
    ColumnOrigin origin(int column) const override { return {table_, columnName(column)}; }
    // Without rows, after a reset, the answer is an empty cell.
    RawCell cell(int column) const override { return rows_ ? rows_->cell(column) : RawCell{}; }
    bool onlyReads() const override { return true; }

private:
    // Prefers the open rows' own columns. Without rows it asks the file once and keeps the answer
    // in described_, which is mutable because the const column queries fill it. If the file cannot
    // describe the table, the error is dropped here.
    const std::vector<jet::JetColumn>& columns() const
    {
        if (rows_)
            return rows_->columns();
        if (described_.empty()) // after a reset, until the next step, which names any damage
            (void)file_.columns(table_, described_);
        return described_;
    }

    JetEngine& engine_;
    jet::JetFile& file_;
    std::string table_;
    std::unique_ptr<jet::JetRows> rows_;
    mutable std::vector<jet::JetColumn> described_;
    DbError failure_;
    std::uint64_t steps_ = 0;
};

// The forms the translator would write for a Jet file: none, as the engine
// reads whole tables only; a statement that needs one is refused.
class JetTarget final : public dialect::SqlTarget {
public:
    // Marked noreturn so that the overrides below, whatever type they return, need no return
    // statement after calling it.
    [[noreturn]] static void refuse() { dialect::fail(ErrorCategory::Syntax, OnlyWholeTables); }

    std::string textLiteral(std::string_view) const override { refuse(); }
    std::string realLiteral(const std::string&) const override { refuse(); }
    std::string dateLiteral(std::string_view) const override { refuse(); }
    std::string truthValue(const std::string&) const override { refuse(); }
    std::string condition(const std::string&, const dialect::JetType&) const override { refuse(); }
    std::string comparedText(const std::string&, const dialect::JetType&, dialect::TextComparison, bool) const override
    {
        refuse();
    }
    std::string comparedRows(const std::string&) const override { refuse(); }
    std::string sortValue(const std::string&, const dialect::JetType&) const override { refuse(); }
    std::string sortCollation(const dialect::JetType&) const override { refuse(); }
    std::string nullsPlacement(bool) const override { refuse(); }
    // No ORDER BY reaches the engine.
    bool sortsByPosition() const override { return true; }
    std::string groupTerm(const std::string&, const dialect::JetType&) const override { refuse(); }
    std::string textExtreme(std::string_view, const std::string&) const override { refuse(); }
    std::string argument(const std::string&, bool) const override { refuse(); }
    std::string typedNull(const std::string&, const dialect::JetType&) const override { refuse(); }
    std::string numberArgument(const std::string&, const dialect::JetType&) const override { refuse(); }
    std::string textArgument(const std::string&, const dialect::JetType&) const override { refuse(); }
    std::string numberOperand(const std::string&) const override { refuse(); }
    std::string wholeOperand(const std::string&) const override { refuse(); }
    std::string checkedWhole(const std::string&) const override { refuse(); }
    std::string checkedDouble(const std::string&) const override { refuse(); }
    std::string checkedMoney(const std::string&) const override { refuse(); }
    std::string boundNumber(const std::string&) const override { refuse(); }
    std::string dateSerial(const std::string&) const override { refuse(); }
    std::string textOperand(const std::string&, const dialect::JetType&) const override { refuse(); }
    std::string converted(int, const std::string&, const dialect::JetType&, const dialect::JetType&) const override
    {
        refuse();
    }
    std::string keptMoney(const std::string&, std::string_view) const override { refuse(); }
    std::optional<std::string> storedAmount(const std::string&, const dialect::JetType&, const std::string&,
                                            bool) const override
    {
        refuse();
    }
    std::optional<std::string> quotient(const std::string&, const std::string&) const override { refuse(); }
    std::optional<std::string> wholePart(const std::string&, bool) const override { refuse(); }
    std::string asDate(const std::string&) const override { refuse(); }
    std::string countedRows(const std::string&) const override { refuse(); }
    std::optional<std::string> columnDefinition(std::string_view, std::string_view,
                                                const std::vector<long long>&) const override
    {
        refuse();
    }
    std::vector<std::string> viewCreation(const std::string&, const std::string&) const override { refuse(); }
    std::string createView(const std::vector<std::string>&) const override { refuse(); }
    std::string dropView(const std::string&, const std::string&) const override { refuse(); }
    std::string setViewAside(const std::string&, const std::string&, bool, bool) const override { refuse(); }
    // Like sortsByPosition, this is answered with a plain value; the other members refuse.
    bool savepointBeginsTransaction() const override { return false; }
    bool joinsViewToUpdateItsRows() const override { refuse(); }
    std::vector<std::string> asOneChange(std::vector<std::string>) const override { refuse(); }
};

} // namespace

JetEngine::JetEngine(std::unique_ptr<jet::JetFile> file) : file_(std::move(file))
{
}

JetEngine::~JetEngine() = default;

// Dropping the file is what marks the connection closed: prepare and tableShape test for it and
// report so. Closing twice does no harm.
DbError JetEngine::close()
{
    file_.reset();
    return {};
}

// Opens the rows at once, so a missing or damaged table can be reported here instead of at the
// first step. On any error, out is left as it was.
DbError JetEngine::prepare(const std::string& sql, StatementHandle& out)
{
    if (!file_)
        return DbError::make(ErrorCategory::Other, u"The connection is closed."_s);
    const std::string table = wholeTableOf(sql);
    if (table.empty())
        return onlyWholeTables();
    std::unique_ptr<jet::JetRows> rows;
    if (DbError error = file_->rows(table, rows); error.isError())
        return error;
    // A stop asked for before this statement existed must not end it. The flag belongs to the
    // connection, not to a single statement.
    interrupted_ = false;
    out = std::make_unique<JetStatement>(*this, *file_, table, std::move(rows));
    return {};
}

// Refused whatever the text says, even a SELECT; reading goes through prepare.
DbError JetEngine::run(const std::string&)
{
    return readOnly();
}

// A missing table is a success with no names. Any other error is returned after the names of
// whatever columns the file did give.
DbError JetEngine::tableColumns(const std::string& table, std::vector<std::string>& names)
{
    names.clear();
    std::vector<jet::JetColumn> columns;
    DbError error = file_->columns(table, columns);
    if (error.category == ErrorCategory::ObjectMissing)
        return {}; // none for a table the file lacks, as the other engines answer
    for (const jet::JetColumn& column : columns)
        names.push_back(column.name);
    return error;
}

DbError JetEngine::tableNames(std::vector<std::string>& names)
{
    names = file_->tableNames();
    return {};
}

// A Jet table's shape is its key and indexes: nothing of it runs or computes (a default or validation rule is a
// property the layer does not read).
DbError JetEngine::tableShape(const std::string& table, TableShape& shape)
{
    shape = {};
    if (!file_)
        return DbError::make(ErrorCategory::Other, u"The connection is closed."_s);
    std::vector<jet::JetIndex> indexes;
    if (DbError error = file_->indexes(table, indexes); error.isError())
        return error;
    for (const jet::JetIndex& index : indexes) {
        QStringList columns;
        for (const std::string& column : index.columns)
            columns << QString::fromStdString(column);
        if (index.primaryKey)
            shape.primaryKey = columns;
        else
            shape.indexes.append({QString::fromStdString(index.name), columns, index.unique, false});
    }
    return {};
}

DbError JetEngine::markSetVersion(int)
{
    return readOnly();
}

// No transaction can begin here, so commit, rollback and the undo marks below have nothing to act
// on and give the same error.
DbError JetEngine::beginWrite()
{
    return readOnly();
}

DbError JetEngine::commit()
{
    return readOnly();
}

DbError JetEngine::rollback()
{
    return readOnly();
}

DbError JetEngine::markUndoPoint()
{
    return readOnly();
}

DbError JetEngine::undoToMark()
{
    return readOnly();
}

// Taking the flag also clears it, so one request stops one statement and a later reading is not
// stopped by it again. The callback is asked only when the flag was not set, and may be absent.
bool JetEngine::stopRequested()
{
    return interrupted_.exchange(false) || (interruptCheck_ && interruptCheck_());
}

// The file is read whole when opened: every column comes with its table.
void JetEngine::readAccessObjects(std::vector<dialect::SchemaObject>& objects)
{
    // Tables come first, then the stored queries, which are listed as views by name only, with no
    // columns.
    objects.clear();
    for (const std::string& name : file_->tableNames()) {
        dialect::SchemaObject object;
        object.name = name;
        std::vector<jet::JetColumn> columns;
        // A damaged table shows without columns; reading it names the damage.
        (void)file_->columns(name, columns);
        for (const jet::JetColumn& column : columns) {
            dialect::ColumnInfo info;
            info.name = column.name;
            // The declared text, such as TEXT(50), is parsed back into the layer's own type, so
            // the strings the file gives must stay in a form jetTypeOfDeclared understands.
            info.type = dialect::jetTypeOfDeclared(column.declaredType);
            info.declared = true;
            info.notNull = !column.nullable;
            object.columns.push_back(std::move(info));
        }
        objects.push_back(std::move(object));
    }
    for (const std::string& name : file_->queryNames()) {
        dialect::SchemaObject query;
        query.name = name;
        query.isView = true;
        objects.push_back(std::move(query));
    }
}

const dialect::SqlTarget& JetEngine::sqlTarget() const
{
    // The target holds no state, so one object serves every connection, and the reference outlives
    // the engine that gave it.
    static const JetTarget target;
    return target;
}

// Judges by the first bytes of the file, not by its extension, and passes on the length really
// read, which may be shorter than asked for.
bool isJetDatabase(const QString& path)
{
    const QByteArray head = headOfFileAt(path, jet::JetHeadBytes);
    return jet::isJetHead(std::string_view(head.constData(), std::size_t(head.size())));
}

// The engine is made only once the file has opened; on failure out is left untouched.
DbError openJet(const QString& path, std::unique_ptr<EngineConnection>& out)
{
    std::unique_ptr<jet::JetFile> file;
    if (DbError error = jet::JetFile::open(path.toStdString(), file); error.isError())
        return error;
    out = std::make_unique<JetEngine>(std::move(file));
    return {};
}

const EngineKind& jetEngineKind()
{
    // Built once and kept for the life of the program, so callers may hold on to the reference.
    static const EngineKind kind{
        .name = "Jet",
        .takes = [](const EngineSource& source) { return namesFile(source) && isJetDatabase(source.dataSource); },
        .open =
            [](const EngineSource& source, const EngineSettings& settings, OpenedEngine& out) {
                if (DbError error = openJet(source.dataSource, out.engine); error.isError())
                    return error;
                // Must be set on the new engine, or stopRequested would see only the connection's
                // own flag and never the caller's check.
                out.engine->setInterruptCheck(settings.interruptCheck);
                out.reopen = {QString(), source.dataSource};
                return DbError{};
            },
        .store = &jetStore,
    };
    return kind;
}

} // namespace wy::db
