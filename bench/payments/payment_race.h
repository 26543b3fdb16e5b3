#pragma once
// Cashiers on several workstations taking payments on one account set at
// once, each in a process of its own with a home folder of its own: a file,
// or a database on a PostgreSQL server reached over TCP. Row i of the race
// belongs to cashier i mod P; every cashier walks its own rows interleaved with its neighbour's,
// reads each row as the cashier window does and pays it when it reads unpaid,
// so that every row is raced by two cashiers. Each cashier logs the rows it
// paid with their bill numbers and the time of each save; the report checks
// the numbers (distinct, gap-free), the rows (none paid twice) and the set
// (every row holds the number its payer was given and is paid what it was
// due; the counter holds the last).
// A save that waited past the busy timeout writes nothing; the cashier saves
// the row again, as the operator would after the lock message; a read that
// met the lock so is made again too. Each cashier
// counts its own peak memory from a reset mark.
#include "generator/child_measure.h"
#include "payments/bill_row.h"
#include "payments/payment_save.h"
#include "payments/row_state.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/sql_literal.h"

#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

namespace wy::bench {

using namespace Qt::StringLiterals;

struct RaceRows {
    QString file; // the set's file; on a server, the folder of the cashiers' logs and homes
    int period = 0;
    std::vector<QString> codes; // one row of the period per code
    QString server{};           // the server database's connection string; empty for the file
};

// Opens the connection on the race's set.
inline db::DbError openRaceSet(db::Connection& connection, const RaceRows& rows)
{
    return rows.server.isEmpty() ? connection.openFile(rows.file) : connection.openServer(rows.server);
}

struct RaceReport {
    long long payments = 0; // committed saves that paid a row
    long long distinct = 0; // distinct bill numbers among them
    long long duplicates = 0;
    long long gaps = 0;       // numbers missing between 1 and the highest
    long long paidTwice = 0;  // rows two cashiers both paid
    long long lost = 0;       // rows whose stored number or payment is not their payer's, and a counter off the highest
    long long refused = 0;    // saves refused because the row had changed
    long long busy = 0;       // saves and reads that met the lock past the busy timeout, made again
    long long failed = 0;     // saves that failed otherwise
    text::Currency paidTotal; // over the rows the cashiers paid, as stored
    QByteArray firstFailure;  // the message of the first of them
    long peakKilobytes = 0;   // the largest of the cashiers' own peaks
    double medianMs = 0;
    double p99Ms = 0;
    bool sound() const { return duplicates == 0 && gaps == 0 && paidTwice == 0 && lost == 0 && failed == 0; }
};

namespace detail {

inline db::DbError openRow(db::Recordset& bill, db::Connection& connection, const RaceRows& rows, int index)
{
    return bill.open(u"SELECT * FROM 交费 WHERE 期间=? AND 用户编号=?", connection, db::CursorType::Unspecified,
                     db::LockType::Unspecified, {rows.period, rows.codes[index]});
}

} // namespace detail

// The rows cashier self visits: its own (i mod processes = self), each
// followed by the matching row of its neighbour.
inline std::vector<int> walkOrder(int count, int processes, int self)
{
    std::vector<int> order;
    const int neighbour = (self + 1) % processes;
    for (int i = 0; i < count; ++i) {
        if (i % processes != self)
            continue;
        order.push_back(i);
        const int j = i - self + neighbour;
        if (processes > 1 && j >= 0 && j < count)
            order.push_back(j);
    }
    return order;
}

namespace detail {

// One cashier: log lines "paid <row> <number> <ms>", "refused", "busy",
// "failed <text>".
inline int cashier(const RaceRows& rows, int processes, int self, const QString& logFile)
{
    QFile log(logFile);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Text))
        return 1;
    db::Connection connection;
    // The file met locked past the busy timeout as it opens is opened again,
    // as the operator would after the lock message.
    for (db::DbError opened; (opened = openRaceSet(connection, rows)).isError();) {
        if (opened.category != db::ErrorCategory::Locked) {
            log.write("failed opening the set: " + opened.description.toUtf8() + '\n');
            return 1;
        }
        log.write("busy\n");
    }
    payments::PaymentSettings settings;
    settings.currPeriod = rows.period;
    for (int index : walkOrder(int(rows.codes.size()), processes, self)) {
        for (bool again = true; again;) {
            again = false;
            db::Recordset bill;
            const db::DbError read = openRow(bill, connection, rows, index);
            // A read that met the lock past the busy timeout is made again,
            // as the operator would open the row again.
            if (read.category == db::ErrorCategory::Locked) {
                log.write("busy\n");
                again = true;
                continue;
            }
            if (read.isError() || bill.eof()) {
                log.write("failed reading the row: " + (read.isError() ? read.description.toUtf8() : "none") + '\n');
                return 1;
            }
            const payments::BillRow row = payments::billRowOf(bill);
            if (row.isPaid())
                break;
            QElapsedTimer timer;
            timer.start();
            const payments::PaymentOutcome outcome =
                payments::savePayment(connection, {{{row, true}}, u"2024-12-20"_s, u"收银"_s, settings});
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            QByteArray line;
            if (outcome.committed()) {
                line = "paid " + QByteArray::number(index) + ' ' + QByteArray::number(outcome.billNumbers.front()) + ' '
                    + QByteArray::number(ms, 'f', 4);
            } else if (outcome.error.contains(db::rowChangedError().description)) {
                line = "refused";
            } else if (outcome.error.contains(payments::LockedLine)) {
                line = "busy";
                again = true;
            } else {
                line = "failed " + outcome.error.simplified().toUtf8();
            }
            log.write(line + '\n');
        }
    }
    return 0;
}

} // namespace detail

