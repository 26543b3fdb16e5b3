#include "payments/list_settlement.h"
#include "platform/text/currency_rounding.h"

#include "payments/payment_amounts.h"
#include "payments/row_stamps.h"
#include "payments/row_state.h"
#include "payments/uncalculated_rows.h"
#include "platform/db/bound_statement.h"
#include "platform/db/connection.h"
#include "platform/db/query_only.h"
#include "platform/db/recordset.h"
#include "platform/db/write_pause.h"
#include "session/period_guard.h"

#include <QElapsedTimer>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace wy::payments {

namespace {

bool applies(ListAction action, const BillRow& row, int currPeriod)
{
    switch (action) {
    case ListAction::Pay: return !row.isPaid();
    case ListAction::Reopen: return row.isPaid() && row.paidPeriod == currPeriod;
    case ListAction::CarryForward: return !row.isPaid() && row.period == currPeriod;
    case ListAction::UndoCarryForward:
        return row.isPaid() && row.period == currPeriod && row.paidPeriod == currPeriod && row.paid == text::Currency()
            && row.closing != text::Currency();
    }
    return false;
}

// Each row's write, its WHERE the row as read. The statement's text depends
// only on the action and on whether the row was read paid, so it is made and
// prepared once a command; a row costs its values alone.
class ListRowWriter {
public:
    ListRowWriter(db::Connection& connection, const SettleRequest& request) : statements_(connection), request_(request)
    {
    }

    // With a ceiling the row is written only while its stamp is no higher:
    // unchanged since it was marked.
    db::DbError write(const BillRow& row, bool& written, std::optional<long long> ceiling = {})
    {
        long long changed = 0;
        written = false;
        std::vector<text::Value> values;
        if (const db::DbError error = valuesOf(row, ceiling, values); error.isError())
            return error;
        const db::DbError error = statements_.execute(statementOf(row, ceiling.has_value()), values, &changed);
        written = changed == 1;
        return error;
    }

    // The marked rows, all read paid or all read unpaid, each under its
    // ceiling, written at once: written[i] tells of rows[i].
    db::DbError writeEach(const std::vector<MarkedListRow>& rows, std::vector<bool>& written)
    {
        written.clear();
        std::vector<std::vector<text::Value>> values;
        values.reserve(rows.size());
        for (const MarkedListRow& marked : rows)
            if (const db::DbError error = valuesOf(marked.row, marked.ceiling, values.emplace_back()); error.isError())
                return error;
        std::vector<long long> changes;
        const db::DbError error = statements_.executeEach(statementOf(rows.front().row, true), values, changes);
        for (const long long changed : changes)
            written.push_back(changed == 1);
        return error;
    }

private:
    db::Sql assignments() const
    {
        switch (request_.action) {
        case ListAction::Pay:
            return u"UPDATE IC交费 SET FFlag='Y', 缴纳期间=?, 缴费日期=?, 滞纳金=0, 实收大写='', 收费操作人=?";
        case ListAction::Reopen:
            // The bill number stays: the list's reopening is a bookkeeping mark,
            // and the number still names the bill the householder was given.
            return u"UPDATE IC交费 SET FFlag='', 缴纳期间=-1, 缴费日期=NULL, 滞纳金=0, 实收大写='', "
                   "收费操作人=?, 应缴金额=?, 实缴金额=?, 期末结余=?";
        case ListAction::CarryForward:
            return u"UPDATE IC交费 SET 实缴金额=0, 滞纳金=0, 实收大写='', 期末结余=应缴金额, FFlag='Y', 缴纳期间=?";
        case ListAction::UndoCarryForward: return u"UPDATE IC交费 SET 实缴金额=?, 期末结余=?, FFlag='', 缴纳期间=-1";
        }
        Q_UNREACHABLE();
        return u"";
    }

