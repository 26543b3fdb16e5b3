// Printing a report to PDF: a detail report over every fee row of a generated
// account set, its statement built by the report core, its rows read forward
// straight from the database, laid out as an ordinary report on DataReport1
// (with its page count, so the rows are read twice) and written page by page
// through the PDF pseudo-printer. Two sets run, the second a hundred times
// the rows of the first (by default 10,000 and 1,000,000 rows); each print
// runs in a child process of its own, time and peak memory its own, and the
// peak must stay flat (within 8 MB) from the small set to the large. The
// same rows read through the bare SQLite C API are the floor of the time;
// the checksums of the two sides (sum of the printed 本期金额, row count)
// must agree. The report windows print by another path, the rows of their
// grid (a paged recordset, cloned): it is timed too, from the open of its
// rows, with its peak memory and its checksum.
//
//   bench_report_print [householders of the large set] [periods]
#include "generator/child_measure.h"
#include "generator/large_set_writer.h"
#include "generator/usage.h"
#include "platform/db/connection.h"
#include "platform/db/query_only.h"
#include "platform/db/recordset.h"
#include "platform/print/layout_engine.h"
#include "platform/print/print_job.h"
#include "platform/print/windows/report_printing.h"
#include "platform/text/local_time_zone.h"
#include "reports/field_dictionary.h"
#include "reports/report_print_layout.h"
#include "reports/report_query.h"
#include "reports/report_state.h"
#include "reports/table_catalog.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/report_definitions.h"
#include "session/session.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;

using namespace wy;

namespace {

constexpr int DetailId = 9003;
constexpr long FlatKilobytes = 8 * 1024;

session::ReportRow output(const char* field, int serial)
{
    session::ReportRow r;
    r.node = u"输出"_s;
    r.fieldName = QString::fromUtf8(field);
    r.example = QString::fromUtf8(field);
    r.orderNo = serial == 1 ? u"升序"_s : QString();
    r.logic = u"Yes"_s;
    r.width = 1300;
    r.serial = serial;
    return r;
}

// Every period: a condition on 期间 takes the place of the window's period.
session::ReportRow allPeriods()
{
    session::ReportRow r;
    r.node = u"条件"_s;
    r.fieldName = u"期间"_s;
    r.symbol = u"="_s;
    r.example = u"<全部>"_s;
    return r;
}

session::ReportRow setting(const char* node, const char* example)
{
    session::ReportRow r;
    r.node = QString::fromUtf8(node);
    r.example = QString::fromUtf8(example);
    return r;
}

QString writeSet(const QString& file, const bench::LargeSetSpec& spec)
{
    if (const QString failure = bench::writeLargeSet(bench::LargeSetModel(spec), file); !failure.isEmpty())
        return failure;
    db::Connection connection;
    if (db::DbError e = connection.openFile(file); e.isError())
        return e.description;
    const session::ReportRows detail{
        setting("方案", "收费明细"), setting("表", "交费"), allPeriods(),          setting("设置", "FORMAT-CURRENCY=T"),
        output("用户编号", 1),       output("用户名称", 2), output("区域名称", 3), output("期间", 4),
        output("本期金额", 5),       output("实缴金额", 6)};
    if (db::DbError e = session::writeReportDefinition(connection, DetailId, detail); e.isError())
        return e.description;
    return {};
}

// The rows the layout reads, summed on the pass that prints.
class SummedRows : public print::LayoutRows {
public:
    explicit SummedRows(print::LayoutRows& rows) : rows_(rows) {}
    bool next() override
    {
        if (!rows_.next())
            return false;
        ++count;
        sum += rows_.value(u"本期金额"_s).value_or(text::Value()).toText().toDouble();
        return true;
    }
    bool rewind() override
    {
        count = 0;
        sum = 0;
        return rows_.rewind();
    }
    std::optional<text::Value> value(const QString& column) const override { return rows_.value(column); }
    QString error() const override { return rows_.error(); }

