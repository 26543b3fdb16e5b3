#pragma once
// The names a fee item's expressions may read, and the refusal of one that
// reads any other, told before the editor closes: the columns of the fee view
// the item is worked out over, and the item's own code, whose column an item
// being added gains only as it is saved. The save's own check still runs the
// expression against the database; this one names the fault in the clerk's
// words while the typed text is still in the editor.
#include "basedata/record_editor_checks.h"
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace wy::basedata {

struct FeeExpressionNames {
    QStringList columns;                             // of the view, in its order
    std::vector<std::pair<QString, QString>> items;  // the fee items: code, name
    bool read() const { return !columns.isEmpty(); } // false: the view could not be read
};

// Reads the names of 交费, or of 交费_分摊费用 for an apportioned item.
FeeExpressionNames readFeeExpressionNames(db::Connection& connection, bool apportioned);

// The refusal of the first name in brackets the expression in field `field`
// reads that is neither a column nor ownCode (case ignored), pointing at it;
// none when every name is known or the names could not be read. label is
// "取值" or "结转".
std::optional<FieldRefusal> unknownNameRefusal(const QString& label, int field, const QString& expression,
                                               const FeeExpressionNames& names, const QString& ownCode);

// What the save would refuse of an expression that needs no database to
// tell: the translator's refusal ("取值表达式错误：…", as the save says it),
// else an unknown name. None for an empty expression.
std::optional<FieldRefusal> expressionRefusal(const QString& label, int field, const QString& expression,
                                              const FeeExpressionNames& names, const QString& ownCode);

} // namespace wy::basedata
