// A list read by page while another workstation writes, checked against a
// model of the file at every step: the writer process makes a seeded sequence
// of writes (seeded_writes.h), each one transaction that sets meta.version,
// and the test replays the same sequence, so it knows the rows of every
// version; the versions read on a connection of its own just before and just
// after a step bound the states the step may have seen.
//
// What a list read by page shows, as checked here (where the words leave a
// choice, the one a clerk at the window expects):
// - Its rows are the keys of one read of its statement, in its order; rows
//   the ORDER BY ties stand in the order of their key (its columns in turn,
//   each compared as its values compare), the way the last ORDER BY term
//   goes; Null sorts before every value. The read is of one version from the
//   one just before the open (or requery) began to the one when the keys
//   were taken in; or, read in chunks (here 256 rows each) that the writer's
//   commits tore, each row where a chunk met it, once: every row the writer
//   left alone meanwhile in its place, every other at a place it held at
//   some version meanwhile, no row of none. From then until the next requery
//   no row joins, leaves or moves.
// - While its rows are not counted yet, the rows known are the first of the
//   order at one version between the open's start and its end; when all the
//   keys come and their first rows differ, the list starts again as after a
//   requery (the test takes it as a new list).
// - recordCount() is the number of keys once they are in.
// - A row shows its values at one version, never older than the open or
//   requery that took the list's keys (a clerk who refreshed never sees what
//   was there before), never newer than now; the fields of one line read one
//   after another come from one row at one version. A row deleted, or no
//   longer in the statement's rows, shows its key and Null in every other
//   field.
// - A find stops at the first row from the current one on that matches as the
//   list shows it; checked row by row while the writer is paused.
// - Bookmarks name the row at their position until the next requery.
// - A pass (moveFirst, then moveNext to the end) shows the rows of the list's
//   one read, each once, whenever the writes came.
// The writer writes only when asked, one write a handshake, so that a seed
// replays its run whatever the machine's load: each case opens the list and
// has the writer write after the open, then takes its steps; requeries have
// a write after them alike, a step lets the writer write a few times, and a
// read of the keys in chunks has it write between two chunks now and then.
// WY_KEYSET_MODEL_SEED=<seed> runs every list with that seed,
// WY_KEYSET_MODEL_CASES=<n> that many cases a list, WY_KEYSET_MODEL_STEPS=<n>
// that many steps a case; a failure names the seed and the case. A list
// stops at its first failing step unless WY_KEYSET_MODEL_KEEP_GOING is set.
// Every list runs on both engines, the same tables and writes on each; on the
// server with fewer cases, each step of which costs more there.
#include "db_test_support.h"
#include "seeded_writes.h"
#include "support/first_value.h"
#include "support/written_test_plant.h"
#include "test_database.h"

#include "platform/db/bookmark_set.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <thread>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

using test::SeededTables;
using test::SeededWrites;
using test::TouchedRow;
using text::Value;

using Cell = std::optional<QString>; // Null as nullopt
using Line = std::vector<Cell>;

// A value as ORDER BY sorts it: Null before any number or text.
struct SortValue {
    std::optional<long long> number;
    std::optional<QString> text;
    bool isNull() const { return !number && !text; }
};

SortValue sortNumber(std::optional<int> n)
{
    return {n ? std::optional<long long>(*n) : std::nullopt, std::nullopt};
}

SortValue sortText(const std::optional<QString>& s)
{
    return {std::nullopt, s};
}

int compare(const SortValue& x, const SortValue& y)
{
    if (x.isNull() || y.isNull())
        return int(!x.isNull()) - int(!y.isNull());
    if (x.number)
        return *x.number < *y.number ? -1 : *x.number > *y.number;
    return QString::compare(*x.text, *y.text);
}

Cell cell(std::optional<int> n)
{
    return n ? Cell(QString::number(*n)) : std::nullopt;
}

// One row of a list's statement.
struct ListRow {
    Line line;
    std::vector<SortValue> sort; // by ORDER BY term
    std::vector<SortValue> key;
};

struct FindField {
    const char* name;
    int index;
    bool text;
};

struct ListCase {
    const char* name;
    const char* sql;
    QString table;                // the table whose rows the list shows: "t" or "p"
    std::vector<bool> descending; // by ORDER BY term
    std::vector<int> keyFields;   // the fields holding the key, in its order
    int width;
    std::optional<ListRow> (*rowOf)(const SeededTables&, const QString& key);
    std::vector<FindField> findable;
};

const test::TRow* tRow(const SeededTables& tables, const QString& key)
{
    const auto it = tables.t.find(key.toLongLong());
    return it == tables.t.end() ? nullptr : &it->second;
}

std::optional<ListRow> tByA(const SeededTables& tables, const QString& key)
{
    const test::TRow* r = tRow(tables, key);
    if (!r)
        return std::nullopt;
    return ListRow{{QString::number(r->id), cell(r->a), r->s, cell(r->c)}, {sortNumber(r->a)}, {sortNumber(r->id)}};
}

std::optional<ListRow> tWhereC(const SeededTables& tables, const QString& key)
{
    const test::TRow* r = tRow(tables, key);
    if (!r || r->c >= 50)
        return std::nullopt;
    return ListRow{
        {QString::number(r->id), cell(r->c), cell(r->a)}, {sortNumber(r->c), sortNumber(r->a)}, {sortNumber(r->id)}};
}

std::optional<ListRow> viewOverJoin(const SeededTables& tables, const QString& key)
{
    const test::TRow* r = tRow(tables, key);
    if (!r || r->c >= 60 || r->g > 3)
        return std::nullopt;
    return ListRow{
        {QString::number(r->id), r->s, cell(r->c), u"G%1"_s.arg(r->g)}, {sortText(r->s)}, {sortNumber(r->id)}};
}

std::optional<ListRow> viewWithTwoColumnKey(const SeededTables& tables, const QString& key)
{
    const QStringList parts = key.split(u'|');
    const auto it = tables.p.find({parts[0], parts[1].toInt()});
    if (it == tables.p.end() || !it->second.a || *it->second.a == 3)
        return std::nullopt;
    const test::PRow& r = it->second;
    return ListRow{{r.k1, QString::number(r.k2), r.s, cell(r.a)},
                   {sortText(r.s), sortNumber(r.a)},
                   {sortText(r.k1), sortNumber(r.k2)}};
}

// The views the lists read, in the program's SQL.
const char* const Views[] = {
    "CREATE VIEW vt AS SELECT t.id, t.a, t.s, t.c, g.name FROM t INNER JOIN g ON t.g = g.g WHERE t.c < 60",
    "CREATE VIEW vp AS SELECT k1, k2, a, s FROM p WHERE a <> 3",
};

const ListCase Lists[] = {
    {"table by a column with ties and Nulls",
     "SELECT id, a, s, c FROM t ORDER BY a",
     u"t"_s,
     {false},
     {0},
     4,
     tByA,
     {{"a", 1, false}, {"c", 3, false}, {"s", 2, true}, {"id", 0, false}}},
    {"table by a column descending",
     "SELECT id, a, s, c FROM t ORDER BY a DESC",
     u"t"_s,
     {true},
     {0},
     4,
     tByA,
     {{"a", 1, false}, {"c", 3, false}}},
    {"table with a WHERE by two columns",
     "SELECT id, c, a FROM t WHERE c < 50 ORDER BY c DESC, a",
     u"t"_s,
     {true, false},
     {0},
     3,
     tWhereC,
     {{"a", 2, false}, {"c", 1, false}, {"id", 0, false}}},
    {"view with a WHERE over a join",
     "SELECT id, s, c, name FROM vt ORDER BY s DESC",
     u"t"_s,
     {true},
     {0},
     4,
     viewOverJoin,
     {{"s", 1, true}, {"c", 2, false}, {"id", 0, false}}},
    {"view with a two-column key",
     "SELECT k1, k2, s, a FROM vp ORDER BY s, a DESC",
     u"p"_s,
     {false, true},
     {0, 1},
     4,
     viewWithTwoColumnKey,
     {{"a", 3, false}, {"s", 2, true}, {"k1", 0, true}, {"k2", 1, false}}},
};

// The rows of one list at every version the writer reaches.
class Timeline {
public:
    Timeline(std::uint64_t seed, const ListCase& list) : writes_(seed), list_(list)
    {
        if (list.table == u"t"_s)
            for (const auto& [id, row] : writes_.tables().t)
                record(QString::number(id));
        else
            for (const auto& [key, row] : writes_.tables().p)
                record(key.first + u'|' + QString::number(key.second));
    }

    void reach(int version)
    {
        while (writes_.version() < version) {
            TouchedRow touched;
            writes_.next(touched);
            if (touched.table == list_.table)
                record(touched.key);
        }
    }