    long long count = 0;
    double sum = 0;

private:
    print::LayoutRows& rows_;
};

struct PrintResult {
    double seconds = 0;
    long peakKilobytes = 0;
    double checksum = 0;
    long long rows = 0;
    int pages = 0;
    double pdfMegabytes = 0;
    bool ok = false;
};

// How the printed rows are read: forward, none kept, or as the report
// window's grid holds them.
enum class PrintPath { Forward, GridRows };

PrintResult printToPdf(const QString& folder, const QString& aisFile, PrintPath path)
{
    int argc = 0;
    QApplication app(argc, nullptr);
    PrintResult result;
    session::current().dataPath = folder;
    session::current().aisFile = aisFile;
    session::current().op.rights = u"ALL=T"_s;
    if (!session::OpenAisConn().isEmpty() || !session::loadAisSet().isEmpty())
        return result;
    const bench::Stopwatch clock;
    db::Connection& connection = session::AisConn();
    session::ReportRows definition;
    reports::FieldDictionary dictionary;
    if (session::readReportDefinition(connection, DetailId, definition).isError()
        || reports::readFieldDictionary(
               connection, reports::catalogTable(reports::definitionTable(definition))->dictionaryTable, dictionary)
               .isError())
        return result;
    reports::ReportState state;
    const reports::QueryBuild built =
        reports::buildReportQuery(definition, dictionary, state.buildContext(reports::ReportWindowVariant));
    if (built.result != reports::QueryBuild::Result::Built) {
        std::fprintf(stderr, "%s\n", qPrintable(built.message));
        return result;
    }
    reports::PrintedReport report;
    report.columns = built.query.columns;
    for (const reports::ReportColumn& column : report.columns)
        report.widthRatios.push_back(column.widthTwips / 9.0);
    report.title = built.query.title;
    report.printDate = QDate(2026, 12, 1);
    const print::ReportLayout layout = reports::layOutOrdinaryReport(report, QString());

    print::JobSetup job;
    job.printer = print::PdfPrinterName;
    job.pdfFile = folder + u"/"_s + aisFile + u".pdf"_s;
    job.orientation = print::Orientation::Landscape;
    print::ForwardRows forward(connection, built.query.statement.text, built.query.statement.values);
    db::Recordset grid;
    std::unique_ptr<db::Recordset> gridClone;
    std::unique_ptr<print::RecordsetRows> gridRows;
    if (path == PrintPath::GridRows) {
        if (db::DbError e = db::openQuery(grid, built.query.statement.text, built.query.statement.values, connection,
                                          db::CursorType::Keyset);
            e.isError()) {
            std::fprintf(stderr, "%s\n", qPrintable(e.description));
            return result;
        }
        gridClone = grid.clone();
        gridRows = std::make_unique<print::RecordsetRows>(*gridClone);
    }
    print::LayoutRows& rows = gridRows ? static_cast<print::LayoutRows&>(*gridRows) : forward;
    SummedRows summed(rows);
    if (const print::PrintError error = print::printReport(layout, summed, job)) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message));
        return result;
    }
    result.seconds = clock.wallSeconds();
    result.checksum = summed.sum;
    result.rows = summed.count;
    // The page count of the job, counted again without output.
    SummedRows again(rows);
    again.rewind();
    print::PageCounter counter;
    result.pages = print::layOutReport(layout, again, job.pageWidthTwips(), job.pageHeightTwips(), counter).pages;
    result.pdfMegabytes = QFileInfo(job.pdfFile).size() / 1048576.0;
    result.ok = true;
    return result;
}

PrintResult bareRead(const QString& file)
{
    PrintResult result;
    const bench::Stopwatch clock;
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt* st = nullptr;
    const char* sql = "SELECT c.用户编号, u.用户名称, a.名称, c.FPeriod, printf('%.2f', c.本期金额), "
                      "printf('%.2f', c.实缴金额) FROM IC交费 c JOIN MM用户 u ON u.用户编号 = c.用户编号 "
                      "JOIN MM区域 a ON a.区号 = u.区号 ORDER BY 1";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return result;
    }
    std::vector<std::string> texts(6);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < 6; ++c) {
            const unsigned char* text = sqlite3_column_text(st, c);
            texts[c] = text ? reinterpret_cast<const char*>(text) : "";
        }
        result.checksum += std::atof(texts[4].c_str());
        ++result.rows;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    result.seconds = clock.wallSeconds();
    result.ok = true;
    return result;
}

void show(const char* what, const PrintResult& r)
{
    std::printf("%-40s %10lld rows %7d pages %9.1f ms  peak %8ld kB  pdf %7.1f MB  checksum %.2f\n", what, r.rows,
                r.pages, r.seconds * 1000, r.peakKilobytes, r.pdfMegabytes, r.checksum);
}

} // namespace

int main(int argc, char** argv)
{
    wy::bench::answerHelp(argc, argv, "bench_report_print [householders of the large set] [periods]");
    wy::text::pinLocalTimeZone();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::LargeSetSpec large;
    large.householders = argc > 1 ? std::atoi(argv[1]) : 100000;
    large.periods = argc > 2 ? std::atoi(argv[2]) : 10;
    large.feeItems = 4;
    bench::LargeSetSpec small = large;
    small.householders = std::max(1, large.householders / 100);

    QTemporaryDir folder;
    bool ok = true;
    std::vector<PrintResult> printed, printedFromGrid;
    for (const auto& [name, spec] : {std::pair{"SMALL.ZQ", small}, std::pair{"LARGE.ZQ", large}}) {
        const QString setName = QString::fromLatin1(name); // a lambda captures no structured binding on clang 14
        const QString file = folder.filePath(setName);
        const bench::Stopwatch writing;
        if (const QString failure = writeSet(file, spec); !failure.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(failure));
            return 2;
        }
        std::printf("%d householders × %d periods written in %.1f s\n", spec.householders, spec.periods,
                    writing.wallSeconds());
        const PrintResult bare = bench::inChild([&] { return bareRead(file); });
        const PrintResult print =
            bench::inChild([&] { return printToPdf(folder.path(), setName, PrintPath::Forward); });
        const PrintResult fromGrid =
            bench::inChild([&] { return printToPdf(folder.path(), setName, PrintPath::GridRows); });
        show("the same rows through the C API", bare);
        show("report printed to PDF, rows read forward", print);
        show("printed from the grid's rows", fromGrid);
        for (const PrintResult& side : {print, fromGrid})
            if (!side.ok || !bare.ok || side.rows != bare.rows || std::fabs(side.checksum - bare.checksum) > 0.01) {
                std::fprintf(stderr, "the printed rows differ from the rows read through the C API\n");
                ok = false;
            }
        printed.push_back(print);
        printedFromGrid.push_back(fromGrid);
    }
    const long growth = printed[1].peakKilobytes - printed[0].peakKilobytes;
    std::printf("peak memory from %lld to %lld rows: %+ld kB (goal: within %ld kB); from the grid's rows: %+ld kB\n",
                printed[0].rows, printed[1].rows, growth, FlatKilobytes,
                printedFromGrid[1].peakKilobytes - printedFromGrid[0].peakKilobytes);
#ifndef WY_SANITIZE // AddressSanitizer holds freed blocks back, and the peak counts them
    if (growth > FlatKilobytes)
        ok = false;
#endif
    return ok ? 0 : 1;
}
