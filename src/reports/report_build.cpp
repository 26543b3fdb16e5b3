/*
 * Takes one report from its stored definition to an open recordset with totals, gathering
 * everything in a ReportBuild that is handed back by value. Each step of buildReport feeds the
 * next: definition, field dictionary, statement, open rows, totals. The first step that does not
 * succeed ends the build with a result and a message.
 */
#include "reports/report_build.h"

#include "platform/db/query_only.h"
#include "platform/db/recordset.h"
#include "reports/table_catalog.h"
#include "session/report_definitions.h"

using namespace Qt::StringLiterals;

namespace wy::reports {

// Defaulted here because the header only forward-declares db::Recordset, and destroying or moving
// its unique_ptr needs the complete type included above.
ReportBuild::ReportBuild() = default;
ReportBuild::~ReportBuild() = default;
ReportBuild::ReportBuild(ReportBuild&&) noexcept = default;
ReportBuild& ReportBuild::operator=(ReportBuild&&) noexcept = default;

QString statementFailure(int number, const QString& description, bool cancelled)
{
    if (cancelled)
        return u"报表数据的生成已被取消。"_s;
    // A number of zero or more gets a blank where a minus sign would stand: 5 is shown as " 5", -5
    // as "-5".
    return u"查询方案条件或输出字段太复杂。请重新对本查询方案表进行设置？\r\n错误号："_s
        + (number >= 0 ? u" "_s : QString()) + QString::number(number) + u"    错误信息："_s + description;
}

ReportBuild buildReport(db::Connection& connection, int repId, const QueryContext& context, const QString& moneyFormat,
                        PagedTotals pagedTotals)
{
    ReportBuild build;
    const auto failed = [&build](const QString& message) {
        build.result = QueryBuild::Result::Failed;
        build.message = message;
        return std::move(build);
    };
    const auto unexpected = [&](const db::DbError& error) {
        return failed(u"程序在执行刷新过程中发生错误！\r\n"_s + error.description);
    };
    session::ReportRows definition;
    if (db::DbError error = session::readReportDefinition(connection, repId, definition); error.isError())
        return unexpected(error);
    FieldDictionary dictionary;
    // A table outside the catalogue is no error here: the dictionary stays empty and
    // buildReportQuery decides with that.
    if (const CatalogTable* table = catalogTable(definitionTable(definition)))
        if (db::DbError error = readFieldDictionary(connection, table->dictionaryTable, dictionary); error.isError())
            return unexpected(error);

    QueryBuild query = buildReportQuery(definition, dictionary, context);
    // The query's own result is passed on, since it need not be Failed.
    if (query.result != QueryBuild::Result::Built) {
        build.result = query.result;
        build.message = query.message;
        return build;
    }
    build.query = std::move(query.query);
    build.rows = std::make_unique<db::Recordset>();
    // Set before the open below, whose condition reads it to decide whether the totals are made
    // now.
    build.totalsPending = pagedTotals == PagedTotals::Later && totalledByPass(build.query);
    // The totals run only after a successful open, and their error replaces the empty one, so both
    // failures end in the same message.
    if (db::DbError error =
            db::openQuery(*build.rows, build.query.statement.text, build.query.statement.values, connection,
                          build.query.grouped ? db::CursorType::ForwardOnly : db::CursorType::Keyset);
        error.isError()
        || (!build.totalsPending
            && (error = computeTotals(connection, build.query, *build.rows, moneyFormat, build.totals)).isError()))
        return failed(
            statementFailure(error.number, error.description, error.category == db::ErrorCategory::Interrupted));
    build.result = QueryBuild::Result::Built;
    return build;
}

} // namespace wy::reports
