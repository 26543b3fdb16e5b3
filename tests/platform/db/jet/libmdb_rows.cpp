/*
 * Reads a table's rows or index declarations through libmdb and hands them back as plain strings.
 * Both readers start from one helper that opens the file, sets the date format and bind size, and
 * finds the table; they then copy what they need before freeing the definition and closing the
 * file. A file or table that cannot be read adds a test failure and gives an empty result, so
 * callers should check the size before indexing.
 */
#include "libmdb_rows.h"

#include <gtest/gtest.h>
#include <mdbtools.h>

namespace wy::test {
namespace {

// The file opened by libmdb and the table's definition with its columns read; null, the failure told, when either
// is not there. The caller frees the definition and closes the file.
MdbTableDef* libmdbTable(const std::string& path, const std::string& table, MdbHandle*& mdb)
{
    mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
    if (!mdb) {
        ADD_FAILURE() << "libmdb does not open " << path;
        return nullptr;
    }
    mdb_set_date_fmt(mdb, "%Y-%m-%d %H:%M:%S");
    // Must match the size of the buffers in libmdbRows, since libmdb writes a value of up to this
    // length into each.
    mdb_set_bind_size(mdb, 65536);
    // The catalogue is read first because the lookup by name searches it.
    MdbTableDef* def = mdb_read_catalog(mdb, MDB_TABLE)
        ? mdb_read_table_by_name(mdb, const_cast<gchar*>(table.c_str()), MDB_TABLE)
        : nullptr;
    if (!def) {
        ADD_FAILURE() << "no table " << table;
        mdb_close(mdb);
        return nullptr;
    }
    mdb_read_columns(def);
    return def;
}

} // namespace

std::vector<std::vector<std::string>> libmdbRows(const std::string& path, const std::string& table,
                                                 std::vector<std::string>* columnNames)
{
    std::vector<std::vector<std::string>> rows;
    MdbHandle* mdb = nullptr;
    MdbTableDef* def = libmdbTable(path, table, mdb);
    if (!def)
        return rows;
    const unsigned count = def->num_cols;
    // Buffers and lengths get their full size before binding: libmdb keeps the pointers, and
    // growing a vector later would leave them pointing at freed memory.
    std::vector<std::vector<char>> buffers(count, std::vector<char>(65536));
    std::vector<int> lengths(count);
    for (unsigned i = 0; i < count; ++i) {
        auto* column = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
        if (columnNames)
            columnNames->push_back(column->name);
        // libmdb numbers columns from 1.
        mdb_bind_column(def, static_cast<int>(i + 1), buffers[i].data(), &lengths[i]);
    }
    mdb_rewind_table(def);
    while (mdb_fetch_row(def)) {
        std::vector<std::string> row;
        for (unsigned i = 0; i < count; ++i) {
            auto* column = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
            if (column->col_type == MDB_OLE) {
                std::size_t size = 0;
                // A bound OLE column does not get its whole content in the buffer, so it is read
                // separately, into memory that is released here with g_free, which accepts null.
                void* bytes = lengths[i] ? mdb_ole_read_full(mdb, column, &size) : nullptr;
                row.push_back(bytes ? std::string(static_cast<char*>(bytes), size) : "NULL");
                g_free(bytes);
            } else {
                // A length of 0 means Null for numbers and dates; for Text and Memo it may also be
                // an empty value, so both give "".
                row.push_back(lengths[i] || column->col_type == MDB_TEXT || column->col_type == MDB_MEMO
                                  ? std::string(buffers[i].data(), static_cast<std::size_t>(lengths[i]))
                                  : "NULL");
            }
        }
        rows.push_back(std::move(row));
    }
    mdb_free_tabledef(def);
    mdb_close(mdb);
    return rows;
}

std::vector<std::string> libmdbIndexes(const std::string& path, const std::string& table)
{
    std::vector<std::string> indexes;
    MdbHandle* mdb = nullptr;
    MdbTableDef* def = libmdbTable(path, table, mdb);
    if (!def)
        return indexes;
    mdb_read_indices(def);
    for (guint i = 0; i < def->num_idxs; ++i) {
        const auto* index = static_cast<MdbIndex*>(g_ptr_array_index(def->indices, i));
        std::string text = std::string(index->name) + " " + std::to_string(index->index_type) + " "
            + std::to_string(index->flags) + ":";
        // Key columns are numbered from 1, the array from 0. Two keys give " 名称,编号": a space
        // before the first, a comma before the next.
        for (unsigned k = 0; k < index->num_keys; ++k)
            text += std::string(k ? "," : " ")
                + static_cast<MdbColumn*>(g_ptr_array_index(def->columns, guint(index->key_col_num[k] - 1)))->name;
        indexes.push_back(text);
    }
    mdb_free_tabledef(def);
    mdb_close(mdb);
    return indexes;
}

} // namespace wy::test
