#pragma once
// Arrears notices (催缴通知单): one for every householder in arrears on a date
// (arrears_pass.h), each with the office's name, the householder, every
// period owed with its amounts and the late fee to that date, the total, the
// date and the office's own line; two or three to a page, cut lines between,
// pages handed over as each is full so that a run keeps one page whatever
// its length.
#include "payments/arrears_pass.h"
#include "payments/page_flow.h"

namespace wy::payments {

// The bill type under which MMBillGroup keeps the notices' settings block:
// the office's own line (TEXT) and the notices to a page (PER).
inline const QString NoticeBillType = u"催缴通知单"_s;

struct NoticeRequest {
    ArrearsFilter filter;
    QDate onDate;    // the late fees run to it, and the notices bear it
    QString office;  // FCorpName
    QString ownText; // the office's own line
    int perPage = 3; // 2 or 3
};

struct NoticeRun {
    int notices = 0;
    BillTotals owed;
    bool cancelled = false;
};

// Called after each householder with the count done; false stops the run.
using NoticeProgress = std::function<bool(int done)>;

// Counts the notices a request makes and what they total, without laying them out.
db::DbError countNotices(db::Connection& connection, const NoticeRequest& request, const PaymentSettings& settings,
                         const NoticeProgress& goOn, NoticeRun& run);

// Lays the notices onto pages for the sink. A cancelled run ends without its
// last page; a failed page ends it with the failure in pageError.
db::DbError layNotices(db::Connection& connection, const NoticeRequest& request, const PaymentSettings& settings,
                       print::PageSink& sink, const NoticeProgress& goOn, NoticeRun& run, print::PrintError& pageError,
                       const print::TextMetrics& metrics = print::qtTextMetrics());

// "催缴通知单 37 张 2026-12-20": the job's and the file's name.
QString noticesJobName(int count, const QDate& onDate);
// "已生成 37 张催缴通知单，欠费合计 12,345.60。"
QString noticesDoneNote(const NoticeRun& run, const QString& moneyFormat);

// The office's line as a settings block keeps it: one line, blanks around it dropped.
QString oneLine(const QString& text);

} // namespace wy::payments
