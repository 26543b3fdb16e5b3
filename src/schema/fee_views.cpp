/*
 * Builds the Access text of the four fee views from fixed column lists and the item codes handed
 * in; it touches no database. Each select list starts with fixed columns, and the variable pieces
 * that follow bring their own leading commas. Two of the views read 交费 or 分摊费用 by their output
 * names, so an alias renamed in one select must be renamed in the joins below too.
 */
#include "schema/fee_views.h"

#include "platform/db/sql_literal.h"

namespace wy::schema {

using namespace Qt::StringLiterals;

namespace {

// Every piece starts with a comma, so the result can only follow another column, and an empty list
// of names adds nothing. Table HT, prefix 原单价 and name 1 give a comma, then HT. and the bracketed
// 原单价1.
QString columnPieces(const QString& table, const QString& prefix, const QStringList& names)
{
    QString pieces;
    for (const QString& name : names)
        pieces += u","_s + table + u"."_s + db::bracketedName(prefix + name);
    return pieces;
}

QStringList oneToNine()
{
    QStringList numbers;
    for (int k = 1; k <= 9; ++k)
        numbers << QString::number(k);
    return numbers;
}

// Pieces shared by 交费 and 分摊费用 after the item columns: unit prices,
// operators, remark and the year, period and quarter of the period code.
QString tailPieces(const QString& table, const QStringList& operators)
{
    // The query around these pieces must join the unit-price table under the alias HT. Period
    // 202403 gives 年度 Int(2024.03) = 2024, 月份 202403 - 202400 = 3 and 季度 Int(3/3 + 0.9) = 1, while
    // month 4 gives Int(2.23) = 2. 季度 reads the alias 月份 from the same select list, so that name
    // must stay.
    return columnPieces(table, u"单价"_s, oneToNine()) + columnPieces(u"HT"_s, u"原单价"_s, oneToNine())
        + columnPieces(table, QString(), operators) + u",Int(%1.[FPeriod]/100) AS 年度"_s.arg(table)
        + u",%1.[FPeriod] - int(%1.[FPeriod] / 100) * 100 AS 月份"_s.arg(table) + u",Int(月份/3 + 0.9) AS 季度"_s;
}

QString feeSelect(const QStringList& codes)
{
    return u"IC交费.FFlag AS 缴纳否, IC交费.FAuditing AS 审核, IC交费.FPeriod AS 期间, IC交费.用户编号, "_s
           "MM用户.用户名称, MM用户.通讯地址, HT.FHouseType as 用户类型, MM用户.概况, MM用户.建筑面积, "
           "IC交费.本期金额, IC交费.期初结余, IC交费.滞纳金, IC交费.应缴金额, IC交费.实缴金额, IC交费.期末结余, "
           "IC交费.缴纳期间, IC交费.缴费日期, IC交费.缴费期限, IC交费.单据编号, IC交费.实收大写"_s
        + columnPieces(u"IC交费"_s, QString(), codes)
        + tailPieces(u"IC交费"_s, {u"数据录入人"_s, u"收费操作人"_s, u"审核人"_s, u"备注信息"_s})
        + u", MM用户.区号 AS 区域号, MM区域.名称 AS 区域名称, MM用户.楼号 AS 楼座号, MM楼座.名称 AS 楼座名称, "_s
          "MM用户.楼层, MM用户.单元, MM用户.房型, MM用户.联系电话, MM用户.立户日期, MM用户.注销日期, "
          "MM楼座.建筑面积 AS 楼座建筑面积"_s;
}

QString apportionedSelect(const QStringList& codes)
{
    return u"IC分摊费用.FFlag, IC分摊费用.FAuditing AS 审核, IC分摊费用.FPeriod AS 期间, IC分摊费用.区号 AS 区域号, "_s
           "IC分摊费用.楼号 AS 楼座号, HT.FHouseType as 单价类型, IC分摊费用.本期金额"_s
        + u", MM区域.名称 AS 区域名称, MM楼座.名称 AS 楼座名称, MM楼座.层数, MM楼座.单元数, MM楼座.建筑面积, "_s
          "MM楼座.概况"_s
        + columnPieces(u"IC分摊费用"_s, QString(), codes)
        + tailPieces(u"IC分摊费用"_s, {u"数据录入人"_s, u"审核人"_s, u"备注信息"_s});
}

QString residentsSelect()
{
    QString list = u"分摊费用.*"_s;
    // Lists 单元1居住户数 to 单元9居住户数 one by one, as the joined source also carries the key columns that
    // 分摊费用.* already covers.
    for (int k = 1; k <= 9; ++k)
        list += u", 居住.单元%1居住户数"_s.arg(k);
    return list;
}

} // namespace

// Both the DROP and the CREATE take the name from here, so that they always mean the same view.
QString feeViewName(FeeView view)
{
    switch (view) {
    case FeeView::Fee: return u"交费"_s;
    case FeeView::Apportioned: return u"分摊费用"_s;
    case FeeView::FeeWithApportioned: return u"交费_分摊费用"_s;
    case FeeView::ApportionedWithResidents: return u"分摊费用_单元居住户数"_s;
    }
    return {};
}

QString createFeeViewSql(FeeView view, const QStringList& codes)
{
    QString select;
    QString from;
    switch (view) {
    case FeeView::Fee:
        select = feeSelect(codes);
        // The left joins keep a fee row whose householder, building, area or type is missing, with
        // those columns null. A building is matched on 楼号 and 区号 together.
        from =
            u"IC交费 LEFT JOIN (((MM用户 LEFT JOIN MM楼座 ON (MM用户.楼号 = MM楼座.楼号) AND (MM用户.区号 = MM楼座.区号)) "_s
            "LEFT JOIN MM区域 ON MM用户.区号 = MM区域.区号) LEFT JOIN MMHouseType AS HT ON MM用户.FHouseTypeNo = "
            "HT.FHouseTypeNo) ON IC交费.用户编号 = MM用户.用户编号"_s;
        break;
    case FeeView::Apportioned:
        select = apportionedSelect(codes);
        from =
            u"IC分摊费用 LEFT JOIN ((MM楼座 LEFT JOIN MM区域 ON MM楼座.区号 = MM区域.区号) LEFT JOIN MMHouseType AS HT "_s
            "ON MM楼座.FHouseTypeNo = HT.FHouseTypeNo)  ON (IC分摊费用.楼号 = MM楼座.楼号) AND (IC分摊费用.区号 = "
            "MM楼座.区号) "_s;
        break;
    case FeeView::FeeWithApportioned:
        // 交费.* brings in whatever columns 交费 has, so that view has to be made before this one. 期间,
        // 区域号 and 楼座号 in the join are aliases set in feeSelect and apportionedSelect.
        select = u"交费.*"_s + columnPieces(u"分摊费用"_s, QString(), codes);
        from = u"交费 LEFT JOIN 分摊费用 ON 交费.期间 = 分摊费用.期间 AND 交费.区域号 = 分摊费用.区域号 AND "_s
               "交费.楼座号 = 分摊费用.楼座号"_s;
        break;
    case FeeView::ApportionedWithResidents:
        select = residentsSelect();
        // 分摊费用 is joined by its aliases, 楼座单元居住户数 by its own column names; buildings without a
        // match there keep their row with null counts.
        from =
            u"分摊费用 LEFT JOIN 楼座单元居住户数 as 居住 ON 分摊费用.期间 = 居住.FPeriod AND 分摊费用.区域号 = 居住.区号 "_s
            "AND 分摊费用.楼座号 = 居住.楼号"_s;
        break;
    }
    return u"CREATE VIEW "_s + feeViewName(view) + u" AS SELECT "_s + select + u" FROM "_s + from;
}

} // namespace wy::schema
