#pragma once
// Enabling an account set that is initialised but not started: its period
// scheme, first period and start date, the first period's fee rows for every
// householder and every building, the fee views rebuilt, and the set marked as
// started; all in one transaction. A started set is refused: enabling it again
// would rewind its current period.
#include <QDate>
#include <QString>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::accountsets {

struct EnablingRequest {
    int year = 0;
    int periodNumber = 1;
    int periodsPerYear = 12;
    QDate startDate;
};

// Empty on success, else the failed step's text, CR LF and the reason, or
// the refusal. On a server whose operators log in as themselves only the
// set's owner may make the fee views again: connection is then the owner's
// and forLogin the operator's login, whose right the server must hold (else
// the refusal, nothing written); the views made are given to the operators
// to read.
QString enableAccountSet(db::Connection& connection, const EnablingRequest& request, const QString& forLogin = {});

} // namespace wy::accountsets
