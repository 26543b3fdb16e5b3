// A forward pass over a table's rows: each data page, row, moved row and long
// value checked before it is read, each value cracked into a RawCell.
#include "platform/db/jet/jet_file_impl.h"
#include "platform/db/jet/jet_values.h"
#include "platform/text/decimal_digits.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>

using namespace Qt::StringLiterals;

namespace wy::db::jet {

namespace {

// A ten-thousandth in units of a Decimal of scale 0 to 4.
constexpr std::int64_t TicksPerUnitAtScale[] = {10000, 1000, 100, 10, 1};
// The whole numbers a Double holds exactly reach 2^53.
constexpr std::int64_t DoubleExactWhole = std::int64_t(1) << 53;

// The low four bytes come first in the file. Putting the halves together by shifts gives the same
// number whatever the machine's own byte order.
std::uint64_t u64(const std::uint8_t* p)
{
    return static_cast<std::uint64_t>(u32(p + 4)) << 32 | u32(p);
}

// A date Access does not hold, refused where it is: no other date is handed over in its stead.
DbError dateBeyondAccess(const std::string& path, const std::string& table, std::int64_t row, const std::string& column)
{
    const QString file = QString::fromStdString(path);
    const QString where = QString::fromStdString(table);
    const QString name = QString::fromStdString(column);
    const QString number = QString::number(row);
    return DbError::make(
        ErrorCategory::Other,
        QStringLiteral("The Jet file '%1', table '%2', row %3, column '%4': the date is beyond those Access holds "
                       "(100-01-01 to 9999-12-31 23:59:59).")
            .arg(file, where, number, name),
        QStringLiteral("数据库文件“%1”的表“%2”第 %3 行字段“%4”的日期超出能保存的范围（100-01-01 至 9999-12-31 "
                       "23:59:59）。")
            .arg(file, where, number, name));
}

// Walks def_.dataPages with a page index and a row index, and cracks one live row at a time into
// cells_. cells_ and held_ run parallel to def_.columns: held_[i] keeps the bytes that a blob in
// cells_[i] points at, so a new row overwrites what the last one handed out.
class Rows final : public JetRows {
    // Jet points a moved row at its new place; a later move may leave one more pointer.
    static constexpr int MaxMoves = 8;

public:
    // def_ is declared before cells_ and held_, so it is already filled when they take their size
    // from it; the parameter has been moved from by then. Neither vector is resized afterwards.
    Rows(const JetFile::Impl& file, Definition definition)
        : file_(file), def_(std::move(definition)), cells_(def_.columns.size()), held_(def_.columns.size())
    {
    }

    const std::vector<JetColumn>& columns() const override { return def_.described; }
    RawCell cell(int column) const override { return cells_[static_cast<std::size_t>(column)]; }

