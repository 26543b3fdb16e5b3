/*
 * Moves the settings row between the MMAisSet table and the session's AisSetCache. Loading
 * collects the columns and then replaces the cache in one go; writing changes the table first and
 * the cache only after that succeeded, so a failed write leaves the cached values alone.
 */
#include "session/ais_settings.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "platform/db/write_steps.h"
#include "session/ais_connection.h"

using namespace Qt::StringLiterals;

namespace wy::session {

QString readAisSetRow()
{
    db::Recordset settings;
    if (settings.open(u"MMAisSet", AisConn()).isError())
        return u"打开帐套信息设置表失败！"_s;
    if (settings.eof() || settings.bof())
        return u"访问帐套信息设置表记录失败！"_s;
    db::firstRow(settings);
    std::vector<AisSetColumn> columns;
    for (int i = 0; i < settings.fieldCount(); ++i) {
        const db::Field field = settings.field(i);
        columns.push_back({field.name(), field.value(), int(field.type())});
    }
    AisSetCache::instance().replace(std::move(columns));
    return {};
}

QString loadAisSet()
{
    QString failure = OpenAisConn();
    if (failure.isEmpty())
        failure = readAisSetRow();
    CloseAisConn(); // gives back whatever a failed opening left counted
    return failure;
}

db::DbError setAisSetColumns(const std::vector<std::pair<QString, text::Value>>& values)
{
    std::vector<db::Sql> assignments;
    for (const auto& [name, value] : values) {
        // Names become part of the statement's text, so only those the cache holds pass; before
        // the first load each name is refused.
        if (!AisSetCache::instance().find(name))
            return db::DbError::make(db::ErrorCategory::Parameter, u"Unknown setting "_s + name,
                                     u"帐套信息字段'"_s + name + u"'不存在！"_s);
        assignments.push_back(db::Sql::name(name) + u"=?");
    }
    // An UPDATE without assignments is not valid SQL, so nothing to write counts as success.
    if (values.empty())
        return {};
    // Same order as the assignments, since each ? takes its value by position: A=1 and B=2 give
    // "A=?,B=?" with 1, 2.
    std::vector<text::Value> bound;
    for (const auto& entry : values)
        bound.push_back(entry.second);
    // The table holds one row: none changed means it is gone.
    db::WriteSteps steps(AisConn(), QString());
    steps.run(QString(), u"UPDATE MMAisSet SET " + db::Sql::joined(assignments, u","), bound, 1);
    if (!steps.finish(QString()).isEmpty())
        return steps.error().category == db::ErrorCategory::RowChanged
            ? db::DbError::make(db::ErrorCategory::RowChanged, u"MMAisSet holds no row."_s, u"帐套设置表中没有记录。"_s)
            : steps.error();
    // Relies on the check above having found each name: find's result is not tested for null here.
    for (const auto& [name, value] : values)
        AisSetCache::instance().find(name)->value = value;
    return {};
}

} // namespace wy::session
