// A table's definition read from its pages and checked (its column entries,
// names, indexes and usage maps) before libmdb is handed it.
#include "platform/db/jet/jet_file_impl.h"
#include "platform/db/jet/jet_values.h"

#include <QString>

#include <cstring>
#include <optional>
#include <string_view>

using namespace Qt::StringLiterals;

namespace wy::db::jet {

namespace {

// The result is a Jet declared type string, which readAccessObjects later turns back into a type
// through jetTypeOfDeclared. The count in characters matters for MDB_TEXT alone, and the caller
// has already converted it from bytes. A column type not listed gives an empty string rather than
// an error.
std::string declaredTypeOf(const MdbColumn& column, int characters)
{
    switch (column.col_type) {
    case MDB_BOOL: return "YESNO";
    case MDB_BYTE: return "BYTE";
    case MDB_INT: return "SHORT";
    case MDB_LONGINT: return "LONG";
    case MDB_MONEY: return "CURRENCY";
    case MDB_FLOAT: return "SINGLE";
    case MDB_DOUBLE: return "DOUBLE";
    case MDB_DATETIME: return "DATETIME";
    // Bytes of a fixed size are bytes, and a GUID is read as its text form "{…}" of 38 characters: each in the
    // column kind either engine keeps it in.
    case MDB_BINARY: return "LONGBINARY";
    case MDB_TEXT: return "TEXT(" + std::to_string(characters) + ")";
    case MDB_OLE: return "LONGBINARY";
    case MDB_MEMO: return "MEMO";
    case MDB_REPID: return "TEXT(38)";
    case MDB_NUMERIC:
        return "DECIMAL(" + std::to_string(precisionOf(column)) + "," + std::to_string(scaleOf(column)) + ")";
    default: return {};
    }
}

// The definition's pages as one stream, as libmdb reads it: the first page
// whole, then each next one from its eighth byte.
bool definitionStream(const JetFile::Impl& file, std::uint32_t page, std::vector<std::uint8_t>& stream)
{
    // Each page visited is remembered, so a chain that leads back to an earlier page ends in
    // failure instead of looping forever.
    std::set<std::uint32_t> seen;
    std::vector<std::uint8_t> bytes;
    while (page != 0) {
        if (!seen.insert(page).second || !file.readPage(page, bytes) || bytes[0] != 0x02)
            return false;
        // Since the first page goes in whole, an offset on that page is the same offset in the
        // stream. Later pages lose their eight-byte header, so fields that cross a page edge join
        // up: two pages of 4096 bytes give 4096 + 4088 = 8184 bytes.
        stream.insert(stream.end(), bytes.begin() + (stream.empty() ? 0 : 8), bytes.end());
        page = u32(&bytes[4]);
    }
    // A start page of 0 never enters the loop, and its empty stream counts as a failure.
    return !stream.empty();
}

} // namespace

// Turns a usage map into page numbers, appended to pages. The map's first byte picks its form: 0
// holds the bits inline after a base page number, 1 holds a list of pages that carry the bits.
// Each number is checked against pageCount, and one beyond it fails the whole table.
DbError JetFile::Impl::usedPages(const std::string& table, std::uint32_t pointer, std::vector<std::uint32_t>& pages)
{
    std::vector<std::uint8_t> page;
    int start = 0;
    int end = 0;
    // Five bytes are the kind and one four-byte number, the least that the u32 read at map + 1
    // needs.
    if (!pointedRow(pointer, page, start, end) || end - start < 5)
        return damaged(path, table, "its usage map lies outside the file", u"使用映射在文件之外"_s);
    const std::uint8_t* map = page.data() + start;
    const int size = end - start;
    // The number comes in as 64 bits so that a large base plus a bit's position is compared with
    // pageCount before it is narrowed, and cannot wrap round to a low page.
    const auto add = [&](std::uint64_t number) {
        if (number >= pageCount)
            return false;
        pages.push_back(static_cast<std::uint32_t>(number));
        return true;
    };
    if (map[0] == 0) {
        // Bit n stands for page first + n, lowest bit of each byte first. With first = 100, bit 10
        // is mask 4 of map[6] and means page 110.
        const std::uint64_t first = u32(map + 1);
        for (int bit = 0; bit < (size - 5) * 8; ++bit)
            if (map[5 + bit / 8] & (1 << (bit % 8)) && !add(first + static_cast<std::uint64_t>(bit)))
                return damaged(path, table, "a page it names lies outside the file", u"所指的页在文件之外"_s);
    } else if (map[0] == 1) {
        const int perPage = (pageSize - 4) * 8;
        // The map pages need a buffer of their own, because map still points into page while the
        // list is walked.
        std::vector<std::uint8_t> bits;
        // The condition admits only whole four-byte entries after the kind byte: a row of 69 bytes
        // holds 17 of them, 1 + 17 * 4 = 69.
        for (int i = 0; (i + 1) * 4 < size; ++i) {
            const std::uint32_t mapPage = u32(map + 1 + 4 * i);
            // An empty entry has no pages in use, yet i still advances, since an entry's place in
            // the list decides which page numbers it covers.
            if (mapPage == 0)
                continue;
            if (!readPage(mapPage, bits) || bits[0] != 0x05)
                return damaged(path, table, "its usage map names a page outside the file",
                               u"使用映射指向文件之外的页"_s);
            // Each map page covers perPage consecutive pages. With 4096-byte pages that is 4092 *
            // 8 = 32736, so bit 5 of the second entry (i = 1) is page 32741.
            for (int bit = 0; bit < perPage; ++bit)
                if (bits[4 + bit / 8] & (1 << (bit % 8))
                    && !add(static_cast<std::uint64_t>(i) * static_cast<std::uint64_t>(perPage)
                            + static_cast<std::uint64_t>(bit)))
                    return damaged(path, table, "a page it names lies outside the file", u"所指的页在文件之外"_s);
        }
    } else {
        return damaged(path, table, "its usage map is of no known kind", u"使用映射的类型无法识别"_s);
    }
    return {};
}

// Walks the definition in its stored order: fixed fields, column entries, column names, then
// indexes, where readIndexes takes over at the offset reached. The usage maps come last. Since
// readIndexes appends to out before the maps are checked, a failed call can leave out partly
// filled.
DbError JetFile::Impl::checkDefinition(const std::string& table, std::uint32_t page, Definition& out)
{
    std::vector<std::uint8_t> stream;
    if (!definitionStream(*this, page, stream))
        return damaged(path, table, "its definition lies outside the file or loops", u"表定义在文件之外或循环"_s);
    const int varAt = jet4 ? 43 : 23;
    const int countAt = jet4 ? 45 : 25;
    const int realIndexesAt = jet4 ? 51 : 31;
    const int mapsAt = jet4 ? 55 : 35;
    const int columnsAt = jet4 ? 63 : 43;
    // This one check covers the fixed fields read here and in readIndexes: the second map pointer,
    // the last of them, ends at 55 + 8 = 63 in Jet 4 and 35 + 8 = 43 otherwise, exactly columnsAt.
    if (stream.size() < static_cast<std::size_t>(columnsAt))
        return damaged(path, table, "its definition is cut short", u"表定义不完整"_s);
    const std::uint32_t maxColumns = u16(&stream[static_cast<std::size_t>(countAt - 4)]);
    const std::uint32_t varColumns = u16(&stream[static_cast<std::size_t>(varAt)]);
    const std::uint32_t count = u16(&stream[static_cast<std::size_t>(countAt)]);
    const std::uint32_t realIndexes = u32(&stream[static_cast<std::size_t>(realIndexesAt)]);
    const std::uint64_t entry = jet4 ? 25 : 18;
    // Kept in 64 bits so that a huge index count cannot wrap past the size check. In Jet 4, two
    // real indexes and five columns put the entries at 63 + 24 = 87 and the names at 87 + 125 =
    // 212.
    std::uint64_t at =
        static_cast<std::uint64_t>(columnsAt) + static_cast<std::uint64_t>(realIndexes) * (jet4 ? 12 : 8);
    if (count == 0 || count > 255 || count > maxColumns || varColumns > maxColumns
        || at + count * entry > stream.size())
        return damaged(path, table, "its column count does not match its definition", u"字段数与表定义不符"_s);
    at += count * entry;
    // The names are only stepped over here, to find where the indexes begin.
    for (std::uint32_t i = 0; i < count; ++i) {
        if (at + (jet4 ? 2 : 1) > stream.size())
            return damaged(path, table, "its column names are cut short", u"字段名不完整"_s);
        at += (jet4 ? 2 : 1) + (jet4 ? u16(&stream[at]) : stream[at]);
    }
    // A name that runs past the end is caught by the next round's check, but the last name has no
    // next round.
    if (at > stream.size())
        return damaged(path, table, "its column names are cut short", u"字段名不完整"_s);
    if (DbError error = readIndexes(table, stream, at, out); error.isError())
        return error;
    // libmdb reads both maps when it reads the definition.
    std::vector<std::uint8_t> mapPage;
    int start = 0;
    int end = 0;
    // Both pointers must lead to a row, though only the first map is decoded, into dataPages.
    for (int i = 0; i < 2; ++i)
        if (!pointedRow(u32(&stream[static_cast<std::size_t>(mapsAt + 4 * i)]), mapPage, start, end))
            return damaged(path, table, "its usage map lies outside the file", u"使用映射在文件之外"_s);
    out.name = table;
    out.page = page;
    out.maxColumns = static_cast<int>(maxColumns);
    out.varColumns = static_cast<int>(varColumns);
    return usedPages(table, u32(&stream[static_cast<std::size_t>(mapsAt)]), out.dataPages);
}

// What follows the columns' names: each real index (its columns by number and its flags), each logical index (the
// real one it names and its kind), then the logical indexes' names. A relationship's index is Access's own and is
// left out.
DbError JetFile::Impl::readIndexes(const std::string& table, const std::vector<std::uint8_t>& stream, std::uint64_t at,
                                   Definition& out) const
{
    // Every real index entry has ten column slots, whether used or not.
    constexpr std::uint32_t MostColumns = 10;
    constexpr std::uint8_t Unique = 0x01;
    constexpr std::uint8_t PrimaryKind = 0x01;
    constexpr std::uint8_t RelationshipKind = 0x02;
    const std::uint64_t realSize = jet4 ? 52 : 39;
    const std::uint64_t logicalSize = jet4 ? 28 : 20;
    const std::uint64_t realCount = u32(&stream[jet4 ? 51 : 31]);
    const std::uint64_t logicalCount = u32(&stream[jet4 ? 47 : 27]);
    const auto cutShort = [&] { return damaged(path, table, "its indexes are cut short", u"索引定义不完整"_s); };
    // Checking the total before the vector is made also keeps a wild count from asking for more
    // entries than the stream could hold.
    if (at + realCount * realSize + logicalCount * logicalSize > stream.size())
        return cutShort();
    std::vector<DeclaredIndex> reals(static_cast<std::size_t>(realCount));
    for (DeclaredIndex& real : reals) {
        const std::uint8_t* entry = &stream[static_cast<std::size_t>(at)] + (jet4 ? 4 : 0);
        // A slot is three bytes, of which the first two are the column's number; 0xFFFF marks an
        // unused slot.
        for (std::uint32_t k = 0; k < MostColumns; ++k)
            if (const std::uint32_t column = u16(entry + 3 * k); column != 0xFFFF)
                real.columns.push_back(column);
        // After the columns, the index's map and first page; Jet 4 has four bytes more before the flags.
        real.unique = (entry[3 * MostColumns + (jet4 ? 12 : 8)] & Unique) != 0;
        at += realSize;
    }
    std::vector<DeclaredIndex> logical;
    std::vector<bool> notRelationship;
    for (std::uint64_t i = 0; i < logicalCount; ++i) {
        const std::uint8_t* entry = &stream[static_cast<std::size_t>(at)];
        const std::uint32_t real = u32(entry + (jet4 ? 8 : 4));
        const std::uint8_t kind = entry[jet4 ? 23 : 19];
        if (real >= reals.size())
            return damaged(path, table, "an index names no index of its table", u"有索引指向不存在的索引"_s);
        // Copied rather than moved, as several logical indexes may name the same real one.
        DeclaredIndex index = reals[real];
        index.primaryKey = kind == PrimaryKind;
        logical.push_back(std::move(index));
        // Relationship indexes stay in the list for now because their names are stored among the
        // others; dropping them here would shift every later name onto the wrong index.
        notRelationship.push_back(kind != RelationshipKind);
        at += logicalSize;
    }
    const std::uint64_t lengthSize = jet4 ? 2 : 1;
    for (std::size_t i = 0; i < logical.size(); ++i) {
        if (at + lengthSize > stream.size())
            return cutShort();
        const std::uint64_t length = jet4 ? u16(&stream[static_cast<std::size_t>(at)]) : stream[at];
        at += lengthSize;
        if (at + length > stream.size())
            return cutShort();
        const std::string_view bytes(reinterpret_cast<const char*>(&stream[static_cast<std::size_t>(at)]),
                                     static_cast<std::size_t>(length));
        at += length;
        if (jet4) {
            logical[i].name = textOfJet4(bytes);
        } else if (std::optional<std::string> name = textOfCodePage(bytes, codePage)) {
            logical[i].name = std::move(*name);
        } else {
            return damaged(path, table, "an index's name is not of the file's code page",
                           u"有索引的名称不是文件所用的代码页"_s);
        }
        if (notRelationship[i])
            out.indexes.push_back(std::move(logical[i]));
    }
    return {};
}

// Finds the table without regard to case, then uses the name as the file spells it.
// checkDefinition must pass before libmdb parses the same pages. Results are appended to out, with
// columns and described running in step.
DbError JetFile::Impl::define(const std::string& table, Definition& out)
{
    const Table* found = nullptr;
    for (const Table& candidate : tables)
        if (QString::fromStdString(candidate.name).compare(QString::fromStdString(table), Qt::CaseInsensitive) == 0)
            found = &candidate;
    if (!found)
        return DbError::make(
            ErrorCategory::ObjectMissing,
            QStringLiteral("The Microsoft Jet database engine cannot find the input table or query '%1'.")
                .arg(QString::fromStdString(table)),
            u"找不到输入表或查询“%1”。"_s.arg(QString::fromStdString(table)));
    if (DbError error = checkDefinition(found->name, found->page, out); error.isError())
        return error;
    std::vector<MdbColumn> columns;
    if (!libmdbColumns(found->name, found->page, columns))
        return damaged(path, table, "libmdb cannot read its definition", u"表定义无法读取"_s);
    for (const MdbColumn& column : columns) {
        // Jet 4 sizes text at two bytes a character, so a col_size of 100 becomes TEXT(50); in the
        // older format it stays TEXT(100).
        const int characters = column.col_type == MDB_TEXT ? column.col_size / (jet4 ? 2 : 1) : column.col_size;
        out.columns.push_back(column);
        out.described.push_back(
            {column.name, declaredTypeOf(column, characters), !found->required.contains(column.name)});
        // Fixed columns are bounded by their column number and variable ones by their place among
        // the variable columns: with varColumns 3, places 0 to 2 pass.
        if (column.is_fixed ? column.col_num >= out.maxColumns : static_cast<int>(column.var_col_num) >= out.varColumns)
            return damaged(path, table, "a column lies outside its rows", u"有字段超出记录的范围"_s);
    }
    return {};
}

// Builds a catalog entry by hand from the name and page already known, so libmdb can read this one
// table without a catalog lookup.
bool JetFile::Impl::libmdbColumns(const std::string& table, std::uint32_t page, std::vector<MdbColumn>& out) const
{
    MdbCatalogEntry entry{};
    entry.mdb = mdb;
    entry.object_type = MDB_TABLE;
    entry.table_pg = page;
    std::strncpy(entry.object_name, table.c_str(), MDB_MAX_OBJ_NAME);
    MdbTableDef* def = mdb_read_table(&entry);
    const bool read = def && mdb_read_columns(def);
    if (read)
        for (unsigned i = 0; i < def->num_cols; ++i)
            out.push_back(*static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i)));
    // Freeing the definition frees the MdbColumn objects it holds, which is why they were copied
    // out by value first.
    mdb_free_tabledef(def);
    return read;
}

} // namespace wy::db::jet
