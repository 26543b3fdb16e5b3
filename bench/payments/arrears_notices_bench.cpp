// Arrears notices for every householder in arrears on a generated set (by
// default 100,000 householders × 12 periods, 30 % of them in arrears), on a
// file and, with --server, on the test server:
//  - the data read: the arrears pass (rows gathered by householder and priced
//    as the cashier prices them) against the same statement read by hand
//    through the layer's forward reader, checksums over every value compared,
//    the ratio the median of alternated pairs with its spread (goal ≤ 1.1);
//  - the notices laid out: the time to the first page (goal ≤ 1 s), pages a
//    second, and the peak memory of a run of 1,000 notices and of 30,000,
//    each in a child process of its own (flat: within 8 MB).
//
//   bench_arrears_notices (SET.ZQ | --householders N [--periods P]) [pairs] [--server]
#include "generator/bench_size.h"
#include "generator/child_measure.h"
#include "generator/generated_set.h"
#include "generator/server_set.h"
#include "generator/usage.h"
#include "payments/arrears_notices.h"
#include "platform/db/bound_statement.h"
#include "platform/db/connection.h"
#include "platform/db/forward_reader.h"
#include "platform/text/local_time_zone.h"

#include <QApplication>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

using namespace wy;

namespace {

constexpr long FlatKilobytes = 8 * 1024;
// After the last payment the generator makes, so that exactly the 30 % owe.
const QDate NoticeDate(2024, 12, 31);

payments::PaymentSettings benchSettings(int currentPeriod)
{
    payments::PaymentSettings settings;
    settings.currPeriod = currentPeriod;
    settings.lateFee = {true, 0.003, 2};
    return settings;
}

// Where the runs read: the set's file, or its database on the server.
struct Place {
    QString file;
    QString server;

    bool open(db::Connection& connection) const
    {
        return !(server.isEmpty() ? connection.openFile(file) : connection.openServer(server)).isError();
    }
};

// Seven householders in ten pay every row, the other three owe at least the
// current period: 30 % stay in arrears.
bool leaveThirtyPercentInArrears(const QString& file, int currentPeriod)
{
    db::Connection connection;
    if (connection.openFile(file).isError())
        return false;
    db::ForwardReader codes;
    std::vector<QString> all;
    if (codes.open(u"SELECT 用户编号 FROM MM用户 ORDER BY 用户编号"_s, connection).isError())
        return false;
    while (codes.next())
        all.push_back(codes.value(0).toText());
    codes.close();
    if (connection.beginTrans().isError())
        return false;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const bool pays = i % 10 >= 3;
        const db::DbError error = pays
            ? db::executeBound(connection,
                               u"UPDATE IC交费 SET FFlag='Y', 缴纳期间=FPeriod, 缴费日期='2024-12-01' "
                               "WHERE 用户编号=? AND (FFlag<>'Y' OR FFlag IS NULL)"_s,
                               {all[i]})
            : db::executeBound(connection,
                               u"UPDATE IC交费 SET FFlag='', 缴纳期间=-1, 缴费日期=NULL, 单据编号=0 "
                               "WHERE 用户编号=? AND FPeriod=?"_s,
                               {all[i], currentPeriod});
        if (error.isError())
            return false;
    }
    return !connection.commitTrans().isError();
}

// What both sides checksum: the rows, and every value the pass reads of them.
struct ReadSum {
    std::uint64_t rows = 0;
    std::uint64_t value = 1469598103934665603ull;

    void add(std::uint64_t v) { value = (value ^ v) * 1099511628211ull; }
    void add(const QString& text) { add(qHash(text)); }
    void add(text::Currency amount) { add(std::uint64_t(amount.ticks())); }
};