    db::DbError valuesOf(const BillRow& row, std::optional<long long> ceiling, std::vector<text::Value>& values) const
    {
        const PaymentSettings& s = request_.settings;
        switch (request_.action) {
        case ListAction::Pay: values = {s.currPeriod, request_.payDate, request_.operatorName}; break;
        case ListAction::Reopen: {
            RowAmounts a;
            if (const db::DbError error = reopenedAmounts(row, s, a); error.isError())
                return error;
            values = {request_.operatorName, a.due, a.paid, a.closing};
            break;
        }
        case ListAction::CarryForward: values = {s.currPeriod}; break;
        case ListAction::UndoCarryForward: {
            const std::optional<text::Currency> paid =
                text::rounded(row.due, s.decimalsSJ, text::Rounding::HalfAwayFromZero);
            const std::optional<text::Currency> closing = paid ? row.due.minus(*paid) : std::nullopt;
            if (!paid)
                return moneyOverflow(row, u"实缴金额"_s);
            if (!closing)
                return moneyOverflow(row, u"期末结余"_s);
            values = {*paid, *closing};
            break;
        }
        }
        appendAsRead(row, values);
        if (ceiling)
            values.push_back(*ceiling);
        return {};
    }

    const db::Sql& statementOf(const BillRow& row, bool ceiling)
    {
        std::optional<db::Sql>& sql = sql_[row.isPaid() ? 1 : 0][ceiling ? 1 : 0];
        if (!sql) {
            const db::Sql read = assignments() + asReadCondition(row.isPaid());
            sql = ceiling ? read + u" AND FStamp<=?" : read;
        }
        return *sql;
    }

    db::ReusedStatements statements_;
    const SettleRequest& request_;
    std::optional<db::Sql> sql_[2][2]; // by whether the row was read paid, and whether it has a ceiling
};

// Paying or carrying forward settles a row; one whose period is not
// calculated yet is passed over and counted.
bool settles(ListAction action)
{
    return action == ListAction::Pay || action == ListAction::CarryForward;
}

// Runs a command over the rows next() hands out, one at a time, so that a
// command over any number of rows holds none of them: each is handled in the
// command's one write, in the shown period.
template <typename Handle>
SettleResult settleEach(db::Connection& connection, const SettleRequest& request, long long total,
                        const RowSource& next, const Progress& progress, const Handle& handle)
{
    SettleResult result;
    result.error = session::inShownPeriod(connection, request.settings.currPeriod, [&] {
        ListRowWriter writer(connection, request);
        BillRow row;
        db::DbError readError;
        for (long long done = 0; next(row, readError); ++done) {
            if (progress && done % 256 == 0)
                progress(done, total);
            if (const db::DbError error = handle(writer, row, result); error.isError())
                return error;
        }
        if (readError.isError())
            return readError;
        if (progress)
            progress(total, total);
        return db::DbError();
    });
    if (result.error.isError()) {
        result.written = result.owedNothing = 0;
        result.left.clear();
    }
    return result;
}

// Paying or carrying forward passes over a row whose fees are not calculated
// yet, and counts it.
db::DbError passOverUncalculated(db::Connection& connection, const SettleRequest& request, const BillRow& row,
                                 SettleResult& result, bool& passed)
{
    passed = false;
    if (!settles(request.action))
        return {};
    const db::DbError error = awaitsCalculation(connection, row, passed);
    result.uncalculated += passed ? 1 : 0;
    return error;
}

void countWritten(const BillRow& row, bool written, SettleResult& result)
{
    ++result.asked;
    result.written += written ? 1 : 0;
    result.owedNothing += written && row.due == text::Currency() ? 1 : 0;
}

// Writes the row and counts it.
db::DbError writeCounted(ListRowWriter& writer, const BillRow& row, SettleResult& result)
{
    bool written = false;
    const db::DbError error = writer.write(row, written);
    countWritten(row, written, result);
    return error;
}

SettleResult writeListRows(db::Connection& connection, const SettleRequest& request, long long total,
                           const RowSource& next, const Progress& progress)
{
    return settleEach(connection, request, total, next, progress,
                      [&](ListRowWriter& writer, const BillRow& row, SettleResult& result) {
                          if (!applies(request.action, row, request.settings.currPeriod))
                              return db::DbError();
                          bool passed = false;
                          if (db::DbError error = passOverUncalculated(connection, request, row, result, passed);
                              error.isError() || passed)
                              return error;
                          return writeCounted(writer, row, result);
                      });
}

const QString ChangedMeanwhile = u"已被其他用户修改"_s;

void leave(const MarkedListRow& marked, const QString& why, SettleResult& result)
{
    result.left.push_back({marked.mark, marked.code, marked.period, why});
}

const QString OutOfList = u"已不在列表中"_s;

void countGone(const MarkedListRow& marked, SettleResult& result)
{
    ++result.gone;
    result.outOfList.push_back({marked.mark, marked.code, marked.period, OutOfList});
}

// A marked row left alone because another user wrote it since the marking:
// now in the state the command would have left it (paid, unpaid), or changed
// otherwise (counted as asked and not written).
void countChangedMeanwhile(ListAction action, const MarkedListRow& marked, const RowStamp& now, SettleResult& result)
{
    if (action == ListAction::Pay && now.paid) {
        ++result.changedNowPaid;
        leave(marked, u"已被其他用户缴纳"_s, result);
    } else if (action == ListAction::Reopen && !now.paid) {
        ++result.changedNowUnpaid;
        leave(marked, u"已被其他用户取消缴纳"_s, result);
    } else {
        ++result.asked;
        leave(marked, ChangedMeanwhile, result);
    }
}

// Why a marked row that the action does not apply to now is passed over.
void countPassedOver(ListAction action, const MarkedListRow& marked, const RowStamp& now, SettleResult& result)
{
    if (!now.exists) {
        countGone(marked, result);
    } else if (now.stamp > marked.ceiling && !marked.shownAsSeen()) {
        countChangedMeanwhile(action, marked, now, result);
    } else if (!marked.present) {
        countGone(marked, result); // unchanged, but no longer in the list's filter (its householder moved)
    } else if (action == ListAction::Pay) {
        ++result.alreadyPaid;
    } else {
        ++(now.paid ? result.paidInOtherPeriod : result.notPaid);
    }
}

// Marked rows handled at once: a server takes their writes, and the stamps
// of those passed over, in a round trip or two.
constexpr std::size_t HandledAtOnce = 256;

// Marked rows held back to be handled at once, then counted in the order met:
// those the action applies to written, each as it stood when marked; the
// others' stamps read, which tell why they are passed over.
class HeldRows {
public:
    HeldRows(db::Connection& connection, ListAction action) : stamps_(connection), action_(action) {}

