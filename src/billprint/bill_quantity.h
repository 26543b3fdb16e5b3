#pragma once
// What the standard bill prints under 数量 for a calculated charged item: the
// quantity its amount is worked out on.
#include <QString>
#include <QStringList>

namespace wy::billprint {

struct BillQuantity {
    QString column;     // the quantity source bound as it stands
    QString expression; // or the part of the item's expression that works the quantity out
};

// The expression's quantity among the sources (columns it names in brackets):
// the one source it names, or, where it names several (the difference of two
// readings), the one factor of its product that names them all and no unit
// price. None where it names no source or no such factor holds them: a bill
// never shows a reading as the quantity used.
BillQuantity billQuantity(const QString& expression, const QStringList& sources);

// The factors of an expression's product, outside brackets, strings and
// parentheses, trimmed: "([02]-[01])*[单价1]" gives "([02]-[01])" and "[单价1]".
QStringList productFactors(const QString& expression);

} // namespace wy::billprint
