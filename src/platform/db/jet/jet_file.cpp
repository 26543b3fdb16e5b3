#include "platform/db/jet/jet_file.h"

#include "platform/db/jet/jet_values.h"
#include "platform/text/decimal_digits.h"

#include <mdbtools.h>

#include <QString>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <string_view>

using namespace Qt::StringLiterals;

namespace wy::db::jet {

namespace {

constexpr char Signature[] = "Standard Jet DB";
// A ten-thousandth in units of a Decimal of scale 0 to 4.
constexpr std::int64_t TicksPerUnitAtScale[] = {10000, 1000, 100, 10, 1};
// The whole numbers a Double holds exactly reach 2^53.
constexpr std::int64_t DoubleExactWhole = std::int64_t(1) << 53;

std::uint32_t u16(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0] | p[1] << 8);
}

std::uint32_t u32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<std::uint32_t>(p[3]) << 24;
}

// The reason in the layer's English and in the operator's Chinese, which
// names nothing but the file and the table.
DbError damaged(const std::string& path, const std::string& table, const std::string& what, const QString& chinese)
{
    const QString file = QString::fromStdString(path);
    const QString where = table.empty() ? QString() : QString::fromStdString(table);
    const QString jet = where.isEmpty()
        ? QStringLiteral("The Jet file '%1' is damaged: %2.").arg(file, QString::fromStdString(what))
        : QStringLiteral("The Jet file '%1' is damaged in table '%2': %3.")
              .arg(file, where, QString::fromStdString(what));
    const QString description = where.isEmpty()
        ? QStringLiteral("数据库文件“%1”已损坏：%2。").arg(file, chinese)
        : QStringLiteral("数据库文件“%1”的表“%2”已损坏：%3。").arg(file, where, chinese);
    return DbError::make(ErrorCategory::Other, jet, description);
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

// A Decimal column's precision and scale. Jet keeps the precision first;
// libmdb names that byte col_scale and the next col_prec (and reads them
// the right way round itself).
int precisionOf(const MdbColumn& column)
{
    return column.col_scale;
}

int scaleOf(const MdbColumn& column)
{
    return column.col_prec;
}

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
    case MDB_BINARY: return "BINARY(" + std::to_string(column.col_size) + ")";
    case MDB_TEXT: return "TEXT(" + std::to_string(characters) + ")";
    case MDB_OLE: return "LONGBINARY";
    case MDB_MEMO: return "MEMO";
    case MDB_REPID: return "GUID";
    case MDB_NUMERIC:
        return "DECIMAL(" + std::to_string(precisionOf(column)) + "," + std::to_string(scaleOf(column)) + ")";
    default: return {};
    }
}

// A table's definition, its columns as libmdb read them after the checks.
// An index as the definition declares it: its columns by their numbers.
struct DeclaredIndex {
    std::string name;
    std::vector<std::uint32_t> columns;
    bool unique = false;
    bool primaryKey = false;
};

struct Definition {
    std::string name;
    std::uint32_t page = 0;
    int maxColumns = 0;
    int varColumns = 0;
    std::vector<MdbColumn> columns; // copies of libmdb's, in the stored order
    std::vector<JetColumn> described;
    std::vector<std::uint32_t> dataPages;
    std::vector<DeclaredIndex> indexes;
};

} // namespace

struct JetFile::Impl {
    std::string path;
    MdbHandle* mdb = nullptr;
    bool jet4 = true;
    int pageSize = 4096;
    int rowCountAt = 12;
    std::uint32_t pageCount = 0;
    int codePage = 1252;
    struct Table {
        std::string name;
        std::uint32_t page = 0;         // its definition's
        std::set<std::string> required; // its columns whose Required property is set
    };
    std::vector<std::string> names;
    std::vector<Table> tables;
    std::vector<std::string> queries;

    ~Impl()
    {
        if (mdb)
            mdb_close(mdb);
    }

    // A page as libmdb gives it (decoded where the file's pages are), after
    // checking that the file holds it.
    bool readPage(std::uint32_t page, std::vector<std::uint8_t>& out) const
    {
        if (page >= pageCount || page == 0)
            return false;
        if (mdb_read_alt_pg(mdb, page) != pageSize)
            return false;
        out.assign(mdb->alt_pg_buf, mdb->alt_pg_buf + pageSize);
        return true;
    }

