// Reads every value of a wide table (60 columns of the account sets' types
// after a key, in whose order the rows are read)
// in the forms the program uses (texts as QString, money as Currency, dates
// with their times, Yes/No as truth values), in two pairs of equal work:
//   - the layer's forward-only reader against the same read hand-written
//     through the SQLite C API;
//   - the layer's recordset (open, which keeps every row, then every value)
//     against a hand-written read that keeps every value as plainly as the C
//     API allows and then takes each kept value in the program's form.
// Both sides of a pair open the file as the layer does (SQLite's default
// page cache, no mutexes: one thread at a time on a connection) and run at
// the same time, each in a child process of its own (its peak memory
// counted from a reset mark) pinned to a processor of its own, the two
// trading processors from run to run, so that the machine's other work
// weighs on both alike; a pair's figure is the median of its runs' ratios. Every value goes into a checksum by its kind
// and exact content, in the order read; a side whose checksum differs fails the run.
//
// With --server the same table lives in a fresh database on the PostgreSQL
// server WY_TEST_PG names, the layer reads it through its server engine, and
// the hand-written sides are libpq's: the forward reader's work twice, as a
// cursor fetched in batches of the reader's size, each once the one before is
// read (the reader has the server make the next batch meanwhile), and as one
// query read in single-row mode, the server sending rows while they are
// taken; the recordset's as the same cursor's batches, each batch's values
// kept as the file's side keeps them and the batch let go of, then every
// value taken (one query whose result keeps every row costs several times as
// much in libpq itself, which the recordset no longer pays); until the server's
// columns carry their Access types, Yes/No columns there read as whole numbers
// on both sides. Then a forward pass over ten times the rows of a narrow table
// gives its peak resident memory on the server beside a file's (goal: at most
// 20 MiB more).
//
//   bench_db_read [rows] [pairs] [--server]      (defaults 100,000 rows, 5 pairs, never fewer)
#include "generator/bare_sqlite.h"
#include "generator/child_measure.h"
#include "generator/exit_on_error.h"
#include "generator/usage.h"
#include "platform/db/connection.h"
#include "platform/db/engine/row_store.h"
#include "platform/db/forward_reader.h"
#include "platform/db/postgres/session_settings.h"
#include "platform/db/prepared_statement.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "platform/text/local_time_zone.h"
#include "support/server_database.h"
#include "support/written_test_plant.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

using namespace wy;

namespace {

constexpr int KeyColumns = 1; // the rows' order
constexpr int TextColumns = 20;
constexpr int MoneyColumns = 15;
constexpr int LongColumns = 10;
constexpr int DateColumns = 5;
constexpr int DoubleColumns = 5;
constexpr int YesNoColumns = 5;
constexpr int Columns =
    KeyColumns + TextColumns + MoneyColumns + LongColumns + DateColumns + DoubleColumns + YesNoColumns;

enum class Kind { Text, Money, Long, Date, Double, YesNo };

// Each column's kind, known to the hand-written readers before they read.
constexpr std::array<Kind, Columns> ColumnKinds = [] {
    std::array<Kind, Columns> kinds{};
    int at = 0;
    for (auto [count, kind] : {std::pair{KeyColumns, Kind::Long},
                               {TextColumns, Kind::Text},
                               {MoneyColumns, Kind::Money},
                               {LongColumns, Kind::Long},
                               {DateColumns, Kind::Date},
                               {DoubleColumns, Kind::Double},
                               {YesNoColumns, Kind::YesNo}}) {
        for (int i = 0; i < count; ++i)
            kinds[at++] = kind;
    }
    return kinds;
}();

// Where the table lives: a file, or a database on a server.
struct Database {
    QString file;
    QString server; // a libpq connection string; empty for a file

