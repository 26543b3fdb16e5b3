/*
 * Holds the rows, query and totals of one report and keeps them in step. A commit or requery
 * raises the generation, and totals made apart are taken only while they are pending and their
 * generation is still current. Grouped reports are totalled within requery; those read by page
 * wait for completeTotals or takeTotals.
 */
#include "reports/report_state.h"

#include "platform/db/recordset.h"
#include "platform/text/clock.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"

using namespace Qt::StringLiterals;

namespace wy::reports {

ReportState::ReportState() = default;
// Defined here, where db::Recordset is a complete type, since the unique_ptr member has to delete
// it.
ReportState::~ReportState() = default;

int ReportState::dataRows() const
{
    return rows_ && rows_->isOpen() ? int(rows_->recordCount()) : 0;
}

QueryContext ReportState::buildContext(const ReportVariant& variant) const
{
    QueryContext context;
    ConditionWords& words = context.conditions.words;
    const auto settingText = [](const char16_t* name) {
        const text::Value value = session::GetAisSet(QString::fromUtf16(name));
        return value.isNull() || value.isEmpty() ? QString() : value.toText();
    };
    words.currentPeriod = settingText(u"FCurrPeriod");
    words.currentYear = settingText(u"FCurrYear");
    words.operatorName = session::OperatorName();
    words.today = text::Clock::today();
    context.conditions.period = period;
    context.conditions.periodOp = periodOp;
    context.conditions.extra = extraCondition;
    context.setting = [](const QString& name) { return session::GetAisSet(name); };
    // Only the address is kept, so the variant must outlive the context.
    context.variant = &variant;
    return context;
}

void ReportState::commit(ReportBuild&& build)
{
    query_ = std::move(build.query);
    rows_ = std::move(build.rows);
    totals_ = std::move(build.totals);
    totalsPending_ = build.totalsPending;
    ++generation_;
}

db::DbError ReportState::requery(db::Connection& connection, const QString& moneyFormat)
{
    if (!rows_)
        return db::DbError::make(db::ErrorCategory::Other, u"Operation is not allowed when the object is closed."_s);
    // Counted before the read, so totals begun over the earlier rows are refused even if this read
    // fails.
    ++generation_;
    if (db::DbError error = rows_->requery(); error.isError())
        return error;
    if (!totalledByPass(query_))
        return computeTotals(connection, query_, *rows_, moneyFormat, totals_);
    totals_ = {};
    totalsPending_ = true;
    return {};
}

db::DbError ReportState::completeTotals(db::Connection& connection, const QString& moneyFormat)
{
    if (!totalsPending_ || !rows_)
        return {};
    // If a requery during the pass moves the generation from 4 to 5, takeTotals drops these totals
    // and no error is returned.
    const int generation = generation_;
    const ReportQuery query = query_; // the state may change while the pass hands out events
    ReportTotals made;
    if (db::DbError error = computeTotals(connection, query, *rows_, moneyFormat, made); error.isError())
        return error;
    takeTotals(generation, std::move(made));
    return {};
}

bool ReportState::takeTotals(int generation, ReportTotals totals)
{
    // The pending test also refuses a second set of totals for the same generation.
    if (generation != generation_ || !totalsPending_)
        return false;
    totals_ = std::move(totals);
    totalsPending_ = false;
    return true;
}

} // namespace wy::reports
