// Reads every value of a 100,000-row × 60-column table once through the
// layer's recordset and once with the bare SQLite C API, in the same run.
// Each reader runs in a child process, so that its time and the growth of
// its resident memory are its own.
//
//   bench_db_recordset [rows]
#include "generator/child_measure.h"
#include "platform/db/connection.h"
#include "platform/db/prepared_statement.h"
#include "platform/db/recordset.h"

#include <QDateTime>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace wy;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int TextColumns = 20;
constexpr int MoneyColumns = 15;
constexpr int LongColumns = 10;
constexpr int DateColumns = 5;
constexpr int DoubleColumns = 5;
constexpr int YesNoColumns = 5;
// Sixty in all. It also bounds the binding of each row, so the column definitions and the values
// made for a row must both add up to it.
constexpr int Columns = TextColumns + MoneyColumns + LongColumns + DateColumns + DoubleColumns + YesNoColumns;

// The figures of one run of one reader. The memory growth is a peak less a starting size, so it
// means something only in a process that has done nothing larger before.
struct Result {
    double seconds = 0;
    double openSeconds = 0; // the recordset's open alone
    long kilobytes = 0;     // growth of the resident set while reading
    double checksum = 0;
};

// A size in kilobytes from /proc/self/status: "VmRSS:" now, "VmHWM:" the peak.
QString createTable(const QString& path, int rows)
{
    db::Connection conn(db::nativeSqlite());
    if (auto e = db::Connection::createFile(path); e.isError())
        return e.description;
    if (auto e = conn.openFile(path); e.isError())
        return e.description;
    QStringList columns;
    QStringList marks;
    // Adds a numbered column and its placeholder together, so that the CREATE TABLE and INSERT
    // lists stay equally long: prefix 文字 with count 20 gives 文字0 to 文字19.
    auto add = [&](const char* prefix, int count, const char* type) {
        for (int i = 0; i < count; ++i) {
            columns << QStringLiteral("%1%2 %3").arg(QLatin1String(prefix), QString::number(i), QLatin1String(type));
            marks << QStringLiteral("?");
        }
    };
    // The order of these six calls fixes the column positions. The loops that fill a row below
    // follow the same order, because values are bound by position.
    add("文字", TextColumns, "TEXT(40) COLLATE NOCASE");
    add("金额", MoneyColumns, "CURRENCY REAL");
    add("整数", LongColumns, "LONG");
    add("日期", DateColumns, "DATETIME");
    add("小数", DoubleColumns, "DOUBLE");
    add("是否", YesNoColumns, "YESNO NOT NULL DEFAULT 0");
    if (auto e = conn.execute(QStringLiteral("CREATE TABLE 宽表 (%1)").arg(columns.join(QStringLiteral(", "))));
        e.isError())
        return e.description;
    db::PreparedStatement insert;
    if (auto e = conn.prepare(QStringLiteral("INSERT INTO 宽表 VALUES (%1)").arg(marks.join(QLatin1Char(','))), insert);
        e.isError())
        return e.description;
    // The values of a thousand rows are made first, so that the time is the
    // layer's: binding, converting to the stored form, inserting.
    constexpr int Distinct = 1000;
    // Row r of the table takes entry r % 1000, so 100,000 rows repeat each entry 100 times.
    std::vector<std::vector<text::Value>> values(Distinct);
    const QDateTime base(QDate(2020, 1, 1), QTime(0, 0));
    for (int r = 0; r < Distinct; ++r) {
        std::vector<text::Value>& row = values[r];
        for (int i = 0; i < TextColumns; ++i) {
            // About one text in seven is null: in row 0, columns 0, 7 and 14. Odd columns mix
            // Chinese with digits and even ones are plain ASCII, so byte lengths differ from
            // character counts; row 0, column 1 is 用户1号楼, 5 characters but 13 bytes in UTF-8.
            if ((r + i) % 7 == 0)
                row.push_back(text::Value::null());
            else if (i % 2)
                row.emplace_back(QStringLiteral("用户%1号楼").arg(r * 31 + i));
            else
                row.emplace_back(QStringLiteral("A%1-%2").arg(r).arg(i));
        }
        // Amounts are given in ticks: row 2, column 1 gets 15838 + 104729 = 120567.
        for (int i = 0; i < MoneyColumns; ++i)
            row.emplace_back(text::Currency::fromTicks((r * 7919LL + i * 104729LL) % 100000000));
        for (int i = 0; i < LongColumns; ++i)
            row.emplace_back(r * 100 + i);
        // Whole days from the base date; the largest offset is 999 + 4 = 1003 days, so the modulus
        // doesn't come into play.
        for (int i = 0; i < DateColumns; ++i)
            row.emplace_back(base.addDays((r + i) % 3000));
        // Sevenths, so most values have no exact binary form and fill the whole fraction of a
        // double.
        for (int i = 0; i < DoubleColumns; ++i)
            row.emplace_back((r % 1000) / 7.0 + i);
        for (int i = 0; i < YesNoColumns; ++i)
            row.emplace_back((r + i) % 3 == 0);
    }
    const auto started = Clock::now();
    // One transaction around all the inserts; otherwise SQLite would commit each row by itself and
    // the time would be mostly that of commits.
    conn.beginTrans();
    for (int r = 0; r < rows; ++r) {
        const std::vector<text::Value>& row = values[r % Distinct];
        // The one prepared statement is used again for each row, with all 60 parameters bound
        // anew.
        for (int p = 0; p < Columns; ++p)
            insert.bind(p, row[p]);
        if (auto e = insert.execute(); e.isError())
            return e.description;
    }
    // The commit falls inside the measured time.
    conn.commitTrans();
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::printf("insert through a prepared statement: %d rows in %.2f s (%.0f rows/s)\n", rows, seconds,
                rows / seconds);
    // An empty text means success; main prints anything else and stops.
    return {};
}