    // The keys of the statement's rows at the version, in the list's order.
    const std::vector<QString>& order(int version)
    {
        reach(version);
        if (const auto it = orders_.find(version); it != orders_.end())
            return it->second;
        if (orders_.size() > 256)
            orders_.clear();
        std::vector<std::pair<const ListRow*, const QString*>> rows;
        for (const auto& [key, history] : history_)
            if (const ListRow* row = at(history, version))
                rows.emplace_back(row, &key);
        std::sort(rows.begin(), rows.end(), [&](const auto& x, const auto& y) { return before(*x.first, *y.first); });
        std::vector<QString>& keys = orders_[version];
        for (const auto& row : rows)
            keys.push_back(*row.second);
        return keys;
    }

    // Whether x comes before y in the list's order.
    bool before(const ListRow& x, const ListRow& y) const
    {
        for (std::size_t i = 0; i < list_.descending.size(); ++i)
            if (const int c = compare(x.sort[i], y.sort[i]); c != 0)
                return list_.descending[i] ? c > 0 : c < 0;
        const bool keysDescending = list_.descending.back();
        for (std::size_t i = 0; i < x.key.size(); ++i)
            if (const int c = compare(x.key[i], y.key[i]); c != 0)
                return keysDescending ? c > 0 : c < 0;
        return false;
    }

    // The statement's row of the key at the version; nullptr for none.
    const ListRow* rowAt(const QString& key, int version)
    {
        reach(version);
        const auto it = history_.find(key);
        return it == history_.end() ? nullptr : at(it->second, version);
    }

    // The versions from first to last at which the key's row may differ from
    // the one before: first, and each write of it after.
    std::vector<int> versionsOf(const QString& key, int first, int last)
    {
        reach(last);
        std::vector<int> versions{first};
        if (const auto it = history_.find(key); it != history_.end())
            for (const auto& entry : it->second)
                if (entry.first > first && entry.first <= last)
                    versions.push_back(entry.first);
        return versions;
    }

    // The line the list shows for the key at the version: the row's, or,
    // when the statement has no such row then, the key and Nulls.
    Line shown(const QString& key, int version)
    {
        reach(version);
        const auto it = history_.find(key);
        if (it != history_.end())
            if (const ListRow* row = at(it->second, version))
                return row->line;
        Line line(list_.width);
        const QStringList parts = key.split(u'|');
        for (std::size_t k = 0; k < list_.keyFields.size() && k < std::size_t(parts.size()); ++k)
            line[list_.keyFields[k]] = parts[qsizetype(k)];
        return line;
    }

    // Whether the key shows the line at some version from first to last.
    bool showsBetween(const QString& key, const Line& line, int first, int last)
    {
        reach(last);
        if (shown(key, first) == line)
            return true;
        const auto it = history_.find(key);
        if (it == history_.end())
            return false;
        for (const auto& [version, row] : it->second)
            if (version > first && version <= last && shown(key, version) == line)
                return true;
        return false;
    }

private:
    using History = std::vector<std::pair<int, std::optional<ListRow>>>;

    static const ListRow* at(const History& history, int version)
    {
        const auto after = std::upper_bound(history.begin(), history.end(), version,
                                            [](int v, const auto& entry) { return v < entry.first; });
        if (after == history.begin() || !(after - 1)->second)
            return nullptr;
        return &*(after - 1)->second;
    }

    void record(const QString& key)
    {
        history_[key].emplace_back(writes_.version(), list_.rowOf(writes_.tables(), key));
        orders_.clear();
    }

    SeededWrites writes_;
    const ListCase& list_;
    std::map<QString, History> history_;
    std::map<int, std::vector<QString>> orders_;
};

QString lineText(const Line& line)
{
    QStringList cells;
    for (const Cell& c : line)
        cells << (c ? *c : u"<Null>"_s);
    return cells.join(u'|');
}

std::string keysText(const std::vector<QString>& keys, std::size_t from, std::size_t count)
{
    QStringList shown;
    for (std::size_t i = from; i < keys.size() && i < from + count; ++i)
        shown << keys[i];
    return shown.join(u' ').toStdString();
}

Line lineOf(const Recordset& rs, long long position)
{
    Line line;
    for (int f = 0; f < rs.fieldCount(); ++f) {
        const Value v = rs.valueAt(position, f);
        line.push_back(v.isNull() || v.isEmpty() ? Cell() : Cell(v.toText()));
    }
    return line;
}

Line currentLine(const Recordset& rs)
{
    Line line;
    for (int f = 0; f < rs.fieldCount(); ++f) {
        const Value v = rs.value(f);
        line.push_back(v.isNull() || v.isEmpty() ? Cell() : Cell(v.toText()));
    }
    return line;
}

// A find's criterion, evaluated on a line as the list shows it.
struct Criterion {
    FindField field;
    FindOp op;
    Value value;

    bool matches(const Line& line) const
    {
        const Cell& c = line[field.index];
        if (!c)
            return false;
        const int order = field.text ? QString::compare(*c, value.toText(), Qt::CaseInsensitive)
                                     : (c->toLongLong() > value.asInteger()) - (c->toLongLong() < value.asInteger());
        switch (op) {
        case FindOp::Equal: return order == 0;
        case FindOp::GreaterOrEqual: return order >= 0;
        case FindOp::Less: return order < 0;
        default: return false;
        }
    }
    std::string text() const
    {
        const char* ops[] = {"=", "<>", "<", ">", "<=", ">=", "LIKE"};
        return std::string(field.name) + ' ' + ops[int(op)] + ' ' + value.toText().toStdString();
    }
};

std::uint64_t seedFromEnvironment(std::uint64_t fallback)
{
    const QByteArray seed = qgetenv("WY_KEYSET_MODEL_SEED");
    return seed.isEmpty() ? fallback : seed.toULongLong();
}

// Each step on the server is a round trip or more: fewer cases there keep
// the suite's time.
constexpr int SqliteCases = 40;
constexpr int ServerCases = 12;
constexpr int CaseSteps = 30;

int numberFromEnvironment(const char* name, int fallback)
{
    const QByteArray number = qgetenv(name);
    return number.isEmpty() ? fallback : number.toInt();
}

// A reader paging, jumping, counting, finding and requerying a list while the
// writer writes, checking every step against the timeline.
class ModelReader {
public:
    ModelReader(const ListCase& list, std::uint64_t seed, const test::TestDatabase& database)
        : list_(list), seed_(seed), random_(seed ^ 0x5EEDu), timeline_(seed, list), database_(database)
    {
    }

    void run(int cases, int steps);
    // What the run saw, step by step: the same for the same seed.
    const std::vector<std::string>& trace() const { return trace_; }
    int writesAwaited() const { return writesAwaited_; }
    int passes() const { return passes_; }
    int restarts() const { return restarts_; }
    int tornReads() const { return tornReads_; }
    int keysReadApart() const { return keysReadApart_; }
    int foundAround() const { return foundAround_; }

    // Its keys read from a file in chunks of 256 rows, which the writer's commits tear.
    Connection conn;
    Connection versions{nativeSqlite()};
    QProcess* writer = nullptr;

private:
    enum class Action {
        First,
        Last,
        Next,
        Previous,
        PageDown,
        PageUp,
        Jump,
        Line,
        Screen,
        Count,
        CountApart,
        KnowMore,
        FromTheEnd,
        Find,
        Where,
        Requery,
        Marks,
        Rescan,
        Pass,
        ReadAhead,
        Writer,
        Around
    };
    static constexpr int Page = 20;

    int version() { return wy::test::firstValue(versions, u"SELECT version FROM meta"_s).toInt(); }
    Action someAction();
    void step(Action action);
    void openList(bool requery);
    void pinKeys(int now);
    std::string tornReadFault(const std::vector<QString>& keys, int now);
    void checkFirstRead();
    void checkAfterStep();
    void checkLine(long long position, const Line& line, int now);
    void checkMove(long long expected, bool allowedToRestart);
    void find();
    void where();
    void marks();
    void pass();
    void knowMore();
    void fromTheEnd();
    // A row sought before the count and the rows around it, or those read
    // on from them either way.
    void around();
    // Checks the rows read around a row found (the stretch from begin to
    // end) against the versions from from to to, and holds them.
    void checkAround(const QString& sought, long long asked, int from, int to);
    // Whether the keys read on, added, are those after the row (none: from
    // the first) in the order at a version from from to to, leaving out those
    // known there, stopping at a row the other stretch holds (joined), as many
    // as asked at least where there are; order gives a version's order, the
    // list's or turned.
    bool readOnAtSomeVersion(const std::function<std::vector<QString>(int)>& order, const QString* after,
                             const std::vector<QString>& added, const std::set<QString>& known,
                             const std::set<QString>& other, long long asked, int from, int to, bool& joined);
    // The keys known while the rows are not counted, in their positions: the
    // first rows, those around a row found, those read from the end.
    std::vector<QString> knownKeys() const;
    // The stretch after the first rows (around a row found, or from the end) and before the last.
    std::set<QString> nextAfterFirst() const;
    std::set<QString> nextBeforeEnd() const;
    // Whether the whole keys hold the stretches known as the list's rules
    // say: the first rows first, those from the end last, those around a row
    // found together between them, none between two that joined.
    bool holdsStretches(const std::vector<QString>& keys) const;
    QString knownKeyAt(long long position) const; // Reads the writer's lines until one that done accepts, waiting up to
    // the deadline for more (none: only the lines there are); false when
    // none came.
    bool readWriter(const std::function<bool(const QByteArray&)>& done, int deadlineMs);
    // Has the writer make its next write and waits for it.
    void write();
    // A write after an open or requery, which the rest of the keys are read across.
    void awaitWrite();
    // Between two chunks of a read of the keys, on the list's own thread.
    void betweenChunks();
    long long rowsNow() const
    {
        return keys_ ? (long long)keys_->size() : (long long)(first_.size() + amid_.size() + fromEnd_.size());
    }
    QString keyOf(const Line& line) const;
    Criterion someCriterion();