    // Goes on until a row that is not deleted has been cracked. At the end of the table it returns
    // false and leaves error as it was, so the caller tells the end from a refusal only if error
    // was clear before the call.
    bool next(DbError& error) override
    {
        while (true) {
            // row_ is -1 before the first page, and a page of no rows fails the second test at
            // once, so both lead to nextPage.
            if (row_ < 0 || row_ >= rowsOnPage_) {
                if (!nextPage(error))
                    return false;
                continue;
            }
            const int row = row_++;
            int start = 0;
            int end = 0;
            std::uint32_t flags = 0;
            // rowBounds writes the flags before it judges the bounds. A deleted row whose bounds
            // are unsound is therefore passed over, while a failure before the flags are read
            // leaves them 0 and is refused.
            if (!file_.rowBounds(page_, row, start, end, flags) && !(flags & 0x8000)) {
                error = damaged(file_.path, def_.name, "a row runs past its page", u"有记录超出所在的页"_s);
                return false;
            }
            if (flags & 0x8000)
                continue; // deleted
            const std::vector<std::uint8_t>* bytes = &page_;
            // movedRow replaces start and end with the row's bounds in moved_, so from here they
            // must be used with that page and no longer with page_.
            if ((flags & 0x4000) && !movedRow(start, end, error))
                return false;
            if (flags & 0x4000)
                bytes = &moved_;
            // Counts live rows only, and before cracking, so that a refusal names the row in hand:
            // with the first row of a table deleted, the second is row 1.
            ++rowNumber_;
            return crack(bytes->data() + start, end - start, error);
        }
    }

private:
    // A row Jet moved when it outgrew its page: the place it left names where
    // it went (its row number, then its page in three bytes), which a later
    // move may have left in turn. The row is read into moved_, apart from the
    // page being walked and from the pages of long values its cells name.
    bool movedRow(int& start, int& end, DbError& error)
    {
        // A pointer to the vector, not to its bytes: pointedRow refills moved_, which may move its
        // buffer.
        const std::vector<std::uint8_t>* from = &page_;
        // The limit also ends a ring of moved rows that point at each other.
        for (int hops = 0; hops < MaxMoves; ++hops) {
            std::uint32_t flags = 0;
            // The pointer takes four bytes, so a shorter row cannot hold one. u32 reads it before
            // pointedRow is entered, which lets a second hop read from moved_ and load into it.
            // 0x1203 names row 3 of page 0x12.
            if (end - start < 4
                || !file_.pointedRow(u32(&(*from)[static_cast<std::size_t>(start)]), moved_, start, end, flags))
                break;
            if (!(flags & 0x4000))
                return true;
            from = &moved_;
        }
        // Reached by a pointer that leads nowhere sound and by a row still marked as moved after
        // MaxMoves hops.
        error = damaged(file_.path, def_.name, "a moved row lies outside the file", u"有移动过的记录在文件之外"_s);
        return false;
    }

    bool nextPage(DbError& error)
    {
        // pageIndex_ moves on before the page is judged, so no page is read twice. Running out of
        // pages returns false without touching error.
        while (pageIndex_ < def_.dataPages.size()) {
            const std::uint32_t number = def_.dataPages[pageIndex_++];
            if (!file_.readPage(number, page_)) {
                error =
                    damaged(file_.path, def_.name, "a page it names lies outside the file", u"所指的页在文件之外"_s);
                return false;
            }
            // Byte 0 is the kind of page and bytes 4 to 7 name the definition it belongs to; rows
            // of another table must not be cracked by this one's columns.
            if (page_[0] != 0x01 || u32(&page_[4]) != def_.page)
                continue; // a page the map still names after the table gave it up
            rowsOnPage_ = static_cast<int>(u16(&page_[static_cast<std::size_t>(file_.rowCountAt)]));
            // The table of row starts, two bytes a row after the count, must fit the page. On a
            // Jet 4 page, 14 + 2 * 2041 is just 4096, so 2042 rows are refused.
            if (file_.rowCountAt + 2 + 2 * rowsOnPage_ > file_.pageSize) {
                error = damaged(file_.path, def_.name, "a page claims more rows than it holds",
                                u"有页所记的记录数多于它能容纳的"_s);
                return false;
            }
            row_ = 0;
            return true;
        }
        return false;
    }