    bool full() const { return rows_.size() >= HandledAtOnce; }
    // Rows read paid and rows read unpaid are written by different statements.
    bool takesWrite(const MarkedListRow& marked) const
    {
        return written_.empty() || rows_[written_.front()].row.isPaid() == marked.row.isPaid();
    }
    void holdWrite(const MarkedListRow& marked)
    {
        written_.push_back(rows_.size());
        rows_.push_back(marked);
    }
    void holdPassedOver(const MarkedListRow& marked)
    {
        passedOver_.push_back(rows_.size());
        rows_.push_back(marked);
    }

    db::DbError handle(ListRowWriter& writer, SettleResult& result)
    {
        std::vector<MarkedListRow> toWrite;
        for (const std::size_t at : written_)
            toWrite.push_back(rows_[at]);
        std::vector<bool> wrote;
        db::DbError error = toWrite.empty() ? db::DbError() : writer.writeEach(toWrite, wrote);
        std::vector<std::pair<int, QString>> keys;
        for (const std::size_t at : passedOver_)
            keys.emplace_back(rows_[at].period, rows_[at].code);
        std::vector<RowStamp> now;
        if (!error.isError())
            error = stamps_.readEach(keys, now);
        std::size_t nextWritten = 0, nextPassed = 0;
        for (std::size_t at = 0; !error.isError() && at < rows_.size(); ++at) {
            const MarkedListRow& marked = rows_[at];
            if (nextPassed < passedOver_.size() && passedOver_[nextPassed] == at) {
                countPassedOver(action_, marked, now[nextPassed++], result);
                continue;
            }
            // Read in this transaction as it is now, a row fails only its
            // ceiling when its write changes nothing: written since the
            // marking, though the action still applies to it. It is written
            // all the same while it shows what the operator saw.
            bool written = wrote[nextWritten++];
            if (!written && marked.shownAsSeen())
                error = writer.write(marked.row, written);
            countWritten(marked.row, written, result);
            if (!written)
                leave(marked, ChangedMeanwhile, result);
        }
        drop();
        return error;
    }
    // Rows held in a transaction rolled back.
    void drop()
    {
        rows_.clear();
        written_.clear();
        passedOver_.clear();
    }

private:
    RowStampReader stamps_;
    const ListAction action_;
    std::vector<MarkedListRow> rows_;               // in the order met
    std::vector<std::size_t> written_, passedOver_; // positions in rows_
};

void addCounts(const SettleResult& part, SettleResult& result)
{
    result.asked += part.asked;
    result.written += part.written;
    result.owedNothing += part.owedNothing;
    result.uncalculated += part.uncalculated;
    result.gone += part.gone;
    result.changedNowPaid += part.changedNowPaid;
    result.changedNowUnpaid += part.changedNowUnpaid;
    result.alreadyPaid += part.alreadyPaid;
    result.notPaid += part.notPaid;
    result.paidInOtherPeriod += part.paidInOtherPeriod;
    result.left.insert(result.left.end(), part.left.begin(), part.left.end());
    result.outOfList.insert(result.outOfList.end(), part.outOfList.begin(), part.outOfList.end());
}

// Writes the marked rows next() hands out, each as it stood when marked, a
// handful to a transaction in the shown period; a failure rolls back its own
// only, and the rows not reached are counted.
SettleResult writeMarkedRows(db::Connection& connection, const SettleRequest& request, long long total,
                             const MarkedListRowSource& next, const Progress& progress, const Stop& stop)
{
    Q_ASSERT(request.action == ListAction::Pay || request.action == ListAction::Reopen);
    SettleResult result;
    HeldRows held(connection, request.action);
    // Prepared once for the command: a statement outlives the transactions it
    // runs in, and a server prepares it once rather than once a transaction.
    ListRowWriter writer(connection, request);
    std::vector<MarkedListRow> rows;
    long long done = 0;
    long long most = FirstTransactionRows;
    for (bool more = true; more;) {
        if (progress)
            progress(done, total);
        if (done > 0 && stop && stop()) {
            result.stopped = true;
            break;
        }
        SettleResult part;
        QElapsedTimer took;
        took.start();
        part.error = session::inShownPeriod(connection, request.settings.currPeriod, [&] {
            db::DbError error;
            rows.clear();
            more = next(rows, most, error);
            if (error.isError() || !more)
                return error;
            for (const MarkedListRow& marked : rows) {
                if (!marked.present || !applies(request.action, marked.row, request.settings.currPeriod)) {
                    held.holdPassedOver(marked);
                } else {
                    bool passed = false;
                    if (error = passOverUncalculated(connection, request, marked.row, part, passed); error.isError())
                        return error;
                    if (passed)
                        continue;
                    if (!held.takesWrite(marked))
                        if (error = held.handle(writer, part); error.isError())
                            return error;
                    held.holdWrite(marked);
                }
                if (held.full())
                    if (error = held.handle(writer, part); error.isError())
                        return error;
            }
            return held.handle(writer, part);
        });
        if (part.error.isError()) {
            held.drop();
            result.error = part.error;
            break;
        }
        addCounts(part, result);
        done += (long long)rows.size();
        most = fittedTransactionRows(most, took.elapsed());
        if (more)
            db::letWaitingWritersIn(connection);
    }
    result.unreached = std::max<long long>(total - done, 0);
    if (progress && !result.error.isError() && !result.stopped)
        progress(total, total);
    return result;
}

} // namespace