    const ListCase& list_;
    std::uint64_t seed_;
    test::SeededRandom random_;
    Timeline timeline_;
    const test::TestDatabase& database_;
    Recordset rs_;
    const std::thread::id thread_ = std::this_thread::get_id();
    std::vector<std::string> trace_;
    int from_ = 0;                 // the version just before the list was opened or read again
    int openedBy_ = 0;             // ... and once that returned
    std::vector<QString> first_;   // the keys known while the rows are not counted
    std::vector<QString> fromEnd_; // and those read from the end, the last row's first
    std::vector<QString> amid_;    // and those read around a row found, between them, in their order
    bool joined_ = false;          // the first stretch met the next (around a row found, or from the end)
    bool amidJoinsEnd_ = false;    // the stretch around a row found met the one from the end
    // The version before the last rows' keys could begin to be read ahead apart (the first read ahead).
    std::optional<int> lastKeysAheadFrom_;
    std::optional<std::vector<QString>> keys_; // once they are in
    struct Mark {
        Bookmark bookmark;
        QString key; // its row's: where the row stands, whichever stretch holds it
    };
    std::vector<Mark> marks_;
    int acknowledged_ = 0;  // the last version the writer said it wrote
    int writesAwaited_ = 0; // writes waited for, each after an open or requery
    int passes_ = 0;
    int restarts_ = 0;      // lists whose keys, once in, began otherwise than their first read
    int tornReads_ = 0;     // lists whose keys were of no one version, read in chunks torn by the writer
    int keysReadApart_ = 0; // keys after those known read apart and taken in after a write
    int foundAround_ = 0;   // rows found before the count, read with the rows around them
    bool restarted_ = false;
    bool writerLost_ = false; // it did not answer: the steps cannot go on
};

ModelReader::Action ModelReader::someAction()
{
    static const std::pair<Action, int> weights[] = {
        {Action::First, 4},      {Action::Last, 4},   {Action::Next, 10},      {Action::Previous, 6},
        {Action::PageDown, 12},  {Action::PageUp, 8}, {Action::Jump, 8},       {Action::Line, 14},
        {Action::Screen, 6},     {Action::Count, 3},  {Action::CountApart, 3}, {Action::KnowMore, 8},
        {Action::FromTheEnd, 8}, {Action::Find, 8},   {Action::Where, 2},      {Action::Requery, 4},
        {Action::Marks, 4},      {Action::Rescan, 2}, {Action::Pass, 3},       {Action::ReadAhead, 6},
        {Action::Writer, 3},     {Action::Around, 8},
    };
    int total = 0;
    for (const auto& [action, weight] : weights)
        total += weight;
    int pick = random_.below(total);
    for (const auto& [action, weight] : weights) {
        if (pick < weight)
            return action;
        pick -= weight;
    }
    return Action::Line;
}

const char* actionName(int action)
{
    static const char* const names[] = {"moveFirst",
                                        "moveLast",
                                        "moveNext",
                                        "movePrevious",
                                        "page down",
                                        "page up",
                                        "jump",
                                        "read a line",
                                        "read a screen",
                                        "count",
                                        "count apart",
                                        "read the keys after the rows known",
                                        "read the keys from the end",
                                        "find",
                                        "bookmarksWhere",
                                        "requery",
                                        "bookmarks",
                                        "read every line",
                                        "pass to the end",
                                        "read ahead",
                                        "let the writer write",
                                        "seek a row before the count, or read on around it"};
    return names[action];
}

void ModelReader::run(int cases, int steps)
{
    ASSERT_OK(database_.open(conn));
    conn.setKeyChunksForTests(std::chrono::milliseconds(0), [this] { betweenChunks(); });
    ASSERT_OK(database_.open(versions));
    const bool keepGoing = !qgetenv("WY_KEYSET_MODEL_KEEP_GOING").isEmpty();
    const auto going = [&] { return !writerLost_ && (keepGoing || !::testing::Test::HasFailure()); };
    for (int c = 0; c < cases && going(); ++c) {
        SCOPED_TRACE("seed " + std::to_string(seed_) + ", case " + std::to_string(c));
        openList(false);
        for (int i = 0; i < steps && going(); ++i) {
            const Action action = someAction();
            SCOPED_TRACE("step " + std::to_string(i) + " (" + actionName(int(action)) + ")");
            step(action);
            checkAfterStep();
            trace_.push_back(std::string(actionName(int(action))) + " at version " + std::to_string(version()) + ", "
                             + std::to_string(rowsNow()) + " rows, at "
                             + std::to_string(rs_.bof()       ? -1
                                                  : rs_.eof() ? rowsNow()
                                                              : rs_.currentPosition()));
        }
    }
}

void ModelReader::openList(bool requery)
{
    from_ = version();
    if (requery) {
        ASSERT_OK(rs_.requery());
    } else {
        ASSERT_OK(rs_.open(wy::db::Sql::asWritten(QString::fromUtf8(list_.sql), wy::db::Sql::Written::TestPlant{}),
                           conn, CursorType::Keyset, random_.oneIn(2) ? LockType::ReadOnly : LockType::Optimistic));
        ASSERT_EQ(rs_.fieldCount(), list_.width);
    }
    openedBy_ = version();
    keys_.reset();
    first_.clear();
    fromEnd_.clear();
    amid_.clear();
    joined_ = false;
    amidJoinsEnd_ = false;
    lastKeysAheadFrom_.reset();
    marks_.clear();
    if (rs_.recordCountPending())
        checkFirstRead();
    awaitWrite(); // the rest of the keys are read across it
}

QString ModelReader::keyOf(const Line& line) const
{
    QStringList parts;
    for (const int f : list_.keyFields)
        parts << (line[f] ? *line[f] : u"<Null>"_s);
    return parts.join(u'|');
}

// The rows known before the count: the first of the order at one version
// from the open's start to its end.
void ModelReader::checkFirstRead()
{
    const long long known = rs_.knownRecordCount() - (long long)fromEnd_.size() - (long long)amid_.size();
    for (long long p = (long long)first_.size(); p < known; ++p)
        first_.push_back(keyOf(lineOf(rs_, p)));
    const auto isPrefix = [&](const std::vector<QString>& order) {
        return order.size() >= first_.size() && std::equal(first_.begin(), first_.end(), order.begin());
    };
    for (int v = from_; v <= openedBy_; ++v)
        if (isPrefix(timeline_.order(v)))
            return;
    const std::vector<QString>& order = timeline_.order(from_);
    std::size_t differs = 0;
    while (differs < first_.size() && differs < order.size() && first_[differs] == order[differs])
        ++differs;
    ADD_FAILURE() << "the " << first_.size() << " rows known before the count are the first of no version from "
                  << from_ << " to " << openedBy_ << "; from position " << differs << " they are ["
                  << keysText(first_, differs, 8) << "], at version " << from_ << " [" << keysText(order, differs, 8)
                  << "]";
}

