#pragma once
// What the parts of the Jet file reader share, internal to this folder: the
// open file (libmdb's handle, and the page and row checks every read goes
// through), a table's checked definition, and the damage report that names
// the file and the table.
#include "platform/db/jet/jet_file.h"

#include <mdbtools.h>

#include <QString>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace wy::db::jet {

inline std::uint32_t u16(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0] | p[1] << 8);
}

inline std::uint32_t u32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<std::uint32_t>(p[3]) << 24;
}

// The reason in the layer's English and in the operator's Chinese, which
// names nothing but the file and the table.
DbError damaged(const std::string& path, const std::string& table, const std::string& what, const QString& chinese);

// A Decimal column's precision and scale. Jet keeps the precision first;
// libmdb names that byte col_scale and the next col_prec (and reads them
// the right way round itself).
inline int precisionOf(const MdbColumn& column)
{
    return column.col_scale;
}

inline int scaleOf(const MdbColumn& column)
{
    return column.col_prec;
}

// An index as the definition declares it: its columns by their numbers.
struct DeclaredIndex {
    std::string name;
    std::vector<std::uint32_t> columns;
    bool unique = false;
    bool primaryKey = false;
};

// A table's definition, its columns as libmdb read them after the checks.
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
    // The columns libmdb reads of the table whose definition is at page.
    bool libmdbColumns(const std::string& table, std::uint32_t page, std::vector<MdbColumn>& out) const;
};

// The catalogue's rows, checked like any table's, read into the file's
// tables (with their Required columns) and the queries it shows its users.
DbError readCatalogue(JetFile::Impl& file);

// A forward pass over the rows of a table whose definition was checked.
std::unique_ptr<JetRows> tableRows(const JetFile::Impl& file, Definition definition);

} // namespace wy::db::jet