long long fittedTransactionRows(long long rows, long long tookMs)
{
    // Each transaction costs a commit beside its rows: fitted to the last
    // one's pace rather than doubled from a few, a command makes few of them.
    const long long fitted = tookMs > 0 ? rows * TransactionMs / tookMs : rows * 4;
    return std::clamp(fitted, std::max<long long>(rows / 2, 16), std::min<long long>(rows * 4, 65536));
}

namespace {

RowSource rowsOf(const std::vector<BillRow>& rows)
{
    return [&rows, at = std::size_t(0)](BillRow& row, db::DbError&) mutable {
        if (at >= rows.size())
            return false;
        row = rows[at++];
        return true;
    };
}

// The listed rows the action may apply to, as the list shows them.
db::DbError readListed(db::Connection& connection, const ListScope& scope, const db::SqlFragment& extra,
                       std::vector<BillRow>& rows)
{
    db::Recordset listed;
    const db::SqlFragment query = listQuery(scope, u"", extra);
    db::DbError error =
        listed.open(query.text, connection, db::CursorType::ForwardOnly, db::LockType::ReadOnly, query.values);
    for (; !error.isError() && !listed.eof(); error = listed.moveNext())
        rows.push_back(billRowOf(listed));
    return error;
}

// Pays or carries forward every listed unsettled row in one statement that
// states the state it expects, passing over the rows not calculated yet;
// counts first, in the same write, what it passes over and what owed nothing.
SettleResult settleAllListed(db::Connection& connection, const SettleRequest& request, const ListScope& scope)
{
    SettleResult result;
    const int current = request.settings.currPeriod;
    const RowCondition listed = listedRows(scope);
    const RowCondition waiting = uncalculatedRows();
    db::Sql target = u"(FFlag<>'Y' OR FFlag IS NULL) AND ";
    std::vector<text::Value> targetValues;
    if (request.action == ListAction::CarryForward) {
        target += u"FPeriod=? AND ";
        targetValues.push_back(current);
    }
    target += u"(" + listed.sql + u")";
    targetValues.insert(targetValues.end(), listed.values.begin(), listed.values.end());

    std::vector<text::Value> countValues = waiting.values;
    countValues.insert(countValues.end(), waiting.values.begin(), waiting.values.end());
    countValues.insert(countValues.end(), targetValues.begin(), targetValues.end());
    const db::Sql count = u"SELECT Sum(IIf(" + waiting.sql + u",1,0)), Sum(IIf(" + waiting.sql
        + u",0,IIf(IIf(应缴金额 IS NULL,0,应缴金额)=0,1,0))) FROM IC交费 WHERE " + target;

    std::vector<text::Value> values;
    db::Sql sql = u"";
    if (request.action == ListAction::Pay) {
        sql = u"UPDATE IC交费 SET FFlag='Y', 缴纳期间=?, 缴费日期=?, 滞纳金=0, 实收大写='', 收费操作人=?";
        values = {current, request.payDate, request.operatorName};
    } else {
        sql = u"UPDATE IC交费 SET 实缴金额=0, 滞纳金=0, 实收大写='', 期末结余=应缴金额, FFlag='Y', 缴纳期间=?";
        values = {current};
    }
    sql += u" WHERE " + target + u" AND NOT " + waiting.sql;
    values.insert(values.end(), targetValues.begin(), targetValues.end());
    values.insert(values.end(), waiting.values.begin(), waiting.values.end());

    result.error = session::inShownPeriod(connection, current, [&] {
        db::Recordset counted;
        if (const db::DbError error = db::openQuery(counted, count, countValues, connection); error.isError())
            return error;
        result.uncalculated = counted.value(0).asInteger();
        result.owedNothing = counted.value(1).asInteger();
        return db::executeBound(connection, sql, values, &result.written);
    });
    if (result.error.isError())
        result.written = result.owedNothing = result.uncalculated = 0;
    result.asked = result.written;
    return result;
}

} // namespace

