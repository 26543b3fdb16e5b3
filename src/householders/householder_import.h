#pragma once
// Householders made in bulk from a table of the account set: each column of
// MM用户 has an expression evaluated over every source row; a row whose
// number, name and type come out non-empty becomes a householder of the
// period and has its fflag set to "Y". One transaction: every admitted row
// is stored or none is.
#include <QString>
#include <QStringList>
#include <array>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::householders {

// The expression boxes in order.
enum ImportColumn {
    ImportNumber,
    ImportName,
    ImportAddress,
    ImportArea,
    ImportBuilding,
    ImportPhone,
    ImportType,
    ImportLayout,
    ImportOverview,
    ImportRemark,
    ImportFloor,
    ImportFloorArea,
    ImportColumnCount
};
// The column names the failures name, in ImportColumn order.
const std::array<QString, ImportColumnCount>& importColumnNames();

struct ImportSpec {
    QString table;       // must be a table of the file
    int period = 0;      // of the fee rows: the current period or a later one, never a closed one
    int shownPeriod = 0; // the current period the window was shown: the import is refused at another
    std::array<QString, ImportColumnCount> expressions;
    QString opened; // 立户日期 of every householder: empty or a date text
    QString maker;  // 制单人
};

struct ImportResult {
    int read = 0;
    int imported = 0;
    QString failure; // empty when committed
};

ImportResult runImport(db::Connection& connection, const ImportSpec& spec);

} // namespace wy::householders