    // A row begins with its column count and the fixed values, then the variable ones; read back
    // from its end come the mask of present columns, the number of variable values and their
    // offsets. The tail is checked first, since it tells where the values lie. On a refusal cells_
    // may be filled in part.
    bool crack(const std::uint8_t* row, int size, DbError& error)
    {
        const bool jet4 = file_.jet4;
        const int countSize = jet4 ? 2 : 1;
        const auto bad = [&](const char* what, const QString& chinese) {
            error = damaged(file_.path, def_.name, what, chinese);
            return false;
        };
        if (size < countSize + 1)
            return bad("a row is cut short", u"有记录不完整"_s);
        const int rowColumns = static_cast<int>(jet4 ? u16(row) : row[0]);
        // Fewer columns than the table has are accepted: a column whose bit lies past the row's
        // mask comes out null below.
        if (rowColumns > def_.maxColumns)
            return bad("a row's column count does not match its table", u"有记录的字段数与表不符"_s);
        // One bit a column, rounded up to whole bytes: nine columns take two.
        const int maskSize = (rowColumns + 7) / 8;
        // Keeps the count of variable values, read just before the mask, inside the row.
        if (maskSize + countSize + 1 > size)
            return bad("a row is cut short", u"有记录不完整"_s);
        const std::uint8_t* mask = row + size - maskSize;
        std::vector<int> offsets;
        int rowVars = 0;
        // Where the table has no variable columns no count is looked for, and rowVars stays 0.
        if (def_.varColumns > 0) {
            rowVars = jet4 ? static_cast<int>(u16(row + size - maskSize - 2)) : row[size - maskSize - 1];
            if (rowVars > def_.varColumns || rowVars > rowColumns)
                return bad("a row's column count does not match its table", u"有记录的字段数与表不符"_s);
            if (jet4) {
                // The mask, two bytes of count and rowVars + 1 offsets of two bytes: with one mask
                // byte and three variable columns the tail takes 11 bytes.
                if (maskSize + 4 + 2 * rowVars > size)
                    return bad("a row is cut short", u"有记录不完整"_s);
                // One more offset than there are values: the last is where the last value ends.
                // They are stored backwards, so i steps towards the row's start. Offsets 10, 15,
                // 15 make a first value of five bytes and an empty second one.
                for (int i = 0; i <= rowVars; ++i)
                    offsets.push_back(static_cast<int>(u16(row + size - maskSize - 4 - 2 * i)));
            } else if (!jet3Offsets(row, size, maskSize, rowVars, offsets)) {
                return bad("a row is cut short", u"有记录不完整"_s);
            }
            // The offsets must not fall and must stay within the row, so no length taken from them
            // below is negative.
            for (int i = 0; i < rowVars; ++i)
                if (offsets[static_cast<std::size_t>(i)] < countSize
                    || offsets[static_cast<std::size_t>(i)] > offsets[static_cast<std::size_t>(i) + 1]
                    || offsets[static_cast<std::size_t>(i) + 1] > size)
                    return bad("a value runs past its row", u"有值超出所在的记录"_s);
        }
        // What is not variable is fixed. fixedFound counts the table's fixed columns as they are
        // met, and those from rowFixed on are not in this row.
        const int rowFixed = rowColumns - rowVars;
        int fixedFound = 0;
        for (std::size_t i = 0; i < def_.columns.size(); ++i) {
            const MdbColumn& column = def_.columns[i];
            // Column 10 is bit 2 of mask byte 1. A set bit means the column has a value.
            const bool present =
                column.col_num / 8 < maskSize && (mask[column.col_num / 8] & (1 << (column.col_num % 8)));
            RawCell& cell = cells_[i];
            cell = RawCell{};
            // A Yes/No value is the mask bit itself: it has no bytes in the row and is never null.
            // True is -1, as Access has it.
            if (column.col_type == MDB_BOOL) {
                cell.kind = RawCell::Kind::Integer;
                cell.integer = present ? -1 : 0;
                // Still counted, or the fixed columns after it would be held against rowFixed one
                // place too early.
                if (column.is_fixed)
                    ++fixedFound;
                continue;
            }
            int start = -1;
            int length = 0;
            if (column.is_fixed) {
                if (fixedFound++ < rowFixed) {
                    // fixed_offset counts from behind the column count: offset 4 is byte 6 of a
                    // Jet 4 row and byte 5 of a Jet 3 row.
                    start = countSize + column.fixed_offset;
                    length = column.col_size;
                }
            } else if (static_cast<int>(column.var_col_num) < rowVars) {
                // var_col_num is below rowVars, so the entry after it, where the value ends, is
                // there too.
                start = offsets[column.var_col_num];
                length = offsets[column.var_col_num + 1] - start;
            }
            // The cell was reset above, so a null does not keep the last row's value.
            if (!present || start < 0)
                continue;
            // Needed above all for fixed columns, whose place comes from the definition and has
            // not yet been held against this row's size.
            if (length < 0 || start + length > size)
                return bad("a value runs past its row", u"有值超出所在的记录"_s);
            if (!convert(column, def_.described[i].name, row + start, length, cell, held_[i], error))
                return false;
        }
        return true;
    }

