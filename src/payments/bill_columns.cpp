/*
 * Builds the column descriptions of the fee grids in two steps. Reading the fee items needs the
 * connection; laying out the columns works only on the names and items handed in and gives one
 * column per view field, in the same order. Each column starts with its field name and the default
 * width, then takes the matching fee item's settings, then those of its heading, and is last
 * checked against the items not shown, so a later step overrides an earlier one.
 */
#include "payments/bill_columns.h"

#include "lists/grid_column.h"
#include "platform/db/recordset.h"

using namespace Qt::StringLiterals;

namespace wy::payments {

namespace {

constexpr int Char = 120; // twips of one character

// The prefix must be followed by exactly one digit from 1 to 9: 单价3 matches, while 单价, 单价0 and
// 单价10 do not.
bool isPriceColumn(const QString& name)
{
    for (const char* prefix : {"单价", "原单价"}) {
        const QString p = QString::fromUtf8(prefix);
        if (name.size() == p.size() + 1 && name.startsWith(p) && name.back() >= u'1' && name.back() <= u'9')
            return true;
    }
    return false;
}

} // namespace

db::DbError readFeeItemColumns(db::Connection& connection, std::vector<FeeItemColumn>& items)
{
    db::Recordset rs;
    db::DbError error = rs.open(u"Select * from MM收费项目 ORDER BY 计算顺序", connection, db::CursorType::ForwardOnly);
    // Items are appended to what the caller passed in, and those read before a failing moveNext
    // stay there beside the returned error.
    for (; !error.isError() && !rs.eof(); error = rs.moveNext())
        items.push_back({rs.value(u"取费代码"_s).toText(), rs.value(u"取费名称"_s).toText(),
                         rs.value(u"数据类型"_s).toText(), rs.value(u"显示"_s).asBool()});
    return error;
}

std::vector<BillColumn> billColumns(const QStringList& viewColumns, const std::vector<FeeItemColumn>& items,
                                    const QString& moneyFormat)
{
    QStringList hiddenNames;
    for (const FeeItemColumn& item : items)
        if (!item.shown)
            hiddenNames << item.name;
    std::vector<BillColumn> columns;
    for (const QString& field : viewColumns) {
        BillColumn c{field, field, -1, {}};
        for (const FeeItemColumn& item : items) {
            if (item.code != field)
                continue;
            c.heading = item.name;
            if (item.dataType == u"货币"_s)
                c = {field, item.name, 1000, {}, moneyFormat};
            else if (item.dataType == u"数值"_s)
                c.widthTwips = 1000;
            else if (item.dataType == u"数量"_s)
                c.widthTwips = 800;
            else if (item.dataType == u"是否"_s)
                c = {field, item.name, 900, Qt::AlignHCenter};
            break;
        }
        // h refers to c.heading itself. Each assignment below copies h into a new column before c
        // is replaced, and only one branch runs, so the old heading is still whole when it is
        // read.
        const QString& h = c.heading;
        auto is = [&](std::initializer_list<const char*> names) {
            for (const char* n : names)
                if (h == QString::fromUtf8(n))
                    return true;
            return false;
        };
        if (is({"缴纳否", "期间"}))
            c = {field, h, 700, Qt::AlignHCenter};
        else if (is({"审核", "年度", "实收大写"}) || isPriceColumn(h))
            c = {field, QString(), 0, {}};
        else if (is({"缴纳期间"}))
            c = {field, h, 8 * Char, Qt::AlignHCenter, lists::PayingPeriodFormat};
        else if (is({"缴费期限", "缴费日期"}))
            c = {field, h, 10 * Char, Qt::AlignHCenter};
        else if (is({"用户编号"}))
            c.widthTwips = 8 * Char;
        else if (is({"用户名称", "通讯地址", "概况", "用户类型"}))
            c.widthTwips = 14 * Char;
        else if (is({"有线", "供暖"}))
            c = {field, h, 4 * Char, Qt::AlignHCenter};
        else if (is({"滞纳金"}))
            c = {field, u"违约金"_s, 900, {}, moneyFormat};
        else if (is({"期初结余", "本期金额", "应缴金额", "实缴金额", "期末结余"}))
            c = {field, h, 900, {}, moneyFormat};
        // Hiding goes by heading, which for a fee item is its name; 缴费期限 is exempt by its field.
        if (c.widthTwips != 0 && hiddenNames.contains(c.heading) && c.field != u"缴费期限"_s)
            c.widthTwips = 0;
        columns.push_back(c);
    }
    return columns;
}

} // namespace wy::payments
