/*
 * Wraps a definition's text as SQL taken as written, tagged ReportDefinition.
 */
#include "reports/sql_fragment.h"

#include "reports/written_report_definition.h"

namespace wy::reports {

db::Sql definitionSql(const QString& text)
{
    return db::Sql::asWritten(text, db::Sql::Written::ReportDefinition{});
}

} // namespace wy::reports