    // Row index of a page: where it starts and ends; false when the page's
    // table of rows is not sound.
    bool rowBounds(const std::vector<std::uint8_t>& page, int row, int& start, int& end, std::uint32_t& flags) const
    {
        const int count = static_cast<int>(u16(&page[static_cast<std::size_t>(rowCountAt)]));
        const int tableEnd = rowCountAt + 2 + 2 * count;
        if (row < 0 || row >= count || tableEnd > pageSize)
            return false;
        const std::uint32_t raw = u16(&page[static_cast<std::size_t>(rowCountAt + 2 + 2 * row)]);
        flags = raw & 0xE000;
        start = static_cast<int>(raw & 0x1FFF);
        end =
            row == 0 ? pageSize : static_cast<int>(u16(&page[static_cast<std::size_t>(rowCountAt + 2 * row)]) & 0x1FFF);
        return start >= tableEnd && start <= end && end <= pageSize;
    }

    // The bytes of the row a pointer (page << 8 | row) names, and its flags.
    bool pointedRow(std::uint32_t pointer, std::vector<std::uint8_t>& page, int& start, int& end,
                    std::uint32_t& flags) const
    {
        return readPage(pointer >> 8, page) && page[0] == 0x01
            && rowBounds(page, static_cast<int>(pointer & 0xFF), start, end, flags);
    }
    bool pointedRow(std::uint32_t pointer, std::vector<std::uint8_t>& page, int& start, int& end) const
    {
        std::uint32_t flags = 0;
        return pointedRow(pointer, page, start, end, flags);
    }

    DbError checkDefinition(const std::string& table, std::uint32_t page, Definition& out);
    DbError readIndexes(const std::string& table, const std::vector<std::uint8_t>& stream, std::uint64_t at,
                        Definition& out) const;
    DbError usedPages(const std::string& table, std::uint32_t pointer, std::vector<std::uint32_t>& pages);
    DbError define(const std::string& table, Definition& out);
};

namespace {

// The definition's pages as one stream, as libmdb reads it: the first page
// whole, then each next one from its eighth byte.
bool definitionStream(const JetFile::Impl& file, std::uint32_t page, std::vector<std::uint8_t>& stream)
{
    std::set<std::uint32_t> seen;
    std::vector<std::uint8_t> bytes;
    while (page != 0) {
        if (!seen.insert(page).second || !file.readPage(page, bytes) || bytes[0] != 0x02)
            return false;
        stream.insert(stream.end(), bytes.begin() + (stream.empty() ? 0 : 8), bytes.end());
        page = u32(&bytes[4]);
    }
    return !stream.empty();
}

} // namespace

