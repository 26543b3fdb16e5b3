#pragma once
// The four fee views over IC交费 and IC分摊费用 as the fee-view builder
// creates them (Access statements; the data layer adds their triggers). They
// list every fee-item column by name, so they are created again whenever the
// fee items change. The template holds them as built for no fee items.
#include <QString>
#include <QStringList>

namespace wy::schema {

enum class FeeView {
    Fee,                      // 交费: IC交费 with householder, building, area and type
    Apportioned,              // 分摊费用: IC分摊费用 with building, area and type
    FeeWithApportioned,       // 交费_分摊费用: 交费 with its building's apportioned items
    ApportionedWithResidents, // 分摊费用_单元居住户数: 分摊费用 with households per unit
};

QString feeViewName(FeeView view);

// "CREATE VIEW ..." of one view. codes are the item codes the view lists, in
// 计算顺序 order: those of MM收费项目 for 交费, those of MM分摊收费项目 for
// 分摊费用 and 交费_分摊费用; the residents view lists none.
QString createFeeViewSql(FeeView view, const QStringList& codes);

} // namespace wy::schema
