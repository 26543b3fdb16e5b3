#pragma once
// The tables another workstation writes while a list is read, and its writes:
// one sequence from a seed, which the writing process (db_test_worker write)
// and the test replay alike, so that the test knows the rows of every state
// the file passes through. Every write is one transaction that also sets
// meta.version to its number: a reader tells which state it sees by it.
//   t (id its key, a, s, c, g): a and s with ties and Nulls, c a
//     value lists select by, g the row of g it joins (4 joins none);
//   p (k1, k2 its two-column key, a, s);
//   g (g, name): never written.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

namespace wy::db::test {

class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    int below(int n) { return int(next() % std::uint64_t(n)); }
    bool oneIn(int n) { return below(n) == 0; }

private:
    std::uint64_t state_;
};

struct TRow {
    long long id = 0;
    std::optional<int> a;
    std::optional<QString> s;
    int c = 0;
    int g = 1;
};

struct PRow {
    QString k1;
    int k2 = 0;
    std::optional<int> a;
    std::optional<QString> s;
};

struct SeededTables {
    std::map<long long, TRow> t;
    std::map<std::pair<QString, int>, PRow> p;
};

// The row one write touched: "t" and the id, or "p" and "k1|k2".
struct TouchedRow {
    QString table;
    QString key;
};

class SeededWrites {
public:
    static constexpr int TRows = 1000;
    static constexpr int PRows = 600;

    explicit SeededWrites(std::uint64_t seed);
    // The tables and their first rows (version 0), in SQLite's form of the
    // template's tables (test::TestDatabase::createTables makes the server's);
    // t's id is SQLite's rowid where rowidKey, else a LONG key (a server has
    // no rowid).
    QStringList creation(bool rowidKey) const;
    const SeededTables& tables() const { return tables_; }
    int version() const { return version_; }
    // Makes the next write on the tables: its statements (the version's
    // update last) and the row it touched.
    QStringList next(TouchedRow& touched);

private:
    QStringList writeT(TouchedRow& touched);
    QStringList writeP(TouchedRow& touched);
    std::optional<int> someA();
    std::optional<QString> someS();
    TRow newT();
    PRow newP();

    SeededRandom random_;
    SeededTables tables_;
    int version_ = 0;
    long long nextId_ = 1;
    int nextK2_ = 1;
};

QString sqlValue(const std::optional<int>& value);
QString sqlValue(const std::optional<QString>& value);

} // namespace wy::db::test
