#pragma once
// The field dictionary of a query table (MMFieldInfo rows in use): the
// display names that report definitions store, with the column, ADO type,
// display length and computing expression of each.
#include "platform/db/db_error.h"
#include <QString>
#include <vector>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::reports {

struct DictionaryField {
    QString displayName; // HZ_XX
    QString fieldName;   // Field_Name
    int type = 202;      // Field_Type, an ADO type code
    int showLength = 10; // Field_ShowLen, in characters
    QString expression;  // empty for a stored column
};

class FieldDictionary {
public:
    std::vector<DictionaryField> fields;
    // The first field shown under the display name, compared exactly; nullptr when none.
    const DictionaryField* find(const QString& displayName) const;
};

// The fields of one dictionary table that are in use, in their stored order.
db::DbError readFieldDictionary(db::Connection& connection, const QString& dictionaryTable, FieldDictionary& out);

} // namespace wy::reports
