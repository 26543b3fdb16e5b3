// Reads every value of a wide table (60 columns of the account sets' types)
// once, in the forms the program uses (texts as QString, money as Currency,
// dates as dates, Yes/No as truth values), four ways in the same run:
//   - hand-written through the SQLite C API,
//   - the same, keeping every value (plain arrays reserved up front): the
//     reference for what keeping the rows must cost,
//   - the layer's forward-only reader,
//   - the layer's recordset (its snapshot keeps every row).
// Every reader opens the file as the layer does (SQLite's default page cache,
// no mutexes: one thread at a time on a connection), runs in its own child
// process (peak memory counted from a reset mark), and sums the values it
// read into one checksum; differing checksums fail the run.
//
//   bench_db_read [rows] [runs]      (defaults 100,000 rows, 5 runs)
#include "generator/bare_sqlite.h"
#include "generator/child_measure.h"
#include "generator/exit_on_error.h"
#include "platform/db/connection.h"
#include "platform/db/engine/row_store.h"
#include "platform/db/forward_reader.h"
#include "platform/db/prepared_statement.h"
#include "platform/db/recordset.h"

#include <QDateTime>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace wy;

namespace {

constexpr int TextColumns = 20;
constexpr int MoneyColumns = 15;
constexpr int LongColumns = 10;
constexpr int DateColumns = 5;
constexpr int DoubleColumns = 5;
constexpr int YesNoColumns = 5;
constexpr int Columns = TextColumns + MoneyColumns + LongColumns + DateColumns + DoubleColumns + YesNoColumns;

enum class Kind { Text, Money, Long, Date, Double, YesNo };

Kind kindOf(int column)
{
    for (auto [count, kind] : {std::pair{TextColumns, Kind::Text},
                               {MoneyColumns, Kind::Money},
                               {LongColumns, Kind::Long},
                               {DateColumns, Kind::Date},
                               {DoubleColumns, Kind::Double}}) {
        if (column < count)
            return kind;
        column -= count;
    }
    return Kind::YesNo;
}

const char* const Select = "SELECT * FROM 宽表";

// One checksum over every value read, in the order read: each value's kind
// and its exact content (a real's bits, money's ten-thousandths), so that a
// value read in another form, rounded or moved to another cell shows.
struct Checksum {
    std::uint64_t sum = 14695981039346656037ULL;
    void mix(std::uint64_t kind, std::uint64_t v)
    {
        sum = (sum ^ kind) * 1099511628211ULL;
        sum = (sum ^ v) * 1099511628211ULL;
    }
    void null() { mix(1, 0); }
    void integer(std::int64_t v) { mix(2, static_cast<std::uint64_t>(v)); }
    void real(double v)
    {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        mix(3, bits);
    }
    void money(text::Currency v) { mix(4, static_cast<std::uint64_t>(v.ticks())); }
    void text(const QString& v)
    {
        std::uint64_t hash = static_cast<std::uint64_t>(v.size());
        for (QChar c : v)
            hash = hash * 31 + c.unicode();
        mix(5, hash);
    }
    void date(QDate v) { mix(6, static_cast<std::uint64_t>(v.toJulianDay())); }
    void truth(bool v) { mix(7, v ? 1 : 0); }

