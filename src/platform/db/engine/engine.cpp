/*
 * Holds the fallback answers of EngineConnection for abilities an engine may lack, and helpers
 * that work over any engine. A fallback either refuses with an error, as for copying rows in or
 * attaching a file, or succeeds with nothing to report, as for estimates and hidden rows. The text
 * helpers prepare, bind and step a query through the engine's interface and collect one column of
 * its rows.
 */
#include "platform/db/engine/engine.h"

#include <algorithm>
#include <cctype>

using namespace Qt::StringLiterals;

namespace wy::db {

DbError asReadError(DbError error)
{
    // Only the wording changes; the category stays Locked, so callers that test for it still work.
    if (error.category == ErrorCategory::Locked)
        return DbError::make(ErrorCategory::Locked, u"Could not read; currently locked."_s);
    return error;
}

DbError EngineConnection::copyRowsIn(const std::string&, const std::vector<std::string>&, const std::vector<RawCell>&)
{
    return DbError::make(ErrorCategory::Other, u"The engine writes rows by INSERT only."_s);
}

// None by default: SQLite's planner, without the statistics no set gathers, guesses a table's size.
DbError EngineConnection::estimateRows(const std::string&, const std::function<DbError(EngineStatement&)>&,
                                       std::optional<long long>& rows)
{
    rows.reset();
    // Success without a value: callers must look at rows, not just at the error, before using an
    // estimate.
    return {};
}

DbError EngineConnection::rowsHidden(QList<RowsHidden>& tables)
{
    tables.clear();
    return {};
}

DbError EngineConnection::planOnceForAllValues(bool)
{
    return {};
}

DbError EngineConnection::attachFile(const QString&, const std::string&)
{
    return DbError::make(ErrorCategory::Other, u"The engine reads no other database file."_s,
                         u"该数据库引擎不能读取另一个数据库文件。"_s);
}

DbError EngineConnection::detachFile(const std::string& as)
{
    return attachFile({}, as);
}

bool isHiddenRowKey(const EngineConnection& engine, std::string_view column)
{
    const auto named = [column](std::string_view name) {
        // Both ends are given, so lengths must agree too: RowID matches rowid, row does not.
        return std::equal(column.begin(), column.end(), name.begin(), name.end(), [](char a, char b) {
            // The casts are needed because tolower is undefined for negative char values, which
            // bytes beyond ASCII can be.
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    };
    const std::string_view own = engine.hiddenRowKey();
    // The name rowid counts as hidden on every engine. The empty check keeps an engine without a
    // key of its own from matching an empty column name.
    return named("rowid") || (!own.empty() && named(own));
}

DbError columnTexts(EngineConnection& engine, const std::string& sql, const std::vector<std::string>& parameters,
                    int column, std::vector<std::string>& out)
{
    out.clear();
    StatementHandle statement;
    if (DbError error = engine.prepare(sql, statement); error.isError())
        return error;
    // Parameters are numbered from 1, so parameters[0] goes to the first mark.
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (DbError error = statement->bind(static_cast<int>(i) + 1, textCell(parameters[i])); error.isError())
            return error;
    EngineStatement::Step step;
    while ((step = statement->step()) == EngineStatement::Step::Row) {
        const RawCell text = statement->cell(column);
        // A cell without bytes becomes an empty text, as a string must not be built from a null
        // pointer; the caller cannot tell null from empty.
        out.emplace_back(text.bytes ? text.bytes : "", static_cast<std::size_t>(text.size));
    }
    // After a failed step, out still holds the rows read before it.
    return step == EngineStatement::Step::Done ? DbError{} : statement->failure();
}

DbError columnNameList(EngineConnection& engine, const std::string& sql, const std::vector<std::string>& parameters,
                       QStringList& out)
{
    out.clear();
    std::vector<std::string> texts;
    DbError error = columnTexts(engine, sql, parameters, 0, texts);
    // Converted even after an error, so out may be a partial list and the returned error has to be
    // checked first.
    for (const std::string& text : texts)
        out << QString::fromStdString(text);
    return error;
}

} // namespace wy::db
