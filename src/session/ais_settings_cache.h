#pragma once
// The account set's settings row (MMAisSet) as read at its last load: one
// entry per column, in the table's column order, with the column's value and
// type. Empty until the first successful load.
#include "platform/text/value.h"
#include <QString>
#include <vector>

namespace wy::session {

struct AisSetColumn {
    QString name;
    text::Value value;
    int type = 0; // ADO type code
};

class AisSetCache {
public:
    // The open account set's: the session's cache.
    static AisSetCache& instance();

    // Replaces the whole row (a load).
    void replace(std::vector<AisSetColumn> columns);
    // Back to the state before any load.
    void clear();
    // The first column whose name equals name without regard to case.
    AisSetColumn* find(const QString& name);

private:
    std::vector<AisSetColumn> columns_;
};

// The cached value of a column, found without regard to case; Null when no
// column has that name or nothing was loaded.
text::Value GetAisSet(const QString& name);

} // namespace wy::session
