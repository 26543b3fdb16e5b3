// The test writer's files read back through libmdb as written: where they do
// not, the writer is wrong, and every test of the Jet engine with it.
#include "jet_sample_tables.h"
#include "support/scoped_environment.h"

#include <gtest/gtest.h>
#include <mdbtools.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

namespace wy::test {
namespace {

using jet::Type;
using jet::Value;

// A table's rows as libmdb gives them, each value as its text ("NULL" for a
// Null), dates as year-month-day and time.
std::vector<std::vector<std::string>> libmdbRows(const std::string& path, const std::string& table,
                                                 std::vector<std::string>* columnNames = nullptr)
{
    std::vector<std::vector<std::string>> rows;
    MdbHandle* mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
    if (!mdb) {
        ADD_FAILURE() << "libmdb does not open " << path;
        return rows;
    }
    mdb_set_date_fmt(mdb, "%Y-%m-%d %H:%M:%S");
    mdb_set_bind_size(mdb, 65536);
    if (!mdb_read_catalog(mdb, MDB_TABLE)) {
        ADD_FAILURE() << "no catalogue";
        mdb_close(mdb);
        return rows;
    }
    MdbTableDef* def = mdb_read_table_by_name(mdb, const_cast<gchar*>(table.c_str()), MDB_TABLE);
    if (!def) {
        ADD_FAILURE() << "no table " << table;
        mdb_close(mdb);
        return rows;
    }
    mdb_read_columns(def);
    const unsigned count = def->num_cols;
    std::vector<std::vector<char>> buffers(count, std::vector<char>(65536));
    std::vector<int> lengths(count);
    for (unsigned i = 0; i < count; ++i) {
        auto* column = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
        if (columnNames)
            columnNames->push_back(column->name);
        mdb_bind_column(def, static_cast<int>(i + 1), buffers[i].data(), &lengths[i]);
    }
    mdb_rewind_table(def);
    while (mdb_fetch_row(def)) {
        std::vector<std::string> row;
        for (unsigned i = 0; i < count; ++i) {
            auto* column = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
            if (column->col_type == MDB_OLE) {
                std::size_t size = 0;
                void* bytes = lengths[i] ? mdb_ole_read_full(mdb, column, &size) : nullptr;
                row.push_back(bytes ? std::string(static_cast<char*>(bytes), size) : "NULL");
                g_free(bytes);
            } else {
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

TEST(JetWriterTest, EveryTypeReadsBackThroughLibmdbAsWritten)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("types.mdb").toStdString();
    const std::string memo(5000, 'm');
    jet::Table table{
        "Types",
        {{"Flag", Type::YesNo},
         {"Small", Type::Byte},
         {"Count", Type::Integer},
         {"Big", Type::Long},
         {"Money", Type::Currency},
         {"Ratio", Type::Double},
         {"Day", Type::DateTime},
         {"Name", Type::Text, 50},
         {"Note", Type::Memo},
         {"Blob", Type::OleObject}},
        {{Value::whole(1), Value::whole(255), Value::whole(-32768), Value::whole(2147483647),
          Value::currency(9223372036854775807LL), Value::real(0.5),
          Value::date(jet::serialOf(2026, 12, 15, 13, 45, 30)), Value::text("物业 ABC"), Value::text(memo),
          Value::binary(std::string(3000, '\x7f'))},
         {Value::whole(0), Value::null(), Value::null(), Value::null(), Value::currency(-1), Value::null(),
          Value::date(jet::serialOf(1900, 3, 1, 12, 0, 5)), Value::text(""), Value::text("short"), Value::null()}},
        {}};
    jet::writeFile(path, {table});

    const auto rows = libmdbRows(path, "Types");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "1");
    EXPECT_EQ(rows[0][1], "255");
    EXPECT_EQ(rows[0][2], "-32768");
    EXPECT_EQ(rows[0][3], "2147483647");
    EXPECT_EQ(rows[0][4], "922337203685477.5807");
    EXPECT_EQ(rows[0][6], "2026-12-15 13:45:30");
    EXPECT_EQ(rows[0][7], "物业 ABC");
    EXPECT_EQ(rows[0][8], memo);
    EXPECT_EQ(rows[0][9], std::string(3000, '\x7f'));
    EXPECT_EQ(rows[1][0], "0");
    EXPECT_EQ(rows[1][1], "NULL");
    EXPECT_EQ(rows[1][4], "-0.0001");
    EXPECT_EQ(rows[1][6], "1900-03-01 12:00:05"); // libmdb's texts of earlier dates are its own fault
    EXPECT_EQ(rows[1][7], "");
    EXPECT_EQ(rows[1][8], "short");
}

// The saved queries' names as libmdb's catalogue lists them.
std::vector<std::string> libmdbQueries(const std::string& path)
{
    std::vector<std::string> names;
    MdbHandle* mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
    if (!mdb) {
        ADD_FAILURE() << "libmdb does not open " << path;
        return names;
    }
    if (GPtrArray* catalogue = mdb_read_catalog(mdb, MDB_QUERY))
        for (guint i = 0; i < catalogue->len; ++i) {
            const auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalogue, i));
            if (entry->object_type == MDB_QUERY)
                names.emplace_back(entry->object_name);
        }
    mdb_close(mdb);
    return names;
}

TEST(JetWriterTest, SavedQueriesAreInTheCatalogue)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("queries.mdb").toStdString();
    jet::writeFile(path, {numberedTable("T", 3)}, {}, {{"欠费清单"}, {"~sq_cForm", true}});
    EXPECT_EQ(libmdbQueries(path), (std::vector<std::string>{"欠费清单", "~sq_cForm"}));
    EXPECT_EQ(libmdbRows(path, "T").size(), 3u);
}

TEST(JetWriterTest, ManyRowsAndColumnsAndLongMemosReadBack)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("wide.mdb").toStdString();
    std::string memo;
    for (int i = 0; memo.size() < 10240; ++i)
        memo += "第" + std::to_string(i) + "行 ";
    jet::Table memos{"Memos", {{"Body", Type::Memo}}, {{Value::text(memo)}}, {}};
    const jet::Layout layout = jet::writeFile(path, {wideTable(120), numberedTable("Many", 20000), memos});
    EXPECT_GT(layout.tables[1].dataPages.size(), 50u);
    // A large table's usage map, pages of bitmaps, reads the same rows.
    const std::string paged = dir.filePath("paged.mdb").toStdString();
    jet::Options mapPages;
    mapPages.usageMapPages = true;
    jet::writeFile(paged, {numberedTable("Many", 20000)}, mapPages);
    EXPECT_EQ(libmdbRows(paged, "Many"), libmdbRows(path, "Many"));

