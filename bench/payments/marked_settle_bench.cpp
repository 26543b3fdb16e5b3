// The payment list paying ("缴纳选择记录") and then reopening
// ("取消缴纳选择记录") every row the operator marked (反向选择 of no marks): about 20,000
// rows on a 10,000-householder set of twelve periods. The window side times the menu
// command as the operator waits for it: the marked rows read from the list by
// key, each written with the state it was read in and its stamp no higher than
// the fence it was marked at checked, in short transactions, the list read again.
// The bare side does the same by hand through SQLite's C API: the fence and the
// listed rows read, one prepared UPDATE per row stating the state read and the
// stamp (reopening computes the amounts in ten-thousandths as the program
// does), in short transactions each begun with the period checked and
// followed by the program's pause for others' saves, the count and first screen of
// the list read again, the file opened as the layer opens it. Each side runs
// in a child of its own on a fresh copy, the sides taking turns; the ratio is
// the median of the pairs' ratios, with their spread; peak memory is each
// child's own. Then the clerk's whole path once the rows are reopened and the
// list counted: 选择全部未缴纳记录 by the menu, its marks read apart, then
// 缴纳选择记录; by hand, holding the listed keys in the list's order and the
// fence read with them as the window's list holds them, the unpaid listed
// keys read a range of the payment-state index each and placed among them,
// then, in the first transaction, each of those rows read by key as it is
// now, and paid in the list's order, stating what was read and its stamp no
// higher than the fence, and the list read again. The short transactions
// and the pause after each are the program's rule for another
// workstation's save, which a hand side alone would not need: both sides
// fit each transaction's rows to about 100 ms by the program's own rule
// (payments::fittedTransactionRows), so that a side that writes faster
// makes fewer of them, as the rule allows. A checksum over
// every value the commands write (flag, paying period, date, bill number,
// late fee, amount in words, operator, amounts due, paid and closing, by row)
// must agree after paying, after reopening and after the clerk's path.
//
// With --server both sides work on the test server (scripts/pg_test_server.sh),
// each run on a fresh copy of the set there reached over TCP, the window's
// session opening it as a workstation's configuration names it; the hand side
// reads the list in one snapshot and writes through libpq, its prepared
// UPDATEs pipelined 256 a round trip as the program sends them, in
// transactions fitted as on a file, each begun as the program begins a
// write: the set's write lock taken (the program's own rule, which a hand
// side would not need alone) and the period checked. The clerk's path by hand there: the
// listed keys and fence held, the unpaid rows unchanged since the fence
// found in one read and placed among them, then each transaction's rows read
// in it by key, 64 keys a prepared statement as the program reads marked
// rows, and paid as above. The checksums over every value as the server
// gives it; at least five pairs. The program also wraps each statement in a
// savepoint and prepares each anew, which the hand side does not.
//
// With --save-waits, on a file, another workstation's cashier saves a payment
// every 200 ms (cashier_saves.h): a number of saves with the list open and
// idle, then as many as fit while 缴纳选择记录 pays every marked row; their
// medians and 95th percentiles, and the saves locked out.
//   QT_QPA_PLATFORM=offscreen bench_marked_settle (SET.ZQ | --householders N) [runs] [--server]
//   QT_QPA_PLATFORM=offscreen bench_marked_settle (SET.ZQ | --householders N) --save-waits [idle saves]
#include "generator/bare_sqlite.h"
#include "generator/bare_unpaid_marks.h"
#include "generator/bench_size.h"
#include "generator/child_measure.h"
#include "generator/exit_on_error.h"
#include "generator/generated_set.h"
#include "generator/painted_before.h"
#include "generator/server_set.h"
#include "generator/session_on_set.h"
#include "generator/set_setting.h"
#include "generator/stored_checksum.h"
#include "payments/bare_settlement.h"
#include "payments/cashier_saves.h"
#include "payments/list_settlement.h"
#include "payments/windows/frm_jf_man.h"
#include "platform/db/sqlite/sqlite_access.h"
#include "platform/text/local_time_zone.h"
#include "platform/ui/scripted_dialogs.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/server_location.h"
#include "session/session.h"
#include "widgets/grid_view.h"
#include "widgets/recordset_table_model.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include <sqlite3.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

using namespace wy;

