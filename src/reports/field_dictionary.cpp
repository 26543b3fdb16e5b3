/*
 * Loads the fields in use of one dictionary table and looks them up by display name. The rows keep
 * their FSerial order and find walks them from the front, so that order decides which of two equal
 * names is found.
 */
#include "reports/field_dictionary.h"

#include "platform/db/query_only.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"

using namespace Qt::StringLiterals;

namespace wy::reports {

// The pointer leads into the fields vector, so it does not outlast a change to the vector or
// another read into the same dictionary.
const DictionaryField* FieldDictionary::find(const QString& displayName) const
{
    for (const DictionaryField& field : fields)
        if (field.displayName == displayName)
            return &field;
    return nullptr;
}

db::DbError readFieldDictionary(db::Connection& connection, const QString& dictionaryTable, FieldDictionary& out)
{
    // Emptied before the query, so a failed one leaves no fields of an earlier table behind.
    out.fields.clear();
    db::Recordset rows;
    if (db::DbError error =
            db::openQuery(rows,
                          u"SELECT HZ_XX, Field_Name, Field_Type, Field_ShowLen, Expression FROM MMFieldInfo "
                          "WHERE Table_Name = ? AND NoUsed = 0 ORDER BY FSerial",
                          {text::Value(dictionaryTable)}, connection);
        error.isError())
        return error;
    const auto textAt = [&rows](int index) {
        const text::Value value = rows.value(index);
        return value.isNull() || value.isEmpty() ? QString() : value.toText();
    };
    for (; !rows.eof(); db::nextRow(rows))
        out.fields.push_back({textAt(0), textAt(1).trimmed(), int(rows.value(2).asInteger()),
                              int(rows.value(3).asInteger()), textAt(4).trimmed()});
    return {};
}

} // namespace wy::reports
