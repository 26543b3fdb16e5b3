/*
 * Produces a repeatable stream of SQL writes from a seed and keeps in memory the rows those writes
 * should leave. The constructor fills the tables, creation() turns them into statements, and each
 * next() picks a table, changes the rows in memory and returns the SQL for the same change. All
 * choices come from one generator, so the number and order of draws are part of the sequence:
 * adding, dropping or swapping a draw changes every later write for the same seed. Two processes
 * agree only if they make the same calls to next().
 */
#include "seeded_writes.h"

#include <iterator>

using namespace Qt::StringLiterals;

namespace wy::db::test {

// SplitMix64: the state moves on by a fixed step, wrapping at 64 bits, and the result is mixed
// from a copy. The numbers thus depend on the seed alone and not on a library's generator.
std::uint64_t SeededRandom::next()
{
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

QString sqlValue(const std::optional<int>& value)
{
    return value ? QString::number(*value) : u"NULL"_s;
}

// Puts the text between quotes as it stands, so it must hold no single quote; the texts of someS,
// such as S07, hold none.
QString sqlValue(const std::optional<QString>& value)
{
    return value ? u'\'' + *value + u'\'' : u"NULL"_s;
}

namespace {

constexpr int KeyLetters = 8; // k1 is one of A to H

QString insertT(const TRow& r)
{
    return u"INSERT INTO t (id, a, s, c, g) VALUES (%1, %2, %3, %4, %5)"_s.arg(r.id)
        .arg(sqlValue(r.a), sqlValue(r.s))
        .arg(r.c)
        .arg(r.g);
}

QString insertP(const PRow& r)
{
    return u"INSERT INTO p (k1, k2, a, s) VALUES ('%1', %2, %3, %4)"_s.arg(r.k1).arg(r.k2).arg(sqlValue(r.a),
                                                                                               sqlValue(r.s));
}

// Steps from the first row in key order, so equal maps and equal draws give the same row. The map
// must not be empty, as below(0) would divide by zero; the size limits in writeT and writeP keep
// it filled.
template <typename Map>
auto someRow(Map& rows, SeededRandom& random)
{
    return std::next(rows.begin(), random.below(int(rows.size())));
}

} // namespace

SeededWrites::SeededWrites(std::uint64_t seed) : random_(seed)
{
    for (int i = 0; i < TRows; ++i) {
        const TRow row = newT();
        tables_.t[row.id] = row;
    }
    for (int i = 0; i < PRows; ++i) {
        const PRow row = newP();
        tables_.p[{row.k1, row.k2}] = row;
    }
}

// A Null takes one draw and a value two, so the draws used by a row vary, though equally for equal
// seeds.
std::optional<int> SeededWrites::someA()
{
    if (random_.oneIn(10))
        return std::nullopt;
    return random_.below(30); // about 30 rows a value: ties
}

std::optional<QString> SeededWrites::someS()
{
    if (random_.oneIn(10))
        return std::nullopt;
    return u"S%1"_s.arg(random_.below(30), 2, 10, QLatin1Char('0'));
}

TRow SeededWrites::newT()
{
    TRow row;
    // Ids only count up, so the id of a deleted row never comes back and a key names one row
    // throughout the sequence.
    row.id = nextId_++;
    row.a = someA();
    row.s = someS();
    row.c = random_.below(100);
    row.g = 1 + random_.below(4);
    return row;
}

PRow SeededWrites::newP()
{
    PRow row;
    row.k1 = QChar(u'A' + random_.below(KeyLetters));
    // k2 alone is already unique, so the random letter in k1 cannot lead to a key twice.
    row.k2 = nextK2_++;
    row.a = someA();
    row.s = someS();
    return row;
}

// Writes the rows as they are now but always version 0, so it has to be called before the first
// next() for rows and version to agree.
QStringList SeededWrites::creation(bool rowidKey) const
{
    const QString id = rowidKey ? u"id INTEGER PRIMARY KEY"_s : u"id LONG NOT NULL PRIMARY KEY"_s;
    QStringList sql{
        u"CREATE TABLE meta (version LONG NOT NULL)"_s,
        u"INSERT INTO meta (version) VALUES (0)"_s,
        u"CREATE TABLE g (g LONG PRIMARY KEY NOT NULL, name TEXT(10))"_s,
        u"INSERT INTO g (g, name) VALUES (1, 'G1')"_s,
        u"INSERT INTO g (g, name) VALUES (2, 'G2')"_s,
        u"INSERT INTO g (g, name) VALUES (3, 'G3')"_s,
        u"CREATE TABLE t ("_s + id + u", a LONG, s TEXT(10) COLLATE NOCASE, c LONG NOT NULL, g LONG NOT NULL)"_s,
        u"CREATE INDEX t_a ON t (a)"_s,
        u"CREATE TABLE p (k1 TEXT(4) COLLATE NOCASE NOT NULL, k2 LONG NOT NULL, a LONG, "
        "s TEXT(10) COLLATE NOCASE, PRIMARY KEY (k1, k2))"_s,
    };
    for (const auto& [id, row] : tables_.t)
        sql << insertT(row);
    for (const auto& [key, row] : tables_.p)
        sql << insertP(row);
    return sql;
}

QStringList SeededWrites::next(TouchedRow& touched)
{
    // Draws 0 to 6 write to t, 7 to 9 to p. The tables in memory are changed before this returns,
    // so tables() then shows the state that version() numbers.
    QStringList sql = random_.below(10) < 7 ? writeT(touched) : writeP(touched);
    sql << u"UPDATE meta SET version = %1"_s.arg(++version_);
    return sql;
}

QStringList SeededWrites::writeT(TouchedRow& touched)
{
    touched.table = u"t"_s;
    const int size = int(tables_.t.size());
    // Drawn even where the size decides below, so that each write spends this draw.
    int kind = random_.below(100);
    // Inserts and deletes are equally likely, yet the size could still drift. Below 900 rows an
    // insert is forced; above 1100, kind 20 lands in the delete branch.
    if (size < TRows * 9 / 10)
        kind = 0;
    else if (size > TRows * 11 / 10)
        kind = 20;
    if (kind < 20) { // insert, among ties and Nulls
        const TRow row = newT();
        tables_.t[row.id] = row;
        touched.key = QString::number(row.id);
        return {insertT(row)};
    }
    auto it = someRow(tables_.t, random_);
    TRow& row = it->second;
    // The key and the WHERE text are made here because row refers into the map and is gone once a
    // delete erases it.
    touched.key = QString::number(row.id);
    const QString where = u" WHERE id = %1"_s.arg(row.id);
    if (kind < 40) {
        tables_.t.erase(it);
        return {u"DELETE FROM t"_s + where};
    }
    // The new value may equal the old one; the write is still sent and gets its own version.
    if (kind < 65) { // moves in the order by a
        row.a = someA();
        return {u"UPDATE t SET a = "_s + sqlValue(row.a) + where};
    }
    if (kind < 75) { // moves in the order by s
        row.s = someS();
        return {u"UPDATE t SET s = "_s + sqlValue(row.s) + where};
    }
    if (kind < 92) { // enters or leaves the lists that select by c
        row.c = random_.below(100);
        return {u"UPDATE t SET c = %1"_s.arg(row.c) + where};
    }
    row.g = 1 + random_.below(4); // joins another row of g, or none
    return {u"UPDATE t SET g = %1"_s.arg(row.g) + where};
}

QStringList SeededWrites::writeP(TouchedRow& touched)
{
    touched.table = u"p"_s;
    const int size = int(tables_.p.size());
    int kind = random_.below(100);
    // The same limits as in writeT, here 540 and 660 rows, with 25 as the first kind that deletes.
    if (size < PRows * 9 / 10)
        kind = 0;
    else if (size > PRows * 11 / 10)
        kind = 25;
    if (kind < 25) {
        const PRow row = newP();
        tables_.p[{row.k1, row.k2}] = row;
        touched.key = row.k1 + u'|' + QString::number(row.k2);
        return {insertP(row)};
    }
    auto it = someRow(tables_.p, random_);
    PRow& row = it->second;
    // Taken before the erase below, as in writeT. The key reads like C|612, while the statement
    // names both columns, since k1 alone is shared by many rows.
    touched.key = row.k1 + u'|' + QString::number(row.k2);
    const QString where = u" WHERE k1 = '%1' AND k2 = %2"_s.arg(row.k1).arg(row.k2);
    if (kind < 50) {
        tables_.p.erase(it);
        return {u"DELETE FROM p"_s + where};
    }
    if (kind < 75) {
        row.s = someS();
        return {u"UPDATE p SET s = "_s + sqlValue(row.s) + where};
    }
    row.a = someA(); // also enters or leaves the view's rows
    return {u"UPDATE p SET a = "_s + sqlValue(row.a) + where};
}

} // namespace wy::db::test
