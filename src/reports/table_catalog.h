#pragma once
// The query tables a report definition can name: the designer offers them by
// their display names, and the report window runs only these. Their field
// dictionaries (MMFieldInfo) are read under the dictionary table's name.
#include <QString>
#include <vector>

namespace wy::reports {

struct CatalogTable {
    QString displayName;     // as the designer's table chooser shows it
    QString table;           // the table or view a report reads
    QString dictionaryTable; // Table_Name of its MMFieldInfo rows
};

const std::vector<CatalogTable>& tableCatalog();
// The entry of a table or view, Latin letters compared without regard to case;
// nullptr for a table outside the catalogue.
const CatalogTable* catalogTable(const QString& table);
// The entry shown under a display name; nullptr when none.
const CatalogTable* catalogDisplayName(const QString& displayName);

// The period views that a report limits to the window's period unless the
// definition has a period condition of its own.
bool isPeriodTable(const QString& table);

// The refusal of a table word outside the catalogue.
QString unknownTableMessage(const QString& table);

} // namespace wy::reports