DbError JetFile::Impl::usedPages(const std::string& table, std::uint32_t pointer, std::vector<std::uint32_t>& pages)
{
    std::vector<std::uint8_t> page;
    int start = 0;
    int end = 0;
    if (!pointedRow(pointer, page, start, end) || end - start < 5)
        return damaged(path, table, "its usage map lies outside the file", u"使用映射在文件之外"_s);
    const std::uint8_t* map = page.data() + start;
    const int size = end - start;
    const auto add = [&](std::uint64_t number) {
        if (number >= pageCount)
            return false;
        pages.push_back(static_cast<std::uint32_t>(number));
        return true;
    };
    if (map[0] == 0) {
        const std::uint64_t first = u32(map + 1);
        for (int bit = 0; bit < (size - 5) * 8; ++bit)
            if (map[5 + bit / 8] & (1 << (bit % 8)) && !add(first + static_cast<std::uint64_t>(bit)))
                return damaged(path, table, "a page it names lies outside the file", u"所指的页在文件之外"_s);
    } else if (map[0] == 1) {
        const int perPage = (pageSize - 4) * 8;
        std::vector<std::uint8_t> bits;
        for (int i = 0; (i + 1) * 4 < size; ++i) {
            const std::uint32_t mapPage = u32(map + 1 + 4 * i);
            if (mapPage == 0)
                continue;
            if (!readPage(mapPage, bits) || bits[0] != 0x05)
                return damaged(path, table, "its usage map names a page outside the file",
                               u"使用映射指向文件之外的页"_s);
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
    if (stream.size() < static_cast<std::size_t>(columnsAt))
        return damaged(path, table, "its definition is cut short", u"表定义不完整"_s);
    const std::uint32_t maxColumns = u16(&stream[static_cast<std::size_t>(countAt - 4)]);
    const std::uint32_t varColumns = u16(&stream[static_cast<std::size_t>(varAt)]);
    const std::uint32_t count = u16(&stream[static_cast<std::size_t>(countAt)]);
    const std::uint32_t realIndexes = u32(&stream[static_cast<std::size_t>(realIndexesAt)]);
    const std::uint64_t entry = jet4 ? 25 : 18;
    std::uint64_t at =
        static_cast<std::uint64_t>(columnsAt) + static_cast<std::uint64_t>(realIndexes) * (jet4 ? 12 : 8);
    if (count == 0 || count > 255 || count > maxColumns || varColumns > maxColumns
        || at + count * entry > stream.size())
        return damaged(path, table, "its column count does not match its definition", u"字段数与表定义不符"_s);
    at += count * entry;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (at + (jet4 ? 2 : 1) > stream.size())
            return damaged(path, table, "its column names are cut short", u"字段名不完整"_s);
        at += (jet4 ? 2 : 1) + (jet4 ? u16(&stream[at]) : stream[at]);
    }
    if (at > stream.size())
        return damaged(path, table, "its column names are cut short", u"字段名不完整"_s);
    if (DbError error = readIndexes(table, stream, at, out); error.isError())
        return error;
    // libmdb reads both maps when it reads the definition.
    std::vector<std::uint8_t> mapPage;
    int start = 0;
    int end = 0;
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
    constexpr std::uint32_t MostColumns = 10;
    constexpr std::uint8_t Unique = 0x01;
    constexpr std::uint8_t PrimaryKind = 0x01;
    constexpr std::uint8_t RelationshipKind = 0x02;
    const std::uint64_t realSize = jet4 ? 52 : 39;
    const std::uint64_t logicalSize = jet4 ? 28 : 20;
    const std::uint64_t realCount = u32(&stream[jet4 ? 51 : 31]);
    const std::uint64_t logicalCount = u32(&stream[jet4 ? 47 : 27]);
    const auto cutShort = [&] { return damaged(path, table, "its indexes are cut short", u"索引定义不完整"_s); };
    if (at + realCount * realSize + logicalCount * logicalSize > stream.size())
        return cutShort();
    std::vector<DeclaredIndex> reals(static_cast<std::size_t>(realCount));
    for (DeclaredIndex& real : reals) {
        const std::uint8_t* entry = &stream[static_cast<std::size_t>(at)] + (jet4 ? 4 : 0);
        for (std::uint32_t k = 0; k < MostColumns; ++k)
            if (const std::uint32_t column = u16(entry + 3 * k); column != 0xFFFF)
                real.columns.push_back(column);
        // After the columns, the index's map and first page; Jet 4 has four bytes more before the flags.
        real.unique = (entry[3 * MostColumns + (jet4 ? 12 : 8)] & Unique) != 0;
        at += realSize;
    }
    std::vector<DeclaredIndex> logical;
    std::vector<bool> kept;
    for (std::uint64_t i = 0; i < logicalCount; ++i) {
        const std::uint8_t* entry = &stream[static_cast<std::size_t>(at)];
        const std::uint32_t real = u32(entry + (jet4 ? 8 : 4));
        const std::uint8_t kind = entry[jet4 ? 23 : 19];
        if (real >= reals.size())
            return damaged(path, table, "an index names no index of its table", u"有索引指向不存在的索引"_s);
        DeclaredIndex index = reals[real];
        index.primaryKey = kind == PrimaryKind;
        logical.push_back(std::move(index));
        kept.push_back(kind != RelationshipKind);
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
        if (kept[i])
            out.indexes.push_back(std::move(logical[i]));
    }
    return {};
}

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
    MdbCatalogEntry catalogueEntry{};
    MdbCatalogEntry* entry = &catalogueEntry;
    entry->mdb = mdb;
    entry->object_type = MDB_TABLE;
    entry->table_pg = found->page;
    std::strncpy(entry->object_name, found->name.c_str(), MDB_MAX_OBJ_NAME);
    if (DbError error = checkDefinition(entry->object_name, static_cast<std::uint32_t>(entry->table_pg), out);
        error.isError())
        return error;
    MdbTableDef* def = mdb_read_table(entry);
    if (!def || !mdb_read_columns(def)) {
        mdb_free_tabledef(def);
        return damaged(path, table, "libmdb cannot read its definition", u"表定义无法读取"_s);
    }
    for (unsigned i = 0; i < def->num_cols; ++i) {
        const MdbColumn& column = *static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
        const int characters = column.col_type == MDB_TEXT ? column.col_size / (jet4 ? 2 : 1) : column.col_size;
        out.columns.push_back(column);
        out.described.push_back(
            {column.name, declaredTypeOf(column, characters), !found->required.contains(column.name)});
        if (column.is_fixed ? column.col_num >= out.maxColumns
                            : static_cast<int>(column.var_col_num) >= out.varColumns) {
            mdb_free_tabledef(def);
            return damaged(path, table, "a column lies outside its rows", u"有字段超出记录的范围"_s);
        }
    }
    mdb_free_tabledef(def);
    return {};
}