namespace {

using bench::BareRow;
using bench::BareRowColumns;
using bench::bareRowOf;
using bench::bindAsRead;
using bench::reopened;
using bench::Reopened;
using bench::settleSql;

const char* const PayDate = "2024-12-20";
const char* const Cashier = "收银";
struct Settled {
    double paySeconds = 0;
    double reopenSeconds = 0;
    double clerkSeconds = 0;   // marking the unpaid rows, then paying them
    long payPeakKilobytes = 0; // above the start of the command
    long reopenPeakKilobytes = 0;
    long peakKilobytes = 0; // the child's whole run
    std::uint64_t paidChecksum = 0;
    std::uint64_t checksum = 0; // after reopening
    std::uint64_t clerkChecksum = 0;
    long long marked = 0;
    bool ok = false;
};

// Every stored value of the fee rows, by its kind and exact content, row by
// row in the table's order: a value written differently, rounded otherwise or
// stored as another class changes it.
std::uint64_t writtenChecksum(sqlite3* db)
{
    bench::StoredChecksum sum;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT * FROM IC交费 ORDER BY rowid", -1, &st, nullptr) != SQLITE_OK)
        return 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        sum.addRow(st);
    sqlite3_finalize(st);
    return sum.value();
}

// The fee rows on the server, every value as the server gives it, in the order of their keys.
std::uint64_t serverChecksumOf(const QString& connection)
{
    bool ok = false;
    const std::uint64_t sum =
        bench::pgChecksum(connection, {"SELECT * FROM \"IC交费\" ORDER BY \"FPeriod\", \"用户编号\""}, ok);
    return ok ? sum : 0;
}

std::uint64_t checksumOf(const std::string& file)
{
    sqlite3* db = nullptr;
    std::uint64_t sum = 0;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK)
        sum = writtenChecksum(db);
    sqlite3_close(db);
    return sum;
}

// The payment list window on the set, as the cashier has it: editing, every row marked.
class ListWindow {
public:
    explicit ListWindow(const bench::SetPlace& place) : app_(argc_, argv_), noDialogs_(dialogs_)
    {
        if (!bench::openSessionOn(place, QString::fromUtf8(Cashier)))
            bench::exitOnFailure(u"cannot open the set"_s, place.onServer() ? place.database : place.file);
        bench::paintAsTheMainWindowHas();
        window_.load();
        window_.show();
        window_.grab();
        window_.toolCommand(u"修改"_s);
        window_.payDateBox()->setText(QString::fromUtf8(PayDate));
    }
    ~ListWindow()
    {
        window_.close();
        session::CloseAisConn();
    }

    // 反向选择 of no marks (a command keeps the rows it left marked); the rows
    // counted first as the caption has them.
    long long markEveryRow()
    {
        static_cast<widgets::RecordsetTableModel*>(window_.grid()->model())->settleCount();
        window_.menuCommand(u"CANCEL-ALL"_s);
        window_.menuCommand(u"SLT-FX"_s);
        return window_.markedRows();
    }
    double command(const char* key)
    {
        dialogs_.answerMessage(ui::vbOK); // the command's count of the rows it changed
        const bench::Stopwatch clock;
        window_.menuCommand(QString::fromUtf8(key));
        window_.grab();
        return clock.wallSeconds();
    }
    // 选择全部未缴纳记录, its marks come from a read apart, then 缴纳选择记录;
    // the list counted first, as the clerk sees it before marking.
    double markUnpaidAndPay()
    {
        static_cast<widgets::RecordsetTableModel*>(window_.grid()->model())->settleCount();
        const bench::Stopwatch clock;
        window_.menuCommand(u"SLT-ALL-NOJF"_s);
        while (window_.list().requeryingApart())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        command("JF-SLT");
        return clock.wallSeconds();
    }

private:
    int argc_ = 1;
    char name_[19] = "bench_marked_rows";
    char* argv_[2] = {name_, nullptr};
    QApplication app_;
    ui::ScriptedDialogs dialogs_;
    ui::ScopedDialogs noDialogs_;
    payments::FrmJFMan window_;
};

Settled settleInWindow(const bench::SetPlace& place)
{
    const auto written = [&] {
        return place.onServer() ? serverChecksumOf(session::serverDatabase(place.login, place.database))
                                : checksumOf(place.file.toStdString());
    };
    Settled s;
    ListWindow window(place);
    s.marked = window.markEveryRow();
    long start = bench::resetPeak();
    s.paySeconds = window.command("JF-SLT");
    s.payPeakKilobytes = bench::peakKilobytes() - start;
    s.paidChecksum = written();
    window.markEveryRow();
    start = bench::resetPeak();
    s.reopenSeconds = window.command("JF-NOSLT");
    s.reopenPeakKilobytes = bench::peakKilobytes() - start;
    s.checksum = written();
    s.ok = s.marked > 0;
    s.clerkSeconds = window.markUnpaidAndPay();
    s.clerkChecksum = written();
    return s;
}

// The listed rows as a hand-written list holds them, with the stamp fence read in the same read.
bool readListed(sqlite3* db, int current, std::vector<BareRow>& rows, long long& fence)
{
    rows.clear();
    if (!bench::execBare(db, "BEGIN"))
        return false;
    bool fenceRead = false;
    bool ok = bench::eachBareRow(db, "SELECT FLastStamp FROM IC交费变更", [&](sqlite3_stmt* st) {
        fence = sqlite3_column_int64(st, 0);
        fenceRead = true;
    });
    const std::string sql = std::string("SELECT ") + BareRowColumns
        + " FROM IC交费 WHERE (FFlag <> 'Y' OR FFlag IS NULL) OR 缴纳期间 = " + std::to_string(current)
        + " ORDER BY 用户编号 COLLATE acc_text, FPeriod";
    ok =
        ok && fenceRead && bench::eachBareRow(db, sql, [&](sqlite3_stmt* st) { rows.push_back(bareRowOf(st, fence)); });
    return bench::execBare(db, "COMMIT") && ok;
}