// All the keys are in: they are the keys of the statement's rows at one
// version from the open's start to now, each once.
void ModelReader::pinKeys(int now)
{
    const long long count = rs_.recordCount();
    std::vector<QString> keys;
    for (long long p = 0; p < count; ++p)
        keys.push_back(keyOf(lineOf(rs_, p)));
    restarted_ = !first_.empty() && !holdsStretches(keys);
    if (restarted_) { // read as a requery is
        ++restarts_;
        marks_.clear();
    }
    for (int v = now; v >= from_; --v)
        if (timeline_.order(v) == keys) {
            keys_ = std::move(keys);
            return;
        }
    if (tornReadFault(keys, now).empty()) {
        ++tornReads_;
        keys_ = std::move(keys);
        return;
    }
    ADD_FAILURE() << "nor are they a reading torn by the writer's commits: " << tornReadFault(keys, now);
    // Tell how it differs from the nearest version: the rows it lacks, the
    // rows it has that the version has not, rows twice, the first out of turn.
    std::map<QString, int> times;
    for (const QString& key : keys)
        ++times[key];
    int nearest = now;
    std::size_t nearestApart = SIZE_MAX;
    for (int v = now; v >= from_; --v) {
        const std::vector<QString>& order = timeline_.order(v);
        std::size_t apart = 0;
        for (const QString& key : order)
            apart += !times.contains(key);
        apart += keys.size() > order.size() ? keys.size() - order.size() : 0;
        if (apart < nearestApart) {
            nearestApart = apart;
            nearest = v;
        }
    }
    const std::vector<QString>& at = timeline_.order(nearest);
    const std::set<QString> there(at.begin(), at.end());
    QStringList lacks;
    QStringList extra;
    QStringList twice;
    for (const QString& key : at)
        if (!times.contains(key))
            lacks << key;
    for (const auto& [key, n] : times) {
        if (!there.contains(key))
            extra << key;
        if (n > 1)
            twice << key;
    }
    std::size_t differs = 0;
    while (differs < keys.size() && differs < at.size() && keys[differs] == at[differs])
        ++differs;
    ADD_FAILURE() << "the list's " << keys.size() << " keys are the rows of no version from " << from_ << " to " << now
                  << "; nearest version " << nearest << " (" << at.size() << " rows): the list lacks ["
                  << lacks.join(u' ').toStdString() << "], has rows not there [" << extra.join(u' ').toStdString()
                  << "], twice [" << twice.join(u' ').toStdString() << "]; from position " << differs << " it has ["
                  << keysText(keys, differs, 6) << "], the version [" << keysText(at, differs, 6) << "]";
    keys_ = std::move(keys); // go on against what it showed, to find more
}

// What keeps the keys from being a reading in chunks that the writer's
// commits tore, from the open's start to now; empty for nothing.
std::string ModelReader::tornReadFault(const std::vector<QString>& keys, int now)
{
    std::set<QString> listed;
    for (const QString& key : keys)
        if (!listed.insert(key).second)
            return "row " + key.toStdString() + " twice";
    // Left alone: there at the open's start, not written since.
    const auto untouched = [&](const QString& key) {
        return timeline_.rowAt(key, from_) && timeline_.versionsOf(key, from_, now).size() == 1;
    };
    for (const QString& key : timeline_.order(from_))
        if (untouched(key) && !listed.contains(key))
            return "lacks row " + key.toStdString() + ", which nobody wrote";
    // Each row between the rows left alone around it, at a version it held meanwhile.
    std::vector<const ListRow*> alone(keys.size() + 1, nullptr); // the next such row from each position on
    for (std::size_t i = keys.size(); i-- > 0;)
        alone[i] = untouched(keys[i]) ? timeline_.rowAt(keys[i], from_) : alone[i + 1];
    const ListRow* previous = nullptr;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const ListRow* next = alone[i + 1];
        bool placed = false;
        for (const int v : timeline_.versionsOf(keys[i], from_, now)) {
            const ListRow* row = timeline_.rowAt(keys[i], v);
            placed = placed
                || (row && (!previous || timeline_.before(*previous, *row))
                    && (!next || timeline_.before(*row, *next)));
        }
        if (!placed)
            return "row " + keys[i].toStdString() + " at position " + std::to_string(i)
                + " is at no place it held from version " + std::to_string(from_) + " to " + std::to_string(now);
        previous = alone[i] != alone[i + 1] ? alone[i] : previous;
    }
    return {};
}

void ModelReader::checkLine(long long position, const Line& line, int now)
{
    if (position < 0 || position >= rowsNow()) {
        ADD_FAILURE() << "a line at position " << position << " outside the " << rowsNow() << " rows";
        return;
    }
    const QString key = keys_ ? (*keys_)[position] : knownKeyAt(position);
    if (keyOf(line) != key) {
        ADD_FAILURE() << "position " << position << " shows [" << lineText(line).toStdString() << "], the row there is "
                      << key.toStdString();
        return;
    }
    if (!timeline_.showsBetween(key, line, from_, now))
        ADD_FAILURE() << "position " << position << " shows [" << lineText(line).toStdString() << "], which row "
                      << key.toStdString() << " never showed from version " << from_ << " to " << now << " (then ["
                      << lineText(timeline_.shown(key, from_)).toStdString() << "], now ["
                      << lineText(timeline_.shown(key, now)).toStdString() << "])";
}

// The version that bounds what a step shows is read after its lines are: a
// row fetched after a version was read may show a write made since.
void ModelReader::checkAfterStep()
{
    const bool onRow = !rs_.bof() && !rs_.eof();
    const Line line = onRow ? currentLine(rs_) : Line();
    const int now = version();
    if (!rs_.recordCountPending() && !keys_)
        pinKeys(now);
    else if (rs_.recordCountPending() && rs_.knownRecordCount() != rowsNow())
        checkFirstRead();
    if (keys_) {
        EXPECT_EQ(rs_.recordCount(), (long long)keys_->size()) << "the count is the keys'";
    }
    if (onRow)
        checkLine(rs_.currentPosition(), line, now);
}

void ModelReader::checkMove(long long expected, bool allowedToRestart)
{
    if (allowedToRestart && restarted_)
        return;
    const long long rows = rs_.recordCountPending() ? rs_.knownRecordCount() : rs_.recordCount();
    if (expected < 0) {
        EXPECT_TRUE(rs_.bof()) << "before the first row";
    } else if (expected >= rows && !rs_.recordCountPending()) {
        EXPECT_TRUE(rs_.eof()) << "after the last row";
    } else {
        EXPECT_EQ(rs_.currentPosition(), expected);
    }
}

Criterion ModelReader::someCriterion()
{
    const FindField& field = list_.findable[random_.below(int(list_.findable.size()))];
    const std::string name = field.name;
    // The key fields are found among the keys the keyset holds; k1 is a letter, in either case.
    if (name == "k1")
        return {field, FindOp::Equal, Value(QString(QChar((random_.oneIn(2) ? u'a' : u'A') + random_.below(8))))};
    if (field.text)
        return {field, FindOp::Equal, Value(u"S%1"_s.arg(random_.below(30), 2, 10, QLatin1Char('0')))};
    const int value = random_.below(name == "id" ? 1100 : name == "k2" ? 700 : name == "c" ? 100 : 30);
    return {field, random_.oneIn(5) ? FindOp::GreaterOrEqual : FindOp::Equal, Value(value)};
}

void ModelReader::find()
{
    if (rs_.bof() || rs_.eof())
        ASSERT_OK(rs_.moveFirst());
    if (rs_.bof() || rs_.eof())
        return;
    const long long start = rs_.currentPosition();
    const int writtenBefore = acknowledged_;
    const Criterion criterion = someCriterion();
    SCOPED_TRACE("find " + criterion.text() + " from position " + std::to_string(start));
    if (random_.oneIn(2)) {
        ASSERT_OK(rs_.find(QString::fromUtf8(criterion.field.name), criterion.op, criterion.value));
    } else {
        const char* ops[] = {"=", "<>", "<", ">", "<=", ">=", "LIKE"};
        const QString value =
            criterion.field.text ? u'\'' + criterion.value.toText() + u'\'' : criterion.value.toText();
        ASSERT_OK(rs_.find(QString::fromUtf8(criterion.field.name) + u' ' + QString::fromLatin1(ops[int(criterion.op)])
                           + u' ' + value));
    }
    checkAfterStep();
    const long long stop = rs_.eof() ? rowsNow() : rs_.currentPosition();
    if (restarted_)
        return;
    EXPECT_GE(stop, start) << "a find goes forward";
    if (!rs_.eof()) {
        const Line found = currentLine(rs_);
        EXPECT_TRUE(criterion.matches(found)) << "stopped at [" << lineText(found).toStdString() << "]";
    }
    if (acknowledged_ != writtenBefore)
        return; // the writer wrote between two chunks of the find's read
    for (long long p = start; p < stop; ++p) {
        const Line line = lineOf(rs_, p);
        if (criterion.matches(line)) {
            ADD_FAILURE() << "passed over position " << p << " [" << lineText(line).toStdString() << "]";
            break;
        }
    }
}

// The rows bookmarksWhere gives are those a find stops at, read as shown.
void ModelReader::where()
{
    const Criterion criterion = someCriterion();
    SCOPED_TRACE("bookmarksWhere " + criterion.text());
    std::vector<Bookmark> found;
    const int writtenBefore = acknowledged_;
    ASSERT_OK(rs_.bookmarksWhere(QString::fromUtf8(criterion.field.name), criterion.op, criterion.value, found));
    const long long count = rs_.recordCount();
    if (acknowledged_ != writtenBefore)
        return; // the writer wrote between two chunks of its read: the rows now may differ
    std::vector<long long> positions;
    for (const Bookmark& b : found)
        positions.push_back(rs_.positionOf(b));
    std::vector<long long> expected;
    for (long long p = 0; p < count; ++p)
        if (criterion.matches(lineOf(rs_, p)))
            expected.push_back(p);
    EXPECT_EQ(positions, expected);
}