namespace {

class Rows final : public JetRows {
    // Jet points a moved row at its new place; a later move may leave one more pointer.
    static constexpr int MaxMoves = 8;

public:
    Rows(const JetFile::Impl& file, Definition definition)
        : file_(file), def_(std::move(definition)), cells_(def_.columns.size()), held_(def_.columns.size())
    {
    }

    const std::vector<JetColumn>& columns() const override { return def_.described; }
    RawCell cell(int column) const override { return cells_[static_cast<std::size_t>(column)]; }

    bool next(DbError& error) override
    {
        while (true) {
            if (row_ < 0 || row_ >= rowsOnPage_) {
                if (!nextPage(error))
                    return false;
                continue;
            }
            const int row = row_++;
            int start = 0;
            int end = 0;
            std::uint32_t flags = 0;
            if (!file_.rowBounds(page_, row, start, end, flags) && !(flags & 0x8000)) {
                error = damaged(file_.path, def_.name, "a row runs past its page", u"有记录超出所在的页"_s);
                return false;
            }
            if (flags & 0x8000)
                continue; // deleted
            const std::vector<std::uint8_t>* bytes = &page_;
            if ((flags & 0x4000) && !movedRow(start, end, error))
                return false;
            if (flags & 0x4000)
                bytes = &moved_;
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
        const std::vector<std::uint8_t>* from = &page_;
        for (int hops = 0; hops < MaxMoves; ++hops) {
            std::uint32_t flags = 0;
            if (end - start < 4
                || !file_.pointedRow(u32(&(*from)[static_cast<std::size_t>(start)]), moved_, start, end, flags))
                break;
            if (!(flags & 0x4000))
                return true;
            from = &moved_;
        }
        error = damaged(file_.path, def_.name, "a moved row lies outside the file", u"有移动过的记录在文件之外"_s);
        return false;
    }

    bool nextPage(DbError& error)
    {
        while (pageIndex_ < def_.dataPages.size()) {
            const std::uint32_t number = def_.dataPages[pageIndex_++];
            if (!file_.readPage(number, page_)) {
                error =
                    damaged(file_.path, def_.name, "a page it names lies outside the file", u"所指的页在文件之外"_s);
                return false;
            }
            if (page_[0] != 0x01 || u32(&page_[4]) != def_.page)
                continue; // a page the map still names after the table gave it up
            rowsOnPage_ = static_cast<int>(u16(&page_[static_cast<std::size_t>(file_.rowCountAt)]));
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
        if (rowColumns > def_.maxColumns)
            return bad("a row's column count does not match its table", u"有记录的字段数与表不符"_s);
        const int maskSize = (rowColumns + 7) / 8;
        if (maskSize + countSize + 1 > size)
            return bad("a row is cut short", u"有记录不完整"_s);
        const std::uint8_t* mask = row + size - maskSize;
        std::vector<int> offsets;
        int rowVars = 0;
        if (def_.varColumns > 0) {
            rowVars = jet4 ? static_cast<int>(u16(row + size - maskSize - 2)) : row[size - maskSize - 1];
            if (rowVars > def_.varColumns || rowVars > rowColumns)
                return bad("a row's column count does not match its table", u"有记录的字段数与表不符"_s);
            if (jet4) {
                if (maskSize + 4 + 2 * rowVars > size)
                    return bad("a row is cut short", u"有记录不完整"_s);
                for (int i = 0; i <= rowVars; ++i)
                    offsets.push_back(static_cast<int>(u16(row + size - maskSize - 4 - 2 * i)));
            } else if (!jet3Offsets(row, size, maskSize, rowVars, offsets)) {
                return bad("a row is cut short", u"有记录不完整"_s);
            }
            for (int i = 0; i < rowVars; ++i)
                if (offsets[static_cast<std::size_t>(i)] < countSize
                    || offsets[static_cast<std::size_t>(i)] > offsets[static_cast<std::size_t>(i) + 1]
                    || offsets[static_cast<std::size_t>(i) + 1] > size)
                    return bad("a value runs past its row", u"有值超出所在的记录"_s);
        }
        const int rowFixed = rowColumns - rowVars;
        int fixedFound = 0;
        for (std::size_t i = 0; i < def_.columns.size(); ++i) {
            const MdbColumn& column = def_.columns[i];
            const bool present =
                column.col_num / 8 < maskSize && (mask[column.col_num / 8] & (1 << (column.col_num % 8)));
            RawCell& cell = cells_[i];
            cell = RawCell{};
            if (column.col_type == MDB_BOOL) {
                cell.kind = RawCell::Kind::Integer;
                cell.integer = present ? -1 : 0;
                if (column.is_fixed)
                    ++fixedFound;
                continue;
            }
            int start = -1;
            int length = 0;
            if (column.is_fixed) {
                if (fixedFound++ < rowFixed) {
                    start = countSize + column.fixed_offset;
                    length = column.col_size;
                }
            } else if (static_cast<int>(column.var_col_num) < rowVars) {
                start = offsets[column.var_col_num];
                length = offsets[column.var_col_num + 1] - start;
            }
            if (!present || start < 0)
                continue;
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
        int jumps = (size - 1) / 256;
        const int columnsAt = size - 1 - maskSize - jumps - 1;
        if (columnsAt - rowVars < 0)
            return false;
        // A last entry past the offsets is a filler, not a jump.
        if ((columnsAt - rowVars) / 256 < jumps)
            --jumps;
        int used = 0;
        for (int i = 0; i <= rowVars; ++i) {
            while (used < jumps && i == row[size - 1 - maskSize - used - 1])
                ++used;
            offsets.push_back(row[columnsAt - i] + used * 256);
        }
        return true;
    }

    bool longValue(const std::uint8_t* value, int length, std::string& out, DbError& error)
    {
        if (length < 12) {
            error = damaged(file_.path, def_.name, "a long value is cut short", u"有备注或二进制长值不完整"_s);
            return false;
        }
        const std::uint32_t head = u32(value);
        const std::uint64_t size = head & 0x3FFFFFFF;
        // A value longer than the file cannot be in it.
        if (size > static_cast<std::uint64_t>(file_.pageCount) * static_cast<std::uint64_t>(file_.pageSize)) {
            error = damaged(file_.path, def_.name, "a long value is longer than the file",
                            u"有备注或二进制长值比文件还长"_s);
            return false;
        }
        out.clear();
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
        const bool chained = !(head & 0x40000000u);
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
            const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(end - from), size - out.size());
            out.append(reinterpret_cast<const char*>(longValuePage_.data()) + from, take);
            if (!chained)
                break;
            pointer = u32(&longValuePage_[static_cast<std::size_t>(start)]);
            if (pointer == 0)
                break;
        }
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
        if (longValueRowsRead_.empty())
            longValueRowsRead_.resize(static_cast<std::size_t>(file_.pageCount) * 256);
        const std::size_t row = static_cast<std::size_t>(pointer >> 8) * 256 + (pointer & 0xFF);
        if (longValueRowsRead_[row])
            return false;
        longValueRowsRead_[row] = true;
        return true;
    }

    bool text(std::string_view bytes, std::string& held, DbError& error)
    {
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
        const auto fixedSize = [&](int needed) {
            if (length >= needed)
                return true;
            error = damaged(file_.path, def_.name, "a value is shorter than its column", u"有值比字段的长度短"_s);
            return false;
        };
        switch (column.col_type) {
        case MDB_BYTE:
            if (!fixedSize(1))
                return false;
            cell.kind = RawCell::Kind::Integer;
            cell.integer = value[0];
            return true;
        case MDB_INT:
            if (!fixedSize(2))
                return false;
            cell.kind = RawCell::Kind::Integer;
            cell.integer = static_cast<std::int16_t>(u16(value));
            return true;
        case MDB_LONGINT:
            if (!fixedSize(4))
                return false;
            cell.kind = RawCell::Kind::Integer;
            cell.integer = static_cast<std::int32_t>(u32(value));
            return true;
        case MDB_MONEY: {
            if (!fixedSize(8))
                return false;
            const std::uint64_t bits = static_cast<std::uint64_t>(u32(value + 4)) << 32 | u32(value);
            cell.kind = RawCell::Kind::Real;
            cell.tenThousandths = true;
            cell.integer = static_cast<std::int64_t>(bits);
            cell.real = static_cast<double>(cell.integer) / 10000;
            return true;
        }
        case MDB_FLOAT: {
            if (!fixedSize(4))
                return false;
            const std::uint32_t bits = u32(value);
            float f;
            std::memcpy(&f, &bits, 4);
            cell.kind = RawCell::Kind::Real;
            cell.real = f;
            return true;
        }
        case MDB_DOUBLE:
        case MDB_DATETIME: {
            if (!fixedSize(8))
                return false;
            const std::uint64_t bits = static_cast<std::uint64_t>(u32(value + 4)) << 32 | u32(value);
            double d;
            std::memcpy(&d, &bits, 8);
            if (column.col_type == MDB_DOUBLE) {
                cell.kind = RawCell::Kind::Real;
                cell.real = d;
                return true;
            }
            std::optional<std::string> date = dateTextOfSerial(d);
            if (!date) {
                error = dateBeyondAccess(file_.path, def_.name, rowNumber_, name);
                return false;
            }
            held = std::move(*date);
            cell = textCell(held);
            return true;
        }
        case MDB_NUMERIC: {
            if (!fixedSize(17))
                return false;
            // The Double nearest the value's every digit; one of four
            // decimals or fewer is kept exact in ten-thousandths too, where
            // they are a Double exactly: the Double a recordset's store makes
            // of them is then that nearest one. One of more digits than a
            // Double keeps comes as its exact decimal text.
            cell.kind = RawCell::Kind::Real;
            const int scale = scaleOf(column);
            const std::string digits = decimalText(value, scale);
            if (std::optional<std::string> exact = text::decimalBeyondDouble(digits)) {
                held = std::move(*exact);
                cell = textCell(held);
                return true;
            }
            std::from_chars(digits.data(), digits.data() + digits.size(), cell.real);
            const std::optional<std::int64_t> unscaled = unscaledDecimal(value);
            std::int64_t ticks = 0;
            if (scale >= 0 && scale <= 4 && unscaled
                && !__builtin_mul_overflow(*unscaled, TicksPerUnitAtScale[scale], &ticks) && ticks >= -DoubleExactWhole
                && ticks <= DoubleExactWhole) {
                cell.tenThousandths = true;
                cell.integer = ticks;
            }
            return true;
        }
        case MDB_REPID: {
            if (!fixedSize(16))
                return false;
            char guid[40];
            std::snprintf(guid, sizeof guid, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", u32(value),
                          u16(value + 4), u16(value + 6), value[8], value[9], value[10], value[11], value[12],
                          value[13], value[14], value[15]);
            held = guid;
            cell = textCell(held);
            return true;
        }
        case MDB_TEXT:
            if (!text(std::string_view(reinterpret_cast<const char*>(value), static_cast<std::size_t>(length)), held,
                      error))
                return false;
            cell = textCell(held);
            return true;
        case MDB_MEMO: {
            std::string bytes;
            if (!longValue(value, length, bytes, error) || !text(bytes, held, error))
                return false;
            cell = textCell(held);
            return true;
        }
        case MDB_OLE:
            if (!longValue(value, length, held, error))
                return false;
            cell.kind = RawCell::Kind::Blob;
            cell.bytes = held.data();
            cell.size = static_cast<int>(held.size());
            return true;
        case MDB_BINARY:
            held.assign(reinterpret_cast<const char*>(value), static_cast<std::size_t>(length));
            cell.kind = RawCell::Kind::Blob;
            cell.bytes = held.data();
            cell.size = static_cast<int>(held.size());
            return true;
        default:
            error = damaged(file_.path, def_.name, "a column of a type Jet 4 does not have", u"有字段的类型无法识别"_s);
            return false;
        }
    }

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
    std::size_t pageIndex_ = 0;
    int rowsOnPage_ = 0;
    int row_ = -1;
    std::int64_t rowNumber_ = 0; // of the row being read, from 1 in the order of the pass
};

} // namespace

namespace {

// The columns whose Required property is set, from the properties the
// catalogue keeps of a table (its LvProp): blocks of names, then a block per
// column of values naming them. Read here, every length checked, rather than
// by libmdb, whose reader of them runs past a damaged block.
std::set<std::string> requiredColumns(const JetFile::Impl& file, std::string_view blob)
{
    std::set<std::string> required;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(blob.data());
    const std::size_t size = blob.size();
    if (size < 4 || (std::memcmp(bytes, "MR2", 4) != 0 && std::memcmp(bytes, "KKD", 4) != 0))
        return required;
    const auto text = [&](std::size_t at, std::size_t length) {
        const std::string_view raw(blob.data() + at, length);
        return file.jet4 ? textOfJet4(raw) : textOfCodePage(raw, file.codePage).value_or(std::string());
    };
    std::vector<std::string> names;
    for (std::size_t at = 4; at + 6 <= size;) {
        const std::size_t length = u32(bytes + at);
        const std::uint32_t kind = u16(bytes + at + 4);
        if (length < 6 || length > size - at)
            break;
        const std::size_t end = at + length;
        std::size_t p = at + 6;
        if (kind == 0x80) {
            names.clear();
            while (p + 2 <= end) {
                const std::size_t n = u16(bytes + p);
                if (n > end - p - 2)
                    break;
                names.push_back(text(p + 2, n));
                p += 2 + n;
            }
        } else if (kind == 0x01 && p + 6 <= end) {
            const std::size_t n = u16(bytes + p + 4);
            if (n <= end - p - 6) {
                const std::string column = text(p + 6, n);
                for (p += 6 + n; p + 8 <= end;) {
                    const std::size_t entry = u16(bytes + p);
                    const std::size_t valueSize = u16(bytes + p + 6);
                    if (entry < 8 || entry > end - p || valueSize > entry - 8)
                        break;
                    const std::size_t nameIndex = u16(bytes + p + 4);
                    if (bytes[p + 3] == MDB_BOOL && valueSize >= 1 && nameIndex < names.size()
                        && names[nameIndex] == "Required" && bytes[p + 8] != 0)
                        required.insert(column);
                    p += entry;
                }
            }
        }
        at = end;
    }
    return required;
}

} // namespace

bool isJetFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char head[20] = {};
    return in.read(head, sizeof head) && head[0] == 0 && std::memcmp(head + 4, Signature, 15) == 0;
}

