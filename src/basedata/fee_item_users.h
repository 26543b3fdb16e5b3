#pragma once
// What still uses a fee item: another item's value or carry-forward
// expression, a print style's cell, or the account set's charge-to item.
// Deleting an item that is still used would break the next calculation or
// bill, so the delete command refuses it and names the users.
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

namespace wy::basedata {

// One line per user, such as "收费项目“02 双倍数”" or "打印样式第3行".
// Empty when nothing uses the item. A read failure is returned as error.
QStringList feeItemUsers(db::Connection& connection, const QString& code, QString* error = nullptr);

// The refusal shown for a used item, naming its users.
QString feeItemInUseMessage(const QString& name, const QStringList& users);

// True when expression names the item's column ([code], any letter case).
bool expressionNamesItem(const QString& expression, const QString& code);

} // namespace wy::basedata