using Cashier = int (*)(const RaceRows& rows, int processes, int self, const QString& logFile);

// Runs the race with the given cashier in processes forked from this one;
// false when a cashier could not run.
inline bool runRaceWith(const RaceRows& rows, int processes, RaceReport& report, Cashier cashier)
{
    // A race that cannot be run or checked says where it stopped.
    const auto stopped = [](const char* step, const db::DbError& error = {}) {
        std::fprintf(stderr, "the race stopped %s: %s\n", step, qPrintable(error.description));
        return false;
    };
    std::vector<pid_t> children;
    auto logOf = [&](int k) { return rows.file + u".cashier"_s + QString::number(k); };
    auto homeOf = [&](int k) { return logOf(k) + u".home"_s; };
    for (int k = 0; k < processes; ++k) {
        if (!QDir().mkpath(homeOf(k)))
            return stopped("making a cashier's home folder");
        const pid_t child = fork();
        if (child == 0) {
            qputenv("HOME", QFile::encodeName(homeOf(k))); // a workstation of its own
            const long start = resetPeak();
            const int status = cashier(rows, processes, k, logOf(k));
            QFile log(logOf(k));
            if (log.open(QIODevice::Append | QIODevice::Text))
                log.write("peak " + QByteArray::number(qint64(peakKilobytes() - start)) + '\n');
            log.close(); // _exit runs no destructor to flush it
            _exit(status);
        }
        if (child < 0)
            return stopped("starting a cashier");
        children.push_back(child);
    }
    bool ok = true;
    QByteArray ended; // how the first cashier that did not finish its rows ended
    for (std::size_t k = 0; k < children.size(); ++k) {
        int status = 0;
        waitpid(children[k], &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            continue;
        if (ok)
            ended = "cashier " + QByteArray::number(qulonglong(k))
                + (WIFEXITED(status) ? " exited with status " + QByteArray::number(WEXITSTATUS(status))
                                     : " ended by signal " + QByteArray::number(WTERMSIG(status)));
        ok = false;
    }
    std::map<int, std::vector<long long>> numbersOfRow;
    std::vector<long long> numbers;
    std::vector<double> times;
    for (int k = 0; k < processes; ++k) {
        QFile log(logOf(k));
        if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
            return stopped("reading a cashier's log");
        while (!log.atEnd()) {
            const QList<QByteArray> words = log.readLine().trimmed().split(' ');
            if (words[0] == "paid") {
                numbersOfRow[words[1].toInt()].push_back(words[2].toLongLong());
                numbers.push_back(words[2].toLongLong());
                times.push_back(words[3].toDouble());
            } else if (words[0] == "refused") {
                ++report.refused;
            } else if (words[0] == "busy") {
                ++report.busy;
            } else if (words[0] == "peak") {
                report.peakKilobytes = std::max(report.peakKilobytes, words[1].toLong());
            } else {
                if (report.failed++ == 0)
                    report.firstFailure = words.join(' ');
            }
        }
        QFile::remove(logOf(k));
        QDir(homeOf(k)).removeRecursively();
    }
    if (!ended.isEmpty() && report.failed++ == 0)
        report.firstFailure = ended;
    report.payments = (long long)numbers.size();
    const std::set<long long> unique(numbers.begin(), numbers.end());
    report.distinct = (long long)unique.size();
    report.duplicates = report.payments - report.distinct;
    const long long highest = unique.empty() ? 0 : *unique.rbegin();
    report.gaps = highest - report.distinct;
    for (const auto& [row, paid] : numbersOfRow)
        report.paidTwice += paid.size() > 1 ? 1 : 0;

    // The set as the cashiers left it.
    db::Connection connection;
    if (db::DbError error = openRaceSet(connection, rows); error.isError())
        return stopped("opening the set to check it", error);
    db::Recordset stored;
    if (db::DbError error = stored.open(u"SELECT FBillLastNo FROM MM单据编号", connection); error.isError())
        return stopped("reading the bill counter", error);
    report.lost += stored.value(0).asInteger() == highest ? 0 : 1;
    for (const auto& [row, paid] : numbersOfRow) {
        db::Recordset bill;
        if (db::DbError error = detail::openRow(bill, connection, rows, row); error.isError() || bill.eof())
            return stopped("reading a paid row", error);
        // Paid what it was due, less what it carries on: the cashier's whole payment.
        const payments::BillRow stored = payments::billRowOf(bill);
        const bool whole = stored.isPaid() && stored.billNo == paid.back()
            && stored.paid.plus(stored.closing) == stored.due
            && stored.due == stored.opening.plus(stored.amount).value().plus(stored.lateFee);
        report.lost += whole ? 0 : 1;
        report.paidTotal = report.paidTotal.plus(stored.paid).value();
    }
    report.lost += (long long)(rows.codes.size() - numbersOfRow.size()); // rows nobody paid
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        report.medianMs = times[times.size() / 2];
        report.p99Ms = times[std::min(times.size() - 1, size_t(double(times.size()) * 0.99))];
    }
    return ok;
}

// The race with the program's cashier save.
inline bool runRace(const RaceRows& rows, int processes, RaceReport& report)
{
    return runRaceWith(rows, processes, report, &detail::cashier);
}

} // namespace wy::bench