    // Jet 3 keeps a byte per offset and a table of where they pass each 256.
    bool jet3Offsets(const std::uint8_t* row, int size, int maskSize, int rowVars, std::vector<int>& offsets) const
    {
        // The number of whole 256s the row's last byte lies beyond: 2 for a row of 600 bytes.
        int jumps = (size - 1) / 256;
        // Where the first offset stands, the others going down from it. With 600 bytes, two mask
        // bytes and two jumps, the count is at 597, the jumps at 596 and 595, the first offset at
        // 594.
        const int columnsAt = size - 1 - maskSize - jumps - 1;
        // The end offset stands lowest, at columnsAt - rowVars; if that is inside the row, so are
        // the jumps and the other offsets.
        if (columnsAt - rowVars < 0)
            return false;
        // A last entry past the offsets is a filler, not a jump.
        if ((columnsAt - rowVars) / 256 < jumps)
            --jumps;
        // columnsAt is not worked out again when a jump was dropped, since the filler still takes
        // its byte. With 260 bytes, one mask byte and three variable columns, columnsAt is 256 and
        // 253 / 256 is 0, so the one jump is dropped.
        int used = 0;
        for (int i = 0; i <= rowVars; ++i) {
            // A jump names the column from which offsets lie another 256 further on; several may
            // name the same one. With a first jump of 2, a byte of 10 at column 2 means 266.
            while (used < jumps && i == row[size - 1 - maskSize - used - 1])
                ++used;
            offsets.push_back(row[columnsAt - i] + used * 256);
        }
        return true;
    }

    // Gathers a memo or OLE value into out. The value in the row is a head of twelve bytes: the
    // length with two flags on top, then a pointer. The bytes follow the head, or lie in one row
    // elsewhere, or in a chain of rows.
    bool longValue(const std::uint8_t* value, int length, std::string& out, DbError& error)
    {
        if (length < 12) {
            error = damaged(file_.path, def_.name, "a long value is cut short", u"有备注或二进制长值不完整"_s);
            return false;
        }
        const std::uint32_t head = u32(value);
        // The low thirty bits are the length; the top two say where the bytes are. This also keeps
        // the size within an int, as blobCell needs.
        const std::uint64_t size = head & 0x3FFFFFFF;
        // A value longer than the file cannot be in it.
        if (size > static_cast<std::uint64_t>(file_.pageCount) * static_cast<std::uint64_t>(file_.pageSize)) {
            error = damaged(file_.path, def_.name, "a long value is longer than the file",
                            u"有备注或二进制长值比文件还长"_s);
            return false;
        }
        out.clear();
        // The top bit set: the bytes stand in the row itself, right behind the head.
        if (head & 0x80000000u) {
            if (12 + size > static_cast<std::uint64_t>(length)) {
                error = damaged(file_.path, def_.name, "a long value runs past its row",
                                u"有备注或二进制长值超出所在的记录"_s);
                return false;
            }
            out.assign(reinterpret_cast<const char*>(value) + 12, size);
            return true;
        }
        std::uint32_t pointer = u32(value + 4);
        // With neither flag set, each piece begins with four bytes pointing at the next one.
        const bool chained = !(head & 0x40000000u);
        // A length of 0 never enters the loop, so its pointer is not followed and the value is
        // empty.
        for (std::uint32_t hops = 0; out.size() < size; ++hops) {
            int start = 0;
            int end = 0;
            if (hops > file_.pageCount || !file_.pointedRow(pointer, longValuePage_, start, end)
                || (chained && end - start < 4)) {
                error = damaged(file_.path, def_.name, "a long value lies outside the file",
                                u"有备注或二进制长值在文件之外"_s);
                return false;
            }
            // Each piece of a long value is one cell's, once: a chain that
            // loops, or cells naming one value, would make more than the file holds.
            if (!firstReadOfLongValueRow(pointer)) {
                error = damaged(file_.path, def_.name, "a long value is named twice or its chain loops",
                                u"有备注或二进制长值被引用两次或链接成环"_s);
                return false;
            }
            const int from = chained ? start + 4 : start;
            // The last piece may hold more than is left: for a length of 5000, pieces of 4000 and
            // 1500 give 4000 and then 1000.
            const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(end - from), size - out.size());
            out.append(reinterpret_cast<const char*>(longValuePage_.data()) + from, take);
            if (!chained)
                break;
            // Read before the next round loads another page over longValuePage_. A pointer of 0
            // ends the chain.
            pointer = u32(&longValuePage_[static_cast<std::size_t>(start)]);
            if (pointer == 0)
                break;
        }
        // The loop may stop early, at a single row that is too short or a chain that ends too
        // soon; a value cut in this way is refused, not handed over.
        if (out.size() != size) {
            error = damaged(file_.path, def_.name, "a long value is shorter than it says",
                            u"有备注或二进制长值比所记的长度短"_s);
            return false;
        }
        return true;
    }

