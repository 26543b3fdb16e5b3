/*
 * Each getter first checks the recordset pointer and the index range through isValid(), then reads
 * the column's description from the snapshot or the value from the recordset; an invalid handle
 * yields an empty name, Empty or 0.
 */
#include "platform/db/field.h"

#include "platform/db/engine/snapshot.h"
#include "platform/db/recordset.h"

namespace wy::db {

bool Field::isValid() const
{
    return recordset_ && index_ >= 0 && index_ < recordset_->fieldCount();
}

QString Field::name() const
{
    return isValid() ? recordset_->snapshot_->fields()[index_].name : QString();
}

AdoType Field::type() const
{
    return isValid() ? recordset_->snapshot_->fields()[index_].type.type : AdoType::Empty;
}

int Field::definedSize() const
{
    return isValid() ? recordset_->snapshot_->fields()[index_].type.definedSize : 0;
}

text::Value Field::value() const
{
    return isValid() ? recordset_->value(index_) : text::Value();
}

} // namespace wy::db