// Steps the statement and reads each value with the accessor of its storage
// class. With keepValues the values are also kept as plainly as the C API
// allows: a type byte and eight bytes per value, texts in one buffer.
Result readBare(const QString& path, bool keepValues)
{
    // Filled only with keepValues: one kind and one payload per value, in reading order, nulls
    // included.
    std::vector<unsigned char> kinds;
    std::vector<std::int64_t> payloads;
    std::string texts;

    Result result;
    // Taken before the database is opened, so SQLite's own memory, its page cache among it, counts
    // as growth.
    const long before = bench::statusKilobytes("VmRSS:");
    const auto started = Clock::now();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM 宽表", -1, &st, nullptr);
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            // The type is asked before any accessor runs, since an accessor may convert the value
            // and leave the type undefined.
            const int kind = sqlite3_column_type(st, i);
            std::int64_t payload = 0;
            switch (kind) {
            case SQLITE_INTEGER:
                payload = sqlite3_column_int64(st, i);
                result.checksum += payload;
                break;
            case SQLITE_FLOAT: {
                const double real = sqlite3_column_double(st, i);
                result.checksum += real;
                // Keeps the bits of the double unchanged in the eight-byte payload; a cast would
                // drop the fraction.
                std::memcpy(&payload, &real, sizeof real);
                break;
            }
            case SQLITE_TEXT: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                // Asked after the text, so that the size is that of the UTF-8 form just fetched.
                const int size = sqlite3_column_bytes(st, i);
                result.checksum += size;
                if (keepValues) {
                    // The payload packs the text's offset in the buffer above its length in the
                    // low 20 bits: 13 bytes at offset 1000 give 1000 * 1048576 + 13. It must be
                    // computed before the append, and a length has to stay below 1048576.
                    payload = static_cast<std::int64_t>(texts.size()) << 20 | size;
                    texts.append(text, size);
                }
                break;
            }
            // Nulls add nothing to the checksum, but with keepValues they still take a kind and a
            // zero payload.
            default: break;
            }
            if (keepValues) {
                kinds.push_back(static_cast<unsigned char>(kind));
                payloads.push_back(payload);
            }
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    // The peak rather than the present size, so room held briefly while the vectors grow is
    // counted too.
    result.kilobytes = bench::statusKilobytes("VmHWM:") - before;
    return result;
}

