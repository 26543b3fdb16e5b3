/*
 * Reads the fee items and the auxiliary charges from the database into plain lists and looks up a
 * charge by what was typed. Both readers empty their output first, so a failed query leaves empty
 * lists and returns the error's description. Each item row is sorted by its flags, and the query's
 * 计算顺序 order survives within each list, which the row save later follows when it calculates.
 */
#include "feeentry/fee_items.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "services/nz_field.h"

namespace wy::feeentry {

using namespace Qt::StringLiterals;

namespace {

QString textOf(const db::Recordset& rows, const QString& column)
{
    return services::NzField(rows.field(column)).toText();
}

bool flagOf(const db::Recordset& rows, const QString& column)
{
    return services::NzField(rows.field(column)).asBool();
}

} // namespace

QString readFeeItemLists(db::Connection& connection, const FeeEntryVariant& variant, FeeItemLists& lists)
{
    lists = {};
    db::Recordset rows;
    if (const db::DbError error =
            rows.open(u"SELECT * FROM " + db::Sql::name(variant.itemTable) + u" ORDER BY 计算顺序", connection);
        error.isError())
        return error.description;
    // Only whether itemCondition is empty matters here; its text does not go into the query.
    const bool apportionedApart = !variant.itemCondition.isEmpty();
    for (; !rows.eof(); db::nextRow(rows)) {
        FeeItem item;
        item.code = textOf(rows, u"取费代码"_s);
        item.name = textOf(rows, u"取费名称"_s);
        item.unit = textOf(rows, u"单位"_s);
        item.dataType = textOf(rows, u"数据类型"_s);
        item.expression = textOf(rows, u"取值"_s);
        item.carryForward = textOf(rows, u"结转"_s);
        item.payable = flagOf(rows, u"缴费否"_s);
        item.input = flagOf(rows, u"输入值否"_s);
        item.calculated = flagOf(rows, u"计算否"_s);
        item.shown = flagOf(rows, u"显示"_s);
        const bool active = flagOf(rows, u"状态"_s);
        const bool apportioned = flagOf(rows, u"分摊项目"_s);
        // Recorded before the active test, so an item that is out of use can have its column
        // hidden as well.
        if (!item.shown)
            lists.hiddenCodes << item.code;
        if (!active) {
            lists.inactiveCodes << item.code;
            continue;
        }
        if (apportioned)
            lists.apportioned.push_back(item);
        // With a condition set, an apportioned item stays in its own list only; without one it
        // goes on to be sorted by kind too.
        if (apportionedApart && apportioned)
            continue;
        // A Null data type is neither a yes/no item nor any other kind.
        if (rows.value(u"数据类型"_s).isNull())
            continue;
        // The yes/no test comes before the input flag, so a yes/no item marked as input still
        // lands among the check boxes.
        if (item.dataType == u"是否"_s)
            lists.yesNo.push_back(item);
        else if (item.input)
            lists.inputs.push_back(item);
        else
            lists.calculated.push_back(item);
    }
    return {};
}

QString readAuxCharges(db::Connection& connection, std::vector<AuxCharge>& charges)
{
    charges.clear();
    db::Recordset rows;
    if (const db::DbError error = rows.open(u"SELECT * FROM MM辅助收费项目 ORDER BY 计算顺序", connection,
                                            db::CursorType::ForwardOnly, db::LockType::ReadOnly);
        error.isError())
        return error.description;
    for (; !rows.eof(); db::nextRow(rows))
        charges.push_back({textOf(rows, u"取费代码"_s), textOf(rows, u"取费名称"_s),
                           rows.value(u"取值"_s).isNull() ? QString() : rows.value(u"取值"_s).toText()});
    return {};
}

// Goes through the codes completely before trying names, so a code match wins over a name match
// earlier in the list: with charges (a1, "b2") and (b2, "x"), typing "B2" gives the second. The
// pointer refers into the given vector and is valid only while that vector is unchanged.
const AuxCharge* findAuxCharge(const std::vector<AuxCharge>& charges, const QString& typed)
{
    const QString code = typed.toLower();
    for (const AuxCharge& charge : charges)
        if (charge.code.compare(code, Qt::CaseInsensitive) == 0)
            return &charge;
    for (const AuxCharge& charge : charges)
        if (charge.name.compare(typed, Qt::CaseInsensitive) == 0)
            return &charge;
    return nullptr;
}

} // namespace wy::feeentry
