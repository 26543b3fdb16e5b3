// The test writer's files read back through libmdb as written: where they do
// not, the writer is wrong, and every test of the Jet engine with it.
#include "jet_sample_tables.h"
#include "libmdb_rows.h"
#include "support/scoped_environment.h"

#include <gtest/gtest.h>
#include <mdbtools.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

namespace wy::test {
namespace {

using jet::Type;
using jet::Value;

// The first row holds types at their limits and long values that need pages of their own, the
// second Nulls, an empty text and small values. Each is compared as the text libmdbRows makes of
// it, so a wrong scale, sign or length shows as a different string.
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
    // Stops the test here when rows are missing, as the lines below index into both.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "1");
    EXPECT_EQ(rows[0][1], "255");
    EXPECT_EQ(rows[0][2], "-32768");
    EXPECT_EQ(rows[0][3], "2147483647");
    // The largest 64-bit count of ten-thousandths, so the point stands four digits from the right;
    // by the same rule -1 reads as -0.0001 in the second row.
    EXPECT_EQ(rows[0][4], "922337203685477.5807");
    EXPECT_EQ(rows[0][6], "2026-12-15 13:45:30");
    EXPECT_EQ(rows[0][7], "物业 ABC");
    EXPECT_EQ(rows[0][8], memo);
    EXPECT_EQ(rows[0][9], std::string(3000, '\x7f'));
    EXPECT_EQ(rows[1][0], "0");
    EXPECT_EQ(rows[1][1], "NULL");
    EXPECT_EQ(rows[1][4], "-0.0001");
    EXPECT_EQ(rows[1][6], "1900-03-01 12:00:05"); // libmdb's texts of earlier dates are its own fault
    // An empty Text and a Null one both come out of libmdbRows as "", so this line does not tell
    // them apart.
    EXPECT_EQ(rows[1][7], "");
    EXPECT_EQ(rows[1][8], "short");
}

// The saved queries' names as libmdb's catalogue lists them.
std::vector<std::string> libmdbQueries(const std::string& path)
{
    std::vector<std::string> names;
    MdbHandle* mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
    // A file that does not open fails the test but still returns, with an empty list, so the
    // caller's comparison fails too instead of crashing.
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
    // Closing the handle releases what libmdb allocated for it, so the names are copied into
    // strings before this.
    mdb_close(mdb);
    return names;
}

TEST(JetWriterTest, SavedQueriesAreInTheCatalogue)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("queries.mdb").toStdString();
    // Two queries beside an ordinary table, the second with its flag set; both names are expected
    // back, in the order given, and the table's three rows must still be readable.
    jet::writeFile(path, {numberedTable("T", 3)}, {}, {{"欠费清单"}, {"~sq_cForm", true}});
    EXPECT_EQ(libmdbQueries(path), (std::vector<std::string>{"欠费清单", "~sq_cForm"}));
    EXPECT_EQ(libmdbRows(path, "T").size(), 3u);
}

TEST(JetWriterTest, IndexesReadBackThroughLibmdbAsDeclared)
{
    QTemporaryDir dir;
    // Both rounds write to the same path, so the second file has to take the place of the first.
    for (const jet::Version version : {jet::Version::Jet4, jet::Version::Jet3}) {
        const std::string path = dir.filePath("indexes.mdb").toStdString();
        jet::Options options;
        options.version = version;
        // Jet 3 stores text in a code page, not in Unicode; 936 is the Simplified Chinese one,
        // which has the characters of these table, column and index names.
        options.codePage = 936;
        jet::Table table{"户",
                         {{"编号", Type::Long}, {"名称", Type::Text, 20}},
                         {{Value::whole(1), Value::text("甲")}, {Value::whole(2), Value::text("乙")}},
                         {},
                         {},
                         {{"PrimaryKey", {"编号"}, true, true},
                          {"名称索引", {"名称", "编号"}, false, false},
                          {"唯一名称", {"名称"}, true, false}}};
        jet::writeFile(path, {table}, options);
        // The two flags of each declaration are uniqueness, then the primary key: true and false
        // for the last index read back as kind 0, flags 1. The index on two columns must list them
        // in the order of its key, which is not the order of the table's columns.
        EXPECT_EQ(libmdbIndexes(path, "户"),
                  (std::vector<std::string>{"PrimaryKey 1 1: 编号", "名称索引 0 0: 名称,编号", "唯一名称 0 1: 名称"}))
            << (version == jet::Version::Jet3 ? "Jet 3" : "Jet 4");
        EXPECT_EQ(libmdbRows(path, "户").size(), 2u);
    }
}

