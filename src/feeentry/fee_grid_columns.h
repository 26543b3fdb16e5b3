#pragma once
// The columns of a fee entry window's list: one per column of its view, in
// the view's order, captioned by the fee item a column holds or by the
// variant's rules, with widths, alignments, formats and the hidden ones.
#include "feeentry/fee_entry_variant.h"
#include "lists/grid_column.h"
#include "platform/db/ado_types.h"

#include <vector>

namespace wy::feeentry {

struct ViewColumn {
    QString name;
    db::AdoType type;
};

struct ItemCaption {
    QString code;
    QString name;
    QString dataType;
};

std::vector<lists::GridColumn> feeGridColumns(const FeeEntryVariant& variant, const std::vector<ViewColumn>& view,
                                              const std::vector<ItemCaption>& items, const QStringList& hiddenCodes,
                                              const QString& currencyFormat);

} // namespace wy::feeentry
