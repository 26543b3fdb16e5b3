#pragma once
// One run of the set copy (set_copy.h), from the source's connection into a
// target opened and empty, in one transaction of it. Its parts:
// - what the source must be (set_copy_source.cpp);
// - the run's frame and the target's tables and columns (set_copy_run.cpp);
// - a table of a set of this version copied value by value
//   (set_copy_values.cpp), or engine-side as stored where every stored cell
//   is a kept cell (db::KeptCell; set_copy_as_stored.cpp);
// - a table of older books (set_copy_older.cpp);
// - a refusal naming the table, the row and the column (set_copy_refusals.cpp);
// - every table read back (set_copy_read_back.cpp).
// Internal to the set copy.
#include "accountsets/copied_rows.h"
#include "accountsets/copied_value.h"
#include "accountsets/own_tables.h"
#include "accountsets/set_copy.h"
#include "accountsets/set_tally.h"
#include "platform/db/ado_types.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/forward_reader.h"
#include "platform/db/set_transfer.h"
#include "platform/text/value.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace wy::accountsets {

// How often a table's copy tells its progress.
constexpr std::int64_t ProgressEveryRows = 2000;

Said saidOf(const db::DbError& error);
Said withCause(const Said& what, const Said& cause);
// Whether the names hold the name as the engines take it (text::indexOfName).
bool containsName(const QStringList& names, const QString& name);

class SetCopyRun {
public:
    // fromBackup, intoBackup: the source or target is a file in a backup's form (backup_money.h).
    SetCopyRun(db::Connection& source, const SetCopyProgressFn& progress, bool fromBackup, bool intoBackup)
        : source_(source), progress_(progress), fromBackup_(fromBackup), intoBackup_(intoBackup)
    {
    }

    // What the source must be: an account set of the template this program
    // makes, or older books of the form it came from.
    Said checkSource(int& version, const AdministratorPasswordFn& administratorPassword, SetCopyResult& result);

    // The source is a file whose rows may be copied engine-side where they
    // stand as the value copy would write them, found by reading it
    // natively on content, and on the connections apart opens, among which a large table's rows are read; the
    // target reads it attached (db::AttachedFile).
    void copyAsStoredWhereKept(db::Connection& content, db::SameFileOpener apart)
    {
        content_ = &content;
        contentApart_ = std::move(apart);
    }
    // The copy into a file is read back by its caller once committed (CopyReadBack).
    void readBackLater(CopyReadBack& readBack) { readLater_ = &readBack; }

    const QStringList& passwordsToSet() const { return passwordsToSet_; }
    bool wasCancelled() const { return cancelled_; }
    bool refusedMoneyBeyondFile() const { return refusedMoneyBeyondFile_; }

    // Everything into the target's open transaction, then checked there.
    Said copyInto(db::Connection& target, bool onServer, int version, std::vector<TableTally>& tallies,
                  db::AttachedFile* attached);

private:
    // The columns no two rows may share the values of: a key, or a unique index's.
    struct UniqueColumns {
        QString chinese; // 主键, 唯一索引“i”
        QString english;
        QStringList columns;
    };

    // The target's declaration of a table's columns written: their types, the key its rows are named by, what
    // it holds unique, its CHECKs as conditions a row meets (the template's own text, never the source's), and
    // which of the columns are NOT NULL, at the places of types.
    struct TargetTable {
        std::vector<db::ColumnType> types;
        QStringList key;
        std::vector<UniqueColumns> uniques;
        QStringList conditions;
        std::vector<bool> required;
    };

    // A table of the source and the target's declaration of its columns.
    struct Declared {
        const QStringList& columns;     // the source's, in its order
        const QStringList& targetNames; // the same as the target names them
        const TargetTable& target;      // the engine moving the stored records whole judges none of it
    };

    // A column's cells going value by value: the source's type and the target's column.
    struct WrittenColumn {
        db::AdoType sourceType;
        db::ColumnType type;
        bool required;
        bool readByRules; // the row's rules read its value
    };

    // Older books: every table and column the template needs, ADMIN's new
    // password, and the current period the fee rows' marks are told by.
    Said checkOlderBooks(const AdministratorPasswordFn& administratorPassword, SetCopyResult& result);

    bool tell(SetCopyProgress::Stage stage, int table, std::int64_t rows);
    Said cancelled();

    // The source's columns the target lacks (a fee item's) are added with
    // their types; targetNames receives the source's columns as the target names them.
    Said matchColumns(const QString& table, const QStringList& columns, const db::ForwardReader& rows,
                      QStringList& targetNames);
    // The target's declaration of the table's columns of those names.
    Said readTarget(const QString& table, const QStringList& names, TargetTable& target);
    // A table the office added itself, in the target's form: its columns, key and indexes.
    Said createOwnTable(const OwnTable& own);