// Bookmarks name the row at their position, and keep naming it.
// Before the count, among the rows known (a row read from the end or around
// a row found stands where its stretch does: the rows between come before it
// with the count).
void ModelReader::marks()
{
    const bool known = rs_.recordCountPending() && random_.oneIn(2);
    const long long count = known ? rs_.knownRecordCount() : rs_.recordCount();
    checkAfterStep(); // the keys came now: a list that starts again drops its bookmarks
    if (count == 0 || restarted_)
        return;
    const std::vector<QString> keys = keys_ ? *keys_ : knownKeys();
    const auto positionNow = [&keys](const Mark& mark) {
        return (long long)(std::find(keys.begin(), keys.end(), mark.key) - keys.begin());
    };
    for (const Mark& mark : marks_) {
        EXPECT_EQ(rs_.positionOf(mark.bookmark), positionNow(mark)) << "a bookmark moved";
    }
    for (int i = 0; i < 3; ++i) {
        const long long p = random_.below(int(count));
        const Bookmark mark = rs_.bookmarkAt(p);
        EXPECT_EQ(rs_.positionOf(mark), p);
        marks_.push_back({mark, keys[p]});
    }
    const Mark& mark = marks_[random_.below(int(marks_.size()))];
    ASSERT_OK(rs_.setBookmark(mark.bookmark));
    EXPECT_EQ(rs_.currentPosition(), positionNow(mark));
    const BookmarkSet all = rs_.bookmarksBetween(0, count - 1);
    EXPECT_EQ(rs_.rowsIn(all), count);
    const std::vector<Recordset::PositionRun> runs = rs_.positionsOf(all);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].begin, 0);
    EXPECT_EQ(runs[0].end, count);
    if (marks_.size() > 30)
        marks_.erase(marks_.begin(), marks_.begin() + 10);
}

bool ModelReader::readWriter(const std::function<bool(const QByteArray&)>& done, int deadlineMs)
{
    do {
        while (writer->canReadLine()) {
            const QByteArray line = writer->readLine().trimmed();
            if (line.startsWith("wrote "))
                acknowledged_ = std::max(acknowledged_, line.mid(6).toInt());
            if (done(line))
                return true;
        }
    } while (writer->waitForReadyRead(deadlineMs));
    return false;
}

void ModelReader::write()
{
    if (writerLost_)
        return;
    const int before = acknowledged_;
    writer->write("write\n");
    writer->waitForBytesWritten(10000); // a process's input is written only while waiting for it or for events
    if (readWriter([&](const QByteArray&) { return acknowledged_ > before; }, 60000))
        return;
    writerLost_ = true;
    ADD_FAILURE() << "the writer did not write after version " << before << " (state " << int(writer->state())
                  << "): " << writer->readAllStandardError().toStdString();
}

void ModelReader::awaitWrite()
{
    write();
    if (!writerLost_)
        ++writesAwaited_;
}

void ModelReader::betweenChunks()
{
    // A read apart, on a thread of its own, is not torn here: its timing is the machine's.
    if (std::this_thread::get_id() == thread_ && random_.oneIn(3))
        write();
}

// moveFirst, then moveNext to the end: the rows of the list's read, each
// once, in its order, each showing one of its states since the open.
void ModelReader::pass()
{
    ASSERT_OK(rs_.moveFirst());
    EXPECT_FALSE(rs_.recordCountPending()) << "a pass takes the whole read";
    checkAfterStep();
    std::vector<QString> seen;
    while (!rs_.eof() && (long long)seen.size() <= rowsNow() + 10) {
        const Line line = currentLine(rs_);
        checkLine((long long)seen.size(), line, version());
        seen.push_back(keyOf(line));
        ASSERT_OK(rs_.moveNext());
    }
    ++passes_;
    if (keys_ && seen != *keys_) {
        std::size_t differs = 0;
        while (differs < seen.size() && differs < keys_->size() && seen[differs] == (*keys_)[differs])
            ++differs;
        ADD_FAILURE() << "the pass showed " << seen.size() << " rows, the list has " << keys_->size()
                      << "; from position " << differs << " the pass [" << keysText(seen, differs, 6) << "], the list ["
                      << keysText(*keys_, differs, 6) << "]";
    }
}

// Before the count, the keys after the last row known: at one version from
// the step's start to its end, the rows after that row's place there,
// leaving out those known already (a row that moved on past it stays where
// it was first met), as many as asked at least where there are. Where that
// row has gone the rows are counted instead. On a server an odd number is
// read apart, with the rows read ahead: those keys, read before the writer's
// next write, are taken in after it and show the state they were read at.
void ModelReader::knowMore()
{
    if (!rs_.recordCountPending())
        return;
    const long long known = rs_.knownRecordCount();
    const int asked = 1 + random_.below(3 * Page);
    const int from = version();
    int to = from;
    const bool apart = asked % 2 == 1 && rs_.knowMoreRecordsApart(asked);
    if (apart) {
        bool ended = false;
        const QObject told;
        QObject::connect(&rs_, &Recordset::moreRecordsKnown, &told, [&ended] { ended = true; });
        ASSERT_TRUE(wy::test::waitUntil([&] { return !rs_.readingAhead(); })) << "the keys read apart never came";
        to = version();
        write();
        EXPECT_EQ(rs_.knownRecordCount(), known) << "keys read apart are taken in between events only";
        EXPECT_TRUE(wy::test::waitUntil([&] {
            QCoreApplication::processEvents();
            return ended;
        })) << "the keys read apart were never taken in";
        ++keysReadApart_;
    } else {
        ASSERT_OK(rs_.knowMoreRecords(asked));
        to = version();
    }
    if (!rs_.recordCountPending())
        return; // pinned by the step's check
    ASSERT_EQ(known, rowsNow());
    std::vector<QString> added;
    for (long long p = (long long)first_.size();
         p < rs_.knownRecordCount() - (long long)fromEnd_.size() - (long long)amid_.size(); ++p)
        added.push_back(keyOf(lineOf(rs_, p)));
    const std::set<QString> before(first_.begin(), first_.end());
    const std::set<QString> other = nextAfterFirst();
    // Read apart, none where the last row known was gone at the read (the count follows apart).
    const auto goneAtSomeVersion = [&] {
        for (int v = from; v <= to; ++v)
            if (const std::vector<QString> order = timeline_.order(v);
                std::find(order.begin(), order.end(), first_.back()) == order.end())
                return true;
        return false;
    };
    if ((apart && added.empty() && goneAtSomeVersion())
        || readOnAtSomeVersion([this](int v) { return timeline_.order(v); }, &first_.back(), added, before, other,
                               asked, from, to, joined_)) {
        first_.insert(first_.end(), added.begin(), added.end());
        return;
    }
    ADD_FAILURE() << "the " << added.size() << " keys read after row " << first_.back().toStdString() << " ["
                  << keysText(added, 0, 8) << "] follow it at no version from " << from << " to " << to
                  << "; at version " << to << " the list is [" << keysText(timeline_.order(to), 0, 8) << "]";
    first_.insert(first_.end(), added.begin(), added.end());
}

bool ModelReader::readOnAtSomeVersion(const std::function<std::vector<QString>(int)>& orderAt, const QString* after,
                                      const std::vector<QString>& added, const std::set<QString>& known,
                                      const std::set<QString>& other, long long asked, int from, int to,
                                      bool& joinedThere)
{
    for (int v = from; v <= to; ++v) {
        const std::vector<QString> order = orderAt(v);
        auto next = after ? std::find(order.begin(), order.end(), *after) : order.begin();
        if (next == order.end())
            continue;
        if (after)
            ++next;
        std::vector<QString> read;
        long long passed = 0;
        bool joined = false;
        for (; next != order.end() && read.size() < added.size(); ++next, ++passed)
            if (!known.contains(*next))
                read.push_back(*next);
        // The next row not known, where the read stopped short of what was asked.
        while (next != order.end() && known.contains(*next))
            ++next, ++passed;
        joined = next != order.end() && other.contains(*next);
        if (read == added && (next == order.end() || passed >= asked || joined)) {
            joinedThere = joinedThere || joined;
            return true;
        }
    }
    return false;
}

std::vector<QString> ModelReader::knownKeys() const
{
    std::vector<QString> keys = first_;
    keys.insert(keys.end(), amid_.begin(), amid_.end());
    keys.insert(keys.end(), fromEnd_.rbegin(), fromEnd_.rend());
    return keys;
}