    bool onServer() const { return !server.isEmpty(); }
};

Kind kindOf(int column, const Database& where)
{
    return where.onServer() && ColumnKinds[column] == Kind::YesNo ? Kind::Long : ColumnKinds[column];
}

db::ConnectionOptions optionsFor(const Database& where)
{
    return where.onServer() ? db::ConnectionOptions{&db::makePassThroughDialect} : db::ConnectionOptions{};
}

db::DbError openOn(db::Connection& conn, const Database& where)
{
    return where.onServer() ? conn.openServer(where.server) : conn.openFile(where.file);
}

// In the key's order, so that both sides of a pair read the same rows in the same order.
constexpr char Select[] = "SELECT * FROM 宽表 ORDER BY 编号";

// One checksum over every value read, in the order read: each value's kind
// and its exact content (a real's bits, money's ten-thousandths, a text's
// characters, a date's day and time), so that a value read in another form,
// rounded, or moved to another cell shows.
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
    void date(QDate day, QTime time)
    {
        mix(6,
            static_cast<std::uint64_t>(day.toJulianDay()) << 32
                | static_cast<std::uint32_t>(time.msecsSinceStartOfDay()));
    }
    void truth(bool v) { mix(7, v ? 1 : 0); }

    // Takes the value as the program reads a field, texts given up rather than shared.
    void value(text::Value v)
    {
        switch (v.kind()) {
        case text::Value::Kind::Null: null(); break;
        case text::Value::Kind::Integer: integer(v.asInteger()); break;
        case text::Value::Kind::Double: real(v.asDouble()); break;
        case text::Value::Kind::Currency: money(v.asCurrency()); break;
        case text::Value::Kind::Text: text(std::move(v).toText()); break;
        case text::Value::Kind::Date: {
            const QDateTime at = v.asDate();
            date(at.date(), at.time());
            break;
        }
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
QString createTable(const Database& where, int rows)
{
    db::Connection conn(where.onServer() ? db::ConnectionOptions{&db::makePassThroughDialect} : db::nativeSqlite());
    if (!where.onServer()) {
        if (auto e = db::Connection::createFile(where.file); e.isError())
            return e.description;
    }
    if (auto e = openOn(conn, where); e.isError())
        return e.description;
    QStringList columns{u"编号 INTEGER PRIMARY KEY"_s};
    QStringList marks{u"?"_s};
    auto add = [&](const char* prefix, int count, const char* fileType, const char* serverType) {
        for (int i = 0; i < count; ++i) {
            columns << u"%1%2 %3"_s.arg(QLatin1String(prefix), QString::number(i),
                                        QLatin1String(where.onServer() ? serverType : fileType));
            marks << u"?"_s;
        }
    };
    add("文字", TextColumns, "TEXT(40) COLLATE NOCASE", "VARCHAR(40)");
    add("金额", MoneyColumns, "CURRENCY REAL", "NUMERIC(19,4)");
    add("整数", LongColumns, "LONG", "INTEGER");
    add("日期", DateColumns, "DATETIME", "TIMESTAMP");
    add("小数", DoubleColumns, "DOUBLE", "DOUBLE PRECISION");
    add("是否", YesNoColumns, "YESNO NOT NULL DEFAULT 0", "SMALLINT NOT NULL DEFAULT 0");
    if (auto e = conn.execute(
            db::Sql::asWritten(u"CREATE TABLE 宽表 (%1)"_s.arg(columns.join(u", "_s)), db::Sql::Written::TestPlant{}));
        e.isError())
        return e.description;
    db::PreparedStatement insert;
    if (auto e = conn.prepare(db::Sql::asWritten(u"INSERT INTO 宽表 VALUES (%1)"_s.arg(marks.join(QLatin1Char(','))),
                                                 db::Sql::Written::TestPlant{}),
                              insert);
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
                row.emplace_back(u"用户%1号楼"_s.arg(r * 31 + i));
            else
                row.emplace_back(u"A%1-%2"_s.arg(r).arg(i));
        }
        for (int i = 0; i < MoneyColumns; ++i)
            row.emplace_back(text::Currency::fromTicks((r * 7919LL + i * 104729LL) % 100000000));
        for (int i = 0; i < LongColumns; ++i)
            row.emplace_back(r * 100 + i);
        // Days alone, as most dates are, and some with a time of day.
        for (int i = 0; i < DateColumns; ++i)
            row.emplace_back(base.addDays((r + i) % 3000).addSecs((r + i) % 4 ? 0 : (r * 613 + i * 97) % 86400));
        for (int i = 0; i < DoubleColumns; ++i)
            row.emplace_back((r % 1000) / 7.0 + i);
        // Made in place: GCC takes a Value moved out of a conditional for one
        // whose text may be read uninitialised.
        for (int i = 0; i < YesNoColumns; ++i) {
            const bool yes = (r + i) % 3 == 0;
            if (where.onServer())
                row.emplace_back(yes ? -1 : 0);
            else
                row.emplace_back(yes);
        }
    }
    if (auto e = conn.beginTrans(); e.isError())
        return e.description;
    for (int r = 0; r < rows; ++r) {
        const std::vector<text::Value>& row = values[r % Distinct];
        auto e = insert.bind(0, text::Value(r));
        for (int p = KeyColumns; p < Columns && !e.isError(); ++p)
            e = insert.bind(p, row[p - KeyColumns]);
        if (!e.isError())
            e = insert.execute();
        if (e.isError())
            return e.description;
    }
    if (auto e = conn.commitTrans(); e.isError())
        return e.description;
    return {};
}

int digits(const char* p, int count)
{
    int n = 0;
    for (int i = 0; i < count; ++i)
        n = n * 10 + (p[i] - '0');
    return n;
}

// One value as SQLite stored it.
struct Stored {
    int type = SQLITE_NULL;
    std::int64_t integer = 0;
    double real = 0;
    const char* text = nullptr;
    int size = 0;
};

// The value in the form the program gives a field of the column's kind,
// into the checksum. The stored dates are "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss".
void addValue(Checksum& sum, Kind kind, const Stored& v)
{
    if (v.type == SQLITE_NULL) {
        sum.null();
        return;
    }
    switch (kind) {
    case Kind::Text: sum.text(QString::fromUtf8(v.text, v.size)); break;
    case Kind::Date: {
        const QDate day(digits(v.text, 4), digits(v.text + 5, 2), digits(v.text + 8, 2));
        const QTime time =
            v.size == 19 ? QTime(digits(v.text + 11, 2), digits(v.text + 14, 2), digits(v.text + 17, 2)) : QTime(0, 0);
        sum.date(day, time);
        break;
    }
    case Kind::Money: sum.money(text::Currency::fromDouble(v.real)); break;
    case Kind::Double: sum.real(v.real); break;
    case Kind::Long: sum.integer(v.integer); break;
    case Kind::YesNo: sum.truth(v.integer != 0); break;
    }
}

// Column i of the current row, read with the accessor of its kind.
Stored columnValue(sqlite3_stmt* st, int i, Kind kind)
{
    Stored v;
    v.type = sqlite3_column_type(st, i);
    if (v.type == SQLITE_NULL)
        return v;
    switch (kind) {
    case Kind::Text:
    case Kind::Date:
        v.text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        v.size = sqlite3_column_bytes(st, i);
        break;
    case Kind::Money:
    case Kind::Double: v.real = sqlite3_column_double(st, i); break;
    case Kind::Long:
    case Kind::YesNo: v.integer = sqlite3_column_int64(st, i); break;
    }
    return v;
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

// The hand-written reader of the forward reader's work: the columns' kinds
// are known, each value is read with the accessor of its kind and taken in
// the program's form.
Result readBare(const Database& where)
{
    const QString& path = where.file;
    Checksum sum;
    const bench::Stopwatch clock;
    sqlite3* db = bench::openAsTheLayer(path.toStdString());
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, Select, -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < Columns; ++i)
            addValue(sum, ColumnKinds[i], columnValue(st, i, ColumnKinds[i]));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return {clock.wallSeconds(), clock.processorSeconds(), 0, sum.sum};
}

// Every value kept as plainly as the C APIs allow (its storage class, eight
// bytes of content, texts in one buffer), all reserved before the read in
// memory of the kind the recordset's row store takes (huge pages when
// large), so that neither side pays for page faults the other is spared;
// then every kept value taken in the program's form, row by row.
class KeptValues {
public:
    explicit KeptValues(int rows)
    {
        types_.reserve(std::size_t(rows) * Columns);
        payloads_.reserve(std::size_t(rows) * Columns);
        texts_.reserve(std::size_t(rows) * (TextColumns * 14 + DateColumns * 19));
    }
    void keep(const Stored& v)
    {
        std::int64_t payload = v.integer;
        if (v.text) {
            payload = static_cast<std::int64_t>(texts_.size()) << SizeBits | v.size;
            texts_.append(v.text, std::size_t(v.size));
        } else if (v.type == SQLITE_FLOAT) {
            std::memcpy(&payload, &v.real, sizeof payload);
        }
        types_.push_back(static_cast<unsigned char>(v.type));
        payloads_.push_back(payload);
    }
    void takeAll(Checksum& sum, const Database& where) const
    {
        for (std::size_t at = 0; at < types_.size();) {
            for (int i = 0; i < Columns; ++i, ++at) {
                Stored v;
                v.type = types_[at];
                v.integer = payloads_[at];
                if (v.type == SQLITE_TEXT) {
                    v.text = texts_.data() + (v.integer >> SizeBits);
                    v.size = int(v.integer & ((1 << SizeBits) - 1));
                } else if (v.type == SQLITE_FLOAT) {
                    std::memcpy(&v.real, &v.integer, sizeof v.real);
                }
                addValue(sum, kindOf(i, where), v);
            }
        }
    }

private:
    static constexpr int SizeBits = 20;
    RowArray<unsigned char> types_;
    RowArray<std::int64_t> payloads_;
    std::basic_string<char, std::char_traits<char>, RowMemoryAllocator<char>> texts_;
};

// The hand-written reader of the recordset's work on a file: every value kept, then taken.
Result readBareKept(const Database& where, int rows)
{
    Checksum sum;
    const bench::Stopwatch clock;
    KeptValues kept(rows);
    sqlite3* db = bench::openAsTheLayer(where.file.toStdString());
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, Select, -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < Columns; ++i)
            kept.keep(columnValue(st, i, ColumnKinds[i]));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    kept.takeAll(sum, where);
    return {clock.wallSeconds(), clock.processorSeconds(), 0, sum.sum};
}

// A libpq result's value as the column's kind stores it.
Stored serverValue(const PGresult* result, int row, int column, Kind kind)
{
    Stored v;
    if (PQgetisnull(result, row, column))
        return v;
    const char* text = PQgetvalue(result, row, column);
    switch (kind) {
    case Kind::Text:
    case Kind::Date:
        v.type = SQLITE_TEXT;
        v.text = text;
        v.size = PQgetlength(result, row, column);
        break;
    case Kind::Money:
    case Kind::Double:
        v.type = SQLITE_FLOAT;
        v.real = std::strtod(text, nullptr);
        break;
    case Kind::Long:
    case Kind::YesNo:
        v.type = SQLITE_INTEGER;
        v.integer = std::strtoll(text, nullptr, 10);
        break;
    }
    return v;
}

// Every value of a libpq result taken in the program's form by the column's kind.
void addServerRows(Checksum& sum, const PGresult* result, const Database& where)
{
    const int rows = PQntuples(result);
    for (int r = 0; r < rows; ++r) {
        for (int i = 0; i < Columns; ++i)
            addValue(sum, kindOf(i, where), serverValue(result, r, i, kindOf(i, where)));
    }
}

PGconn* connectBare(const Database& where)
{
    PGconn* connection = PQconnectdb(where.server.toUtf8().constData());
    PQclear(PQexec(connection, db::ServerSessionSettings)); // the program's own session settings
    return connection;
}

PGresult* checked(PGconn* connection, PGresult* result)
{
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        bench::exitOnFailure(QString::fromUtf8(PQerrorMessage(connection)), u"libpq"_s);
    return result;
}

// The hand-written read of the recordset's work on a server: the rows
// fetched from a cursor in batches of the reader's size, as the recordset
// has them fetched, each batch's values kept as the file's side keeps them
// and the batch let go of, then every value taken.
Result readBareServer(const Database& where, int rows)
{
    Checksum sum;
    const bench::Stopwatch clock;
    KeptValues kept(rows);
    PGconn* connection = connectBare(where);
    PQclear(checked(connection, PQexec(connection, "BEGIN READ ONLY")));
    PQclear(
        checked(connection, PQexec(connection, (std::string("DECLARE rows NO SCROLL CURSOR FOR ") + Select).c_str())));
    for (int fetched = 500; fetched == 500;) {
        PGresult* batch = checked(connection, PQexec(connection, "FETCH FORWARD 500 FROM rows"));
        fetched = PQntuples(batch);
        for (int r = 0; r < fetched; ++r) {
            for (int i = 0; i < Columns; ++i)
                kept.keep(serverValue(batch, r, i, kindOf(i, where)));
        }
        PQclear(batch);
    }
    PQclear(checked(connection, PQexec(connection, "COMMIT")));
    PQfinish(connection);
    kept.takeAll(sum, where);
    return {clock.wallSeconds(), clock.processorSeconds(), 0, sum.sum};
}

// The hand-written reads of the forward reader's work on a server, every
// value taken: the rows fetched from a cursor in batches of the reader's size
// in a read transaction of their own, one batch held at a time, each fetched
// once the one before is read; or one query read in libpq's single-row mode,
// the server sending rows while they are taken, one row held at a time.
Result readBareServerInBatches(const Database& where)
{
    Checksum sum;
    const bench::Stopwatch clock;
    PGconn* connection = connectBare(where);
    PQclear(checked(connection, PQexec(connection, "BEGIN READ ONLY")));
    PQclear(
        checked(connection, PQexec(connection, (std::string("DECLARE rows NO SCROLL CURSOR FOR ") + Select).c_str())));
    for (;;) {
        PGresult* batch = checked(connection, PQexec(connection, "FETCH FORWARD 500 FROM rows"));
        const int fetched = PQntuples(batch);
        addServerRows(sum, batch, where);
        PQclear(batch);
        if (fetched < 500)
            break;
    }
    PQclear(checked(connection, PQexec(connection, "COMMIT")));
    PQfinish(connection);
    return {clock.wallSeconds(), clock.processorSeconds(), 0, sum.sum};
}

Result readBareServerRowByRow(const Database& where)
{
    Checksum sum;
    const bench::Stopwatch clock;
    PGconn* connection = connectBare(where);
    PQsendQuery(connection, Select);
    PQsetSingleRowMode(connection);
    while (PGresult* row = PQgetResult(connection)) {
        if (PQresultStatus(row) == PGRES_SINGLE_TUPLE)
            addServerRows(sum, row, where);
        else
            checked(connection, row);
        PQclear(row);
    }
    PQfinish(connection);
    return {clock.wallSeconds(), clock.processorSeconds(), 0, sum.sum};
}

Result readForward(const Database& where, const db::Sql& select = Select)
{
    Checksum sum;
    const bench::Stopwatch clock;
    db::Connection conn(optionsFor(where));
    bench::exitOnError(openOn(conn, where), u"open"_s);
    db::ForwardReader rows;
    bench::exitOnError(rows.open(select, conn), u"forward reader"_s);
    const int n = rows.fieldCount();
    while (rows.next()) {
        for (int i = 0; i < n; ++i)
            sum.value(rows.value(i));
    }
    bench::exitOnError(rows.error(), u"forward reader"_s);
    return {clock.wallSeconds(), clock.processorSeconds(), 0, sum.sum};
}

Result readRecordset(const Database& where)
{
    Checksum sum;
    const bench::Stopwatch clock;
    db::Connection conn(optionsFor(where));
    bench::exitOnError(openOn(conn, where), u"open"_s);
    db::Recordset rs;
    bench::exitOnError(rs.open(Select, conn), u"recordset"_s);
    const int n = rs.fieldCount();
    for (; !rs.eof(); db::nextRow(rs)) {
        for (int i = 0; i < n; ++i)
            sum.value(rs.value(i));
    }
    return {clock.wallSeconds(), clock.processorSeconds(), 0, sum.sum};
}

// A narrow table of many rows for the memory a forward pass holds: a number
// and a text of 100 characters a row, made by the engine itself.
constexpr char NarrowSelect[] = "SELECT n, t FROM 细表 ORDER BY n";

QString createNarrowTable(const Database& where, int rows)
{
    db::Connection conn(where.onServer() ? optionsFor(where) : db::nativeSqlite());
    if (!where.onServer()) {
        if (auto e = db::Connection::createFile(where.file); e.isError())
            return e.description;
    }
    if (auto e = openOn(conn, where); e.isError())
        return e.description;
    const QString fill = where.onServer()
        ? u"INSERT INTO 细表 SELECT n, lpad(n::text, 100, '0') FROM generate_series(1, %1) n"_s.arg(rows)
        : u"WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < "_s + QString::number(rows)
            + u") INSERT INTO 细表 SELECT n, printf('%0100d', n) FROM g"_s;
    for (const QString& statement : {u"CREATE TABLE 细表 (n INTEGER PRIMARY KEY, t VARCHAR(100))"_s, fill}) {
        if (auto e = conn.execute(db::Sql::asWritten(statement, db::Sql::Written::TestPlant{})); e.isError())
            return e.description;
    }
    return {};
}

// The peak resident memory of a forward pass over the narrow table on a file
// and on the server, each in a child of its own; the server's may hold its
// batches but must not grow with the rows. False when the server's passes
// the goal or the two read different values.
bool passMemoryHolds(const QString& folder, const QString& server, int rows)
{
    constexpr double GoalMiB = 20;
    const Database file{folder + u"/narrow.ZQ"_s, QString()};
    const Database onServer{QString(), server};
    for (const Database& where : {file, onServer})
        bench::exitOnFailure(createNarrowTable(where, rows), u"making the narrow table"_s);
    const Result fromFile = bench::inChild([&] { return readForward(file, NarrowSelect); });
    const Result fromServer = bench::inChild([&] { return readForward(onServer, NarrowSelect); });
    const double over = (fromServer.peakKilobytes - fromFile.peakKilobytes) / 1024.0;
    std::printf("forward pass over %d rows of 100 characters: peak resident %.1f MiB on the server, %.1f MiB on a file "
                "(%+.1f MiB; goal <= %+.0f MiB), %.2f s and %.2f s\n",
                rows, fromServer.peakKilobytes / 1024.0, fromFile.peakKilobytes / 1024.0, over, GoalMiB,
                fromServer.seconds, fromFile.seconds);
    if (fromServer.checksum != fromFile.checksum || fromFile.checksum == 0) {
        std::fprintf(stderr, "checksum mismatch: the server's pass read %llu, the file's %llu\n",
                     static_cast<unsigned long long>(fromServer.checksum),
                     static_cast<unsigned long long>(fromFile.checksum));
        return false;
    }
#ifdef WY_SANITIZE // AddressSanitizer holds freed blocks back, and the peak counts them
    return true;
#else
    return over <= GoalMiB;
#endif
}

// One side of a pair: its runs.
struct Side {
    const char* name;
    std::function<Result()> read;
    std::vector<Result> results;
};

// The layer's reader against the hand-written one doing the same work.
struct Pair {
    const char* name;
    double goal;
    Side hand;
    Side layer;
};

void printSide(const Side& side)
{
    std::vector<double> seconds;
    std::vector<double> cpu;
    std::vector<double> peaks;
    for (const Result& r : side.results) {
        seconds.push_back(r.seconds);
        cpu.push_back(r.cpuSeconds);
        peaks.push_back(r.peakKilobytes / 1024.0);
    }
    const auto [fastest, slowest] = std::minmax_element(seconds.begin(), seconds.end());
    std::printf("  %-44s %8.3f s (%.3f-%.3f), cpu %.3f s, peak %.1f MB, checksum %llu\n", side.name,
                bench::medianOf(seconds), *fastest, *slowest, bench::medianOf(cpu), bench::medianOf(peaks),
                static_cast<unsigned long long>(side.results.front().checksum));
}

QString machineLoad()
{
    QFile file(u"/proc/loadavg"_s);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readLine()).trimmed() : u"?"_s;
}

} // namespace

