#pragma once
// Whether a typed householder number is free: the windows check it when the
// number box is left, before anything is written.
#include <QString>

namespace wy::db {
class Connection;
class Recordset;
} // namespace wy::db

namespace wy::householders {

enum class NumberUse {
    Free,     // no householder has it
    Stored,   // a householder of MM用户 without a fee row of the period: it may be re-attached
    InPeriod, // a householder of the period
};

// The number is quote-doubled in the statements. A failed read gives the
// message readStoredHouseholder gives; empty when read.
QString numberUse(db::Connection& connection, const QString& number, int period, NumberUse& use);

// Opens the stored master row of the number (to re-attach it). A failure
// gives the register's message: "读取用户表信息失败！", a line feed, a
// carriage return and the error; empty when read.
QString readStoredHouseholder(db::Connection& connection, const QString& number, db::Recordset& stored);

// The message a number already taken shows.
QString numberTakenMessage();

} // namespace wy::householders