JetFile::JetFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl))
{
}

JetFile::~JetFile() = default;

DbError JetFile::open(const std::string& path, std::unique_ptr<JetFile>& out)
{
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return DbError::make(ErrorCategory::Other,
                             QStringLiteral("Could not find file '%1'.").arg(QString::fromStdString(path)));
    const auto size = static_cast<std::uint64_t>(in.tellg());
    char head[0x18] = {};
    in.seekg(0);
    if (!in.read(head, sizeof head) || head[0] != 0 || std::memcmp(head + 4, Signature, 15) != 0)
        return DbError::make(ErrorCategory::Other,
                             QStringLiteral("Unrecognized database format '%1'.").arg(QString::fromStdString(path)),
                             QStringLiteral("无法识别的数据库格式“%1”。").arg(QString::fromStdString(path)));
    if (head[0x14] != 0 && head[0x14] != 1)
        return damaged(path, {}, "it is of a Jet version other than 3 and 4",
                       u"文件的版本无法识别（只能读第 3 版和第 4 版）"_s);
    impl->jet4 = head[0x14] == 1;
    impl->pageSize = impl->jet4 ? 4096 : 2048;
    impl->rowCountAt = impl->jet4 ? 12 : 8;
    if (size % static_cast<std::uint64_t>(impl->pageSize) != 0
        || size < 3u * static_cast<std::uint64_t>(impl->pageSize))
        return damaged(path, {}, "it is cut short", u"文件不完整（被截断）"_s);
    impl->pageCount = static_cast<std::uint32_t>(size / static_cast<std::uint64_t>(impl->pageSize));
    impl->mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
    if (!impl->mdb)
        return damaged(path, {}, "libmdb cannot open it", u"文件无法打开"_s);
    // The password is not needed to read, and is not kept.
    std::memset(impl->mdb->f->db_passwd, 0, sizeof impl->mdb->f->db_passwd);
    impl->codePage = impl->mdb->f->code_page;
    // The catalogue is a table libmdb reads whole: its rows are checked first.
    Definition catalogue;
    if (DbError error = impl->checkDefinition("MSysObjects", 2, catalogue); error.isError())
        return error;
    {
        catalogue.described.clear();
        MdbCatalogEntry entry{};
        entry.mdb = impl->mdb;
        entry.object_type = MDB_TABLE;
        entry.table_pg = 2;
        std::strcpy(entry.object_name, "MSysObjects");
        MdbTableDef* def = mdb_read_table(&entry);
        if (!def || !mdb_read_columns(def)) {
            mdb_free_tabledef(def);
            return damaged(path, "MSysObjects", "libmdb cannot read its definition", u"表定义无法读取"_s);
        }
        for (unsigned i = 0; i < def->num_cols; ++i) {
            catalogue.columns.push_back(*static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i)));
            catalogue.described.push_back({catalogue.columns.back().name, {}, true});
        }
        mdb_free_tabledef(def);
        Rows rows(*impl, catalogue);
        const auto column = [&](const char* name) {
            for (std::size_t i = 0; i < catalogue.columns.size(); ++i)
                if (QString::fromUtf8(catalogue.columns[i].name).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                    return static_cast<int>(i);
            return -1;
        };
        const int id = column("Id");
        const int name = column("Name");
        const int type = column("Type");
        const int flags = column("Flags");
        const int properties = column("LvProp");
        if (id < 0 || name < 0 || type < 0 || flags < 0)
            return damaged(path, "MSysObjects", "it lacks a column every catalogue has", u"缺少系统目录应有的字段"_s);
        DbError error;
        while (rows.next(error)) {
            const RawCell nameCell = rows.cell(name);
            const RawCell typeCell = rows.cell(type);
            const RawCell flagsCell = rows.cell(flags);
            const RawCell idCell = rows.cell(id);
            if (nameCell.kind != RawCell::Kind::Text || typeCell.kind != RawCell::Kind::Integer
                || idCell.kind != RawCell::Kind::Integer)
                continue;
            const std::int64_t kind = typeCell.integer & 0x7F;
            if (kind != MDB_TABLE && kind != MDB_QUERY)
                continue;
            // A system object, or one the catalogue hides from its users.
            if (flagsCell.kind == RawCell::Kind::Integer && (flagsCell.integer & 0x80000002))
                continue;
            if (nameCell.size >= MDB_MAX_OBJ_NAME)
                return damaged(path, "MSysObjects", "a name longer than any Jet allows", u"有名称超出允许的长度"_s);
            if (kind == MDB_QUERY) {
                // Queries made for forms and controls (~sq_…) are Access's, not the office's.
                if (nameCell.size > 0 && nameCell.bytes[0] != '~')
                    impl->queries.emplace_back(nameCell.bytes, static_cast<std::size_t>(nameCell.size));
                continue;
            }
            Impl::Table table;
            table.name.assign(nameCell.bytes, static_cast<std::size_t>(nameCell.size));
            table.page = static_cast<std::uint32_t>(idCell.integer) & 0x00FFFFFF;
            if (properties >= 0) {
                const RawCell blob = rows.cell(properties);
                if (blob.kind == RawCell::Kind::Blob)
                    table.required =
                        requiredColumns(*impl, std::string_view(blob.bytes, static_cast<std::size_t>(blob.size)));
            }
            impl->names.push_back(table.name);
            impl->tables.push_back(std::move(table));
        }
        if (error.isError())
            return error;
    }
    out.reset(new JetFile(std::move(impl)));
    return {};
}

