/*
 * Answers the layer's engine calls for a PostgreSQL server. Statements, transactions and
 * interrupts pass to one shared PostgresSession, while questions about tables, keys and versions
 * are mostly catalogue queries run through columnTexts(). The registry opens a database through
 * postgresEngineKind(), whose open callback calls openPostgres(): it reads the login, connects the
 * session and only then builds the engine. Calls in pairs keep their order: beginOneMomentRead()
 * before endOneMomentRead(), markUndoPoint() before undoToMark(). The functions of the postgres
 * namespace take an engine of any kind, and the one that needs libpq's connection finds the server
 * engine by a cast.
 */
#include "platform/db/postgres/postgres_engine.h"

#include "platform/db/dialect/access_engine.h"
#include "platform/db/dialect/sql_text.h"
#include "platform/db/dialect/tokenizer.h"
#include "platform/db/postgres/access_functions.h"
#include "platform/db/postgres/copy_rows.h"
#include "platform/db/postgres/postgres_session.h"
#include "platform/db/postgres/postgres_statement.h"
#include "platform/db/postgres/postgres_target.h"
#include "platform/db/postgres/server_catalogue.h"
#include "platform/db/postgres/server_ddl.h"
#include "platform/db/postgres/server_store.h"
#include "platform/db/postgres/server_table_shape.h"
#include "platform/db/postgres/set_roles.h"
#include "platform/db/postgres/statement_text.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace wy::db {

namespace {

// A lone word the server runs as a statement, never a table's name.
bool isStatementWord(std::string_view word)
{
    // ANALYSE stands beside ANALYZE because the server accepts both spellings.
    static constexpr std::string_view words[] = {"ABORT",  "ANALYSE", "ANALYZE",  "BEGIN", "CHECKPOINT",
                                                 "COMMIT", "END",     "ROLLBACK", "VACUUM"};
    return std::any_of(std::begin(words), std::end(words),
                       [word](std::string_view statement) { return dialect::sameName(statement, word); });
}

class PostgresEngine final : public EngineConnection, public dialect::AccessEngine {
public:
    explicit PostgresEngine(std::shared_ptr<PostgresSession> session) : session_(std::move(session)) {}

    bool isOpen() const override { return session_->isOpen(); }
    PGconn* connection() const { return session_->connection(); }

    DbError close() override
    {
        session_->close();
        return {};
    }

    DbError prepare(const std::string& sql, StatementHandle& out) override
    {
        // The text goes through postgresStatement() before the server sees it; run() below hands
        // its text to the session without that step, so SQL with "?" marks belongs here.
        return preparePostgresStatement(session_, postgresStatement(sql), out);
    }

    DbError run(const std::string& sql) override { return session_->run(sql); }
    long long changes() override { return session_->changes; }
    std::optional<std::int64_t> lastInsertedRowKey(const std::string& table) override
    {
        std::vector<std::string> key;
        // pg_get_serial_sequence() parses its first argument as an identifier but takes the second
        // literally, so the table is quoted and the column is not. currval() fails in a session
        // that has drawn no number from the sequence yet; that failure comes back as no key, not
        // as an error.
        if (columnTexts(*this, "SELECT currval(pg_get_serial_sequence(?, ?))::text",
                        {dialect::quoteName(table), std::string(postgres::ServerRowidColumn)}, 0, key)
                .isError()
            || key.empty())
            return std::nullopt;
        return std::stoll(key.front());
    }

    DbError tableColumns(const std::string& table, std::vector<std::string>& names) override
    {
        // to_regclass() gives NULL for an unknown table, so the list stays empty with no error.
        // Positions of 0 and below are the server's system columns, and a dropped column keeps its
        // catalogue row, hence the two filters.
        return columnTexts(*this,
                           "SELECT a.attname FROM pg_attribute a WHERE a.attrelid = to_regclass(?)"
                           " AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum",
                           {dialect::quoteName(table)}, 0, names);
    }

    std::string_view hiddenRowKey() const override { return postgres::ServerRowidColumn; }

    // The read's snapshot: a transaction that wrote and committed since the
    // snapshot before either ran then (and is no longer running now) or
    // began after it (and now stands below its upper bound).
    DbError commitMark(std::string& mark) override
    {
        std::vector<std::string> read;
        // The text is lower bound, upper bound and the transactions running between them. With 100
        // and 102 running it may read "100:105:100,102"; once 102 commits it reads "100:105:100",
        // so the mark differs although both bounds stayed.
        DbError error = columnTexts(*this, "SELECT pg_current_snapshot()::text", {}, 0, read);
        mark = read.empty() ? std::string() : read.front();
        return error;
    }

