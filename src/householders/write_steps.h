#pragma once
// Statements of one write transaction, each under the message its failure
// reports: the step's message, a line feed, a carriage return and the error.
// After the first failure the later steps do nothing and finish() rolls back.
#include "platform/text/value.h"

#include <QString>
#include <vector>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::householders {

struct HouseholderFields;

class Steps {
public:
    Steps(db::Connection& connection, const QString& beginStep);

    // Every value is bound. expectedRows < 0: any number of rows may change;
    // otherwise another count means another workstation got there first.
    void run(const QString& step, const QString& sql, const std::vector<text::Value>& values,
             long long expectedRows = -1);
    void fail(const QString& step, const QString& description);
    bool failed() const { return !failure_.isEmpty(); }
    // Commits, or rolls back after a failure; empty when committed.
    QString finish(const QString& commitStep);

private:
    db::Connection& connection_;
    QString failure_;
};

// A new householder's fee row of the period and master row (制单人 the
// maker, Null when empty), and the referenced marks of its area, building
// and type.
void insertHouseholder(Steps& steps, int period, const HouseholderFields& fields, const QString& maker);

} // namespace wy::householders