// The rows of a Jet 4 file's pages of long values.
int rowsOfLongValues(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    // -1 keeps a file that does not open apart from one without such pages, which gives 0.
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    int rows = 0;
    // Goes through the file a page at a time until a read comes back short. A data page starts
    // with 0x01, and one for long values has the letters LVAL at bytes 4 to 7. Its row count is at
    // bytes 12 and 13, low byte first: 0x2C 0x01 is 44 + 256 = 300. The casts to unsigned keep a
    // byte of 0x80 or more from turning negative where char is signed.
    for (QByteArray page = file.read(4096); page.size() == 4096; page = file.read(4096))
        if (page[0] == 0x01 && page.mid(4, 4) == "LVAL")
            rows += static_cast<unsigned char>(page[12]) | static_cast<unsigned char>(page[13]) << 8;
    return rows;
}

TEST(JetWriterTest, ManyRowsAndColumnsAndLongMemosReadBack)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("wide.mdb").toStdString();
    std::string memo;
    // The size is in UTF-8 bytes, 8 for a piece such as "第0行 ". The running number makes each
    // piece different, so parts lost, repeated or out of order show in the comparison.
    for (int i = 0; memo.size() < 10240; ++i)
        memo += "第" + std::to_string(i) + "行 ";
    jet::Table memos{"Memos", {{"Body", Type::Memo}}, {{Value::text(memo)}}, {}};
    // The layout lists the tables as they were passed, so tables[1] below is "Many".
    const jet::Layout layout = jet::writeFile(path, {wideTable(120), numberedTable("Many", 20000), memos});
    EXPECT_GT(layout.tables[1].dataPages.size(), 50u);
    // A large table's usage map, pages of bitmaps, reads the same rows.
    const std::string paged = dir.filePath("paged.mdb").toStdString();
    jet::Options mapPages;
    mapPages.usageMapPages = true;
    jet::writeFile(paged, {numberedTable("Many", 20000)}, mapPages);
    // Compared without sorting: the form of the usage map must not change the order of the rows
    // either.
    EXPECT_EQ(libmdbRows(paged, "Many"), libmdbRows(path, "Many"));
    // Rows written as moved by later edits, and short values on pages of
    // long values, read the same rows in the same order.
    const std::string moved = dir.filePath("moved.mdb").toStdString();
    jet::Options movedRows;
    movedRows.movedEvery = 3;
    movedRows.longValuesOnPages = true;
    jet::Table notes{"Notes", {{"N", Type::Long}, {"Body", Type::Memo}}, {}, {}};
    // Every fifth Body is Null, 60 of the 300, which leaves 240 texts. That is the 240 more rows
    // of long values expected below of the file that puts short values on such pages; changing
    // either number here changes that one.
    for (int i = 0; i < 300; ++i)
        notes.rows.push_back({Value::whole(i), i % 5 ? Value::text("备注" + std::to_string(i)) : Value::null()});
    const std::string plain = dir.filePath("plain_notes.mdb").toStdString();
    jet::writeFile(plain, {notes});
    // This file holds "Many" alone, so its layout is tables[0], set against tables[1] of the first
    // file. The rows are the same 20000, so the extra data pages come from the moving.
    const jet::Layout movedLayout = jet::writeFile(moved, {numberedTable("Many", 20000)}, movedRows);
    EXPECT_GT(movedLayout.tables[0].dataPages.size(), layout.tables[1].dataPages.size());
    // libmdb reads a moved row where it went, not where it was.
    const auto sorted = [](std::vector<std::vector<std::string>> rows) {
        // Sorts a copy, by text and not by number: "10" comes before "2". That is enough here, as
        // both sides are sorted the same way.
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    EXPECT_EQ(sorted(libmdbRows(moved, "Many")), sorted(libmdbRows(path, "Many")));
    const std::string movedNotes = dir.filePath("moved_notes.mdb").toStdString();
    jet::writeFile(movedNotes, {notes}, movedRows);
    // Each Memo but the Nulls, and the catalogue's short properties too.
    EXPECT_GE(rowsOfLongValues(movedNotes), rowsOfLongValues(plain) + 240);
    EXPECT_EQ(sorted(libmdbRows(movedNotes, "Notes")), sorted(libmdbRows(plain, "Notes")));

    std::vector<std::string> names;
    const auto wideRows = libmdbRows(path, "Wide", &names);
    ASSERT_EQ(wideRows.size(), 1u);
    ASSERT_EQ(names.size(), 120u);
    EXPECT_EQ(names[119], "C119");
    // Even columns hold texts and odd ones numbers, so the last two columns check one of each at
    // the far end of the row.
    EXPECT_EQ(wideRows[0][118], "t118");
    EXPECT_EQ(wideRows[0][119], "119");
    const auto manyRows = libmdbRows(path, "Many");
    ASSERT_EQ(manyRows.size(), 20000u);
    // Not sorted, so the last row written must also be the last one read.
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
    // The password is not handed to libmdbRows below: the rows have to come back without it.
    jet3.password = "secret";
    // Rows past 256 bytes, and past 512, have Jet 3's table of where their offsets pass each 256.
    std::string chinese;
    // Makes 100 characters, 200 bytes in code page 936. The first row's short texts then take 4 +
    // 250 + 200 + 100 = 554 bytes, past both 256 and 512, while the second row's take 4 + 200 + 2
    // = 206 and stay below.
    for (int i = 0; i < 50; ++i)
        chinese += "物业";
    jet::writeFile(gbk,
                   {{"用户",
                     {{"姓名", Type::Text, 40},
                      {"Memo", Type::Memo},
                      {"地址", Type::Text, 255},
                      {"N", Type::Long},
                      {"备注", Type::Text, 255},
                      {"电话", Type::Text, 255}},
                     {{Value::text("张三"), Value::text(std::string(600, 'x')), Value::text(std::string(250, 'a')),
                       Value::whole(7), Value::text(chinese), Value::text(std::string(100, 'c'))},
                      {Value::text("李四"), Value::null(), Value::text(std::string(200, 'b')), Value::null(),
                       Value::text("短"), Value::null()}},
                     {}}},
                   jet3);
    ScopedEnvironment environment;
    // Has to be set before libmdbRows opens the file, so that libmdb turns the texts from GBK into
    // the UTF-8 they are compared with.
    environment.set("MDB_JET3_CHARSET", "GBK");
    const auto rows = libmdbRows(gbk, "用户");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0],
              (std::vector<std::string>{"张三", std::string(600, 'x'), std::string(250, 'a'), "7", chinese,
                                        std::string(100, 'c')}));
    // The Null Memo and the Null Text read as "", the Null number as "NULL", the difference
    // libmdbRows makes by column type.
    EXPECT_EQ(rows[1], (std::vector<std::string>{"李四", "", std::string(200, 'b'), "NULL", "短", ""}));

    const std::string encoded = dir.filePath("encoded.mdb").toStdString();
    // Fresh options, so the Jet 3 version, code page and password above do not carry over and the
    // page key is what is tested.
    jet::Options keyed;
    keyed.pageKey = 0x5A17C3E1;
    jet::writeFile(encoded, {{"T", {{"N", Type::Long}}, {{Value::whole(42)}}, {}}}, keyed);
    const auto keyedRows = libmdbRows(encoded, "T");
    ASSERT_EQ(keyedRows.size(), 1u);
    EXPECT_EQ(keyedRows[0][0], "42");
}

