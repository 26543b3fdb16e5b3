/*
 * Produces payment reminders for householders in arrears, several to a page if asked, and sums up
 * what was produced. One pass over the arrears serves both counting and printing; the two differ
 * in the function each householder is handed to. NoticeWriter places each notice on a PageFlow
 * that lives for the whole run, so a notice starts where the one before it left off. Database
 * errors, page errors and cancelling are reported separately, and a caller of the printing run has
 * to look at all three.
 */
#include "payments/arrears_notices.h"

#include "platform/text/dates.h"
#include "platform/text/format.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace wy::payments {

namespace {

const print::PrintFont NoticeFont{u"宋体"_s, 9};

QString noticeMoney(text::Currency amount, const QString& moneyFormat)
{
    return text::format(amount, moneyFormat).toText();
}

// Lays one notice from the top of its slot; the next notice starts at the
// slot after the one it ends in, and each slot ends with a cut line.
class NoticeWriter {
public:
    // The page height is divided by 1 to 3 notices: a request for 0 counts as 1 and one for 5 as
    // 3. The arguments are kept as references and must outlive the writer.
    NoticeWriter(const NoticeRequest& request, const PaymentSettings& settings, PageFlow& flow)
        : request_(request), settings_(settings), flow_(flow),
          slotHeight_((flow.bottom() - flow.top()) / std::clamp(request.perPage, 1, 3))
    {
    }

    // Lays the notice from top to bottom and returns at the first page error, leaving what was
    // already laid in the flow.
    print::PrintError write(const Arrears& a)
    {
        if (print::PrintError e = toNextSlot())
            return e;
        const QString date = text::dateText(request_.onDate);
        print::PrintFont title = NoticeFont;
        title.points = 14;
        title.bold = true;
        if (print::PrintError e = flow_.line(request_.office, NoticeFont, true))
            return e;
        if (print::PrintError e = flow_.line(u"催缴通知单"_s, title, true))
            return e;
        const Householder& h = a.householder;
        if (print::PrintError e = flow_.line(u"用户编号："_s + h.code + u"    用户名称："_s + h.name + u"    "_s
                                                 + h.area + u" "_s + h.building,
                                             NoticeFont))
            return e;
        std::vector<QStringList> rows;
        // One row per owed period, in the column order of the headings below; the last cell is the
        // amount to collect.
        for (const OwedPeriod& p : a.periods)
            rows.push_back({QString::number(p.row.period), p.row.deadline, noticeMoney(p.row.amount, money()),
                            noticeMoney(p.amounts.lateFee, money()), noticeMoney(p.amounts.due, money()),
                            noticeMoney(p.amounts.paid, money())});
        if (print::PrintError e = flow_.table({{u"期间"_s},
                                               {u"缴费期限"_s},
                                               {u"本期金额"_s, true},
                                               {u"滞纳金"_s, true},
                                               {u"应缴金额"_s, true},
                                               {u"应收金额"_s, true}},
                                              rows, NoticeFont))
            return e;
        print::PrintFont bold = NoticeFont;
        bold.bold = true;
        if (print::PrintError e =
                flow_.line(u"欠费合计："_s + noticeMoney(a.totals.paid, money()) + u"（其中滞纳金 "_s
                               + noticeMoney(a.totals.lateFee, money()) + u"，计至 "_s + date + u"）"_s,
                           bold))
            return e;
        // The operator's own text takes a line only when there is one, so notices without it have
        // no gap.
        if (!request_.ownText.isEmpty())
            if (print::PrintError e = flow_.line(request_.ownText, NoticeFont))
                return e;
        if (print::PrintError e = flow_.line(u"通知日期："_s + date, NoticeFont))
            return e;
        return {};
    }

private:
    const QString& money() const { return settings_.moneyFormat; }

