#include "mainwindow/outini_titles.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "services/nz_field.h"
#include "session/ais_connection.h"

namespace wy::mainwindow {

TitleReadFailure readReportTitles(const QString& sql, const std::function<void(int id, const QString& title)>& take)
{
    wy::db::Recordset rs;
    if (const wy::db::DbError error = rs.open(sql, wy::session::AisConn(), wy::db::CursorType::ForwardOnly);
        error.isError())
        return {QStringLiteral("打开OUTINI表失败！"), error.description};
    const wy::db::Field id = rs.field(QStringLiteral("ID"));
    const wy::db::Field example = rs.field(QStringLiteral("Example"));
    if (!id.isValid() || !example.isValid())
        return {QStringLiteral("读取OUTINI表失败！"), QStringLiteral("OUTINI表缺少ID或Example字段。")};
    for (; !rs.eof(); rs.moveNext())
        take(int(id.value().asInteger()), wy::services::NzField(example).toText());
    rs.close();
    return {};
}

wy::db::DbError deleteReportDefinition(wy::db::Connection& connection, int id)
{
    // The ID goes into the statement only as a number.
    return connection.execute(QStringLiteral("DELETE FROM OUTINI WHERE ID = ") + QString::number(id));
}

void fileNavReportTitle(const std::vector<NavSection>& sections, int id, const QString& title, NavReportTable& table)
{
    for (std::size_t s = 0; s < sections.size() && s < table.size(); ++s) {
        const int base = sections[s].reportBase;
        if (base == -1)
            continue;
        if (id - base >= 0 && id - base < 10) {
            table[s][id - base] = title;
            return;
        }
    }
}

QString readNavReportTitles(const std::vector<NavSection>& sections, NavReportTable& table)
{
    if (!wy::session::OpenAisConn(true).isEmpty())
        return {};
    for (auto& row : table)
        row.fill(QString());
    const TitleReadFailure failure = readReportTitles(
        NavReportsSql, [&](int id, const QString& title) { fileNavReportTitle(sections, id, title, table); });
    wy::session::CloseAisConn(true);
    return failure.step.isEmpty() ? QString() : failure.step + QStringLiteral("\r\n") + failure.description;
}

} // namespace wy::mainwindow
