#pragma once
// Another workstation's cashier taking a payment every 200 ms, on a thread
// and connection of its own, while the program works on the same file: each
// save reads its row as the cashier window does and pays it (payments::
// savePayment), timed from the read to the commit. A save that met the lock
// past the busy timeout is refused ("记录被其他用户锁定"), counted apart from a
// row another user paid first. The waits are compared by their median and
// 95th percentile, which one outlier does not move.
#include "payments/bill_row.h"
#include "payments/payment_save.h"
#include "platform/db/connection.h"
#include "platform/db/db_error_texts.h"
#include "platform/db/recordset.h"

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

namespace wy::bench {

using namespace Qt::StringLiterals;

struct SaveWaits {
    std::vector<double> ms; // of each save made, committed or refused
    long long saved = 0;
    long long lockedOut = 0; // refused: the lock past the busy timeout, or the set not opened
    long long paidFirst = 0; // the row was paid by another user first
    long long failed = 0;
    QString lastRefusal; // what the last save locked out or failed met

    // The value below which the given share of the waits lie (0.5: the median).
    double percentile(double share) const
    {
        if (ms.empty())
            return 0;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const auto at = std::size_t(std::max(0.0, std::ceil(share * double(sorted.size())) - 1));
        return sorted[std::min(at, sorted.size() - 1)];
    }
};

class CashierSaves {
public:
    // rows: (用户编号, 期间) of unpaid rows, taken in turn.
    CashierSaves(QString file, int currentPeriod, std::vector<std::pair<QString, int>> rows)
        : file_(std::move(file)), rows_(std::move(rows))
    {
        settings_.currPeriod = currentPeriod;
    }
    ~CashierSaves() { stop(); }

    // Saves every 200 ms until stop() or count saves made (0: no end).
    void start(int count = 0)
    {
        stop();
        stopping_ = false;
        finished_ = false;
        thread_ = std::thread([this, count] { run(count); });
    }
    // Waits for the saves to end; what they met.
    SaveWaits stop()
    {
        stopping_ = true;
        if (thread_.joinable())
            thread_.join();
        return std::exchange(waits_, {});
    }
    // Whether every save asked for is made.
    bool done() const { return finished_; }
    SaveWaits finish()
    {
        if (thread_.joinable())
            thread_.join();
        return std::exchange(waits_, {});
    }

private:
    void run(int count)
    {
        db::Connection connection;
        if (connection.openFile(file_).isError()) {
            ++waits_.lockedOut;
            finished_ = true;
            return;
        }
        const auto step = std::chrono::milliseconds(200);
        auto next = std::chrono::steady_clock::now();
        for (int made = 0; !stopping_ && (count == 0 || made < count) && at_ < rows_.size(); ++made) {
            std::this_thread::sleep_until(next);
            next += step;
            saveOne(connection);
        }
        finished_ = true;
    }

    void saveOne(db::Connection& connection)
    {
        const auto& [code, period] = rows_[at_++];
        QElapsedTimer clock;
        clock.start();
        db::Recordset bill;
        const db::DbError read = bill.open(u"SELECT * FROM 交费 WHERE 期间=? AND 用户编号=?", connection,
                                           db::CursorType::Unspecified, db::LockType::Unspecified, {period, code});
        if (read.isError() || bill.eof()) {
            waits_.ms.push_back(double(clock.nsecsElapsed()) / 1e6);
            ++(read.category == db::ErrorCategory::Locked ? waits_.lockedOut : waits_.failed);
            waits_.lastRefusal = read.isError() ? read.description : u"no such row"_s;
            return;
        }
        const payments::BillRow row = payments::billRowOf(bill);
        bill.close();
        if (row.isPaid()) {
            ++waits_.paidFirst;
            return;
        }
        const payments::PaymentOutcome outcome =
            payments::savePayment(connection, {{{row, true}}, u"2024-12-21"_s, u"柜台"_s, settings_});
        waits_.ms.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (outcome.committed())
            ++waits_.saved;
        else if (outcome.error.contains(payments::LockedLine))
            ++waits_.lockedOut;
        else if (outcome.error.contains(db::rowChangedError().description))
            ++waits_.paidFirst;
        else
            ++waits_.failed;
        if (!outcome.committed() && !outcome.error.contains(db::rowChangedError().description))
            waits_.lastRefusal = outcome.error;
    }

    const QString file_;
    const std::vector<std::pair<QString, int>> rows_;
    payments::PaymentSettings settings_;
    std::size_t at_ = 0;
    std::atomic<bool> stopping_ = false;
    std::atomic<bool> finished_ = false;
    std::thread thread_;
    SaveWaits waits_;
};

} // namespace wy::bench
