/*
 * Looks for a fee item's bracketed code in the expressions of the other items and in the cells of
 * both print-style tables, then compares the account set's FOtherHJItem with the bare code. Each
 * matching row gives one line, however many of its cells match. A read failure at any stage
 * discards the lines found so far and returns an empty list, so a caller has to pass error, set
 * empty beforehand, to tell a failure from an unused item.
 */
#include "basedata/fee_item_users.h"

#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"

namespace wy::basedata {

using namespace Qt::StringLiterals;

namespace {

// Reads the rows of sql; for each row whose cells after the first two name
// the item, adds describe(first cell, second cell). False on a read failure.
template <typename Describe>
bool collectUsers(db::Connection& connection, const db::Sql& sql, const std::vector<text::Value>& values,
                  const QString& code, QStringList& users, QString* error, Describe describe)
{
    db::Recordset rs;
    if (const db::DbError failed =
            rs.open(sql, connection, db::CursorType::Unspecified, db::LockType::Unspecified, values);
        failed.isError()) {
        if (error)
            *error = failed.description;
        return false;
    }
    // Cells 0 and 1 only describe the row, so the search starts at cell 2; statements with no name
    // to show select '' in second place.
    for (; !rs.eof(); db::nextRow(rs))
        for (int i = 2; i < rs.fieldCount(); ++i)
            if (expressionNamesItem(rs.value(i).toText(), code)) {
                users << describe(rs.value(0).toText(), rs.value(1).toText());
                break;
            }
    return true;
}

} // namespace

bool expressionNamesItem(const QString& expression, const QString& code)
{
    // The closing bracket keeps the match exact: 02 is found in [02]*2 but not in [021].
    return expression.contains(u"["_s + code.trimmed() + u"]"_s, Qt::CaseInsensitive);
}

QStringList feeItemUsers(db::Connection& connection, const QString& code, QString* error)
{
    const QString item = code.trimmed();
    QStringList users;
    const db::Sql others =
        u"SELECT 取费代码, 取费名称, 取值, 结转 FROM MM收费项目 WHERE 取费代码 <> ? ORDER BY 取费代码";
    // The item's own row is left out, so an expression naming itself does not count as use.
    if (!collectUsers(
            connection, others, {item}, item, users, error,
            [](const QString& otherCode, const QString& name) { return u"收费项目“%1 %2”"_s.arg(otherCode, name); }))
        return {};
    const auto styleRow = [](const QString& row, const QString&) { return u"打印样式第%1行"_s.arg(row); };
    if (!collectUsers(connection,
                      u"SELECT 行号, '', 编码, 项目, 上次指数, 本次指数, 数量, 单价, 金额, 备注, 打印否 "
                      "FROM MM打印样式 ORDER BY 行号",
                      {}, item, users, error, styleRow))
        return {};
    const auto bodyRow = [](const QString& row, const QString&) { return u"打印样式主体第%1行"_s.arg(row); };
    if (!collectUsers(connection, u"SELECT 行号, '', 项目, 打印否 FROM MM打印样式主体 ORDER BY 行号", {}, item, users,
                      error, bodyRow))
        return {};

    db::Recordset settings;
    if (const db::DbError failed = settings.open(u"SELECT FOtherHJItem FROM MMAisSet", connection); failed.isError()) {
        if (error)
            *error = failed.description;
        return {};
    }
    // This column is compared as a whole code without brackets; a table with no row counts as no
    // use.
    if (!settings.eof() && settings.value(0).toText().trimmed().compare(item, Qt::CaseInsensitive) == 0)
        users << u"辅助收费合计项目"_s;
    return users;
}

QString feeItemInUseMessage(const QString& name, const QStringList& users)
{
    return u"收费项目“%1”正在被使用，不能删除：\r\n%2"_s.arg(name, users.join(u"\r\n"_s));
}

} // namespace wy::basedata
