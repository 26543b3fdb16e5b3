/*
 * Pays a list of fee rows from one process that may compete with others, then reduces the
 * resulting tables to a number that does not depend on who won which row. Each attempt reads a row
 * outside any transaction, works out the amounts locally, and then lets the conditional update
 * decide whether the payment still counts. Outcomes go to the cashier's own log file, while the
 * checksum opens a separate connection and reads what is stored. It describes the race's final
 * state only once the cashiers have finished.
 */
#pragma once
// The cashiers' race on a server database, by hand through libpq: the row read
// by its key, then one transaction taking the next number from the counter row
// and paying the row while it is still unpaid; and a checksum of what a race
// left there, read through libpq as well.
#include "generator/server_set.h"
#include "generator/stored_checksum.h"
#include "payments/payment_race.h"
#include "platform/text/currency_rounding.h"
#include "services/amount_in_capitals.h"

#include <libpq-fe.h>

#include <memory>
#include <string>

namespace wy::bench {

// Returns 1 if the log, the connection or a row's first read fails. A payment that fails later is
// only logged and the walk goes on, so a return of 0 does not mean every payment succeeded.
inline int barePgCashier(const RaceRows& rows, int processes, int self, const QString& logFile)
{
    QFile log(logFile);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Text))
        return 1;
    const std::unique_ptr<PGconn, decltype(&PQfinish)> connection(PQconnectdb(rows.server.toUtf8().constData()),
                                                                  &PQfinish);
    PGconn* pg = connection.get();
    if (PQstatus(pg) != CONNECTION_OK) {
        log.write("failed opening the database: " + QByteArray(PQerrorMessage(pg)) + '\n');
        return 1;
    }
    const std::string period = std::to_string(rows.period);
    for (int index : walkOrder(int(rows.codes.size()), processes, self)) {
        const std::string code = rows.codes[index].toStdString();
        const PgResult read = pgRun(pg,
                                    "SELECT \"FFlag\", \"期初结余\", \"本期金额\" FROM \"IC交费\" "
                                    "WHERE \"FPeriod\" = $1 AND \"用户编号\" = $2",
                                    {period, code});
        if (!pgOk(read) || PQntuples(read.get()) != 1) {
            log.write("failed reading the row: " + QByteArray(PQerrorMessage(pg)) + '\n');
            return 1;
        }
        // A null flag comes back from libpq as an empty string, so it counts as unpaid here, just
        // as IS NULL does in the update below. Rows skipped here leave no log line.
        if (std::string(PQgetvalue(read.get(), 0, 0)) == "Y")
            continue;
        const text::Currency due =
            text::Currency::parse(QString::fromUtf8(PQgetvalue(read.get(), 0, 1)))
                .value()
                .plus(text::Currency::parse(QString::fromUtf8(PQgetvalue(read.get(), 0, 2))).value())
                .value();
        // The unrounded due is kept as well, because the difference is stored as the closing
        // balance: 12.345 due gives 12.35 paid and -0.005 carried over.
        const text::Currency paid = text::rounded(due, 2, text::Rounding::HalfAwayFromZero).value();
        // The time covers the transaction from BEGIN through COMMIT or ROLLBACK, not the read or
        // the rounding.
        const QElapsedTimer clock = [] {
            QElapsedTimer started;
            started.start();
            return started;
        }();
        bool ok = pgOk(pgRun(pg, "BEGIN"));
        // This update locks the counter row until the transaction ends, so cashiers queue here and
        // no two commit the same number.
        const PgResult take = pgRun(pg,
                                    "UPDATE \"MM单据编号\" SET \"FBillLastNo\" = \"FBillLastNo\" + 1 WHERE \"FID\" = 1 "
                                    "RETURNING \"FBillLastNo\"");
        ok = ok && pgOk(take) && PQntuples(take.get()) == 1;
        const std::string number = ok ? PQgetvalue(take.get(), 0, 0) : "0";
        const PgResult pay = pgRun(pg,
                                   "UPDATE \"IC交费\" SET \"FFlag\" = 'Y', \"单据编号\" = $1, \"缴纳期间\" = $2, "
                                   "\"缴费日期\" = '2024-12-20', \"收费操作人\" = '收银', \"滞纳金\" = 0, "
                                   "\"应缴金额\" = $3, \"实缴金额\" = $4, \"期末结余\" = $5, \"实收大写\" = $6 "
                                   "WHERE \"FPeriod\" = $2 AND \"用户编号\" = $7 "
                                   "AND (\"FFlag\" <> 'Y' OR \"FFlag\" IS NULL)",
                                   {number, period, due.toString().toStdString(), paid.toString().toStdString(),
                                    due.minus(paid).value().toString().toStdString(),
                                    services::AmountInCapitals(paid).left(21).toStdString(), code});
        ok = ok && pgOk(pay);
        // Zero rows changed means another cashier paid first. The rollback then also undoes the
        // counter's increment, so a refused attempt uses up no number.
        const bool changed = ok && std::string(PQcmdTuples(pay.get())) == "1";
        // Copied before the next command, which resets the connection's error message.
        const QByteArray failure = PQerrorMessage(pg);
        ok = pgOk(pgRun(pg, changed ? "COMMIT" : "ROLLBACK")) && ok;
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (!ok)
            log.write("failed " + failure.simplified() + '\n');
        else if (!changed)
            log.write("refused\n");
        else
            log.write("paid " + QByteArray::number(index) + ' ' + QByteArray::fromStdString(number) + ' '
                      + QByteArray::number(ms, 'f', 4) + '\n');
    }
    return 0;
}