TEST(JetWriterTest, DecimalsAtTheirScalesAndRowsMovedByAnUpdateReadBackThroughLibmdb)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("moved.mdb").toStdString();
    jet::Table table{"T",
                     {{"N", Type::Long},
                      {"Whole", Type::Decimal, 0, false, 18, 0},
                      {"Amount", Type::Decimal, 0, false, 18, 4},
                      {"Name", Type::Text, 255}},
                     {},
                     {}};
    // The raw number is the same kind for both Decimals and the column's scale places the point:
    // -4 at scale 0 is "-4", 1005000 at scale 4 is "100.5000".
    for (int i = 0; i < 40; ++i)
        table.rows.push_back({Value::whole(i), Value::decimal(i % 2 ? 1 : -4), Value::decimal(1005000),
                              Value::text(std::string(120, 'a'))});
    // The edit gives all four values of row 7, not just the changed ones. Its Name grows from 120
    // to 255 characters, which is what pushes the row off its page.
    table.updates.push_back(
        {7, {Value::whole(7), Value::decimal(-1), Value::decimal(1), Value::text(std::string(255, 'b'))}});
    jet::writeFile(path, {table});
    auto rows = libmdbRows(path, "T");
    // Still 40 after the move: the row must not be read both where it was and where it went.
    ASSERT_EQ(rows.size(), 40u);
    // The order is that of the texts, so "7" comes after "39", at index 37; hence the search for
    // it below instead of an index.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows[0], (std::vector<std::string>{"0", "-4", "100.5000", std::string(120, 'a')}));
    // Moved: the page it was on has no room for it.
    const auto moved = std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row[0] == "7"; });
    ASSERT_NE(moved, rows.end());
    EXPECT_EQ(*moved, (std::vector<std::string>{"7", "-1", "0.0001", std::string(255, 'b')}));
}

} // namespace
} // namespace wy::test
