#pragma once
// One column of a recordset, read through its current row: the name, the ADO
// type code and size, and the value (a real Null, dates as dates, money as
// Currency, Yes/No as Boolean). A field is a light handle; it is valid while
// its recordset is open.
#include "platform/db/ado_types.h"
#include "platform/text/value.h"

#include <QString>

namespace wy::db {

class Recordset;

class Field {
public:
    Field() = default;

    // False for a name the recordset does not have.
    bool isValid() const;
    int index() const { return index_; }
    QString name() const;
    AdoType type() const;
    int definedSize() const;
    // The value in the current row; Empty when there is
    // no current row or the field is not valid.
    text::Value value() const;

private:
    friend class Recordset;
    Field(const Recordset* recordset, int index) : recordset_(recordset), index_(index) {}

    const Recordset* recordset_ = nullptr;
    int index_ = -1;
};

} // namespace wy::db