    std::vector<std::string> names;
    const auto wideRows = libmdbRows(path, "Wide", &names);
    ASSERT_EQ(wideRows.size(), 1u);
    ASSERT_EQ(names.size(), 120u);
    EXPECT_EQ(names[119], "C119");
    EXPECT_EQ(wideRows[0][118], "t118");
    EXPECT_EQ(wideRows[0][119], "119");
    const auto manyRows = libmdbRows(path, "Many");
    ASSERT_EQ(manyRows.size(), 20000u);
    EXPECT_EQ(manyRows[19999][0], "19999");
    EXPECT_EQ(manyRows[19999][1], "行19999");
    const auto memoRows = libmdbRows(path, "Memos");
    ASSERT_EQ(memoRows.size(), 1u);
    EXPECT_EQ(memoRows[0][0], memo);
}

TEST(JetWriterTest, Jet3TextsInTheHeadersCodePageAndEncodedPagesReadBack)
{
    QTemporaryDir dir;
    const std::string gbk = dir.filePath("gbk.mdb").toStdString();
    jet::Options jet3;
    jet3.version = jet::Version::Jet3;
    jet3.codePage = 936;
    jet3.password = "secret";
    jet::writeFile(gbk,
                   {{"用户",
                     {{"姓名", Type::Text, 40}, {"Memo", Type::Memo}},
                     {{Value::text("张三"), Value::text(std::string(600, 'x'))}},
                     {}}},
                   jet3);
    ScopedEnvironment environment;
    environment.set("MDB_JET3_CHARSET", "GBK");
    const auto rows = libmdbRows(gbk, "用户");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "张三");
    EXPECT_EQ(rows[0][1], std::string(600, 'x'));

    const std::string encoded = dir.filePath("encoded.mdb").toStdString();
    jet::Options keyed;
    keyed.pageKey = 0x5A17C3E1;
    jet::writeFile(encoded, {{"T", {{"N", Type::Long}}, {{Value::whole(42)}}, {}}}, keyed);
    const auto keyedRows = libmdbRows(encoded, "T");
    ASSERT_EQ(keyedRows.size(), 1u);
    EXPECT_EQ(keyedRows[0][0], "42");
}

} // namespace
} // namespace wy::test