int main(int argc, char** argv)
{
    wy::bench::answerHelp(argc, argv,
                          "bench_db_read [rows] [pairs] [--server]      (defaults 100,000 rows, 5 pairs, never fewer)");
    wy::text::pinLocalTimeZone();
    const int rows = std::max(1, argc > 1 ? std::atoi(argv[1]) : 100000);
    const int runs = std::max(5, argc > 2 ? std::atoi(argv[2]) : 5); // pairs enough for a median
    const bool onServer = argc > 3 && std::strcmp(argv[3], "--server") == 0;
    QTemporaryDir dir;
    std::optional<test::ServerDatabase> server;
    if (onServer) {
        server.emplace(qEnvironmentVariable("WY_TEST_PG"), u"wy_bench"_s);
        bench::exitOnFailure(server->failure(), u"the server database (WY_TEST_PG, scripts/pg_test_server.sh)"_s);
    }
    const Database where{dir.filePath(u"bench.ZQ"_s), onServer ? server->connectionString() : QString()};
    bench::exitOnFailure(createTable(where, rows), u"making the table"_s);
    const auto bare = [&where, rows](bool kept) {
        if (where.onServer())
            return kept ? readBareServer(where, rows) : readBareServerInBatches(where);
        return kept ? readBareKept(where, rows) : readBare(where);
    };
    bench::inChild([&] { return bare(false); }); // brings the file into the system's cache

    const char* handName =
        onServer ? "bare libpq: a cursor's batches, every value taken" : "bare C API: every value read";
    const char* keptName = onServer ? "bare libpq: a cursor's batches' values kept, then taken"
                                    : "bare C API: every value kept, then taken";
    std::vector<Pair> pairs{
        {"forward-only reader",
         1.1,
         {handName, [&] { return bare(false); }, {}},
         {"forward-only reader: every value read", [&] { return readForward(where); }, {}}},
        {"forward-only reader against single-row mode",
         1.1,
         {"bare libpq: single-row mode, every value taken", [&] { return readBareServerRowByRow(where); }, {}},
         {"forward-only reader: every value read", [&] { return readForward(where); }, {}}},
        {"recordset",
         1.3,
         {keptName, [&] { return bare(true); }, {}},
         {"recordset: open, then every value", [&] { return readRecordset(where); }, {}}},
    };
    if (!onServer)
        pairs.erase(pairs.begin() + 1); // single-row mode is libpq's
    for (int run = 0; run < runs; ++run) {
        for (Pair& pair : pairs) {
            const auto [hand, layer] = bench::inChildrenAtOnce(pair.hand.read, pair.layer.read, run);
            pair.hand.results.push_back(hand);
            pair.layer.results.push_back(layer);
        }
    }
    if (onServer)
        std::printf("%d rows x %d columns on the server, %d runs a side, load %s\n", rows, Columns, runs,
                    qPrintable(machineLoad()));
    else
        std::printf("%d rows x %d columns, file %.1f MB, %d runs a side, load %s\n", rows, Columns,
                    QFileInfo(where.file).size() / 1048576.0, runs, qPrintable(machineLoad()));
    for (const Pair& pair : pairs) {
        const bench::PairRatios wall = bench::pairRatios(pair.layer.results, pair.hand.results);
        std::printf("%s: %.2fx the bare read (%.2f-%.2f; cpu %.2fx), median of %d pairs' ratios; goal <= %.1fx\n",
                    pair.name, wall.median, wall.lowest, wall.highest,
                    bench::medianPairRatio(pair.layer.results, pair.hand.results, &Result::cpuSeconds), wall.pairs,
                    pair.goal);
        printSide(pair.hand);
        printSide(pair.layer);
    }
    bool same = true;
    const std::uint64_t expected = pairs.front().hand.results.front().checksum;
    for (const Pair& pair : pairs) {
        for (const Side* side : {&pair.hand, &pair.layer}) {
            for (const Result& r : side->results) {
                if (r.checksum != expected || r.checksum == 0) {
                    std::fprintf(stderr, "checksum mismatch: %s read %llu, the bare read %llu\n", side->name,
                                 static_cast<unsigned long long>(r.checksum),
                                 static_cast<unsigned long long>(expected));
                    same = false;
                }
            }
        }
    }
    // Ten times the wide table's rows: a million at the defaults.
    const bool memoryHolds = !onServer || passMemoryHolds(dir.path(), where.server, rows * 10);
    return same && memoryHolds ? 0 : 1;
}