// Opens the recordset and reads every value of every row as a field value.
Result readLayer(const QString& path)
{
    Result result;
    const long before = bench::statusKilobytes("VmRSS:");
    const auto started = Clock::now();
    db::Connection conn;
    conn.openFile(path);
    db::Recordset rs;
    // On failure the checksum stays 0, which main turns into a failing exit code if such a run is
    // the median.
    if (auto e = rs.open(QStringLiteral("SELECT * FROM 宽表"), conn); e.isError()) {
        std::fprintf(stderr, "%s\n", e.description.toUtf8().constData());
        return result;
    }
    // Counted from the same start as the whole run, so it includes opening the connection.
    result.openSeconds = std::chrono::duration<double>(Clock::now() - started).count();
    const int n = rs.fieldCount();
    for (; !rs.eof(); rs.moveNext()) {
        for (int i = 0; i < n; ++i) {
            const text::Value value = rs.value(i);
            switch (value.kind()) {
            case text::Value::Kind::Integer: result.checksum += value.asInteger(); break;
            // True counts as -1. The checksum makes use of every value read; main compares it with
            // 0 only, not with the other reader's.
            case text::Value::Kind::Boolean: result.checksum += value.asBool() ? -1 : 0; break;
            case text::Value::Kind::Currency:
            case text::Value::Kind::Double: result.checksum += value.asDouble(); break;
            case text::Value::Kind::Text: result.checksum += value.toText().toUtf8().size(); break;
            // A fixed amount for a date, so no time goes into formatting it as text.
            case text::Value::Kind::Date: result.checksum += 10; break;
            default: break;
            }
        }
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    result.kilobytes = bench::statusKilobytes("VmHWM:") - before;
    return result;
}

// Sorts its own copy by time and returns the middle run whole: of five, the third fastest. Memory
// and checksum are therefore that run's, not medians of their own. The list must not be empty.
Result median(std::vector<Result> runs)
{
    std::sort(runs.begin(), runs.end(), [](const Result& a, const Result& b) { return a.seconds < b.seconds; });
    return runs[runs.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.ZQ"));
    // The table is made once, here in the parent; the readers all open this same file.
    if (const QString failure = createTable(path, rows); !failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", failure.toUtf8().constData());
        return 1;
    }
    bench::inChild([&] { return readBare(path, false); }); // warms the page cache of the file

    // Each reader runs five times, alternating; the median run counts, as the
    // machine may be busy with other work.
    constexpr int Runs = 5;
    std::vector<Result> bares, helds, layers;
    // The three readers take turns within each round, so a slow spell of the machine falls on all
    // of them rather than on one.
    for (int run = 0; run < Runs; ++run) {
        bares.push_back(bench::inChild([&] { return readBare(path, false); }));
        helds.push_back(bench::inChild([&] { return readBare(path, true); }));
        layers.push_back(bench::inChild([&] { return readLayer(path); }));
    }
    const Result bare = median(bares);
    const Result held = median(helds);
    const Result layer = median(layers);
    std::printf("%d rows x %d columns, file %.1f MB\n", rows, Columns, QFileInfo(path).size() / 1048576.0);
    std::printf("%-40s %8s %10s\n", "reader", "seconds", "memory MB");
    std::printf("%-40s %8.3f %10.1f\n", "bare C API, values read", bare.seconds, bare.kilobytes / 1024.0);
    std::printf("%-40s %8.3f %10.1f\n", "bare C API, values read and kept", held.seconds, held.kilobytes / 1024.0);
    std::printf("%-40s %8.3f %10.1f\n", "recordset: open, then every value", layer.seconds, layer.kilobytes / 1024.0);
    std::printf("%-40s %8.3f\n", "  of which the open (every row read)", layer.openSeconds);
    std::printf("time: %.2fx the bare read; memory: %.2fx the bare values kept\n", layer.seconds / bare.seconds,
                double(layer.kilobytes) / held.kilobytes);
    // A checksum of 0 means that nothing was read, as with a table of no rows, and the run counts
    // as failed.
    if (bare.checksum == 0 || layer.checksum == 0)
        return 1;
    return 0;
}
