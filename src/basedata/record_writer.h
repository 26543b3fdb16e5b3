#pragma once
// The writes of the base-data list's record commands: one row added, changed
// or deleted with its table's side statements (a building's fee row and its
// area's flag, a print style's expressions tried over 交费, a fee item's
// schema and the period's calculation tried with it), all in one transaction
// of the connection. Asks and shows nothing: the list window turns the
// outcome into its boxes and its grid.
#include "accountsets/fee_calculation.h"
#include "basedata/list_column.h"
#include "basedata/record_statements.h"
#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace wy::db {
class WriteSteps;
} // namespace wy::db

namespace wy::basedata {

struct RecordOutcome {
    enum class Kind {
        Saved,
        InvalidDate, // "指定日期无效！"; the editor opens again
        KeyExists,   // a unique or primary key refused the row; the next key is proposed
        CheckFailed, // an expression was refused; the editor opens again on the typed values
        Refused,     // a rule refused the row before anything was written
        Stopped,     // the operator stopped the save while it ran; nothing was written
        Failed,      // any other failure; nothing of the command stays
    };
    Kind kind = Kind::Saved;
    QString message;

    bool saved() const { return kind == Kind::Saved; }
};

class RecordWriter {
public:
    // table is the list's table word, listTitle its display name, columns
    // its column definitions (column 0 the row's FFlag, column 1 the key).
    // currentPeriod is the account set's current period as the list was
    // shown (a new building's fee row belongs to it).
    RecordWriter(db::Connection& connection, QString table, QString listTitle, std::vector<ListColumn> columns,
                 qint64 currentPeriod);

    // values holds one text per column, as the editor returned them; a date
    // is rewritten as yyyy-mm-dd, a password is replaced by an empty text
    // once the row is saved (kept for the editor after a check error).
    RecordOutcome add(QStringList& values);
    // oldRow is the row as the list showed it before the edit.
    RecordOutcome edit(QStringList& values, const QStringList& oldRow);
    RecordOutcome remove(const QStringList& row);
    // Why the row may not be deleted (reserved, referenced, a fee item still
    // used), asked before the operator confirms; Saved when nothing stands in the way.
    RecordOutcome deleteRefusal(const QStringList& row);

    // Told how far a fee item's save has tried the period's calculation, and
    // asked whether to go on: false stops the save (Stopped).
    void setProgress(accountsets::CalculationProgress progress) { progress_ = std::move(progress); }

    // On a server whose operators log in as themselves a fee item's write
    // changes IC交费's shape and the fee views, which only the set's owner
    // may: the writer then writes on the owner's connection for the
    // operator's own login, and asks the server whether that login holds
    // rightKey before anything is written (Refused with refusal when not).
    void writeForLogin(QString login, QString rightKey, QString refusal);

    // "BEGIN" while a command's transaction is open, then "COMMIT" or "ROLL".
    QString transState() const { return transState_; }

private:
    enum class Command { Add, Edit, Delete };
    struct Field {
        QString name;
        text::Value value;
    };

    bool fieldsOf(QStringList& values, int firstColumn, QList<Field>& fields) const;
    RecordOutcome operatorRules(QStringList& values, QList<Field>& fields) const;
    RecordOutcome insert(QStringList& values);
    RecordOutcome update(QStringList& values, const QStringList& oldRow);
    RecordOutcome forgetPasswordWhenSaved(QStringList& values, RecordOutcome outcome) const;
    // On a server whose operators log in as themselves: the password typed
    // for the operator, given to the operator's login in the row's write.
    RecordOutcome giveServerPassword(const QStringList& values);
    RecordOutcome run(const QString& stepText, const std::function<RecordOutcome(QString& step)>& statements);
    RecordOutcome execute(const QString& step, const db::Sql& sql, const std::vector<text::Value>& values,
                          bool oneRow = false);
    RecordOutcome failure(const QString& step, const QString& description, bool keyViolation) const;
    RecordOutcome checkPrintStyle(const QStringList& values) const;
    // inputsBefore: what the calculation read of the edited item before its update.
    RecordOutcome feeItemSchema(const QStringList& values, const QStringList& oldRow, const QString& inputsBefore = {});
    RecordOutcome buildingKeyLocked(const QStringList& values, const QStringList& oldRow) const;
    QString valueOf(const QStringList& values, const QString& column) const;

    db::Connection& connection_;
    QString table_;
    QString listTitle_;
    std::vector<ListColumn> columns_;
    qint64 currentPeriod_;
    db::WriteSteps* steps_ = nullptr; // the write under way, which execute() adds its statements to
    Command command_ = Command::Add;
    QString transState_;
    accountsets::CalculationProgress progress_;
    mutable QString serverPassword_; // typed for an operator's server login, until it is given
    QString forLogin_;               // the operator's login an owner's connection writes for
    QString forRight_;
    QString forRefusal_;
};

} // namespace wy::basedata
