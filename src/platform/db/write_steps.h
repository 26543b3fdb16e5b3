#pragma once
// One write as one immediate transaction of named steps: every write of the
// program goes through it, a single statement's too, and nothing else counts
// the rows a statement changed.
//
//     db::WriteSteps steps(connection, u"更新“交费”失败！"_s);    // BEGIN IMMEDIATE
//     steps.run(u"更新“交费”失败！"_s, u"Insert Into IC交费 (FPeriod,用户编号) Values (?,?)",
//               {period, number});
//     // The row must still be there: any other count is the "row changed" error.
//     steps.run(u"程序更新用户表失败！"_s, u"Update MM用户 Set 注销日期=Null Where 用户编号=?",
//               {number}, 1);
//     steps.perform(u"重新生成视图失败！"_s, [&] { return createFeeViews(connection, name); });
//     if (const QString failure = steps.finish(u"程序更新收费数据表失败！"_s); !failure.isEmpty())
//         ui::msgBox(failure, ...); // "<step><separator><description>"; nothing was written
//
// After the first failure the later steps do nothing; finish() then rolls
// back. A runner that ends without finish() rolls back too, so that no path
// leaves a transaction open. Values are always bound, never spliced into the
// SQL. The separator between the failing step and the database's description
// is the caller's: windows differ ("\r\n", "\n\r", "\n").
//
// A write that depends on a state other workstations may change meanwhile
// (the current period) begins with a guard: a query that must find a row
// inside the transaction, or the write is refused with the guard's words
// before any step runs.
#include "platform/db/db_error.h"
#include "platform/db/sql.h"
#include "platform/text/value.h"

#include <QString>

#include <functional>
#include <vector>

namespace wy::db {

using namespace Qt::StringLiterals;

class Connection;

// The state a write expects: sql is a SELECT with "?" marks for values that
// finds a row while the state stands; refusal is what the operator reads
// when it does not.
struct WriteGuard {
    Sql sql;
    std::vector<text::Value> values;
    QString refusal;
};

class WriteSteps {
public:
    static constexpr long long AnyRows = -1;

    // Begins the transaction; a failed begin is reported under beginStep.
    WriteSteps(Connection& connection, const QString& beginStep, QString lineSeparator = u"\r\n"_s);
    // Begins the transaction and checks the guard in it; a state that moved
    // fails the write under beginStep with the guard's refusal.
    WriteSteps(Connection& connection, const QString& beginStep, const WriteGuard& guard,
               QString lineSeparator = u"\r\n"_s);
    ~WriteSteps();
    WriteSteps(const WriteSteps&) = delete;
    WriteSteps& operator=(const WriteSteps&) = delete;

    // Runs one statement with values bound in order to its "?" marks, one
    // value a mark: another number of values fails the step. With
    // expectedRows >= 0 another number of changed rows means another
    // workstation changed or deleted the row first (rowChangedError() of
    // db_error_texts.h).
    // False when this or an earlier step failed.
    bool run(const QString& step, const Sql& sql, const std::vector<text::Value>& values = {},
             long long expectedRows = AnyRows);
    // A step that is more than one statement: work returns its failure's
    // description, empty on success. Not called after a failure.
    bool perform(const QString& step, const std::function<QString()>& work);
    // The same for work that returns the database's error, whose category
    // (a lock met, a row changed) the caller may still read in error().
    bool perform(const QString& step, const std::function<DbError()>& work);
    // Records a failure the caller found itself (a check, a bad value).
    void fail(const QString& step, const QString& description);
    void fail(const QString& step, const DbError& error);

    bool failed() const { return !failedStep_.isNull(); }
    // The guard found the state moved: nothing was written.
    bool refused() const { return refused_; }
    // The rows the last statement run changed.
    long long lastRowsChanged() const { return lastRows_; }
    // The failing step's error; RowChanged when a row count did not match.
    const DbError& error() const { return error_; }
    // The failing step and the description, joined by the line separator;
    // the description alone when the step has no text.
    QString failure() const;

    // Commits, or rolls back after a failure (a failed commit included):
    // empty when committed, otherwise failure().
    QString finish(const QString& commitStep);

private:
    Connection& connection_;
    QString separator_;
    QString failedStep_;
    DbError error_;
    bool open_ = false;
    bool refused_ = false;
    long long lastRows_ = 0;
};

} // namespace wy::db
