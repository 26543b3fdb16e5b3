#pragma once
// Books an office had before this program: an account set of the older form
// (a Jet file, or any database without this program's version mark), which a
// copy brings into a set of the current version. What the older form lacks
// (the fee rows' change stamps and their counter, the calculation's mark, the
// bill counter's key) is made as an upgrade of an older set makes it; the
// operators' passwords, scrambled under a key this program does not have, are
// never carried: the administrator's is set during the copy, every other
// operator's waits for the administrator (session::passwordToBeSetMark()).
#include "accountsets/set_copy.h"
#include "platform/db/connection.h"
#include "platform/text/value.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace wy::accountsets {

// Options of a connection that only reads the books, a file from outside, or
// the set a copy reads: every row of it (ConnectionOptions::everyRow).
db::ConnectionOptions readOnlyBooks();
// Opens a file of books on a connection made with readOnlyBooks(): a Jet
// file (the layer knows one by its header, whatever its name), or a file of
// this program's own engine.
db::DbError openBooksFile(db::Connection& connection, const QString& path);

// What the office can do about books it cannot read (a copy cut short, a file
// damaged on the old machine): copy it again, else repair it there first.
Said unreadableBooksAdvice();

// A column of the template the older form has no counterpart of.
bool addedByThisProgram(const QString& table, const QString& column);
bool tableAddedByThisProgram(const QString& table);

// A table of the template, or a column of one, that books lack.
struct MissingPart {
    QString table;
    QString column; // empty: the whole table
    bool operator==(const MissingPart&) const = default;
};

// What a copy of older books finds in them, before anything is written.
struct OlderBooksShape {
    std::vector<MissingPart> missing; // what the template needs and the books lack
    QStringList ownTables;            // tables the office added itself, copied with their columns
    QStringList ownQueries;           // saved queries of the office's own, which are not carried
    QStringList templateOnes;         // the template's tables the books hold, in the template's order
};

// Reads the books' tables, columns and saved queries against the template's.
db::DbError readOlderBooksShape(db::Connection& books, OlderBooksShape& shape);

// "不是帐套：缺少表“T”、表“U”的字段“C”…": what a database lacks of an
// account set, its first few named and how many in all, each language's
// text whole in its own words.
Said notAnAccountSet(const std::vector<MissingPart>& missing);

// The rows of one table of older books as the new set takes them: the
// passwords replaced, the calculation's mark added to the fee rows.
class OlderBooksRows {
public:
    // columns: the table's columns as the books name them. currentPeriod: the
    // books' MMAisSet.FCurrPeriod. administratorPassword: the stored form of
    // ADMIN's new password.
    OlderBooksRows(const QString& table, const QStringList& columns, const text::Value& currentPeriod,
                   const QString& administratorPassword);

    // The columns the new set is written with: the books' ones, and those added.
    QStringList writtenColumns() const;
    // Rewrites one row read (one value a book column) into the written columns.
    void rewrite(std::vector<text::Value>& row);
    // The operators left without a password ("编号 姓名"), once every row passed.
    const QStringList& passwordsToSet() const { return passwordsToSet_; }
    // Whether the books' DBUser held ADMIN, once every row passed.
    bool sawAdministrator() const { return sawAdministrator_; }

private:
    int indexOf(const QString& column) const;

    QString table_;
    QStringList columns_;
    text::Value currentPeriod_;
    QString administratorPassword_;
    int password_ = -1;    // the password column of DBUser or MMEmployee
    int userName_ = -1;    // DBUser.FUserName
    int number_ = -1;      // MMEmployee.FNo
    int name_ = -1;        // MMEmployee.FName
    int job_ = -1;         // MMEmployee.工作
    bool feeRows_ = false; // IC交费, which gains FCalculated
    int period_ = -1, flag_ = -1, amount_ = -1, due_ = -1;
    QStringList passwordsToSet_;
    bool sawAdministrator_ = false;
};

} // namespace wy::accountsets
