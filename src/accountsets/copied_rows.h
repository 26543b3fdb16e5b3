#pragma once
// The program's rules over an account set's rows that no column's type
// holds, checked row by row as a copy reads them: a bill number is never
// negative, and the cashier gives each row it pays a number of its own in
// the paying period (the counter starts again at each period's end; the
// payment list's settlement gives none, leaving the amount in words empty and
// an earlier number standing); a fee item's expressions (取值, 结转)
// translate as the fee calculation and the fee item editor translate them.
#include "accountsets/set_copy.h"
#include "platform/text/value.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace wy::accountsets {

class CopiedRowRules {
public:
    // columns: the table's, in the order of the rows checked.
    CopiedRowRules(const QString& table, const QStringList& columns);

    // Whether only the program reads the rules of the table's rows (a fee
    // item's expressions): its rows are the value copy's to judge.
    bool readByProgramOnly() const { return !expressions_.empty(); }
    // Statements of SQLite's own SQL over the table (named as its file names
    // it), each giving a row where a row may break the rules: a bill number
    // below zero, one the cashier gave twice in a paying period. None where
    // the rules read nothing of the table.
    QStringList mayBeBroken(const QString& table) const;

    struct Broken {
        QString column; // empty when the row keeps the rules
        Said why;
    };
    // row needs the values only of the columns the rules read.
    Broken check(const std::vector<text::Value>& row);
    bool reads(int column) const;

private:
    int indexOf(const QString& column) const;

    QStringList columns_;
    int billNumber_ = -1, paid_ = -1, payingPeriod_ = -1, inWords_ = -1;
    QSet<quint64> billsGiven_; // by paying period and number
    std::vector<int> expressions_;
};

} // namespace wy::accountsets
