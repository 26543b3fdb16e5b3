#pragma once
// The rows of a list known so far, in its order, with one owner: their keys,
// their places and the slots of their cells change only by the moves below,
// each of which checks, when it ends, that they still agree. Internal to the
// layer.
//
// A list read whole is one stretch of rows, numbered from 0 by their places.
// A keyed list paged before its count knows a few stretches of its rows: its
// first rows, the rows read around rows found, the rows read from its end.
// Each stretch's keys are the read that gave them (the rows read on from it
// joining its read), its rows numbered on from its own number (RowOrder), so
// that every row keeps its number, its bookmark and its marks once the rows
// between come. No key stands in two stretches: a read on stops at the first
// key another stretch holds, where the two join.
//
// KnownKeys is the keys and their order alone, a value whose copies cost a
// few pointers: a list read again finds the rows it held before by their keys
// in a copy held of them (RowsCarried).
#include "platform/db/engine/keyset_read.h"
#include "platform/db/engine/list_rows.h"
#include "platform/db/engine/row_order.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wy::db {

class KnownKeys {
public:
    using RowId = RowOrder::RowId;
    // The keys read around a row found: the row numbered base, those after
    // it on up (after, the row found first), those before it on down
    // (before, by the order turned, the row found first).
    struct Amid {
        RowId base;
        std::shared_ptr<const Keyset> after;
        std::shared_ptr<const Keyset> before;
    };

    const RowOrder& order() const { return order_; }
    // Whether every key of the list is known: the whole read's, by place.
    bool whole() const { return whole_; }
    // Where the row is held: its stretch's keys, and its row among them.
    std::pair<const Keyset*, RowId> place(RowId row) const;
    // The encoded key cells of a row, its key; null or empty for a row not held.
    const std::uint8_t* keyData(RowId row) const;
    std::string keyOf(RowId row) const;
    // The row of the key, among the rows known.
    std::optional<RowId> rowOfKey(const std::string& key) const;
    // The keys the stretch reads on from: after its last (the first rows',
    // those after a row found) or before its first (by the order turned:
    // those read from the end, those before a row found); null where it
    // reads on no further that way.
    std::shared_ptr<const Keyset> readOnFrom(std::size_t stretch, bool after) const;
    // The first rows' keys (every key once whole), and those read from the end (maybe none).
    const std::shared_ptr<const Keyset>& first() const { return first_; }
    const std::shared_ptr<const Keyset>& fromEnd() const { return fromEnd_; }
    const std::vector<Amid>& amid() const { return amid_; }
    // The keys of the rows known, by their places.
    std::shared_ptr<const Keyset> byPlace() const;

private:
    friend class KnownRows;
    RowOrder order_;
    bool whole_ = true;
    std::shared_ptr<const Keyset> first_;
    std::shared_ptr<const Keyset> fromEnd_;
    std::vector<Amid> amid_; // in the list's order
};

// The rows a list held before it was read again, found among the rows read
// again by their keys.
class RowsCarried {
public:
    using RowId = RowOrder::RowId;
    RowsCarried(KnownKeys before, std::shared_ptr<const Keyset> now) : before_(std::move(before)), now_(std::move(now))
    {
    }
    // The row of the list read again that the row before is; none where it is gone.
    std::optional<RowId> now(RowId before) const;

private:
    KnownKeys before_;
    std::shared_ptr<const Keyset> now_; // the whole read again: its rows numbered by their places
};

class KnownRows {
public:
    using RowId = RowOrder::RowId;

    // A list read whole at open: its rows appended as read, numbered so.
    KnownRows() = default;
    RowId append(const RowEncoder& row);
    // A keyed list's first rows (every row where whole), their cells not read yet.
    void open(std::shared_ptr<const Keyset> keys, bool whole);

    const KnownKeys& keys() const { return keys_; }
    const RowOrder& order() const { return keys_.order_; }
    bool whole() const { return keys_.whole_; }
    int size() const { return keys_.order_.size(); }
    RowId at(int position) const { return keys_.order_.at(position); }
    int positionOf(RowId row) const { return keys_.order_.positionOf(row); }
    bool contains(RowId row) const { return keys_.order_.contains(row); }
    const std::vector<RowOrder::Stretch>& stretches() const { return keys_.order_.stretches(); }

    // The cells of a row (null: not read), taken from a page's bytes, let go
    // of: the rows' values as last read, which reading a row fills in, while
    // the rows known and their order stay as the moves left them.
    const std::uint8_t* cells(RowId row) const { return cells_.data(row); }
    void adopt(RowId row, const std::uint8_t* cells) const { cells_.adopt(row, cells); }
    void release(RowId row) const { cells_.release(row); }

    // The moves. Each read taken in holds the keys known of its stretch
    // first, then those it read on; it is cut at the first key another
    // stretch holds, where the two join.
    // Keys read on after the first rows.
    void takeAfterFirst(std::shared_ptr<Keyset> read);
    // Keys read from the end by the order turned: the last rows' first, or
    // those read on before them.
    void takeFromEnd(std::shared_ptr<Keyset> read);
    // Keys read on after (or before) the stretch around a row found.
    void takeAmid(std::size_t stretch, bool after, std::shared_ptr<Keyset> read);
    // A row found and the rows read after it and before it (each led by the
    // row found), placed as a stretch of its own: the row found's number;
    // none where its place among the stretches is not certain (nothing changes).
    std::optional<RowId> placeAround(std::shared_ptr<Keyset> after, std::shared_ptr<Keyset> before);
    // The whole read, where it holds every stretch's rows one after another
    // in their order (the first from its first row, those from the end as
    // its last, none between two that joined): the rows between come after
    // the stretch before them, numbered on from its last, every row keeping
    // its number. False (nothing changes) where it does not.
    bool placeCounted(std::shared_ptr<const Keyset> whole);
    // The list read again: the whole read's rows, numbered by their places;
    // the rows held before are found among them by the carried rows.
    RowsCarried readAgain(std::shared_ptr<const Keyset> whole);

private:
    // Leaves the rows a read on holds (from row known on, room of them at
    // most) up to the first another stretch holds: whether it met one.
    bool cutAtKnown(Keyset& read, RowId known, RowId room) const;
    // The stretch the rows around a row found go after; none where it is not certain or their numbers do not fit.
    std::optional<std::size_t> stretchBefore(Keyset& after, Keyset& before) const;
    // The rows the whole read has after each stretch, where it holds them as placeCounted says.
    std::optional<std::vector<RowId>> rowsBetweenStretches(const Keyset& whole) const;
    // That the keys, the places and the cells' slots agree.
    void check() const;

    KnownKeys keys_;
    mutable ListRows cells_;
};

} // namespace wy::db
