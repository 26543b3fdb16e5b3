#pragma once
// Taking a started account set back to the state before enabling: every fee
// row deleted, the bill counter at 0, the base data the operator does not
// keep deleted, and the settings row reset to not enabled; all in one
// transaction on the set that is open, so that a failure leaves it as it was.
#include <QDate>
#include <QString>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::accountsets {

struct DataInitRequest {
    bool keepAreas = true; // deleting areas deletes every building too
    bool keepBuildings = true;
    bool keepHouseholders = true;
    QString fileName;       // the open set's file name, written to FFileName
    QString operatorName;   // FDesigner
    QString programVersion; // FProgramVersion
    QDate today;            // FCtDate
};

// Empty on success, else the failed step's text, CR LF and the reason.
QString clearAccountData(db::Connection& connection, const DataInitRequest& request);

// Refuses to clear when the workstation's configuration (POS_CONFIG) now
// names another account-set file than the one open: the operator would
// believe he cleared that one. Empty when the names agree or none is named.
QString checkConfiguredAccountSet(const QString& posConfigPath, const QString& programFolder, const QString& openPath);

} // namespace wy::accountsets