// The list read again after the command: its count and first screen.
bool readListAgain(sqlite3* db, int current)
{
    const std::string where =
        " FROM IC交费 WHERE (FFlag <> 'Y' OR FFlag IS NULL) OR 缴纳期间 = " + std::to_string(current);
    bool ok = true;
    for (const std::string& sql :
         {"SELECT count(*)" + where, "SELECT *" + where + " ORDER BY 用户编号 COLLATE acc_text, FPeriod LIMIT 64"}) {
        sqlite3_stmt* st = nullptr;
        ok = ok && sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK;
        while (ok && sqlite3_step(st) == SQLITE_ROW) {
        }
        sqlite3_finalize(st);
    }
    return ok;
}

// A listed row the command does not write: paid already when paying, not
// paid in the current period when reopening.
bool passedOver(const BareRow& row, int current, bool pay)
{
    return pay ? row.paid : !row.paid || row.paidPeriod != current;
}

// A row of the current period not calculated yet: the payment is refused whole.
bool refusesAll(const BareRow& row, int current, bool pay)
{
    return pay && row.period == current && row.amount == 0 && row.due == 0;
}

// Writes each listed row the command writes, in the list's order: false at
// the first write that fails, and at a row that refuses the whole command.
bool writeListed(const std::vector<BareRow>& rows, int current, bool pay,
                 const std::function<bool(const BareRow&)>& write)
{
    for (const BareRow& row : rows) {
        if (passedOver(row, current, pay))
            continue;
        if (refusesAll(row, current, pay) || !write(row))
            return false;
    }
    return true;
}

// In one transaction, the period checked first: the rows read() gives,
// each paid (or reopened) by hand in their order; the rows changed. The list
// is read again after.
bool writeBare(sqlite3* db, int current, bool pay, int decimalsJE, int decimalsSJ,
               const std::function<bool(std::vector<BareRow>&)>& read, long long& written)
{
    std::vector<BareRow> rows;
    // Each transaction begins with the period checked, as the program's do,
    // and its rows are fitted to its time by the program's own rule.
    QElapsedTimer took;
    long long most = payments::FirstTransactionRows;
    const auto begin = [&] {
        took.start();
        if (!bench::execBare(db, "BEGIN IMMEDIATE"))
            return false;
        sqlite3_stmt* guard = nullptr;
        sqlite3_prepare_v2(db, "SELECT FCurrPeriod FROM MMAisSet WHERE FCurrPeriod = ?", -1, &guard, nullptr);
        sqlite3_bind_int(guard, 1, current);
        const bool found = sqlite3_step(guard) == SQLITE_ROW;
        sqlite3_finalize(guard);
        return found;
    };
    long long inTransaction = 0;
    bool ok = begin() && read(rows);
    const std::string sql = settleSql(pay, false);
    sqlite3_stmt* st = nullptr;
    ok = ok && sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK;
    ok = ok && writeListed(rows, current, pay, [&](const BareRow& row) {
             if (pay) {
                 sqlite3_bind_int(st, 1, current);
                 sqlite3_bind_text(st, 2, PayDate, -1, SQLITE_STATIC);
                 sqlite3_bind_text(st, 3, Cashier, -1, SQLITE_STATIC);
                 bindAsRead(st, 4, row);
             } else {
                 const Reopened amounts = reopened(row, current, decimalsJE, decimalsSJ);
                 sqlite3_bind_text(st, 1, Cashier, -1, SQLITE_STATIC);
                 sqlite3_bind_double(st, 2, double(amounts.due) / 10000);
                 sqlite3_bind_double(st, 3, double(amounts.paid) / 10000);
                 sqlite3_bind_double(st, 4, double(amounts.closing) / 10000);
                 bindAsRead(st, 5, row);
             }
             const bool stepped = sqlite3_step(st) == SQLITE_DONE;
             written += sqlite3_changes(db);
             sqlite3_reset(st);
             if (!stepped || ++inTransaction < most)
                 return stepped;
             // The program's pause for another workstation's save (db::letWaitingWritersIn).
             const bool committed = bench::execBare(db, "COMMIT");
             most = payments::fittedTransactionRows(most, took.elapsed());
             inTransaction = 0;
             std::this_thread::sleep_for(std::chrono::milliseconds(6));
             return committed && begin();
         });
    sqlite3_finalize(st);
    ok = ok && bench::execBare(db, "COMMIT");
    if (!ok)
        bench::execBare(db, "ROLLBACK");
    return ok && readListAgain(db, current);
}

// Pays (or reopens) the listed rows by hand; the rows changed.
bool settleBare(sqlite3* db, int current, bool pay, int decimalsJE, int decimalsSJ, long long& written)
{
    std::vector<BareRow> listed;
    long long fence = 0;
    return readListed(db, current, listed, fence)
        && writeBare(
               db, current, pay, decimalsJE, decimalsSJ,
               [&](std::vector<BareRow>& rows) {
                   rows = std::move(listed);
                   return true;
               },
               written);
}