QString ModelReader::knownKeyAt(long long position) const
{
    return knownKeys()[std::size_t(position)];
}

std::set<QString> ModelReader::nextAfterFirst() const
{
    return amid_.empty() ? std::set<QString>(fromEnd_.begin(), fromEnd_.end())
                         : std::set<QString>(amid_.begin(), amid_.end());
}

std::set<QString> ModelReader::nextBeforeEnd() const
{
    return amid_.empty() ? std::set<QString>(first_.begin(), first_.end())
                         : std::set<QString>(amid_.begin(), amid_.end());
}

bool ModelReader::holdsStretches(const std::vector<QString>& keys) const
{
    const std::size_t known = first_.size() + amid_.size() + fromEnd_.size();
    if (keys.size() < known || !std::equal(first_.begin(), first_.end(), keys.begin())
        || !std::equal(fromEnd_.begin(), fromEnd_.end(), keys.rbegin()))
        return false;
    if (amid_.empty())
        return !joined_ || keys.size() == known;
    const auto at = std::search(keys.begin() + std::ptrdiff_t(first_.size()),
                                keys.end() - std::ptrdiff_t(fromEnd_.size()), amid_.begin(), amid_.end());
    if (at == keys.end() - std::ptrdiff_t(fromEnd_.size()))
        return false;
    const std::size_t begin = std::size_t(at - keys.begin());
    return (!joined_ || begin == first_.size())
        && (!amidJoinsEnd_ || begin + amid_.size() == keys.size() - fromEnd_.size());
}

// Before the count, the keys of the last rows, or of those before the
// first of them read so: at one version from the step's start to its end,
// the rows of the order turned from the end (or after that row's place
// there), leaving out those known, up to a row the first rows hold (the
// stretches join there), as many as asked at least where there are.
void ModelReader::fromTheEnd()
{
    if (!rs_.recordCountPending() || !rs_.readsLastRecords())
        return;
    if (!fromEnd_.empty() && random_.oneIn(3)) {
        knowMore(); // towards the rows from the end
        return;
    }
    const int asked = 1 + random_.below(3 * Page);
    // The last rows' keys read ahead apart are of a version since that read began.
    const bool readAhead = fromEnd_.empty() && lastKeysAheadFrom_;
    const int from = readAhead ? *lastKeysAheadFrom_ : version();
    if (fromEnd_.empty())
        ASSERT_OK(rs_.knowLastRecords(asked));
    else
        ASSERT_OK(rs_.knowRecordsBeforeTheEnd(asked));
    const int to = version();
    if (!rs_.recordCountPending())
        return; // the row gone, every key was read: pinned by the step's check
    std::vector<QString> added;
    const long long known = rs_.knownRecordCount();
    for (long long j = (long long)fromEnd_.size(); j < rs_.knownRecordsFromTheEnd(); ++j)
        added.push_back(keyOf(lineOf(rs_, known - 1 - j)));
    const std::set<QString> before(fromEnd_.begin(), fromEnd_.end());
    const std::set<QString> other = nextBeforeEnd();
    const auto turned = [this](int v) {
        std::vector<QString> order = timeline_.order(v);
        std::reverse(order.begin(), order.end());
        return order;
    };
    // The first read from the end is one bounded statement: as many as asked, not more, or as read ahead.
    const bool first = fromEnd_.empty();
    if (!readOnAtSomeVersion(turned, first ? nullptr : &fromEnd_.back(), added, before, other, asked, from, to,
                             amid_.empty() ? joined_ : amidJoinsEnd_)
        || (first && !readAhead && (long long)added.size() > asked))
        ADD_FAILURE() << "the " << added.size() << " keys read from the end [" << keysText(added, 0, 8)
                      << "] are there at no version from " << from << " to " << to << "; at version " << to
                      << " the list is [" << keysText(timeline_.order(to), 0, 8) << "]";
    fromEnd_.insert(fromEnd_.end(), added.begin(), added.end());
}

// Before the count, a row of the list sought by its keys (the list's
// statement with a condition, in its order) is read with the rows around it,
// a stretch of its own between the first rows and those from the end: the
// row sought, at one version from the step's start to its end, with the rows
// before and after it there, as many as asked at least where there are, up
// to a row another stretch holds (they join there). Later steps read on from
// it either way, as the first rows and those from the end are read on.
void ModelReader::around()
{
    if (!rs_.recordCountPending() || !rs_.readsLastRecords())
        return;
    const long long asked = 1 + random_.below(3 * Page);
    const int from = version();
    if (!amid_.empty()) {
        const bool after = random_.oneIn(2);
        const long long begin = (long long)first_.size();
        const Bookmark edge = rs_.bookmarkAt(after ? begin + (long long)amid_.size() - 1 : begin);
        ASSERT_OK(after ? rs_.knowRecordsAfter(edge, asked) : rs_.knowRecordsBefore(edge, asked));
        const int to = version();
        if (!rs_.recordCountPending())
            return; // the row gone, every key was read: pinned by the step's check
        const long long added = rs_.knownRecordCount() - rowsNow();
        std::vector<QString> read;
        for (long long j = 0; j < added; ++j)
            read.push_back(keyOf(lineOf(rs_, after ? begin + (long long)amid_.size() + j : begin + added - 1 - j)));
        const std::set<QString> known(amid_.begin(), amid_.end());
        const auto turned = [this](int v) {
            std::vector<QString> order = timeline_.order(v);
            std::reverse(order.begin(), order.end());
            return order;
        };
        const bool fine = after
            ? readOnAtSomeVersion([this](int v) { return timeline_.order(v); }, &amid_.back(), read, known,
                                  std::set<QString>(fromEnd_.begin(), fromEnd_.end()), asked, from, to, amidJoinsEnd_)
            : readOnAtSomeVersion(turned, &amid_.front(), read, known, std::set<QString>(first_.begin(), first_.end()),
                                  asked, from, to, joined_);
        EXPECT_TRUE(fine) << "the " << read.size() << " keys read " << (after ? "after" : "before")
                          << " the rows around a row found [" << keysText(read, 0, 8)
                          << "] are there at no version from " << from << " to " << to;
        if (after)
            amid_.insert(amid_.end(), read.begin(), read.end());
        else
            amid_.insert(amid_.begin(), read.rbegin(), read.rend());
        return;
    }
    const std::vector<QString> order = timeline_.order(from);
    if (order.empty())
        return;
    const QString sought = order[random_.below(int(order.size()))];
    const QString sql = QString::fromUtf8(list_.sql);
    const qsizetype orderBy = sql.indexOf(u" ORDER BY "_s);
    const QString rows = sql.left(orderBy);
    SqlFragment finding(
        Sql::asWritten(rows + (rows.contains(u" WHERE "_s) ? u" AND "_s : u" WHERE "_s), Sql::Written::TestPlant{}));
    const QStringList parts = sought.split(u'|');
    for (std::size_t k = 0; k < list_.keyFields.size(); ++k) {
        const Sql name =
            Sql::asWritten((k > 0 ? u" AND "_s : QString()) + rs_.field(list_.keyFields[k]).name() + u" = "_s,
                           Sql::Written::TestPlant{});
        const bool text = list_.table == u"p"_s && k == 0;
        finding.bind(name, text ? Value(parts[int(k)]) : Value(parts[int(k)].toInt()));
    }
    finding += Sql::asWritten(sql.mid(orderBy), Sql::Written::TestPlant{});
    const std::vector<QString> knownThen = knownKeys();
    Recordset::Around where = Recordset::Around::Unplaced;
    Bookmark found;
    ASSERT_OK(rs_.knowRecordsAround(finding, asked, where, found));
    const int to = version();
    if (!rs_.recordCountPending())
        return; // pinned by the step's check
    // Where it or a row known was written since the list's read, the row
    // may stand among or before the rows known, or a row known after it:
    // its place is left to the count.
    const auto written = [&](const QString& key) {
        return timeline_.versionsOf(key, from_, to).size() > 1 || !timeline_.rowAt(key, from_);
    };
    if (where == Recordset::Around::Unplaced
        && (written(sought) || std::any_of(knownThen.begin(), knownThen.end(), written)))
        return;
    ASSERT_EQ(where, Recordset::Around::Found) << "row " << sought.toStdString() << ", there at version " << from;
    EXPECT_EQ(keyOf(lineOf(rs_, rs_.positionOf(found))), sought) << "the row sought";
    if (const auto held = std::find(knownThen.begin(), knownThen.end(), sought); held != knownThen.end()) {
        EXPECT_EQ(rs_.knownRecordCount(), rowsNow()) << "a row known is not read again";
        EXPECT_EQ(rs_.positionOf(found), held - knownThen.begin());
        return;
    }
    checkAround(sought, asked, from, to);
}