    void value(const text::Value& v)
    {
        switch (v.kind()) {
        case text::Value::Kind::Null: null(); break;
        case text::Value::Kind::Integer: integer(v.asInteger()); break;
        case text::Value::Kind::Double: real(v.asDouble()); break;
        case text::Value::Kind::Currency: money(v.asCurrency()); break;
        case text::Value::Kind::Text: text(v.toText()); break;
        case text::Value::Kind::Date: date(v.asDate().date()); break;
        case text::Value::Kind::Boolean: truth(v.asBool()); break;
        default: mix(99, 0); break;
        }
    }
};

struct Result {
    double seconds = 0;
    double cpuSeconds = 0;
    long peakKilobytes = 0;
    std::uint64_t checksum = 0;
};

// The table of the given rows; empty on success, else the failure.
QString createTable(const QString& path, int rows)
{
    db::Connection conn(db::nativeSqlite());
    if (auto e = db::Connection::createFile(path); e.isError())
        return e.description;
    if (auto e = conn.openFile(path); e.isError())
        return e.description;
    QStringList columns;
    QStringList marks;
    auto add = [&](const char* prefix, int count, const char* type) {
        for (int i = 0; i < count; ++i) {
            columns << QStringLiteral("%1%2 %3").arg(QLatin1String(prefix), QString::number(i), QLatin1String(type));
            marks << QStringLiteral("?");
        }
    };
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
    std::vector<std::vector<text::Value>> values(Distinct);
    const QDateTime base(QDate(2020, 1, 1), QTime(0, 0));
    for (int r = 0; r < Distinct; ++r) {
        std::vector<text::Value>& row = values[r];
        for (int i = 0; i < TextColumns; ++i) {
            if ((r + i) % 7 == 0)
                row.push_back(text::Value::null());
            else if (i % 2)
                row.emplace_back(QStringLiteral("用户%1号楼").arg(r * 31 + i));
            else
                row.emplace_back(QStringLiteral("A%1-%2").arg(r).arg(i));
        }
        for (int i = 0; i < MoneyColumns; ++i)
            row.emplace_back(text::Currency::fromTicks((r * 7919LL + i * 104729LL) % 100000000));
        for (int i = 0; i < LongColumns; ++i)
            row.emplace_back(r * 100 + i);
        for (int i = 0; i < DateColumns; ++i)
            row.emplace_back(base.addDays((r + i) % 3000));
        for (int i = 0; i < DoubleColumns; ++i)
            row.emplace_back((r % 1000) / 7.0 + i);
        for (int i = 0; i < YesNoColumns; ++i)
            row.emplace_back((r + i) % 3 == 0);
    }
    conn.beginTrans();
    for (int r = 0; r < rows; ++r) {
        const std::vector<text::Value>& row = values[r % Distinct];
        for (int p = 0; p < Columns; ++p)
            insert.bind(p, row[p]);
        if (auto e = insert.execute(); e.isError())
            return e.description;
    }
    conn.commitTrans();
    return {};
}

int digits(const unsigned char* p, int count)
{
    int n = 0;
    for (int i = 0; i < count; ++i)
        n = n * 10 + (p[i] - '0');
    return n;
}

// Memory of the kind the row store takes for its blocks.
template <typename T>
struct RowMemoryAllocator {
    using value_type = T;
    RowMemoryAllocator() = default;
    template <typename U>
    RowMemoryAllocator(const RowMemoryAllocator<U>&)
    {
    }
    T* allocate(std::size_t count) { return static_cast<T*>(db::allocateRowMemory(count * sizeof(T))); }
    void deallocate(T* p, std::size_t) { std::free(p); }
    template <typename U>
    bool operator==(const RowMemoryAllocator<U>&) const
    {
        return true;
    }
};

template <typename T>
using RowArray = std::vector<T, RowMemoryAllocator<T>>;

// The hand-written reader: the columns' types are known, each value is read
// with the accessor of its type and made into the program's form. With keep,
// every value is also kept as plainly as the C API allows: a type byte and
// eight bytes per value, texts in one buffer, all reserved before the read,
// in memory of the kind the recordset's row store takes (huge pages when
// large), so that neither side pays for page faults the other is spared.
Result readBare(const QString& path, int rows, bool keep)
{
    RowArray<unsigned char> kinds;
    RowArray<std::int64_t> payloads;
    std::basic_string<char, std::char_traits<char>, RowMemoryAllocator<char>> texts;
    if (keep) {
        kinds.reserve(std::size_t(rows) * Columns);
        payloads.reserve(std::size_t(rows) * Columns);
        texts.reserve(std::size_t(rows) * (TextColumns * 14 + DateColumns * 10));
    }
    Checksum sum;
    const bench::Stopwatch clock;
    sqlite3* db = bench::openAsTheLayer(path.toStdString());
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, Select, -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < Columns; ++i) {
            const int type = sqlite3_column_type(st, i);
            std::int64_t payload = 0;
            if (type == SQLITE_NULL) {
                sum.null();
            } else {
                switch (kindOf(i)) {
                case Kind::Text:
                case Kind::Date: {
                    const unsigned char* text = sqlite3_column_text(st, i);
                    const int size = sqlite3_column_bytes(st, i);
                    if (kindOf(i) == Kind::Text)
                        sum.text(QString::fromUtf8(reinterpret_cast<const char*>(text), size));
                    else
                        sum.date(QDate(digits(text, 4), digits(text + 5, 2), digits(text + 8, 2)));
                    if (keep) {
                        payload = static_cast<std::int64_t>(texts.size()) << 20 | size;
                        texts.append(reinterpret_cast<const char*>(text), size);
                    }
                    break;
                }
                case Kind::Money: {
                    const double real = sqlite3_column_double(st, i);
                    sum.money(text::Currency::fromDouble(real));
                    std::memcpy(&payload, &real, sizeof real);
                    break;
                }
                case Kind::Double: {
                    const double real = sqlite3_column_double(st, i);
                    sum.real(real);
                    std::memcpy(&payload, &real, sizeof real);
                    break;
                }
                case Kind::Long:
                    payload = sqlite3_column_int64(st, i);
                    sum.integer(payload);
                    break;
                case Kind::YesNo:
                    payload = sqlite3_column_int64(st, i);
                    sum.truth(payload != 0);
                    break;
                }
            }
            if (keep) {
                kinds.push_back(static_cast<unsigned char>(type));
                payloads.push_back(payload);
            }
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return {clock.wallSeconds(), clock.processorSeconds(), 0, sum.sum};
}

Result readForward(const QString& path)
{
    Checksum sum;
    const bench::Stopwatch clock;
    db::Connection conn;
    bench::exitOnError(conn.openFile(path), QStringLiteral("open"));
    db::ForwardReader rows;
    bench::exitOnError(rows.open(QString::fromUtf8(Select), conn), QStringLiteral("forward reader"));
    const int n = rows.fieldCount();
    while (rows.next()) {
        for (int i = 0; i < n; ++i)
            sum.value(rows.value(i));
    }
    bench::exitOnError(rows.error(), QStringLiteral("forward reader"));
    return {clock.wallSeconds(), clock.processorSeconds(), 0, sum.sum};
}

Result readRecordset(const QString& path)
{
    Checksum sum;
    const bench::Stopwatch clock;
    db::Connection conn;
    bench::exitOnError(conn.openFile(path), QStringLiteral("open"));
    db::Recordset rs;
    bench::exitOnError(rs.open(QString::fromUtf8(Select), conn), QStringLiteral("recordset"));
    const int n = rs.fieldCount();
    for (; !rs.eof(); rs.moveNext()) {
        for (int i = 0; i < n; ++i)
            sum.value(rs.value(i));
    }
    return {clock.wallSeconds(), clock.processorSeconds(), 0, sum.sum};
}

} // namespace

