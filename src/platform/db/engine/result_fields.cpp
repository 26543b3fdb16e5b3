/*
 * Settles the name and type of every result column in stages. A type comes from the translation or
 * the declaration at first, and columns that get neither stay in a list of indexes. Each row
 * passed to learnTypes shortens that list, and settleUntyped empties it once no rows are left.
 * Name lookup folds ASCII case on both sides.
 */
#include "platform/db/engine/result_fields.h"

#include "platform/db/engine/field_values.h"
#include "platform/text/ascii_case.h"

#include <algorithm>

namespace wy::db {

namespace {

ColumnType typeOfFirstValue(RawCell::Kind kind)
{
    switch (kind) {
    case RawCell::Kind::Integer: return {AdoType::Integer, 4};
    case RawCell::Kind::Real: return {AdoType::Double, 8};
    case RawCell::Kind::Blob: return {AdoType::LongVarBinary, 1073741823};
    default: return {AdoType::VarWChar, 255};
    }
}

} // namespace

ResultFields ResultFields::describe(const EngineStatement& st, const TranslatedStatement& translated, int visible)
{
    ResultFields result;
    for (int i = 0; i < visible; ++i) {
        FieldInfo field;
        field.name = QString::fromStdString(st.columnName(i));
        if (i < static_cast<int>(translated.columnTypes.size()) && translated.columnTypes[i])
            field.type = *translated.columnTypes[i];
        else if (const std::string declared = st.declaredType(i); !declared.empty())
            field.type = columnTypeFromDeclared(declared);
        else
            field.type = {AdoType::Empty, 0};
        // Tests the type reached, so an Empty one from the translation or the declaration also
        // waits for a value.
        if (field.type.type == AdoType::Empty)
            result.untyped_.push_back(i);
        result.fields_.push_back(std::move(field));
    }
    // With duplicate names the first field wins.
    for (int i = visible - 1; i >= 0; --i)
        result.firstByName_.insert(text::asciiFolded(result.fields_[i].name), i);
    return result;
}

int ResultFields::indexOf(const QString& name) const
{
    return firstByName_.value(text::asciiFolded(name), -1);
}

// The first value that is not Null decides for good: an Integer followed by a Real leaves the
// field Integer. Cells are indexed by column, so they must reach the highest untyped one.
void ResultFields::learnTypes(const std::vector<RawCell>& cells)
{
    std::erase_if(untyped_, [&](int i) {
        if (cells[i].kind == RawCell::Kind::Null)
            return false;
        fields_[i].type = typeOfFirstValue(cells[i].kind);
        return true;
    });
}

void ResultFields::settleUntyped()
{
    for (int i : untyped_)
        fields_[i].type = {AdoType::VarWChar, 255};
    untyped_.clear();
}

} // namespace wy::db
