#pragma once
// The wait of a record save that may take long (a fee item's save tries the
// period's calculation): a progress window with 取消, shown while the object
// lives. A statement of the connection hands the program its events every
// 50 ms meanwhile, and 取消 stops the statement running and every later one,
// so that the save's transaction rolls back and nothing of it stays.
#include "accountsets/fee_calculation.h"

#include <QElapsedTimer>
#include <QProgressDialog>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::basedata {

class SaveProgress {
public:
    SaveProgress(QWidget* parent, db::Connection& connection);
    ~SaveProgress();
    SaveProgress(const SaveProgress&) = delete;
    SaveProgress& operator=(const SaveProgress&) = delete;

    // For the writer: the calculation's statements done of all, shown; false once 取消 was pressed.
    accountsets::CalculationProgress calculationProgress();
    bool cancelled() const { return dialog_.wasCanceled(); }

private:
    bool goOn();

    db::Connection& connection_;
    QProgressDialog dialog_;
    QElapsedTimer sinceEvents_;
};

} // namespace wy::basedata