SettleResult settleListed(db::Connection& connection, const SettleRequest& request, const ListScope& scope,
                          const Progress& progress)
{
    if (settles(request.action)) {
        SettleResult result = settleAllListed(connection, request, scope);
        if (progress)
            progress(result.written, result.written);
        return result;
    }
    const int current = request.settings.currPeriod;
    db::SqlFragment paidNow;
    paidNow.bind(u"缴纳否='Y' AND 缴纳期间=", current);
    db::SqlFragment carried;
    carried.bind(u"期间=", current) += u" AND ";
    carried += paidNow;
    carried += u" AND 实缴金额=0";
    db::SqlFragment owing = carried;
    owing += u" AND 期末结余<>0";
    std::vector<BillRow> rows;
    if (const db::DbError error =
            readListed(connection, scope, request.action == ListAction::Reopen ? paidNow : owing, rows);
        error.isError()) {
        SettleResult failed;
        failed.error = error;
        return failed;
    }
    SettleResult result = writeListRows(connection, request, (long long)rows.size(), rowsOf(rows), progress);
    if (request.action == ListAction::UndoCarryForward && !result.error.isError()) {
        // Carried or paid at 0, such a row looks the same: it is left, and counted.
        std::vector<BillRow> zero;
        db::SqlFragment owedNothing = carried;
        owedNothing += u" AND 期末结余=0 AND IIf(应缴金额 IS NULL,0,应缴金额)=0";
        if (const db::DbError error = readListed(connection, scope, owedNothing, zero); !error.isError())
            result.zeroNotTakenBack = (long long)zero.size();
    }
    return result;
}