    DbError rowKey(const std::string& table, std::vector<std::string>& columns) override
    {
        // Columns come in the order of the key, not of the table: a primary key (b, a) over a
        // table (a, b) gives b, then a. A table without a primary key gives an empty list and no
        // error.
        return columnTexts(*this,
                           "SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
                           "AND a.attnum = ANY (i.indkey) WHERE i.indisprimary AND i.indrelid = to_regclass(?) "
                           "ORDER BY array_position(i.indkey::int2[], a.attnum)",
                           {dialect::quoteName(table)}, 0, columns);
    }

    // The working schema's tables, less those the layer keeps for itself (an
    // earlier version's view stash among them, never read).
    DbError tableNames(std::vector<std::string>& names) override
    {
        // Kind 'r' is an ordinary table and 'p' a partitioned one, so views stay out. The query
        // sets no order, so a caller must not rely on one.
        return columnTexts(*this,
                           "SELECT c.relname FROM pg_class c WHERE c.relkind IN ('r', 'p') "
                           "AND c.relnamespace = current_schema()::regnamespace "
                           "AND c.relname NOT IN ('wy_view_stash', 'wy_set_version')",
                           {}, 0, names);
    }

    DbError tableShape(const std::string& table, TableShape& shape) override
    {
        return readServerTableShape(*this, table, shape);
    }
    DbError rowsHidden(QList<RowsHidden>& tables) override { return readServerRowsHidden(*this, tables); }

    // The dialect's functions, installed at attach, stay in the database.
    DbError holdsLayerObjects(bool& holds) override
    {
        int version = 0;
        DbError error = postgres::installedAccessFunctionsVersion(*this, version);
        holds = version > 0;
        return error;
    }

    // A server keeps no version in its databases: a one-row table of the
    // working schema holds it, made by the first mark.
    DbError setVersion(int& version) override
    {
        // Zero stands for a database never marked: the version table is absent or holds no row.
        version = 0;
        bool exists = false;
        // A failure and an absent table leave by the same return; in the second case the error is
        // empty and the version stays 0.
        if (DbError error = versionTableExists(exists); error.isError() || !exists)
            return error;
        std::vector<std::string> read;
        DbError error = columnTexts(*this, "SELECT version::text FROM wy_set_version", {}, 0, read);
        if (!error.isError() && !read.empty())
            version = std::atoi(read.front().c_str());
        return error;
    }

    DbError markSetVersion(int version) override
    {
        bool exists = false;
        if (DbError error = versionTableExists(exists); error.isError())
            return error;
        std::vector<std::string> none;
        // The check spares the CREATE once the table stands; IF NOT EXISTS covers a table another
        // connection commits between the check and this statement. The column named one can only
        // be true and is the primary key, so the table can never hold a second row.
        if (!exists)
            if (DbError error = columnTexts(*this,
                                            "CREATE TABLE IF NOT EXISTS wy_set_version (one boolean PRIMARY KEY "
                                            "DEFAULT true CHECK (one), version integer NOT NULL)",
                                            {}, 0, none);
                error.isError())
                return error;
        const std::string marked = std::to_string(version);
        // The insert leaves the key to its default of true, so the first mark adds the row and
        // each later one meets the conflict and overwrites the version.
        return columnTexts(*this,
                           "INSERT INTO wy_set_version (version) VALUES (CAST(? AS integer)) "
                           "ON CONFLICT (one) DO UPDATE SET version = excluded.version",
                           {marked}, 0, none);
    }

    // Outside a transaction the reads share one snapshot; inside the write
    // transaction nobody else writes.
    DbError beginOneMomentRead() override
    {
        // Remembers whether this call opened the moment, so that endOneMomentRead() leaves alone a
        // read made inside a transaction that was already open.
        ownMoment_ = !session_->inTransaction();
        return ownMoment_ ? session_->beginMoment() : DbError{};
    }

    void endOneMomentRead() override
    {
        // The flag is cleared afterwards, so a second call without a new begin does nothing.
        if (ownMoment_)
            session_->endMoment();
        ownMoment_ = false;
    }