    // pointer names a row inside the file (pointedRow checked it).
    bool firstReadOfLongValueRow(std::uint32_t pointer)
    {
        // Made at the first value kept outside its row, so a table without any pays nothing. The
        // bits stay set for the whole pass, which is how two cells naming one piece are found.
        if (longValueRowsRead_.empty())
            longValueRowsRead_.resize(static_cast<std::size_t>(file_.pageCount) * 256);
        // Row numbers take one byte, so 256 places a page are enough: row 3 of page 5 is bit 1283.
        const std::size_t row = static_cast<std::size_t>(pointer >> 8) * 256 + (pointer & 0xFF);
        if (longValueRowsRead_[row])
            return false;
        longValueRowsRead_[row] = true;
        return true;
    }

    bool text(std::string_view bytes, std::string& held, DbError& error)
    {
        // The code page matters to Jet 3 text alone, and only there can decoding refuse a value.
        if (file_.jet4) {
            held = textOfJet4(bytes);
            return true;
        }
        std::optional<std::string> decoded = textOfCodePage(bytes, file_.codePage);
        if (!decoded) {
            error = damaged(file_.path, def_.name,
                            "a text is not of the file's code page " + std::to_string(file_.codePage),
                            u"有文本不是文件所用的代码页 %1"_s.arg(file_.codePage));
            return false;
        }
        held = std::move(*decoded);
        return true;
    }

    bool convert(const MdbColumn& column, const std::string& name, const std::uint8_t* value, int length, RawCell& cell,
                 std::string& held, DbError& error)
    {
        // Called for present values only. Whatever a cell must keep beyond its numbers goes into
        // held, the column's own string, which lasts until the next row.
        switch (column.col_type) {
        case MDB_BYTE:
        case MDB_INT:
        case MDB_LONGINT:
        case MDB_MONEY:
        case MDB_FLOAT:
        case MDB_DOUBLE: return number(column.col_type, value, length, cell, error);
        case MDB_DATETIME: return date(name, value, length, cell, held, error);
        case MDB_NUMERIC: return decimal(column, value, length, cell, held, error);
        case MDB_REPID: return guid(value, length, cell, held, error);
        case MDB_TEXT:
            if (!text(std::string_view(reinterpret_cast<const char*>(value), static_cast<std::size_t>(length)), held,
                      error))
                return false;
            cell = textCell(held);
            return true;
        case MDB_MEMO: {
            // The raw bytes are needed only until text has decoded them into held; an OLE value is
            // not decoded and is gathered into held directly.
            std::string bytes;
            if (!longValue(value, length, bytes, error) || !text(bytes, held, error))
                return false;
            cell = textCell(held);
            return true;
        }
        case MDB_OLE:
            if (!longValue(value, length, held, error))
                return false;
            blobCell(held, cell);
            return true;
        case MDB_BINARY:
            held.assign(reinterpret_cast<const char*>(value), static_cast<std::size_t>(length));
            blobCell(held, cell);
            return true;
        default:
            error = damaged(file_.path, def_.name, "a column of a type Jet 4 does not have", u"有字段的类型无法识别"_s);
            return false;
        }
    }

