// Printing 1,000 standard bills to one PDF file: the layout of the bills over
// the fee rows of a generated account set, then the output through the PDF
// pseudo-printer, as the cashier's bulk print does. The peak resident memory
// of the process is reported beside the time.
//   bench_billprint [benchmark options]
#include "billprint/standard_bill.h"
#include "generator/bench_size.h"
#include "generator/large_set_writer.h"
#include "generator/usage.h"
#include "platform/print/print_job.h"
#include "platform/print/windows/printer_sink.h"
#include "platform/text/local_time_zone.h"
#include "platform/ui/fonts.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/session.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

using namespace wy;

// It sets the householders written to the set and is reported as the bills counter.
const int Bills = bench::benchSize(1000);

// Reads the VmHWM line, drops the six-character label and takes the first word, in kilobytes:
// 204800 gives 200 MB. Where the file can't be opened or lacks the line, the result is 0.
double peakResidentMegabytes()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

// Made at the first call and kept until the program ends, so the account set and the PDF share one
// folder that outlives the benchmark.
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Must succeed before the benchmark runs, which lays out its bills over the session connection
// opened here.
bool openAccountSet()
{
    bench::LargeSetSpec spec;
    spec.householders = Bills;
    spec.periods = 1;
    const QString failure = bench::writeLargeSet(bench::LargeSetModel(spec), folder().filePath("BENCH.ZQ"));
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return false;
    }
    // The session has to name the folder and file before the connection is opened; the settings
    // are loaded only if that gave no failure text.
    wy::session::current().dataPath = folder().path();
    wy::session::current().aisFile = u"BENCH.ZQ"_s;
    return session::OpenAisConn().isEmpty() && session::loadAisSet().isEmpty();
}

void PrintThousandStandardBillsToPdf(benchmark::State& state)
{
    const billprint::BillRequest request{u"打印,无页码"_s, {}, QString(), u"物业管理有限公司收费收据"_s};
    print::JobSetup job;
    job.printer = print::PdfPrinterName;
    job.pdfFile = folder().filePath(u"bills.pdf"_s);
    int pages = 0;
    // Each iteration times the layout and the printing together, and writes to the same PDF path.
    for (auto _ : state) {
        const print::LayoutResult result =
            billprint::layOutStandardBills(session::AisConn(), request, job.pageWidthTwips(), job.pageHeightTwips());
        // A failed layout is never sent to the printer, as its error is tested first.
        if (result.error || print::printPages(result.model, job)) {
            state.SkipWithError("printing failed");
            return;
        }
        pages = int(result.model.pages.size());
    }
    state.counters["bills"] = Bills;
    state.counters["pages"] = pages;
    state.counters["pdf_MB"] = QFileInfo(job.pdfFile).size() / 1048576.0;
    // A peak of the whole process, so it includes writing the set; main prints the figure from
    // before printing for comparison.
    state.counters["peak_RSS_MB"] = peakResidentMegabytes();
}
BENCHMARK(PrintThousandStandardBillsToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Before the set is written, which takes a while.
    wy::bench::answerHelp(argc, argv,
                          "bench_billprint [benchmark options] (--benchmark_* as Google Benchmark takes them)");
    wy::text::pinLocalTimeZone();
    // The platform must be chosen before QApplication is constructed; a value already set by the
    // caller is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ui::installFontSubstitutions();
    if (!openAccountSet())
        return 2;
    std::fprintf(stderr, "peak RSS before printing: %.1f MB\n", peakResidentMegabytes());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