    // The planner's rows of the plan's top, planned with the values bound as
    // the query would be run with them.
    DbError estimateRows(const std::string& query, const std::function<DbError(EngineStatement&)>& bind,
                         std::optional<long long>& rows) override
    {
        // An empty rows without an error means that the plan named no number of rows.
        rows.reset();
        StatementHandle explain;
        // Without ANALYZE among its options, EXPLAIN only plans the query and does not run it. The
        // prefix adds no "?" mark, so bind can number the values as for the query itself.
        if (DbError error = prepare("EXPLAIN (FORMAT JSON) " + query, explain); error.isError())
            return error;
        if (DbError error = bind(*explain); error.isError())
            return error;
        if (explain->step() != EngineStatement::Step::Row)
            return explain->failure();
        // The plan comes as one JSON text in a single cell: [{"Plan": {"Plan Rows": 42, …}}] gives
        // 42. A level that is absent, or text that does not parse, yields an undefined value down
        // the chain, which the isDouble() test below turns into no estimate.
        const RawCell plan = explain->cell(0);
        const QJsonValue planned = QJsonDocument::fromJson(QByteArray(plan.bytes, plan.size))
                                       .array()
                                       .at(0)
                                       .toObject()
                                       .value(u"Plan"_s)
                                       .toObject()
                                       .value(u"Plan Rows"_s);
        if (planned.isDouble())
            rows = static_cast<long long>(planned.toDouble());
        explain->reset();
        return {};
    }

    // The server plans a prepared statement afresh for its first five runs,
    // 20-40 ms each for a page of keys matched over a view.
    DbError planOnceForAllValues(bool once) override
    {
        // A setting of the connection, so it touches every statement planned on it until it is
        // reset. RESET goes back to the connection's default, which need not be the server's
        // built-in one.
        return run(once ? "SET plan_cache_mode = force_generic_plan" : "RESET plan_cache_mode");
    }

    // A database just filled has none until autovacuum comes by, and its
    // first statements would be planned blind.
    DbError gatherStatistics() override
    {
        std::vector<std::string> tables;
        if (DbError error = tableNames(tables); error.isError())
            return error;
        // ANALYZE without a list would take in the whole database, so an empty list must end here.
        if (tables.empty())
            return {};
        std::string sql = "ANALYZE ";
        for (std::size_t i = 0; i < tables.size(); ++i)
            sql += (i ? ", " : "") + dialect::quoteName(tables[i]);
        return session_->run(sql);
    }
    DbError commitUnsynced() override { return {}; }

    DbError beginWrite() override { return session_->beginWrite(); }
    DbError commit() override { return session_->endTransaction(true); }
    DbError rollback() override { return session_->endTransaction(false); }
    bool inTransaction() const override { return session_->inTransaction(); }
    void letFailureEndTransaction() override { session_->letFailureEndTransaction(); }
    bool writing() const override { return session_->writing(); }
    // The server refuses a SAVEPOINT outside a transaction, so one must be open.
    DbError markUndoPoint() override { return session_->run("SAVEPOINT wy_undo_point"); }
    DbError undoToMark() override
    {
        // ROLLBACK TO leaves the savepoint itself standing; the RELEASE removes it, so an undo
        // uses up its mark and a later one needs a new markUndoPoint().
        const DbError error = session_->run("ROLLBACK TO SAVEPOINT wy_undo_point; RELEASE wy_undo_point");
        // The session is told whatever came of the command, and the command's own error is
        // returned after that.
        session_->rolledBack();
        return error;
    }
    int schemaVersion() override { return session_->schemaVersion(); }
    int schemaVersionNow() override { return session_->schemaVersionNow(); }
    void setInterruptCheck(std::function<bool()> check) override { session_->setInterruptCheck(std::move(check)); }
    void interrupt() override { session_->interrupt(); }
    void setBusyTimeout(int milliseconds, bool) override
    {
        // The session keeps the wait; a SET that fails means a lost connection, which its next statement tells.
        (void)session_->setBusyTimeout(milliseconds);
    }
    // Waiters for the write lock queue on it: the first takes it at the
    // commit, before this connection's next begin.
    void letWaitingWritersIn() override {}
    // A read is a snapshot, which takes no lock a writer waits for.
    bool readsHoldOffWriters() const override { return false; }
    bool readsKeysInBatches() const override { return true; }
    bool tellsColumnOrigins() const override { return false; }
    std::string_view binaryCollation() const override { return "\"C\""; }
    bool isKeyword(std::string_view word) const override { return isStatementWord(word); }
    // Not the protocol's 65,535: libpq drops the connection at a statement's
    // description longer than 30,000 bytes, 4 bytes a parameter.
    int parameterLimit() const override { return 7000; }
    std::int64_t mostMoneyTicks() const override { return std::numeric_limits<std::int64_t>::max(); }
    bool copiesRowsIn() const override { return true; }
    DbError copyRowsIn(const std::string& table, const std::vector<std::string>& columns,
                       const std::vector<RawCell>& cells) override
    {
        return copyRowsToServer(*session_, table, columns, cells);
    }