    // The cell borrows held's bytes, so held must not be changed while the cell is in use.
    static void blobCell(const std::string& held, RawCell& cell)
    {
        cell.kind = RawCell::Kind::Blob;
        cell.bytes = held.data();
        cell.size = static_cast<int>(held.size());
    }

    static double doubleAt(const std::uint8_t* value)
    {
        // u64 has settled the byte order; memcpy then takes the bits over without reading the row
        // through a double pointer, which its alignment may not allow.
        const std::uint64_t bits = u64(value);
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }

    bool fixedSize(int length, int needed, DbError& error) const
    {
        // A longer value passes, and only the needed bytes are read.
        if (length >= needed)
            return true;
        error = damaged(file_.path, def_.name, "a value is shorter than its column", u"有值比字段的长度短"_s);
        return false;
    }

    // The fixed-width numbers: whole numbers, money in ten-thousandths, Single and Double.
    bool number(int type, const std::uint8_t* value, int length, RawCell& cell, DbError& error) const
    {
        switch (type) {
        case MDB_BYTE:
            if (!fixedSize(length, 1, error))
                return false;
            cell.kind = RawCell::Kind::Integer;
            cell.integer = value[0];
            return true;
        case MDB_INT:
            if (!fixedSize(length, 2, error))
                return false;
            cell.kind = RawCell::Kind::Integer;
            // The cast through 16 bits brings the sign back: 0xFFFF is 65535 from u16 and -1 here.
            cell.integer = static_cast<std::int16_t>(u16(value));
            return true;
        case MDB_LONGINT:
            if (!fixedSize(length, 4, error))
                return false;
            cell.kind = RawCell::Kind::Integer;
            cell.integer = static_cast<std::int32_t>(u32(value));
            return true;
        case MDB_MONEY: {
            if (!fixedSize(length, 8, error))
                return false;
            cell.kind = RawCell::Kind::Real;
            // Money is given twice: 12.34 is 123400 in integer, which is exact, and 12.34 in real,
            // which is the nearest Double.
            cell.tenThousandths = true;
            cell.integer = static_cast<std::int64_t>(u64(value));
            cell.real = static_cast<double>(cell.integer) / 10000;
            return true;
        }
        case MDB_FLOAT: {
            if (!fixedSize(length, 4, error))
                return false;
            const std::uint32_t bits = u32(value);
            float f;
            std::memcpy(&f, &bits, 4);
            cell.kind = RawCell::Kind::Real;
            // Widening is exact, so a Single's 0.1 shows as 0.10000000149011612.
            cell.real = f;
            return true;
        }
        default:
            if (!fixedSize(length, 8, error))
                return false;
            cell.kind = RawCell::Kind::Real;
            cell.real = doubleAt(value);
            return true;
        }
    }

    bool date(const std::string& name, const std::uint8_t* value, int length, RawCell& cell, std::string& held,
              DbError& error) const
    {
        if (!fixedSize(length, 8, error))
            return false;
        std::optional<std::string> date = dateTextOfSerial(doubleAt(value));
        // No text means the serial is outside the range; the refusal names the row by rowNumber_,
        // which next has already counted.
        if (!date) {
            error = dateBeyondAccess(file_.path, def_.name, rowNumber_, name);
            return false;
        }
        held = std::move(*date);
        cell = textCell(held);
        return true;
    }