SettleResult settleRows(db::Connection& connection, const SettleRequest& request, const std::vector<BillRow>& rows,
                        const Progress& progress)
{
    return writeListRows(connection, request, (long long)rows.size(), rowsOf(rows), progress);
}

SettleResult settleRows(db::Connection& connection, const SettleRequest& request, long long count,
                        const RowSource& next, const Progress& progress)
{
    return writeListRows(connection, request, count, next, progress);
}

SettleResult settleAsMarked(db::Connection& connection, const SettleRequest& request, long long count,
                            const MarkedListRowSource& next, const Progress& progress, const Stop& stop)
{
    return writeMarkedRows(connection, request, count, next, progress, stop);
}

namespace {

// The first few rows by key, with why when told, and how many in all.
QString namedRows(const QString& heading, const std::vector<LeftRow>& rows, bool withWhy)
{
    if (rows.empty())
        return {};
    QString text = u"\r\n"_s + heading;
    constexpr std::size_t Named = 5;
    for (std::size_t i = 0; i < std::min(Named, rows.size()); ++i) {
        const LeftRow& row = rows[i];
        text += u"\r\n    "_s + row.code + u'/' + QString::number(row.period);
        if (withWhy)
            text += u"  "_s + row.why;
    }
    if (rows.size() > Named)
        text += u"\r\n    ……共 "_s + QString::number(rows.size()) + u" 条"_s;
    return text;
}

} // namespace

QString settleReport(const SettleResult& result)
{
    QString text = u"共处理 "_s + QString::number(result.written) + u" 条记录。"_s;
    if (result.unreached > 0)
        text += u"\r\n"_s + (result.stopped ? u"操作已取消，"_s : QString()) + u"其余 "_s
            + QString::number(result.unreached) + u" 条选择的记录未处理，仍保持选择。"_s;
    if (result.owedNothing > 0)
        text += u"\r\n其中 "_s + QString::number(result.owedNothing) + u" 条记录应缴金额为 0。"_s;
    if (result.uncalculated > 0)
        text += u"\r\n"_s + QString::number(result.uncalculated)
            + u" 条记录的费用尚未计算，未处理，请先进行费用综合计算。"_s;
    if (result.zeroNotTakenBack > 0)
        text += u"\r\n"_s + QString::number(result.zeroNotTakenBack)
            + u" 条应缴金额为 0 的已缴记录分不出是否结转，未处理；如需取消，请用“取消缴纳”。"_s;
    if (result.asked > result.written)
        text += u"\r\n"_s + QString::number(result.asked - result.written) + u" 条记录已被其他用户修改，未处理。"_s;
    const std::pair<long long, QString> passedOver[] = {
        {result.changedNowPaid, u" 条记录在选择后已被其他用户修改，现已缴纳，未处理。"_s},
        {result.changedNowUnpaid, u" 条记录在选择后已被其他用户修改，现未缴纳，未处理。"_s},
        {result.gone, u" 条记录已不在列表中（已被其他用户删除或移出），未处理。"_s},
        {result.alreadyPaid, u" 条记录选择时已缴纳，未处理。"_s},
        {result.notPaid, u" 条记录选择时尚未缴纳，未处理。"_s},
        {result.paidInOtherPeriod, u" 条记录不是本期缴纳的，不能取消缴纳，未处理。"_s},
    };
    for (const auto& [rows, why] : passedOver)
        if (rows > 0)
            text += u"\r\n"_s + QString::number(rows) + why;
    return text + namedRows(u"未处理的记录仍保持选择，其中："_s, result.left, true)
        + namedRows(u"已不在列表中的记录（不再保持选择）："_s, result.outOfList, false);
}

} // namespace wy::payments