    DbError attachAccess() override { return postgres::installAccessFunctions(*this); }
    dialect::SchemaVersion accessSchemaVersion() override { return {schemaVersion(), 0}; }
    // Every column comes in the catalogue's one read.
    void readAccessObjects(std::vector<dialect::SchemaObject>& objects) override
    {
        dialect::readServerObjects(*this, objects);
    }
    const dialect::SqlTarget& sqlTarget() const override { return dialect::postgresTarget(); }

private:
    // Tells whether setVersion() has a table to read. The name is qualified with the working
    // schema, so a table of the same name elsewhere on the search path does not count;
    // to_regclass() gives NULL instead of failing where there is none. At an error exists is
    // false, so callers look at the error first.
    DbError versionTableExists(bool& exists)
    {
        std::vector<std::string> read;
        DbError error = columnTexts(
            *this, "SELECT to_regclass(quote_ident(current_schema()) || '.wy_set_version')::text", {}, 0, read);
        exists = !error.isError() && !read.empty() && !read.front().empty();
        return error;
    }

    // Shared because prepare() hands it on with each statement it makes; close() closes the
    // session but keeps the pointer, so isOpen() can still be asked.
    std::shared_ptr<PostgresSession> session_;
    // True from a beginOneMomentRead() made outside a transaction until the matching end.
    bool ownMoment_ = false;
};

} // namespace

DbError openPostgres(const QString& connectionString, bool readOnly, std::unique_ptr<EngineConnection>& out,
                     QString* shown, bool everyRow)
{
    // Emptied first, so a failed open leaves the caller with no engine, not with the one it held
    // before.
    out.reset();
    ServerLogin login;
    if (DbError error = readServerLogin(connectionString, login); error.isError())
        return error;
    // Copied out before the login is moved into the session below. The caller has it even when
    // connecting then fails.
    if (shown)
        *shown = login.shown;
    auto session = std::make_shared<PostgresSession>(std::move(login), readOnly, everyRow);
    if (DbError error = session->connect(); error.isError())
        return error;
    out = std::make_unique<PostgresEngine>(std::move(session));
    return {};
}

const EngineKind& postgresEngineKind()
{
    // Built at the first call and kept for the program's life, so the reference stays valid and
    // the open callback can read kind.provider without capturing it.
    static const EngineKind kind{
        .name = "PostgreSQL",
        .roles = unsigned(EngineRole::Server),
        .provider = "PostgreSQL",
        // A postgresql:// URI or keyword=value settings; a path the program
        // opens is a full one, which never begins with "keyword=".
        .namesLocation =
            [](const QString& configured) {
                // "host=db" and " user = x" match. "C:\data\a=b" does not, since the colon breaks
                // the run of letters before the equals sign. Case counts: "Host=db" is not taken.
                static const QRegularExpression server(u"^\\s*(postgres(ql)?://|[a-z_]+\\s*=)"_s);
                return server.match(configured).hasMatch();
            },
        // It takes the strings of its provider.
        .open =
            [](const EngineSource& source, const EngineSettings& settings, OpenedEngine& out) {
                QString shown; // opens the database again in this program, without the password
                if (DbError error =
                        openPostgres(source.dataSource, settings.readOnly, out.engine, &shown, settings.everyRow);
                    error.isError())
                    return error;
                // The provider's length is passed along because a string view need not end in a
                // NUL.
                out.reopen = {QString::fromUtf8(kind.provider.data(), qsizetype(kind.provider.size())), shown};
                return DbError{};
            },
        .store = &serverStore,
    };
    return kind;
}