void ModelReader::checkAround(const QString& sought, long long asked, int from, int to)
{
    const std::vector<Recordset::KnownStretch> stretches = rs_.knownStretches();
    ASSERT_EQ(stretches.size(), fromEnd_.empty() ? 2u : 3u) << "a stretch of its own";
    ASSERT_EQ(stretches[1].begin, (long long)first_.size());
    std::vector<QString> read;
    for (long long p = stretches[1].begin; p < stretches[1].end; ++p)
        read.push_back(keyOf(lineOf(rs_, p)));
    const std::set<QString> first(first_.begin(), first_.end());
    const std::set<QString> last(fromEnd_.begin(), fromEnd_.end());
    for (int v = from; v <= to; ++v) {
        const std::vector<QString>& order = timeline_.order(v);
        const auto at = std::find(order.begin(), order.end(), sought);
        const auto was = std::find(read.begin(), read.end(), sought);
        if (at == order.end() || was == read.end() || at - order.begin() < was - read.begin()
            || order.end() - at < read.end() - was || !std::equal(read.begin(), read.end(), at - (was - read.begin())))
            continue;
        // Each way as many as asked at least, or up to the list's end or a row another stretch holds.
        const auto begin = at - (was - read.begin());
        const auto end = begin + std::ptrdiff_t(read.size());
        const bool joinsFirst = begin != order.begin() && first.contains(*(begin - 1));
        const bool joinsLast = end != order.end() && last.contains(*end);
        if ((was - read.begin() < asked && begin != order.begin() && !joinsFirst)
            || (read.end() - was - 1 < asked && end != order.end() && !joinsLast))
            continue;
        amid_ = read;
        ++foundAround_;
        joined_ = joined_ || joinsFirst;
        amidJoinsEnd_ = amidJoinsEnd_ || joinsLast;
        return;
    }
    ADD_FAILURE() << "the " << read.size() << " keys read around row " << sought.toStdString() << " ["
                  << keysText(read, 0, 8) << "] stand so at no version from " << from << " to " << to;
    amid_ = read;
}

void ModelReader::step(Action action)
{
    restarted_ = false;
    switch (action) {
    case Action::First:
        ASSERT_OK(rs_.moveFirst());
        checkMove(0, false);
        break;
    case Action::Last:
        ASSERT_OK(rs_.moveLast());
        EXPECT_FALSE(rs_.recordCountPending()) << "the last row needs every key";
        checkAfterStep();
        checkMove(rowsNow() - 1, false);
        break;
    case Action::Next:
    case Action::Previous:
    case Action::PageDown:
    case Action::PageUp: {
        if (rs_.bof() || rs_.eof()) {
            ASSERT_OK(rs_.moveFirst());
            break;
        }
        const long long by = action == Action::Next ? 1
            : action == Action::Previous            ? -1
            : action == Action::PageDown            ? Page
                                                    : -Page;
        // A row read from the end moves back by the rows placed before it as the move reads every key.
        const Bookmark was = rs_.bookmark();
        ASSERT_OK(by == 1 ? rs_.moveNext() : by == -1 ? rs_.movePrevious() : rs_.move(by));
        checkAfterStep();
        checkMove(rs_.positionOf(was) + by, true);
        break;
    }
    case Action::Jump: {
        const long long rows = std::max<long long>(rowsNow(), 1);
        const long long to = random_.below(int(rows + rows / 8 + 1)); // now and then past the rows known
        ASSERT_OK(rs_.moveFirst());
        ASSERT_OK(rs_.move(to));
        checkAfterStep();
        checkMove(to, true);
        break;
    }
    case Action::Line:
    case Action::Screen: {
        if (rowsNow() == 0)
            break;
        const long long p = random_.below(int(rowsNow()));
        const long long lines = action == Action::Line ? 1 : Page;
        for (long long q = p; q < p + lines && q < rowsNow(); ++q) {
            const Line line = lineOf(rs_, q);
            checkLine(q, line, version());
        }
        break;
    }
    case Action::Count: rs_.recordCount(); break;
    case Action::CountApart:
        if (rs_.countRecordsApart()) {
            QEventLoop waiting;
            bool arrived = false;
            QObject::connect(&rs_, &Recordset::recordCountArrived, &waiting, [&] {
                arrived = true;
                waiting.quit();
            });
            QTimer::singleShot(60000, &waiting, &QEventLoop::quit);
            waiting.exec();
            EXPECT_TRUE(arrived) << "the count apart never arrived";
        }
        break;
    case Action::KnowMore: knowMore(); break;
    case Action::FromTheEnd: fromTheEnd(); break;
    case Action::Around: around(); break;
    case Action::Find: find(); break;
    case Action::Where: where(); break;
    case Action::Requery: openList(true); break;
    case Action::Marks: marks(); break;
    case Action::Rescan: {
        const long long count = rs_.recordCount();
        checkAfterStep();
        EXPECT_EQ(count, rowsNow());
        std::vector<Line> lines;
        for (long long p = 0; p < count; ++p)
            lines.push_back(lineOf(rs_, p));
        const int now = version();
        for (long long p = 0; p < count && !::testing::Test::HasFailure(); ++p)
            checkLine(p, lines[std::size_t(p)], now);
        break;
    }
    case Action::Pass: pass(); break;
    case Action::ReadAhead: {
        // The rows come on a thread of their own: taken in now, or at a
        // later step's events, or dropped by a count or requery meanwhile.
        if (rowsNow() == 0)
            break;
        const long long p = random_.below(int(rowsNow()));
        if (!lastKeysAheadFrom_ && rs_.recordCountPending())
            lastKeysAheadFrom_ = version();
        rs_.readAhead(p, p + 2 * Page);
        if (random_.oneIn(2)) {
            EXPECT_TRUE(wy::test::waitUntil([&] {
                QCoreApplication::processEvents();
                return !rs_.readingAhead();
            })) << "the rows read ahead never came";
        }
        break;
    }
    case Action::Writer:
        for (int writes = 1 + random_.below(3); writes > 0; --writes)
            write();
        break;
    }
}

// The seeded tables at version 0, and the views over them.
using test::TestEngine;

void createSeededTables(test::TestDatabase& database, std::uint64_t seed)
{
    ASSERT_EQ(database.failure(), u""_s);
    ASSERT_OK(database.createTables(SeededWrites(seed).creation(database.engine() == TestEngine::Sqlite)));
    Connection program;
    ASSERT_OK(database.open(program));
    for (const char* view : Views)
        ASSERT_OK(program.execute(Sql::asWritten(QString::fromUtf8(view), Sql::Written::TestPlant{})));
}

// The lists that do not hold on PostgreSQL yet, with the reason.
const test::NotOnServer KeysetModelNotYet = {};

class KeysetModel : public ::testing::TestWithParam<std::tuple<TestEngine, int>> {
protected:
    void SetUp() override
    {
        if (const char* reason = notHolding(engine(), KeysetModelNotYet))
            GTEST_SKIP() << reason;
    }

    TestEngine engine() const { return std::get<0>(GetParam()); }
    const ListCase& list() const { return Lists[std::get<1>(GetParam())]; }

    test::TestDatabase database{engine()};
};

// With nobody writing, the list is the model's rows in the model's order
// (a snapshot may order the rows the ORDER BY ties otherwise): what the test
// below holds a list to is the list's own order.
TEST_P(KeysetModel, TheModelOrdersAsTheStatementDoes)
{
    const ListCase& list = this->list();
    const std::uint64_t seed = 20261214u;
    ASSERT_NO_FATAL_FAILURE(createSeededTables(database, seed));
    Connection conn;
    ASSERT_OK(database.open(conn));
    Timeline timeline(seed, list);
    Recordset rs;
    ASSERT_OK(rs.open(wy::db::Sql::asWritten(QString::fromUtf8(list.sql), wy::db::Sql::Written::TestPlant{}), conn,
                      CursorType::Keyset, LockType::ReadOnly));
    std::vector<QString> keys;
    for (long long p = 0; p < rs.recordCount(); ++p) {
        const Line line = lineOf(rs, p);
        QStringList parts;
        for (const int f : list.keyFields)
            parts << line[f].value_or(u"<Null>"_s);
        keys.push_back(parts.join(u'|'));
        EXPECT_EQ(line, timeline.shown(keys.back(), 0)) << p;
    }
    EXPECT_EQ(keys, timeline.order(0));
}