// The clerk's path by hand, the listed keys held: the unpaid listed rows
// found as 选择全部未缴纳记录 finds them, then paid, each read by key as it is
// now and written while its stamp is no higher than the fence the list was
// read at; the rows paid.
bool markUnpaidAndPayBare(sqlite3* db, int current, const bench::ListedKeys& listed, long long& paid)
{
    std::vector<long long> places;
    if (!bench::unpaidPlacesByHand(db, current, listed, places))
        return false;
    const auto readMarked = [&](std::vector<BareRow>& rows) {
        sqlite3_stmt* byKey = nullptr;
        const std::string sql =
            std::string("SELECT ") + BareRowColumns + " FROM IC交费 WHERE FPeriod = ? AND 用户编号 = ?";
        bool ok = sqlite3_prepare_v2(db, sql.c_str(), -1, &byKey, nullptr) == SQLITE_OK;
        rows.reserve(places.size());
        for (std::size_t i = 0; ok && i < places.size(); ++i) {
            const auto& [period, code] = listed.keys[std::size_t(places[i])];
            sqlite3_bind_int64(byKey, 1, period);
            sqlite3_bind_text(byKey, 2, code.c_str(), int(code.size()), SQLITE_STATIC);
            if (sqlite3_step(byKey) == SQLITE_ROW)
                rows.push_back(bareRowOf(byKey, listed.fence));
            ok = sqlite3_reset(byKey) == SQLITE_OK;
        }
        return sqlite3_finalize(byKey) == SQLITE_OK && ok;
    };
    return writeBare(db, current, true, 0, 0, readMarked, paid);
}

Settled settleByHand(const std::string& file)
{
    Settled s;
    const int current = bench::setSetting(file, "FCurrPeriod");
    const int decimalsJE = bench::setSetting(file, "FDecimalJE");
    const int decimalsSJ = bench::setSetting(file, "FDecimalSJ");
    sqlite3* db = bench::openAsTheLayer(file);
    if (!db)
        return s;
    db::dialect::registerTextCollation(db);
    long start = bench::resetPeak();
    long long paid = 0, reopened = 0;
    const bench::Stopwatch payClock;
    s.ok = settleBare(db, current, true, decimalsJE, decimalsSJ, paid);
    s.paySeconds = payClock.wallSeconds();
    s.payPeakKilobytes = bench::peakKilobytes() - start;
    s.paidChecksum = writtenChecksum(db);
    start = bench::resetPeak();
    const bench::Stopwatch reopenClock;
    s.ok = s.ok && settleBare(db, current, false, decimalsJE, decimalsSJ, reopened);
    s.reopenSeconds = reopenClock.wallSeconds();
    s.reopenPeakKilobytes = bench::peakKilobytes() - start;
    s.checksum = writtenChecksum(db);
    s.marked = reopened;
    const bench::ListedKeys listed = bench::listedKeys(db, current);
    long long clerkPaid = 0;
    const bench::Stopwatch clerkClock;
    s.ok = s.ok && markUnpaidAndPayBare(db, current, listed, clerkPaid) && clerkPaid > 0;
    s.clerkSeconds = clerkClock.wallSeconds();
    s.clerkChecksum = writtenChecksum(db);
    sqlite3_close(db);
    return s;
}

// The same by hand through libpq on the server: the listed rows and the
// fence read in one snapshot, the rows written by prepared UPDATEs.
const char* const ServerRowColumns =
    "SELECT \"FPeriod\", \"用户编号\", coalesce(\"FFlag\" = 'Y', false), coalesce(\"缴纳期间\", -1), "
    "coalesce(\"单据编号\", 0), coalesce(\"期初结余\", 0), coalesce(\"本期金额\", 0), coalesce(\"应缴金额\", 0), "
    "coalesce(\"期末结余\", 0) FROM \"IC交费\"";

// The rows the payment list shows of the current period.
std::string serverListedWhere(int current)
{
    return " WHERE (\"FFlag\" <> 'Y' OR \"FFlag\" IS NULL) OR \"缴纳期间\" = " + std::to_string(current);
}

const char* const ServerListOrder = " ORDER BY acc_text_key(\"用户编号\"), \"FPeriod\"";

// Row r of a result of ServerRowColumns.
BareRow bareRowOf(const PGresult* rows, int r, long long fence)
{
    const auto whole = [&](int c) { return std::atoll(PQgetvalue(rows, r, c)); };
    const auto ticks = [&](int c) {
        return text::Currency::parse(QString::fromLatin1(PQgetvalue(rows, r, c)))->ticks();
    };
    return {whole(0),
            whole(3),
            whole(4),
            ticks(5),
            ticks(6),
            ticks(7),
            ticks(8),
            fence,
            PQgetvalue(rows, r, 1),
            std::string_view(PQgetvalue(rows, r, 2)) == "t"};
}