namespace postgres {

std::string setRolesScript()
{
    // The script is a resource compiled into the program, so failing to open it is a fault of the
    // build and not of the user's machine: qFatal() ends the program, and no caller has to handle
    // an empty script.
    QFile file(u":/postgres/set_roles.sql"_s);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the script of a set's logins is not built into the program");
    return file.readAll().toStdString();
}

bool isServerEngine(EngineConnection& engine)
{
    // The class is local to this source, so code elsewhere can learn the kind of an engine only by
    // asking here.
    return dynamic_cast<PostgresEngine*>(&engine) != nullptr;
}

DbError readDatabaseOwner(EngineConnection& engine, std::string& owner, std::string& caller)
{
    // Both names come in one value, joined by the control character 31, which is '\x1f' below:
    // "app", the character and "anna" give the owner "app" and the caller "anna". session_user is
    // the login that connected, unchanged by a SET ROLE. Without a row, or at an error, both names
    // end up empty.
    std::vector<std::string> row;
    DbError error = columnTexts(engine,
                                "SELECT pg_get_userbyid(datdba) || chr(31) || session_user FROM pg_database "
                                "WHERE datname = current_database()",
                                {}, 0, row);
    const std::string both = row.empty() ? std::string() : row.front();
    const std::size_t split = both.find('\x1f');
    owner = split == std::string::npos ? std::string() : both.substr(0, split);
    caller = split == std::string::npos ? std::string() : both.substr(split + 1);
    return error;
}

DbError readLoginHoldsRight(EngineConnection& engine, const std::string& login, const std::string& rightKey,
                            bool& holds)
{
    std::vector<std::string> read;
    // The login must belong both to the right's role and to the ops group; pg_has_role() counts
    // membership through other roles too. A login or role that does not exist joins to no row,
    // which makes the answer false, not an error.
    DbError error =
        columnTexts(engine,
                    "SELECT EXISTS (SELECT FROM pg_roles l, pg_roles r, pg_roles g WHERE l.rolname = ? "
                    "AND r.rolname = wy_role_name('right_' || ?) AND g.rolname = wy_role_name('ops') "
                    "AND pg_has_role(l.oid, r.oid, 'MEMBER') AND pg_has_role(l.oid, g.oid, 'MEMBER'))::text",
                    {login, rightKey}, 0, read);
    // A boolean cast to text reads "true" or "false", not the "t" or "f" of plain output. Any
    // failure counts as not holding the right.
    holds = !error.isError() && !read.empty() && read.front() == "true";
    return error;
}

DbError grantViewsToGroup(EngineConnection& engine)
{
    std::vector<std::string> ignored;
    // One block does the search and the grants on the server, in one statement. Views the group
    // can already read are passed over, so running it again grants only on views added since.
    // Names go in through %I, which quotes them as identifiers; GRANT takes no bound values.
    return columnTexts(engine,
                       "DO $$ DECLARE ops text := wy_role_name('ops'); made record; BEGIN "
                       "FOR made IN SELECT c.relname::text AS name FROM pg_class c JOIN pg_namespace n ON n.oid = "
                       "c.relnamespace WHERE n.nspname = 'public' AND c.relkind = 'v' "
                       "AND NOT has_table_privilege(ops, c.oid, 'SELECT') LOOP "
                       "EXECUTE format('GRANT SELECT ON %I TO %I', made.name, ops); END LOOP; END $$",
                       {}, 0, ignored);
}

DbError scramVerifier(EngineConnection& engine, const std::string& password, const std::string& login,
                      std::string& verifier)
{
    // Cleared first, so that after a failure the caller holds no verifier from an earlier call.
    verifier.clear();
    auto* server = dynamic_cast<PostgresEngine*>(&engine);
    if (!server || !server->connection())
        return DbError::make(ErrorCategory::Other, u"not a connection to a server"_s, u"不是到服务器的连接。"_s);
    // With the algorithm named, libpq works the verifier out itself and asks the server nothing.
    char* made = PQencryptPasswordConn(server->connection(), password.c_str(), login.c_str(), "scram-sha-256");
    // libpq returns null when it cannot make the verifier and leaves the reason in the
    // connection's message.
    if (!made)
        return DbError::make(ErrorCategory::Other, QString::fromUtf8(PQerrorMessage(server->connection())).trimmed(),
                             u"不能为密码生成 SCRAM 校验值。"_s);
    // The string belongs to libpq, so it is copied before being freed, and freed by PQfreemem()
    // and not by free() or delete.
    verifier = made;
    PQfreemem(made);
    return {};
}

} // namespace postgres

} // namespace wy::db