int main(int argc, char** argv)
{
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runs = std::max(1, argc > 2 ? std::atoi(argv[2]) : 5);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.ZQ"));
    bench::exitOnFailure(createTable(path, rows), QStringLiteral("making the table"));
    bench::inChild([&] { return readBare(path, rows, false); }); // brings the file into the system's cache

    // The readers take turns, so that a busy machine weighs on each alike;
    // the median run counts.
    struct Reader {
        const char* name;
        std::function<Result()> read;
        std::vector<Result> results;
    };
    std::vector<Reader> readers{
        {"bare C API, values read", [&] { return readBare(path, rows, false); }, {}},
        {"bare C API, values read and kept", [&] { return readBare(path, rows, true); }, {}},
        {"forward-only reader", [&] { return readForward(path); }, {}},
        {"recordset: open, then every value", [&] { return readRecordset(path); }, {}},
    };
    for (int run = 0; run < runs; ++run) {
        // Each run starts with another reader, so that none always follows the same one.
        for (std::size_t k = 0; k < readers.size(); ++k) {
            Reader& reader = readers[(run + k) % readers.size()];
            reader.results.push_back(bench::inChild(reader.read));
        }
    }
    std::printf("%d rows x %d columns, file %.1f MB, median of %d runs\n", rows, Columns,
                QFileInfo(path).size() / 1048576.0, runs);
    std::printf("%-36s %9s %15s %9s %10s %22s\n", "reader", "seconds", "range", "cpu s", "peak MB", "checksum");
    std::vector<Result> medians;
    for (Reader& reader : readers) {
        const Result m = bench::median(reader.results);
        medians.push_back(m);
        const auto [fastest, slowest] =
            std::minmax_element(reader.results.begin(), reader.results.end(),
                                [](const Result& a, const Result& b) { return a.seconds < b.seconds; });
        std::printf("%-36s %9.3f %7.3f-%-7.3f %9.3f %10.1f %22llu\n", reader.name, m.seconds, fastest->seconds,
                    slowest->seconds, m.cpuSeconds, m.peakKilobytes / 1024.0,
                    static_cast<unsigned long long>(m.checksum));
    }
    const Result& bare = medians[0];
    const Result& kept = medians[1];
    std::printf("forward-only reader: %.2fx the bare read (cpu %.2fx; goal <= 1.1x), peak %.2fx\n",
                medians[2].seconds / bare.seconds, medians[2].cpuSeconds / bare.cpuSeconds,
                double(medians[2].peakKilobytes) / std::max(1L, bare.peakKilobytes));
    std::printf("recordset: %.2fx the bare read (cpu %.2fx; goal <= 1.3x), %.2fx the bare values kept (cpu %.2fx); "
                "peak %.2fx the bare values kept\n",
                medians[3].seconds / bare.seconds, medians[3].cpuSeconds / bare.cpuSeconds,
                medians[3].seconds / kept.seconds, medians[3].cpuSeconds / kept.cpuSeconds,
                double(medians[3].peakKilobytes) / std::max(1L, kept.peakKilobytes));
    bool same = true;
    for (const Reader& reader : readers) {
        for (const Result& r : reader.results) {
            if (r.checksum != bare.checksum || r.checksum == 0) {
                std::fprintf(stderr, "checksum mismatch: %s read %llu, the bare read %llu\n", reader.name,
                             static_cast<unsigned long long>(r.checksum),
                             static_cast<unsigned long long>(bare.checksum));
                same = false;
            }
        }
    }
    return same ? 0 : 1;
}