// The stamp fence and what read() reads, in one snapshot.
bool inSnapshot(PGconn* pg, long long& fence, const std::function<bool()>& read)
{
    bool ok = bench::pgOk(bench::pgRun(pg, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    const bench::PgResult stamp = bench::pgRun(pg, "SELECT \"FLastStamp\" FROM \"IC交费变更\"");
    ok = ok && bench::pgOk(stamp) && PQntuples(stamp.get()) == 1;
    fence = ok ? std::atoll(PQgetvalue(stamp.get(), 0, 0)) : 0;
    ok = ok && read();
    return bench::pgOk(bench::pgRun(pg, "COMMIT")) && ok;
}

bool readListedOnServer(PGconn* pg, int current, std::vector<BareRow>& rows)
{
    rows.clear();
    long long fence = 0;
    return inSnapshot(pg, fence, [&] {
        const bench::PgResult listed =
            bench::pgRun(pg, (ServerRowColumns + serverListedWhere(current) + ServerListOrder).c_str());
        for (int r = 0; bench::pgOk(listed) && r < PQntuples(listed.get()); ++r)
            rows.push_back(bareRowOf(listed.get(), r, fence));
        return bench::pgOk(listed);
    });
}

bool readListAgainOnServer(PGconn* pg, int current)
{
    const std::string where = " FROM \"IC交费\"" + serverListedWhere(current);
    return bench::pgOk(bench::pgRun(pg, ("SELECT count(*)" + where).c_str()))
        && bench::pgOk(bench::pgRun(pg, ("SELECT *" + where + ServerListOrder + " LIMIT 64").c_str()));
}

// Writes the rows next() hands out, a transaction's worth at a time (read in
// it), each transaction begun as the program begins a write (the write lock
// of the set taken, db/postgres) with the period checked, its prepared
// UPDATEs pipelined PipelinedRows a round trip; the list read again after.
bool writeOnServer(PGconn* pg, int current, bool pay, int decimalsJE, int decimalsSJ,
                   const std::function<bool(std::vector<BareRow>&, std::size_t most)>& next, long long& written)
{
    const char* const statement = pay ? "pay" : "reopen";
    bool ok =
        bench::pgOk(bench::PgResult(PQprepare(pg, statement, settleSql(pay, true).c_str(), 0, nullptr), &PQclear));
    const auto begin = [&] {
        const bool begun = bench::pgOk(bench::pgRun(pg, "BEGIN"))
            && bench::pgOk(bench::pgRun(pg, "SELECT pg_advisory_xact_lock(2026121401)"));
        const bench::PgResult guard = bench::pgRun(
            pg, "SELECT \"FCurrPeriod\" FROM \"MMAisSet\" WHERE \"FCurrPeriod\" = $1", {std::to_string(current)});
        return begun && bench::pgOk(guard) && PQntuples(guard.get()) == 1;
    };
    std::vector<std::vector<std::string>> batch;
    const auto send = [&] {
        const bool sent = bench::pgRunEachPrepared(pg, statement, batch, written);
        batch.clear();
        return sent;
    };
    const auto money = [](long long ticks) { return text::Currency::fromTicks(ticks).toString().toStdString(); };
    std::vector<BareRow> rows;
    QElapsedTimer took;
    long long most = payments::FirstTransactionRows;
    for (bool more = true; ok && more;) {
        took.start();
        ok = begin();
        rows.clear();
        more = ok && next(rows, std::size_t(most));
        ok = ok && writeListed(rows, current, pay, [&](const BareRow& row) {
                 std::vector<std::string> values;
                 if (pay) {
                     values = {std::to_string(current), PayDate, Cashier};
                 } else {
                     const Reopened amounts = reopened(row, current, decimalsJE, decimalsSJ);
                     values = {Cashier, money(amounts.due), money(amounts.paid), money(amounts.closing)};
                 }
                 for (const std::string& value :
                      {std::to_string(row.period), row.code, std::to_string(row.paidPeriod), std::to_string(row.billNo),
                       money(row.opening), money(row.amount), money(row.closing), std::to_string(row.stamp)})
                     values.push_back(value);
                 batch.push_back(std::move(values));
                 return batch.size() < bench::PipelinedRows || send();
             });
        ok = ok && send() && bench::pgOk(bench::pgRun(pg, "COMMIT"));
        most = payments::fittedTransactionRows(most, took.elapsed());
    }
    if (!ok) {
        std::fprintf(stderr, "settling by hand: %s", PQerrorMessage(pg));
        bench::pgRun(pg, "ROLLBACK");
    }
    ok = bench::pgOk(bench::pgRun(pg, (std::string("DEALLOCATE ") + statement).c_str())) && ok;
    return ok && readListAgainOnServer(pg, current);
}

// Pays (or reopens) the listed rows the command writes.
bool settleOnServer(PGconn* pg, int current, bool pay, int decimalsJE, int decimalsSJ, long long& written)
{
    std::vector<BareRow> listed;
    if (!readListedOnServer(pg, current, listed))
        return false;
    std::erase_if(listed, [&](const BareRow& row) { return passedOver(row, current, pay); });
    std::size_t at = 0;
    return writeOnServer(
        pg, current, pay, decimalsJE, decimalsSJ,
        [&](std::vector<BareRow>& rows, std::size_t most) {
            const std::size_t end = std::min(listed.size(), at + most);
            rows.assign(listed.begin() + std::ptrdiff_t(at), listed.begin() + std::ptrdiff_t(end));
            at = end;
            return at < listed.size();
        },
        written);
}

// The listed keys in the list's order and the stamp fence, in one snapshot,
// as the window's list holds them before the clerk marks.
bench::ListedKeys listedKeysOnServer(PGconn* pg, int current)
{
    bench::ListedKeys listed;
    inSnapshot(pg, listed.fence, [&] {
        const bench::PgResult keys = bench::pgRun(
            pg,
            ("SELECT \"FPeriod\", \"用户编号\" FROM \"IC交费\"" + serverListedWhere(current) + ServerListOrder)
                .c_str());
        for (int r = 0; bench::pgOk(keys) && r < PQntuples(keys.get()); ++r)
            listed.add(std::atoll(PQgetvalue(keys.get(), r, 0)), PQgetvalue(keys.get(), r, 1));
        return bench::pgOk(keys);
    });
    listed.index();
    return listed;
}

// Rows read by key in one statement, as the program reads marked rows.
constexpr int KeysARead = 64;

// The clerk's path by hand on the server, the listed keys held: the unpaid
// listed rows unchanged since the fence found in one read and placed among
// them, then paid in the list's order, a transaction's rows at a time, each
// transaction's rows read in it by key KeysARead a statement as they are
// now and written while their stamps are no higher than the fence.
bool markUnpaidAndPayOnServer(PGconn* pg, int current, const bench::ListedKeys& listed, long long& paid)
{
    const bench::PgResult unpaid =
        bench::pgRun(pg,
                     "SELECT \"FPeriod\", \"用户编号\" FROM \"IC交费\" WHERE (\"FFlag\" <> 'Y' OR \"FFlag\" IS NULL) "
                     "AND \"FStamp\" <= $1",
                     {std::to_string(listed.fence)});
    if (!bench::pgOk(unpaid))
        return false;
    std::vector<long long> places;
    for (int r = 0; r < PQntuples(unpaid.get()); ++r)
        if (const long long place =
                listed.placeOf(std::atoll(PQgetvalue(unpaid.get(), r, 0)), PQgetvalue(unpaid.get(), r, 1));
            place >= 0)
            places.push_back(place);
    std::sort(places.begin(), places.end());
    std::string byKey = std::string(ServerRowColumns) + " WHERE ";
    for (int k = 0; k < KeysARead; ++k)
        byKey += (k ? " OR " : "") + ("(\"FPeriod\" = $" + std::to_string(2 * k + 1) + " AND \"用户编号\" = $")
            + std::to_string(2 * k + 2) + ")";
    if (!bench::pgOk(bench::PgResult(PQprepare(pg, "by_key", byKey.c_str(), 0, nullptr), &PQclear)))
        return false;
    std::size_t at = 0;
    // A statement's rows come in its own order: each placed back in the list's.
    const auto readChunk = [&](std::size_t end, std::vector<BareRow>& rows) {
        std::vector<std::string> values;
        for (std::size_t i = at; i < end; ++i) {
            const auto& [period, code] = listed.keys[std::size_t(places[i])];
            values.push_back(std::to_string(period));
            values.push_back(code);
        }
        std::vector<const char*> params(2 * KeysARead, nullptr);
        for (std::size_t i = 0; i < values.size(); ++i)
            params[i] = values[i].c_str();
        const bench::PgResult read(PQexecPrepared(pg, "by_key", int(params.size()), params.data(), nullptr, nullptr, 0),
                                   &PQclear);
        std::vector<std::pair<long long, BareRow>> found;
        for (int r = 0; bench::pgOk(read) && r < PQntuples(read.get()); ++r) {
            BareRow row = bareRowOf(read.get(), r, listed.fence);
            found.emplace_back(listed.placeOf(row.period, row.code), std::move(row));
        }
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [place, row] : found)
            rows.push_back(std::move(row));
        at = end;
        return bench::pgOk(read);
    };
    return writeOnServer(
        pg, current, true, 0, 0,
        [&](std::vector<BareRow>& rows, std::size_t most) {
            const std::size_t last = std::min(places.size(), at + most);
            while (at < last)
                if (!readChunk(std::min(last, at + std::size_t(KeysARead)), rows))
                    return false;
            return at < places.size();
        },
        paid);
}

Settled settleByHandOnServer(const QString& connection)
{
    Settled s;
    const bench::PgConnection pg = bench::pgConnect(connection);
    const bench::PgResult settings =
        bench::pgRun(pg.get(), "SELECT \"FCurrPeriod\", \"FDecimalJE\", \"FDecimalSJ\" FROM \"MMAisSet\"");
    if (!bench::pgOk(settings) || PQntuples(settings.get()) != 1)
        return s;
    const int current = std::atoi(PQgetvalue(settings.get(), 0, 0));
    const int decimalsJE = std::atoi(PQgetvalue(settings.get(), 0, 1));
    const int decimalsSJ = std::atoi(PQgetvalue(settings.get(), 0, 2));
    long start = bench::resetPeak();
    long long paid = 0, reopenedRows = 0;
    const bench::Stopwatch payClock;
    s.ok = settleOnServer(pg.get(), current, true, decimalsJE, decimalsSJ, paid);
    s.paySeconds = payClock.wallSeconds();
    s.payPeakKilobytes = bench::peakKilobytes() - start;
    s.paidChecksum = serverChecksumOf(connection);
    start = bench::resetPeak();
    const bench::Stopwatch reopenClock;
    s.ok = s.ok && settleOnServer(pg.get(), current, false, decimalsJE, decimalsSJ, reopenedRows);
    s.reopenSeconds = reopenClock.wallSeconds();
    s.reopenPeakKilobytes = bench::peakKilobytes() - start;
    s.checksum = serverChecksumOf(connection);
    s.marked = reopenedRows;
    const bench::ListedKeys listed = listedKeysOnServer(pg.get(), current);
    long long clerkPaid = 0;
    const bench::Stopwatch clerkClock;
    s.ok = s.ok && markUnpaidAndPayOnServer(pg.get(), current, listed, clerkPaid) && clerkPaid > 0;
    s.clerkSeconds = clerkClock.wallSeconds();
    s.clerkChecksum = serverChecksumOf(connection);
    return s;
}

// The cashier's rows: unpaid, from the end of the list's order, which the
// command reaches last.
std::vector<std::pair<QString, int>> cashierRows(const std::string& file, int count)
{
    std::vector<std::pair<QString, int>> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT 用户编号, FPeriod FROM IC交费 WHERE FFlag IS NOT 'Y' "
                               "ORDER BY 用户编号 DESC, FPeriod DESC LIMIT ?",
                               -1, &st, nullptr)
            == SQLITE_OK) {
            sqlite3_bind_int(st, 1, count);
            while (sqlite3_step(st) == SQLITE_ROW)
                rows.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                                  sqlite3_column_int(st, 1));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