// The statement by hand: every field of every row through the forward reader.
bench::TimedChecksum readByHand(const Place& place, const payments::ArrearsFilter& filter)
{
    bench::TimedChecksum result;
    db::Connection connection;
    if (!place.open(connection))
        return result;
    const bench::Stopwatch watch;
    const db::SqlFragment query = payments::arrearsQuery(filter, NoticeDate);
    db::ForwardReader rows;
    if (rows.open(query.text, connection, query.values).isError())
        return result;
    ReadSum sum;
    while (rows.next()) {
        ++sum.rows;
        for (int f = 0; f < rows.fieldCount(); ++f) {
            const text::Value v = rows.value(f);
            if (v.kind() == text::Value::Kind::Currency)
                sum.add(v.asCurrency());
            else
                sum.add(v.isNull() ? QString() : v.toText());
        }
    }
    result.ok = !rows.error().isError();
    result.seconds = watch.wallSeconds();
    result.cpuSeconds = watch.processorSeconds();
    result.checksum = sum.value ^ sum.rows;
    return result;
}

// The pass: the same rows gathered by householder and priced, the same values checksummed.
bench::TimedChecksum readByPass(const Place& place, const payments::ArrearsFilter& filter, int currentPeriod)
{
    bench::TimedChecksum result;
    db::Connection connection;
    if (!place.open(connection))
        return result;
    const bench::Stopwatch watch;
    ReadSum sum;
    const db::DbError error = payments::passArrears(
        connection, filter, NoticeDate, benchSettings(currentPeriod), [&](const payments::Arrears& a) {
            for (const payments::OwedPeriod& p : a.periods) {
                ++sum.rows;
                const payments::BillRow& r = p.row;
                sum.add(QString::number(r.period));
                sum.add(r.code);
                sum.add(r.flag);
                sum.add(r.paidPeriodNull ? QString() : QString::number(r.paidPeriod));
                sum.add(QString::number(r.billNo));
                for (text::Currency amount : {r.opening, r.amount, r.lateFee, r.due, r.paid, r.closing})
                    sum.add(amount);
                sum.add(r.deadline);
                sum.add(r.payDate);
                for (const QString& text :
                     {a.householder.name, a.householder.area, a.householder.building, a.householder.address})
                    sum.add(text);
            }
            return true;
        });
    result.ok = !error.isError();
    result.seconds = watch.wallSeconds();
    result.cpuSeconds = watch.processorSeconds();
    result.checksum = sum.value ^ sum.rows;
    return result;
}

// Pages taken, the time of the first.
class TimedPages : public print::PageSink {
public:
    print::PrintError take(print::Page&&) override
    {
        if (++pages_ == 1)
            first_ = watch_.wallSeconds();
        return {};
    }
    int pages() const { return pages_; }
    double first() const { return first_; }

private:
    bench::Stopwatch watch_;
    int pages_ = 0;
    double first_ = 0;
};

struct LaidNotices {
    double seconds = 0;
    double firstPage = 0;
    int pages = 0;
    int notices = 0;
    long peakKilobytes = 0;
    bool ok = false;
};

LaidNotices layUpTo(const Place& place, int count, int currentPeriod)
{
    LaidNotices laid;
    db::Connection connection;
    if (!place.open(connection))
        return laid;
    payments::NoticeRequest request;
    request.onDate = NoticeDate;
    request.office = u"阳光物业管理有限公司"_s;
    request.ownText = u"请于本月底前到物业服务中心缴清，逾期按日加收滞纳金。"_s;
    TimedPages pages;
    payments::NoticeRun run;
    print::PrintError pageError;
    const bench::Stopwatch watch;
    const db::DbError error = payments::layNotices(
        connection, request, benchSettings(currentPeriod), pages, [count](int done) { return done < count; }, run,
        pageError);
    laid.seconds = watch.wallSeconds();
    laid.firstPage = pages.first();
    laid.pages = pages.pages();
    laid.notices = run.notices;
    laid.ok = !error.isError() && !pageError;
    return laid;
}

} // namespace