// Every value of the period's fee rows in the order of their keys but the
// bill number and the change stamp, which the order the cashiers met in
// gives; the bill numbers in their own order; and the bill counter.
inline std::uint64_t serverChecksum(const QString& server, int period, bool& ok)
{
    // The handle needs PQfinish even when connecting failed, which the deleter ensures.
    const std::unique_ptr<PGconn, decltype(&PQfinish)> connection(PQconnectdb(server.toUtf8().constData()), &PQfinish);
    // Whatever the caller passed in ok is overwritten. After a failure the remaining queries are
    // skipped and a value is still returned, so ok must be checked before the sum is used.
    ok = PQstatus(connection.get()) == CONNECTION_OK;
    const std::string p = std::to_string(period);
    StoredChecksum sum;
    for (const std::string& sql :
         {"SELECT * FROM \"IC交费\" WHERE \"FPeriod\" = " + p + " ORDER BY \"用户编号\"",
          "SELECT \"单据编号\" FROM \"IC交费\" WHERE \"FPeriod\" = " + p + " ORDER BY \"单据编号\"",
          std::string("SELECT * FROM \"MM单据编号\" ORDER BY \"FID\"")}) {
        const PgResult rows = ok ? pgRun(connection.get(), sql.c_str()) : PgResult(nullptr, &PQclear);
        ok = ok && pgOk(rows);
        // True for the first query alone: the second has no asterisk and the third names another
        // table. Bills 7 and 8 landing on two rows in either order therefore give the same sum,
        // while a duplicate or missing number still enters through the second query.
        const bool allColumns = sql.find('*') != std::string::npos && sql.find("IC交费") != std::string::npos;
        for (int r = 0; ok && r < PQntuples(rows.get()); ++r) {
            for (int c = 0; c < PQnfields(rows.get()); ++c) {
                const std::string_view name = PQfname(rows.get(), c);
                if (allColumns && (name == "单据编号" || name == "FStamp"))
                    continue;
                // PQgetvalue gives an empty string for null too, so null has to be told apart
                // first.
                if (PQgetisnull(rows.get(), r, c))
                    sum.null();
                else
                    sum.text(PQgetvalue(rows.get(), r, c));
            }
            sum.endRow();
        }
    }
    return sum.value();
}

} // namespace wy::bench