    // A table of a set of this version, engine-side as stored where it may go so, else value by value.
    Said copyTable(int index, TableTally& tally);
    // The rows read from the source going value by value into the target, each cell judged as its column
    // takes it.
    Said copyValues(int index, db::ForwardReader& rows, const Declared& declared, CopiedRowRules& rules,
                    TableTally& tally);
    // A cell of a row going value by value: its fault where the target cannot take it, else None, the cell
    // written and tallied, and its value in value where the row's rules read it (stored: room for the value as
    // the source stores it).
    ValueFault copyCell(const db::ForwardReader& rows, int i, const WrittenColumn& column, text::Value& value,
                        text::Value& stored, RowTally& rowTally, db::RowBatchWriter& insert) const;
    // Money beyond a file's range, which a backup writes in its own form rather than refuses.
    bool inBackupForm(ValueFault fault) const { return fault == ValueFault::BeyondFile && intoBackup_; }

    // Whether every row of the source's table is one the value copy would take and write as stored, and keep
    // the target's conditions and the rules (copied_rows.h): one pass of the engine over the table's stored
    // cells, which also tallies its rows, and the rules' own statements. kinds receives each column's
    // KeptCell where it is, else nothing.
    Said rowsToJudge(const QString& table, const Declared& declared, const CopiedRowRules& rules, QString& kinds,
                     TableTally& tally);
    // A table whose every row the value copy would take and write as stored is copied engine-side (asStored);
    // the check then reads it back in one pass of the engine, as the source was read, every value tallied. The
    // pass over the source that decides it runs on the content's own connection beside the copy, which is taken
    // back where the pass finds a row to judge: the table then goes value by value.
    Said copyAsStored(int index, const Declared& declared, const CopiedRowRules& rules, TableTally& tally,
                      bool& asStored);
    // The declarations of the indexes the source file read natively holds, as its engine keeps them.
    Said readIndexesOfContent(QSet<QString>& statements);

    // A table of older books, read whole as it stands, its rows as the new
    // set takes them (older_books.h); the checksum is over the values written.
    Said copyOlderTable(int index, TableTally& tally);
    // An own table of older books, made of the columns as read.
    Said createOlderOwnTable(const QString& table, const QStringList& columns, const db::ForwardReader& rows);
    // The row of ADMIN, with the password just given, in the target's columns.
    std::vector<text::Value> administratorRow(const QStringList& targetNames) const;

    // A row of the source by its key's values ("用户编号“0001”、FPeriod“202612”"), or by its place.
    static Said rowNamed(const QStringList& key, const db::ForwardReader& rows, std::int64_t before);
    static Said refusedRow(const QString& table, const QStringList& key, const db::ForwardReader& rows,
                           std::int64_t before, const QString& column, const Said& why);
    // A value the target cannot take, refused naming its row and column.
    Said refusedValue(const QString& table, const QStringList& key, const db::ForwardReader& rows, std::int64_t before,
                      const QString& column, ValueFault fault, const db::ColumnType& type);
    // A batch of rows the target refused, named: the rows of a key twice, the row the target refuses written
    // alone, else the rows not written before it.
    Said failedBatch(const QString& table, const Declared& declared, const db::RowBatchWriter& insert,
                     std::int64_t rows, const db::DbError& error);
    // The first row of the source whose key, or a unique index's columns, another row holds too, compared
    // as the program compares texts (ASCII case aside); empty when none does (the failure was another's).
    Said repeatedKey(const QString& table, const QStringList& key, const std::vector<UniqueColumns>& uniques);
    // The first row of the source's table from the row numbered from on (from 0) that the target refuses written
    // alone (a CHECK of the template it breaks), named by its key: a batch of rows failed, where the rows before it
    // went in; empty when none is refused so (the failure was another's).
    Said rowRefusedByTarget(const QString& table, const QStringList& columns, const QStringList& targetNames,
                            const QStringList& key, std::int64_t from);

    // Every table read back from the target as the source's values were read.
    Said check(const std::vector<TableTally>& tallies);

    db::Connection& source_;
    db::Connection* target_ = nullptr;
    bool onServer_ = false;
    const SetCopyProgressFn& progress_;
    bool fromBackup_ = false;
    bool intoBackup_ = false;
    QStringList tables_;
    bool olderBooks_ = false;
    QStringList ownTables_;
    std::vector<OwnTable> ownShapes_; // of a set of this version
    text::Value currentPeriod_;
    QString administratorPassword_; // as stored
    QStringList passwordsToSet_;
    bool cancelled_ = false;
    bool refusedMoneyBeyondFile_ = false;
    db::Connection* content_ = nullptr; // the source file read natively, when its rows may go as stored
    db::SameFileOpener contentApart_;
    db::AttachedFile* attached_ = nullptr;
    CopyReadBack readBack_;             // each table's, in tables_'s order
    CopyReadBack* readLater_ = nullptr; // where the check is left to the caller
};

} // namespace wy::accountsets