int main(int argc, char** argv)
{
    text::pinLocalTimeZone();
    const bool onServer = bench::takeFlag(argc, argv, "--server");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int next = 1;
    const char* usage = "bench_arrears_notices (SET.ZQ | --householders N [--periods P]) [pairs] [--server]";
    const auto set = bench::setFromArguments(argc, argv, &next, {}, usage);
    if (!set || !set->fresh())
        return 2;
    const int pairs = bench::ratioPairs(next < argc ? std::atoi(argv[next]) : 5);
    const int currentPeriod = set->model().spec().currentPeriod;
    if (!leaveThirtyPercentInArrears(set->copy(), currentPeriod)) {
        std::printf("could not mark 70 %% of the householders paid\n");
        return 2;
    }
    std::unique_ptr<bench::ServerSet> server = onServer ? std::make_unique<bench::ServerSet>(set->copy()) : nullptr;
    // The runs only read: one copy of the set serves them all.
    const std::unique_ptr<test::ServerDatabase> database = server ? server->fresh() : nullptr;
    const Place where{set->copy(), server ? bench::overTcp(database->connectionString()) : QString()};

    std::printf("arrears notices on %s, %d householders × %d periods, 30 %% in arrears\n",
                onServer ? "the server" : "a file", set->model().spec().householders, set->model().spec().periods);
    bool sound = true;
    std::vector<double> ratios;
    for (int pair = 0; pair < pairs; ++pair) {
        bench::TimedChecksum hand, pass;
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == (pair % 2 == 0))
                hand = bench::StartedChild<bench::TimedChecksum>([&] { return readByHand(where, {}); }, -1).finish();
            else
                pass =
                    bench::StartedChild<bench::TimedChecksum>([&] { return readByPass(where, {}, currentPeriod); }, -1)
                        .finish();
        }
        if (!hand.ok || !pass.ok || hand.checksum != pass.checksum) {
            std::printf("pair %d: %s\n", pair + 1, !hand.ok || !pass.ok ? "A SIDE FAILED" : "CHECKSUM MISMATCH");
            sound = false;
            continue;
        }
        ratios.push_back(pass.seconds / hand.seconds);
        std::printf("pair %d: by hand %.3f s, the pass %.3f s, ratio %.3f, checksum %016llx\n", pair + 1, hand.seconds,
                    pass.seconds, ratios.back(), static_cast<unsigned long long>(pass.checksum));
    }
    const double ratio = bench::medianOf(ratios);
    std::printf("data read: the pass / by hand = %.3f (median of %zu pairs, spread %.3f–%.3f; goal ≤ 1.1)\n", ratio,
                ratios.size(), ratios.empty() ? 0 : *std::min_element(ratios.begin(), ratios.end()),
                ratios.empty() ? 0 : *std::max_element(ratios.begin(), ratios.end()));

    std::vector<LaidNotices> runs;
    for (int count : {1000, 30000}) {
        const LaidNotices laid =
            bench::StartedChild<LaidNotices>([&] { return layUpTo(where, count, currentPeriod); }, -1).finish();
        sound = sound && laid.ok;
        std::printf("%d notices asked, %d laid on %d pages in %.2f s (%.0f pages/s), first page after %.3f s (goal "
                    "≤ 1 s), peak memory %ld KB\n",
                    count, laid.notices, laid.pages, laid.seconds, laid.seconds > 0 ? laid.pages / laid.seconds : 0,
                    laid.firstPage, laid.peakKilobytes);
        runs.push_back(laid);
    }
    const long growth = runs[1].peakKilobytes - runs[0].peakKilobytes;
    std::printf("memory from %d to %d notices: %+ld KB (flat: within %ld KB)\n", runs[0].notices, runs[1].notices,
                growth, FlatKilobytes);
    sound = sound && growth <= FlatKilobytes;
    // Times are goals of the large run; a small run under a loaded test machine checks the rows only.
    if (!qEnvironmentVariableIsSet("WY_BENCH_SIZE"))
        sound = sound && ratio <= 1.1 && runs[0].firstPage <= 1.0;
    std::printf("%s\n", sound ? "GOALS MET" : "GOALS NOT MET");
    return sound ? 0 : 1;
}