// The reader's run beside the writer process of the same seed, on fresh
// tables; report: the writer's last line ("writes <n> <ms>").
void runWithWriter(test::TestDatabase& database, std::uint64_t seed, ModelReader& reader, int cases, int steps,
                   QList<QByteArray>& report)
{
    ASSERT_NO_FATAL_FAILURE(createSeededTables(database, seed));
    const auto writer = std::make_unique<QProcess>();
    writer->start(QString::fromUtf8(DB_TEST_WORKER), {u"write"_s, database.location(), QString::number(seed)});
    ASSERT_TRUE(writer->waitForStarted());
    ASSERT_TRUE(writer->waitForReadyRead(60000));
    ASSERT_EQ(writer->readLine().trimmed(), "ready");
    reader.writer = writer.get();
    reader.run(cases, steps);
    reader.writer = nullptr;

    writer->closeWriteChannel();
    ASSERT_TRUE(writer->waitForFinished(60000));
    EXPECT_EQ(writer->exitCode(), 0) << writer->readAllStandardError().toStdString();
    report = writer->readAllStandardOutput().trimmed().split('\n').last().split(' ');
    ASSERT_EQ(report.size(), 3);
    ASSERT_EQ(report[0], "writes");
}

// A seed replays its run, so that a failure it names can be run again and
// looked into: the writer writes only when the reader asks it to, so two runs
// of one seed take the same steps at the same versions, the same rows at the
// same places.
TEST(KeysetModelReplay, ASeedReplaysItsRun)
{
    const std::uint64_t seed = 20261215u;
    std::vector<std::string> traces[2];
    for (std::vector<std::string>& trace : traces) {
        test::TestDatabase database(TestEngine::Sqlite);
        QList<QByteArray> report;
        ModelReader reader(Lists[0], seed, database);
        ASSERT_NO_FATAL_FAILURE(runWithWriter(database, seed, reader, 3, CaseSteps, report));
        trace = reader.trace();
    }
    ASSERT_EQ(traces[0].size(), std::size_t(3 * CaseSteps));
    for (std::size_t i = 0; i < traces[0].size(); ++i)
        ASSERT_EQ(traces[0][i], traces[1][i]) << "step " << i;
}

// The seeded writer writes while the reader pages, jumps to either end, moves
// to positions, reads lines, counts, finds, passes to the end and requeries;
// every step must show what the model allows.
TEST_P(KeysetModel, EveryStepShowsOneStateOfTheFile)
{
    const ListCase& list = this->list();
    const std::uint64_t seed = seedFromEnvironment(20261214u + std::uint64_t(std::get<1>(GetParam())) * 7919u);
    const int cases =
        numberFromEnvironment("WY_KEYSET_MODEL_CASES", engine() == TestEngine::Sqlite ? SqliteCases : ServerCases);
    const int steps = numberFromEnvironment("WY_KEYSET_MODEL_STEPS", CaseSteps);
    SCOPED_TRACE(std::string(list.name) + ", WY_KEYSET_MODEL_SEED=" + std::to_string(seed));
    QList<QByteArray> report;
    ModelReader reader(list, seed, database);
    ASSERT_NO_FATAL_FAILURE(runWithWriter(database, seed, reader, cases, steps, report));
    const int writes = report[1].toInt();
    if (!HasFailure()) { // every case read across a write
        EXPECT_GE(reader.writesAwaited(), cases);
    }
    RecordProperty("cases", cases);
    RecordProperty("passes", reader.passes());
    RecordProperty("writes", writes);
    RecordProperty("longest write (ms)", report[2].toInt());
    RecordProperty("restarts", reader.restarts());
    RecordProperty("torn reads", reader.tornReads());
    RecordProperty("keys read apart", reader.keysReadApart());
    RecordProperty("rows found around", reader.foundAround());
}

INSTANTIATE_TEST_SUITE_P(Lists, KeysetModel,
                         ::testing::Combine(::testing::Values(TestEngine::Sqlite, TestEngine::Postgres),
                                            ::testing::Range(0, int(std::size(Lists)))),
                         [](const ::testing::TestParamInfo<std::tuple<TestEngine, int>>& info) {
                             QString name = QString::fromUtf8(Lists[std::get<1>(info.param)].name);
                             name[0] = name[0].toUpper();
                             for (qsizetype i = 0; i < name.size(); ++i)
                                 if (!name[i].isLetterOrNumber())
                                     name[i] = u'_';
                             return name.toStdString() + '_' + test::engineName(std::get<0>(info.param));
                         });

// The list that lost a row nobody touched: counted at open, another
// workstation adds a row whose place falls far past the first screens, and
// the reader reads a row near the end, one in the middle past the new row
// and one near the start. A pass over the list then shows every row there
// at the open exactly once (row 2515, the first after the first screens,
// among them) and the count agrees; the new row joins at the requery, once.
class KeysetModelFixed : public ::testing::TestWithParam<TestEngine> {};

TEST_P(KeysetModelFixed, ARowAddedAfterTheOpenJoinsAtTheRequeryAndNoRowIsLost)
{
    if (const char* reason = notHolding(GetParam(), KeysetModelNotYet))
        GTEST_SKIP() << reason;
    constexpr int Rows = 4000;
    constexpr long long AtTheEnd = -1; // moveLast: Ctrl+End
    struct Reads {
        long long end;
        long long middle;
        long long start;
    };
    const Reads reads[] = {
        {AtTheEnd, 2100, 0}, {AtTheEnd, 2500, 10}, {AtTheEnd, 3000, 100}, {AtTheEnd, 3500, 255}, {AtTheEnd, 3900, 300},
        {3999, 2100, 10},    {3999, 2500, 100},    {3999, 3000, 255},     {3999, 3500, 300},     {3999, 3900, 0},
        {3990, 2100, 100},   {3990, 2500, 255},    {3990, 3000, 300},     {3990, 3500, 0},       {3990, 3900, 10},
        {3800, 2100, 255},   {3800, 2500, 300},    {3800, 3000, 0},       {3800, 3500, 10},      {3800, 3900, 100},
    };
    test::TestDatabase database(GetParam());
    ASSERT_EQ(database.failure(), u""_s);
    ASSERT_OK(database.createTables({GetParam() == TestEngine::Sqlite
                                         ? u"CREATE TABLE t (id INTEGER PRIMARY KEY, a LONG)"_s
                                         : u"CREATE TABLE t (id LONG NOT NULL PRIMARY KEY, a LONG)"_s}));
    ASSERT_OK(database.run({u"WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 4000) "
                            "INSERT INTO t SELECT i, (i * 7919) % 41 FROM c"_s}));
    Connection conn;
    Connection other(nativeSqlite());
    ASSERT_OK(database.open(conn));
    ASSERT_OK(database.open(other));
    // Each read of a row costs a round trip on the server: there, one case of
    // each end read, each with another middle and start.
    const bool onServer = GetParam() == TestEngine::Postgres;
    for (std::size_t i = 0; i < std::size(reads); ++i) {
        if (onServer && i % 5 != i / 5)
            continue;
        const Reads& r = reads[i];
        SCOPED_TRACE("end " + std::to_string(r.end) + ", middle " + std::to_string(r.middle) + ", start "
                     + std::to_string(r.start));
        ASSERT_OK(other.execute(u"DELETE FROM t WHERE id = 5000"));
        Recordset rs;
        ASSERT_OK(rs.open(u"SELECT id, a FROM t ORDER BY a", conn, CursorType::Keyset, LockType::ReadOnly));
        ASSERT_EQ(rs.recordCount(), Rows);
        ASSERT_OK(other.execute(u"INSERT INTO t VALUES (5000, 19)"));
        if (r.end == AtTheEnd) {
            ASSERT_OK(rs.moveLast());
            rs.valueAt(rs.currentPosition(), 0);
        } else {
            rs.valueAt(r.end, 0);
        }
        rs.valueAt(r.middle, 0);
        rs.valueAt(r.start, 0);

        const auto pass = [&rs] {
            std::map<long long, int> times;
            long long rows = 0;
            EXPECT_OK(rs.moveFirst());
            for (; !rs.eof() && rows <= Rows + 100; wy::db::nextRow(rs)) {
                ++times[rs.value(0).asInteger()];
                ++rows;
            }
            return std::pair(times, rows);
        };
        const auto [times, rows] = pass();
        for (int id = 1; id <= Rows; ++id)
            if (times.contains(id) ? times.at(id) != 1 : true) {
                ADD_FAILURE() << "row " << id << " shows " << (times.contains(id) ? times.at(id) : 0) << " times";
            }
        EXPECT_EQ(times.count(2515), 1u);
        EXPECT_FALSE(times.contains(5000)) << "the row added after the open joins at the requery";
        EXPECT_EQ(rows, Rows);
        EXPECT_EQ(rs.recordCount(), rows);

        ASSERT_OK(rs.requery());
        const auto [timesAfter, rowsAfter] = pass();
        EXPECT_EQ(rowsAfter, Rows + 1);
        EXPECT_EQ(rs.recordCount(), Rows + 1);
        EXPECT_EQ(timesAfter.contains(5000) ? timesAfter.at(5000) : 0, 1);
        EXPECT_EQ(timesAfter.count(2515), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, KeysetModelFixed, ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres),
                         [](const auto& info) { return test::engineName(info.param); });

} // namespace
} // namespace wy::db