    // Moves to the top of the next free slot, with a cut line above it, or
    // to a new page when the page has none left.
    print::PrintError toNextSlot()
    {
        // The first notice starts the page itself and needs no cut line.
        if (!flow_.pageStarted())
            return {};
        const int used = flow_.y() - flow_.top();
        // Rounds the used height up to whole slots. With slots of 300, a notice ending at 310 has
        // run into the second slot, so the next one starts at 600.
        const int next = flow_.top() + (used + slotHeight_ - 1) / slotHeight_ * slotHeight_;
        // A slot must fit entirely: on a page of 900, a start at 600 still fits, while one at 900
        // goes to a new page, which gets no cut line.
        if (next + slotHeight_ > flow_.bottom())
            return flow_.newPage();
        flow_.moveTo(next);
        flow_.rule(1, true);
        flow_.space(120);
        return {};
    }

    const NoticeRequest& request_;
    const PaymentSettings& settings_;
    PageFlow& flow_;
    const int slotHeight_;
};

// Passes over the householders in arrears, each given to one if the run goes on.
db::DbError eachNotice(db::Connection& connection, const NoticeRequest& request, const PaymentSettings& settings,
                       const NoticeProgress& goOn, NoticeRun& run, const std::function<bool(const Arrears&)>& one)
{
    run = {};
    // Kept outside the callback, which can only answer whether to go on and would otherwise lose
    // the reason for stopping.
    db::DbError failure;
    const db::DbError error = passArrears(connection, request.filter, request.onDate, settings, [&](const Arrears& a) {
        if (!one(a))
            return false;
        // Counted once the notice has been handled, so one that failed to print is not included.
        ++run.notices;
        if ((failure = run.owed.add(a.totals)).isError())
            return false;
        // Asked after the notice is counted and added, so a cancelled run still reports that
        // notice. An empty goOn means the run cannot be cancelled here.
        if (goOn && !goOn(run.notices)) {
            run.cancelled = true;
            return false;
        }
        return true;
    });
    // An error from adding up the totals takes precedence over the result of the pass it stopped.
    return failure.isError() ? failure : error;
}

} // namespace

// Accepts each householder without laying anything, which gives the number and total of notices
// before printing.
db::DbError countNotices(db::Connection& connection, const NoticeRequest& request, const PaymentSettings& settings,
                         const NoticeProgress& goOn, NoticeRun& run)
{
    return eachNotice(connection, request, settings, goOn, run, [](const Arrears&) { return true; });
}

db::DbError layNotices(db::Connection& connection, const NoticeRequest& request, const PaymentSettings& settings,
                       print::PageSink& sink, const NoticeProgress& goOn, NoticeRun& run, print::PrintError& pageError,
                       const print::TextMetrics& metrics)
{
    pageError = {};
    PageFlow flow({}, sink, metrics);
    NoticeWriter writer(request, settings, flow);
    const db::DbError error = eachNotice(connection, request, settings, goOn, run, [&](const Arrears& a) {
        // A page error ends the pass through the false below and reaches the caller in pageError,
        // not in the returned database error.
        pageError = writer.write(a);
        return !pageError;
    });
    // The last page is finished only after a complete run; after an error or a cancel, pages
    // already handed to the sink are not taken back.
    if (!error.isError() && !pageError && !run.cancelled)
        pageError = flow.finish();
    return error;
}

QString noticesJobName(int count, const QDate& onDate)
{
    return u"催缴通知单 "_s + QString::number(count) + u" 张 "_s + text::dateText(onDate);
}

// The total named is the money to collect, late fees included, not the amount due before it.
QString noticesDoneNote(const NoticeRun& run, const QString& moneyFormat)
{
    return u"已生成 "_s + QString::number(run.notices) + u" 张催缴通知单，欠费合计 "_s
        + noticeMoney(run.owed.paid, moneyFormat) + u"。"_s;
}

QString oneLine(const QString& text)
{
    // Line breaks, tabs and repeated spaces each become one space, and the ends are trimmed.
    return text.simplified();
}

} // namespace wy::payments