// --save-waits: another workstation's cashier saves every 200 ms, first while
// the payment list stands open with every row marked, then while 缴纳选择记录
// pays them; the saves' medians and 95th percentiles compared. On a file:
// on a server writers queue on the write lock, a save waits one transaction.
int saveWaits(const QString& file, int idleSaves)
{
    const int period = bench::setSetting(file.toStdString(), "FCurrPeriod");
    bench::CashierSaves cashier(file, period, cashierRows(file.toStdString(), 100000));
    ListWindow window(bench::SetPlace{file, {}, {}});
    const long long marked = window.markEveryRow();
    cashier.start(idleSaves);
    const bench::SaveWaits idle = cashier.finish();
    cashier.start();
    const double paySeconds = window.command("JF-SLT");
    const bench::SaveWaits busy = cashier.stop();
    std::printf("%s: 缴纳选择记录 of %lld marked rows took %.3f s\n", qPrintable(QFileInfo(file).fileName()), marked,
                paySeconds);
    std::printf("%-34s %6s %9s %9s %9s %7s %10s %7s\n", "another cashier's saves", "saves", "median", "95th %",
                "slowest", "saved", "locked out", "failed");
    for (const auto& [what, w] : {std::pair{"idle (ms)", &idle}, std::pair{"during the command (ms)", &busy}})
        std::printf("%-34s %6zu %9.1f %9.1f %9.1f %7lld %10lld %7lld\n", what, w->ms.size(), w->percentile(0.5),
                    w->percentile(0.95), w->percentile(1), w->saved, w->lockedOut, w->failed);
    std::printf("goal: none locked out, 95th percentile <= idle's + 200 ms: %lld locked out, %+.1f ms\n",
                busy.lockedOut, busy.percentile(0.95) - idle.percentile(0.95));
    const bool sound = marked > 0 && idle.failed == 0 && busy.failed == 0 && !busy.ms.empty();
    if (!sound)
        std::printf("FAILED\n");
    return sound ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    wy::text::pinLocalTimeZone();
    const bool onServer = std::find(argv + 1, argv + argc, std::string_view("--server")) != argv + argc;
    argc = int(std::remove(argv + 1, argv + argc, std::string_view("--server")) - argv);
    const bool waits = std::find(argv + 1, argv + argc, std::string_view("--save-waits")) != argv + argc;
    argc = int(std::remove(argv + 1, argv + argc, std::string_view("--save-waits")) - argv);
    int next = 1;
    const std::unique_ptr<bench::GeneratedSet> set =
        bench::setFromArguments(argc, argv, &next, {},
                                "bench_marked_settle (SET.ZQ | --householders N) [runs] [--server]\n"
                                "       bench_marked_settle (SET.ZQ | --householders N) --save-waits [idle saves]");
    if (!set)
        return 2;
    if (waits) {
        if (!set->fresh())
            bench::exitOnFailure(u"cannot copy the set"_s, set->original());
        return saveWaits(set->copy(), argc > next ? std::max(1, std::atoi(argv[next])) : 40);
    }
    const int asked = argc > next ? std::atoi(argv[next]) : 5;
    const int runs = bench::ratioPairs(asked);
    const std::unique_ptr<bench::ServerSet> server =
        onServer ? std::make_unique<bench::ServerSet>(set->original()) : nullptr;
    const QString& copy = set->copy();
    const auto fresh = [&] {
        if (!set->fresh())
            bench::exitOnFailure(u"cannot copy the set"_s, set->original());
    };
    std::vector<Settled> windows, bares;
    for (int run = 0; run < runs; ++run) {
        const auto windowRun = [&] {
            if (!server) {
                fresh();
                windows.push_back(bench::inChild([&] { return settleInWindow(bench::SetPlace{copy, {}, {}}); }));
                return;
            }
            const std::unique_ptr<test::ServerDatabase> database = server->fresh();
            const bench::SetPlace place{{}, server->login(), database->name()};
            windows.push_back(bench::inChild([&] { return settleInWindow(place); }));
        };
        const auto bareRun = [&] {
            if (!server) {
                fresh();
                bares.push_back(bench::inChild([&] { return settleByHand(copy.toStdString()); }));
                return;
            }
            const std::unique_ptr<test::ServerDatabase> database = server->fresh();
            bares.push_back(
                bench::inChild([&] { return settleByHandOnServer(bench::overTcp(database->connectionString())); }));
        };
        if (run % 2 == 0)
            windowRun(), bareRun();
        else
            bareRun(), windowRun();
    }
    const Settled window = bench::median(windows, &Settled::paySeconds);
    const Settled bare = bench::median(bares, &Settled::paySeconds);
    const Settled windowReopen = bench::median(windows, &Settled::reopenSeconds);
    const Settled bareReopen = bench::median(bares, &Settled::reopenSeconds);
    const Settled clerk = bench::median(windows, &Settled::clerkSeconds);
    std::printf("%s, %lld rows marked, medians of %d runs a side\n", qPrintable(QFileInfo(set->original()).fileName()),
                window.marked, runs);
    std::printf("%-44s %9s %9s %20s\n", "", "seconds", "peak MB", "checksum");
    const auto line = [](const char* what, double seconds, long peak, std::uint64_t sum) {
        std::printf("%-44s %9.3f %9.1f %20" PRIx64 "\n", what, seconds, peak / 1024.0, sum);
    };
    line("缴纳选择记录 in the payment list", window.paySeconds, window.payPeakKilobytes, window.paidChecksum);
    const char* const byHand = server ? "the same UPDATEs by hand (libpq)" : "the same UPDATEs by hand (C API)";
    line(byHand, bare.paySeconds, bare.payPeakKilobytes, bare.paidChecksum);
    line("取消缴纳选择记录 in the payment list", windowReopen.reopenSeconds, windowReopen.reopenPeakKilobytes,
         windowReopen.checksum);
    line(byHand, bareReopen.reopenSeconds, bareReopen.reopenPeakKilobytes, bareReopen.checksum);
    const Settled bareClerk = bench::median(bares, &Settled::clerkSeconds);
    std::printf("%-44s %9.3f %9s %20" PRIx64 "\n", "选择全部未缴纳记录, then 缴纳选择记录", clerk.clerkSeconds, "",
                clerk.clerkChecksum);
    std::printf("%-44s %9.3f %9s %20" PRIx64 "\n",
                server ? "the same keys read and rows paid by hand (libpq)"
                       : "the same keys read and rows paid by hand (C API)",
                bareClerk.clerkSeconds, "", bareClerk.clerkChecksum);
    const bench::PairRatios path = bench::pairRatios(windows, bares, &Settled::clerkSeconds);
    std::printf("the clerk's path, program / by hand: median %.2fx of %d pairs' ratios (%.2f-%.2f)\n", path.median,
                path.pairs, path.lowest, path.highest);
    const bench::PairRatios pay = bench::pairRatios(windows, bares, &Settled::paySeconds);
    const bench::PairRatios reopen = bench::pairRatios(windows, bares, &Settled::reopenSeconds);
    std::printf("goal: each command <= 2 s and <= 1.5x by hand (median of %d pairs' ratios, lowest-highest): "
                "pay %.2fx (%.2f-%.2f), reopen %.2fx (%.2f-%.2f)\n",
                pay.pairs, pay.median, pay.lowest, pay.highest, reopen.median, reopen.lowest, reopen.highest);
    bool same = true;
    for (const std::vector<Settled>* side : {&windows, &bares})
        for (const Settled& s : *side)
            same = same && s.ok && s.paidChecksum == bare.paidChecksum && s.checksum == bare.checksum
                && s.clerkChecksum == bare.clerkChecksum;
    if (!same)
        std::printf("FAILED or CHECKSUM MISMATCH\n");
    return same ? 0 : 1;
}