const std::vector<std::string>& JetFile::tableNames() const
{
    return impl_->names;
}

const std::vector<std::string>& JetFile::queryNames() const
{
    return impl_->queries;
}

DbError JetFile::columns(const std::string& table, std::vector<JetColumn>& out)
{
    Definition def;
    DbError error = impl_->define(table, def);
    out = std::move(def.described);
    return error;
}

DbError JetFile::indexes(const std::string& table, std::vector<JetIndex>& out)
{
    out.clear();
    Definition def;
    if (DbError error = impl_->define(table, def); error.isError())
        return error;
    for (const DeclaredIndex& declared : def.indexes) {
        JetIndex index{declared.name, {}, declared.unique || declared.primaryKey, declared.primaryKey};
        for (const std::uint32_t number : declared.columns) {
            const auto column = std::find_if(def.columns.begin(), def.columns.end(), [&](const MdbColumn& c) {
                return static_cast<std::uint32_t>(c.col_num) == number;
            });
            if (column == def.columns.end())
                return damaged(impl_->path, table, "an index names no column of its table",
                               u"有索引指向不存在的字段"_s);
            index.columns.emplace_back(column->name);
        }
        out.push_back(std::move(index));
    }
    return {};
}

DbError JetFile::rows(const std::string& table, std::unique_ptr<JetRows>& out)
{
    Definition def;
    if (DbError error = impl_->define(table, def); error.isError())
        return error;
    out = std::make_unique<Rows>(*impl_, std::move(def));
    return {};
}

} // namespace wy::db::jet
