// The Access (Jet 4.0) dialect: every statement parsed and translated against
// the connection's schema. The connection keeps the translations by text.
#include "platform/db/dialect/access_engine.h"
#include "platform/db/dialect/dialect_error.h"
#include "platform/db/dialect/parser.h"
#include "platform/db/dialect/schema_cache.h"
#include "platform/db/dialect/translator.h"
#include "platform/db/engine/sql_dialect.h"
#include <new>

using namespace Qt::StringLiterals;

namespace wy::db {

namespace {

using namespace dialect;

class AccessDialect final : public SqlDialect {
public:
    DbError attach(EngineConnection& engine) override
    {
        try {
            return accessEngineOf(engine).attachAccess();
        } catch (const DialectError& e) {
            return DbError::make(e.category, QString::fromStdString(e.message));
        }
    }

    bool translate(EngineConnection& engine, const std::string& accessSql, const TranslateOptions& options,
                   TranslatedStatement& out, DbError& error) override
    {
        try {
            schema_.refresh(engine);
            const Statement statement = parseStatement(accessSql);
            out = Translator(schema_, engine).translate(statement, options);
            if (options.paged && out.keyColumns > 0 && out.count.empty())
                out.count = countStatement(engine, accessSql);
            return true;
        } catch (const DialectError& e) {
            error = DbError::make(e.category, QString::fromStdString(e.message));
        } catch (const std::bad_alloc&) {
            error = DbError::make(ErrorCategory::Other, u"Out of memory."_s);
        }
        return false;
    }

    std::string countStatement(EngineConnection& engine, const std::string& accessSql)
    {
        Statement parsed = parseStatement(accessSql);
        Select* counted = std::get_if<Select>(&parsed);
        return counted ? Translator(schema_, engine).rowCount(std::move(*counted)) : std::string();
    }

    // Writes through views are translated into writes of their base tables,
    // so SQLite's own count is right.
    long long changes(EngineConnection& engine) override { return engine.changes(); }

    // Equality of texts ignores letter case in Access SQL; StrComp's binary
    // mode does not.
    std::string exactTextCondition(const std::string& quotedColumn) const override
    {
        return "StrComp(" + quotedColumn + ", ?, 0) = 0";
    }

private:
    SchemaCache schema_; // read again after any change of the schema
};

} // namespace

std::unique_ptr<SqlDialect> makeAccessDialect()
{
    return std::make_unique<AccessDialect>();
}

} // namespace wy::db