    // The Double nearest the value's every digit; one of four decimals or
    // fewer is held exact in ten-thousandths too, where they are a Double
    // exactly: the Double a recordset's store makes of them is then that
    // nearest one. One of more digits than a Double keeps comes as its exact
    // decimal text.
    bool decimal(const MdbColumn& column, const std::uint8_t* value, int length, RawCell& cell, std::string& held,
                 DbError& error) const
    {
        // decimalText and unscaledDecimal are given no length, so the size must be settled before
        // either is called.
        if (!fixedSize(length, 17, error))
            return false;
        cell.kind = RawCell::Kind::Real;
        const int scale = scaleOf(column);
        const std::string digits = decimalText(value, scale);
        // Such a cell becomes text and not Real, so one column may give both kinds from row to
        // row.
        if (std::optional<std::string> exact = text::decimalBeyondDouble(digits)) {
            held = std::move(*exact);
            cell = textCell(held);
            return true;
        }
        // from_chars takes no notice of the locale and rounds to the nearest Double.
        std::from_chars(digits.data(), digits.data() + digits.size(), cell.real);
        const std::optional<std::int64_t> unscaled = unscaledDecimal(value);
        std::int64_t ticks = 0;
        // The scale is tested before it indexes the table. 1234 at scale 2 is 1234 * 100 = 123400
        // ticks, that is 12.34. Where the product overflows or passes 2^53, about 900 thousand
        // million units, the cell keeps its Double alone.
        if (scale >= 0 && scale <= 4 && unscaled
            && !__builtin_mul_overflow(*unscaled, TicksPerUnitAtScale[scale], &ticks) && ticks >= -DoubleExactWhole
            && ticks <= DoubleExactWhole) {
            cell.tenThousandths = true;
            cell.integer = ticks;
        }
        return true;
    }

    bool guid(const std::uint8_t* value, int length, RawCell& cell, std::string& held, DbError& error) const
    {
        if (!fixedSize(length, 16, error))
            return false;
        // Braces, 32 digits and four hyphens make 38 characters, so the closing zero fits. The
        // first three groups are numbers stored low byte first, 01 02 03 04 giving 04030201; the
        // last eight bytes are written in their order.
        char text[40];
        std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", u32(value),
                      u16(value + 4), u16(value + 6), value[8], value[9], value[10], value[11], value[12], value[13],
                      value[14], value[15]);
        held = text;
        cell = textCell(held);
        return true;
    }

    // Not owned: the open file must live as long as the pass.
    const JetFile::Impl& file_;
    Definition def_;
    std::vector<RawCell> cells_;
    std::vector<std::string> held_;
    std::vector<std::uint8_t> page_;
    std::vector<std::uint8_t> moved_;         // the page of the row being read, when Jet moved it
    std::vector<std::uint8_t> longValuePage_; // a page of a long value of that row
    // A bit for each row the file's pages may hold: set once read in this
    // pass. A set of the pointers cost some forty bytes a long value; this
    // costs 32 bytes a page of the file, made at the first long value.
    std::vector<bool> longValueRowsRead_;
    // The next entry of def_.dataPages to read, not the page in hand.
    std::size_t pageIndex_ = 0;
    int rowsOnPage_ = 0;
    // The next row of page_ to read; -1 until a page is loaded.
    int row_ = -1;
    std::int64_t rowNumber_ = 0; // of the row being read, from 1 in the order of the pass
};

} // namespace

std::unique_ptr<JetRows> tableRows(const JetFile::Impl& file, Definition definition)
{
    return std::make_unique<Rows>(file, std::move(definition));
}

} // namespace wy::db::jet
