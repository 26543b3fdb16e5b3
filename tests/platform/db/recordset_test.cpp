/*
 * Checks how a recordset moves, searches, bookmarks, clones, types its fields and reads its rows
 * again. Most tests share a fixture that fills an in-memory SQLite table with five rows, numbered
 * 1 to 5 and named a to e, and compare where the cursor ends. Two tests use files instead, as they
 * need a second connection to the same data. The last ones put a scripted dialect between the
 * connection and SQLite, to see what a recordset takes from a translation and when a translation
 * is made anew.
 */
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "support/written_test_plant.h"

#include "db_test_support.h"
#include "platform/db/engine/sql_dialect.h"
#include "platform/text/currency.h"
#include "support/first_value.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

using text::Value;

// GoogleTest builds a new fixture for each test, so a test may change the rows without affecting
// another. Rows 3 to 5 give just a number and a name, which leaves their dates null and their
// amounts at the default.
class RecordsetOnMemory : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_OK(conn.openInMemory());
        for (const char* sql : {
                 "CREATE TABLE 行 (n LONG, 名称 TEXT(10) COLLATE NOCASE, 金额 CURRENCY REAL DEFAULT 0, "
                 "日期 DATETIME, 状态 YESNO NOT NULL DEFAULT 0, 图 LONGBINARY, 备注 MEMO TEXT DEFAULT '无')",
                 "INSERT INTO 行 (n, 名称, 金额, 日期, 状态) VALUES (1, 'a', 1.25, '2024-01-31', -1)",
                 "INSERT INTO 行 (n, 名称, 金额, 日期, 状态) VALUES (2, 'b', 2, '2024-02-29 08:30:00', 0)",
                 "INSERT INTO 行 (n, 名称) VALUES (3, 'c')",
                 "INSERT INTO 行 (n, 名称) VALUES (4, 'd')",
                 "INSERT INTO 行 (n, 名称) VALUES (5, 'e')",
             }) {
            // A failure here is fatal to SetUp, and GoogleTest then skips the test body instead of
            // running it on a partly filled table.
            ASSERT_OK(conn.execute(Sql::asWritten(QString::fromUtf8(sql), Sql::Written::TestPlant{})));
        }
    }

    // Joins the first column with commas, writing a null as NULL to tell it from an empty text.
    QString column(const QString& sql)
    {
        Recordset rs;
        // EXPECT rather than ASSERT, since a fatal assertion returns without a value and cannot
        // stand in a function that returns one.
        EXPECT_OK(rs.open(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), conn));
        QStringList values;
        for (; !rs.eof(); wy::db::nextRow(rs))
            values << (rs.value(0).isNull() ? u"NULL"_s : rs.value(0).toText());
        return values.join(QLatin1Char(','));
    }

    // n of the current row, or "BOF"/"EOF".
    static QString where(const Recordset& rs)
    {
        // An empty recordset is at both ends at once and so answers BOF here; tests on empty
        // results ask bof() and eof() themselves.
        if (rs.bof())
            return u"BOF"_s;
        if (rs.eof())
            return u"EOF"_s;
        return rs.value(0).toText();
    }

    // The statements run here use SQLite's own forms, such as || and count(*) OVER ().
    Connection conn{nativeSqlite()};
};

// The moves start from a recordset just opened on row 1, and expected is the answer of where()
// once they are done.
struct MoveCase {
    const char* name;
    std::function<void(Recordset&)> moves;
    const char* expected;
};

// Joins the five-row fixture with a parameter, so each case also gets a database of its own.
class RecordsetMoves : public RecordsetOnMemory, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(RecordsetMoves, EndWhereAdoEnds)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT n FROM 行 ORDER BY n", conn));
    GetParam().moves(rs);
    EXPECT_EQ(where(rs), GetParam().expected);
}

// Places count from 0, so row n is at place n - 1. Running past either end is no error: the cursor
// stops at BOF or EOF, one step outside the rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordsetMoves,
    ::testing::Values(MoveCase{"OpenOnFirst", [](Recordset&) {}, "1"},
                      MoveCase{"NextTwice",
                               [](Recordset& rs) {
                                   EXPECT_FALSE(rs.moveNext().isError());
                                   EXPECT_FALSE(rs.moveNext().isError());
                               },
                               "3"},
                      MoveCase{"LastThenNext",
                               [](Recordset& rs) {
                                   EXPECT_FALSE(rs.moveLast().isError());
                                   EXPECT_FALSE(rs.moveNext().isError());
                               },
                               "EOF"},
                      MoveCase{"PastEofStays",
                               [](Recordset& rs) {
                                   EXPECT_FALSE(rs.moveLast().isError());
                                   // Three rows on from the last would be far outside; the cursor
                                   // stops at EOF, and the next move leaves it there.
                                   EXPECT_FALSE(rs.move(3).isError());
                                   EXPECT_FALSE(rs.moveNext().isError());
                               },
                               "EOF"},
                      MoveCase{"BackFromEof",
                               [](Recordset& rs) {
                                   // Nine rows on from row 1 overshoots by several, but EOF keeps
                                   // no count of that: one step back is row 5.
                                   EXPECT_FALSE(rs.move(9).isError());
                                   EXPECT_FALSE(rs.movePrevious().isError());
                               },
                               "5"},
                      MoveCase{"BeforeFirst", [](Recordset& rs) { EXPECT_FALSE(rs.movePrevious().isError()); }, "BOF"},
                      MoveCase{"ForwardFromBof",
                               [](Recordset& rs) {
                                   // BOF counts as the place before row 1, so two steps forward
                                   // give row 2, not row 3.
                                   EXPECT_FALSE(rs.movePrevious().isError());
                                   EXPECT_FALSE(rs.move(2).isError());
                               },
                               "2"},
                      MoveCase{"NegativeMove",
                               [](Recordset& rs) {
                                   EXPECT_FALSE(rs.moveLast().isError());
                                   // From place 4, three back is place 1, which is row 2.
                                   EXPECT_FALSE(rs.move(-3).isError());
                               },
                               "2"},
                      MoveCase{"NegativePastStart",
                               [](Recordset& rs) {
                                   // Place 2 less 5 would be -3, which ends at BOF.
                                   EXPECT_FALSE(rs.move(2).isError());
                                   EXPECT_FALSE(rs.move(-5).isError());
                               },
                               "BOF"},
                      MoveCase{"FromBookmark",
                               [](Recordset& rs) {
                                   EXPECT_FALSE(rs.moveNext().isError());
                                   // The cursor goes on to row 5, but the move counts from this
                                   // bookmark on row 2 and gives row 1. Counted from the current
                                   // row it would give 4.
                                   const Bookmark second = rs.bookmark();
                                   EXPECT_FALSE(rs.moveLast().isError());
                                   EXPECT_FALSE(rs.move(-1, second).isError());
                               },
                               "1"},
                      MoveCase{"FromBookmarkPastEnd",
                               [](Recordset& rs) {
                                   // Four on from row 1 is row 5, the last. One on from there,
                                   // again counted from a bookmark, is EOF.
                                   EXPECT_FALSE(rs.move(4, rs.bookmark()).isError());
                                   EXPECT_FALSE(rs.move(1, rs.bookmark()).isError());
                               },
                               "EOF"}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return info.param.name; });

TEST_F(RecordsetOnMemory, AnEmptyRecordsetIsAtBothEnds)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT n FROM 行 WHERE 1=0", conn));
    EXPECT_TRUE(rs.bof());
    EXPECT_TRUE(rs.eof());
    // Moving to the first or last of no rows succeeds and changes nothing.
    EXPECT_FALSE(rs.moveFirst().isError());
    EXPECT_FALSE(rs.moveLast().isError());
    EXPECT_TRUE(rs.bof() && rs.eof());
    EXPECT_EQ(rs.recordCount(), 0);
    // With no current row there is nothing to mark, and a value read gives an empty Value instead
    // of failing. The field is still known.
    EXPECT_FALSE(rs.bookmark().isValid());
    EXPECT_TRUE(rs.value(0).isEmpty());
    EXPECT_EQ(rs.fieldCount(), 1);
}

TEST_F(RecordsetOnMemory, NotifiesEveryChangeOfTheCurrentRow)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"行", conn, CursorType::Dynamic, LockType::Optimistic));
    int notified = 0;
    // Connected after the open, so the count starts with the first move below.
    QObject::connect(&rs, &Recordset::currentRowChanged, [&] { ++notified; });
    EXPECT_FALSE(rs.moveNext().isError());
    EXPECT_FALSE(rs.moveLast().isError());
    EXPECT_FALSE(rs.move(-2).isError());
    EXPECT_EQ(notified, 3);
    // The cursor is on row 3 and a is behind it, so this search runs to EOF. The next one starts
    // and ends at EOF and still notifies, which brings the count to 5.
    ASSERT_OK(rs.find(u"名称='a'"_s));
    EXPECT_OK(rs.find(u"名称='none'"_s));
    EXPECT_EQ(notified, 5);
    EXPECT_TRUE(rs.find(u"名称='x"_s).isError());
    EXPECT_EQ(notified, 5) << "a malformed criterion does not move";
    // A fresh clone is on its first row, so its bookmark takes this recordset from EOF back to row
    // 1. That and the requery are the sixth and seventh notices.
    ASSERT_OK(rs.setBookmark(rs.clone()->bookmark()));
    ASSERT_OK(rs.requery());
    EXPECT_EQ(notified, 7);
}

TEST_F(RecordsetOnMemory, ReadsRowsByPlaceWithoutMoving)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"行", conn, CursorType::Dynamic, LockType::Optimistic));
    ASSERT_OK(rs.moveNext());
    // Place 4 is the fifth row. The places on either side of the rows, 5 and -1, give an empty
    // value, not an error.
    EXPECT_EQ(rs.valueAt(4, 1).toText(), "e");
    EXPECT_TRUE(rs.valueAt(5, 1).isEmpty());
    EXPECT_TRUE(rs.valueAt(-1, 0).isEmpty());
    EXPECT_EQ(rs.currentPosition(), 1) << "reading by place leaves the cursor";
    EXPECT_EQ(rs.value(1).toText(), "b");
    // A bookmark made for a place leads back to that place; one that marks no row gives -1.
    EXPECT_EQ(rs.positionOf(rs.bookmarkAt(3)), 3);
    EXPECT_EQ(rs.positionOf(Bookmark()), -1);

    // Whoever shows the rows must drop what it holds both when they are read again and when they
    // are closed, so each gives one reset.
    std::vector<QString> events;
    QObject::connect(&rs, &Recordset::rowsReset, [&] { events.push_back("reset"); });
    ASSERT_OK(rs.requery());
    rs.close();
    EXPECT_EQ(events, (std::vector<QString>{"reset", "reset"}));
    EXPECT_EQ(rs.currentPosition(), -1);
}

TEST_F(RecordsetOnMemory, ClonesShareTheRowsButNotThePosition)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT n FROM 行 ORDER BY n", conn));
    EXPECT_FALSE(rs.moveLast().isError());
    const auto clone = rs.clone();
    // The clone begins at the first row even though the original stands on the last.
    EXPECT_EQ(where(*clone), "1");
    EXPECT_FALSE(clone->moveNext().isError());
    EXPECT_EQ(where(rs), "5");
    EXPECT_EQ(clone->recordCount(), 5);
    // Bookmarks of one cursor name the same rows in the other.
    ASSERT_OK(rs.setBookmark(clone->bookmark()));
    EXPECT_EQ(where(rs), "2");
    // Bookmarks are equal when they mark the same row, whichever of the two cursors made them;
    // once the clone moves on they differ.
    EXPECT_TRUE(rs.bookmark() == clone->bookmark());
    EXPECT_FALSE(clone->moveNext().isError());
    EXPECT_FALSE(rs.bookmark() == clone->bookmark());

    Recordset other;
    // This recordset comes from an open of its own and shares no rows with the first, so a
    // bookmark from there must be refused, as must one that marks nothing.
    ASSERT_OK(other.open(u"SELECT n FROM 行 WHERE n > 10", conn));
    EXPECT_TRUE(other.setBookmark(rs.bookmark()).isError());
    EXPECT_TRUE(rs.setBookmark(Bookmark()).isError());
}

TEST_F(RecordsetOnMemory, FindStartsAtTheCurrentRowAndEndsAtEof)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT n, 名称 FROM 行 ORDER BY n", conn));
    ASSERT_OK(rs.find(u"n >= 1"_s));
    EXPECT_EQ(where(rs), "1") << "the current row itself is searched";
    // As the current row counts in a search, finding a further match needs a step forward first.
    // The next criterion ignores case, so row 2, named b, does not differ from 'B' and the search
    // stops at 3.
    EXPECT_FALSE(rs.moveNext().isError());
    ASSERT_OK(rs.find(u"名称 <> 'B'"_s));
    EXPECT_EQ(where(rs), "3");
    ASSERT_OK(rs.find(u"名称 = 'a'"_s));
    EXPECT_TRUE(rs.eof());
    EXPECT_FALSE(rs.moveFirst().isError());
    // This form takes the field, the operator and the value apart, so the quote in the name needs
    // no doubling and is not read as the end of a text.
    ASSERT_OK(rs.find(u"名称"_s, FindOp::Equal, Value("O'Neil")));
    EXPECT_TRUE(rs.eof());
    EXPECT_FALSE(rs.moveFirst().isError());
    // The field is found although its name is given in the other case. From row 1, the first
    // number above 3 is 4.
    ASSERT_OK(rs.find(u"N"_s, FindOp::Greater, Value(3)));
    EXPECT_EQ(where(rs), "4");
    // An unknown field and a text compared with a number column are reported as different kinds of
    // error, and neither moves the cursor off row 4.
    EXPECT_EQ(rs.find(u"无此列='x'"_s).category, ErrorCategory::Parameter);
    EXPECT_EQ(rs.find(u"n='x'"_s).category, ErrorCategory::Type);
    EXPECT_EQ(where(rs), "4");
}

TEST_F(RecordsetOnMemory, FieldsCarryTheDeclaredTypesAndTypedValues)
{
    ASSERT_OK(conn.execute(u"UPDATE 行 SET 图 = x'00010203040506070809' WHERE n = 1"));
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT n, 名称, 金额, 日期, 状态, 图, 备注 FROM 行 ORDER BY n", conn));
    // In the order of the SELECT above. The loop runs to the field count, so a column added there
    // needs its type added here.
    const AdoType types[] = {AdoType::Integer, AdoType::VarWChar,      AdoType::Currency,    AdoType::Date,
                             AdoType::Boolean, AdoType::LongVarBinary, AdoType::LongVarWChar};
    for (int i = 0; i < rs.fieldCount(); ++i)
        EXPECT_EQ(rs.field(i).type(), types[i]) << rs.field(i).name().toStdString();
    EXPECT_EQ(rs.field(u"名称"_s).definedSize(), 10);

    EXPECT_EQ(rs.value(0), Value(1));
    EXPECT_EQ(rs.value(2), Value(*text::Currency::parse(u"1.25"_s)));
    EXPECT_EQ(rs.value(3), Value(QDateTime(QDate(2024, 1, 31), QTime(0, 0))));
    // The stored -1 reads as true, and the 0 in row 2 as false.
    EXPECT_EQ(rs.value(4), Value(true));
    EXPECT_EQ(rs.value(5), Value(QByteArray::fromHex("00010203040506070809")));
    // The insert gave no note, so this is the column's default.
    EXPECT_EQ(rs.value(6), Value("无"));
    EXPECT_FALSE(rs.moveNext().isError());
    // The amount was written as 2 without decimals and still comes back as Currency, following the
    // declared type and not the way it was stored.
    EXPECT_EQ(rs.value(2), Value(text::Currency::fromInteger(2)));
    EXPECT_EQ(rs.value(3), Value(QDateTime(QDate(2024, 2, 29), QTime(8, 30))));
    EXPECT_EQ(rs.value(4), Value(false));
    EXPECT_TRUE(rs.value(5).isNull());
    // An unknown name gives a field that is not valid and whose value is empty; asking for it does
    // not fail.
    EXPECT_TRUE(rs.field(u"无此列"_s).value().isEmpty());
    EXPECT_FALSE(rs.field(u"无此列"_s).isValid());
    EXPECT_EQ(rs.field(u"名称"_s).index(), 1);
}

TEST_F(RecordsetOnMemory, ExpressionColumnsTakeTheTypeOfTheirFirstValue)
{
    Recordset rs;
    // The CASE is null in row 1, so its type comes from row 2, where n * 2 is 4. The column that
    // is null throughout has no value to go by and is given as text.
    ASSERT_OK(rs.open(u"SELECT CASE WHEN n > 1 THEN n * 2 END AS 整数, n / 2.0 AS 小数, "
                      "名称 || '!' AS 文字, NULL AS 空, count(*) OVER () AS 计数 FROM 行 ORDER BY n",
                      conn));
    EXPECT_EQ(rs.field(0).type(), AdoType::Integer);
    EXPECT_EQ(rs.field(1).type(), AdoType::Double);
    EXPECT_EQ(rs.field(2).type(), AdoType::VarWChar);
    EXPECT_EQ(rs.field(3).type(), AdoType::VarWChar);
    EXPECT_EQ(rs.field(4).type(), AdoType::Integer);
    EXPECT_TRUE(rs.value(0).isNull());
    EXPECT_EQ(rs.value(1), Value(0.5));
}

// Names holding "]" are written with it doubled, in the statements the
// program writes and in a find's criteria.
TEST(RecordsetNames, AClosingBracketInANameStaysInTheName)
{
    // A file is needed because two connections with different options open the same database in
    // turn.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"names.ZQ"_s);
    ASSERT_OK(Connection::createFile(path));
    {
        // The table is made with double-quoted names, in which a closing bracket is an ordinary
        // character. The block ends this connection before the next one opens the file.
        Connection native(nativeSqlite());
        ASSERT_OK(native.openFile(path));
        ASSERT_OK(native.execute(u"CREATE TABLE \"帐]表\" (\"键]\" TEXT(4) PRIMARY KEY, \"a]b\" LONG)"));
    }
    Connection conn;
    ASSERT_OK(conn.openFile(path));
    // In [键]]] the first two closing brackets stand for one in the name and the third ends it.
    ASSERT_OK(conn.execute(u"INSERT INTO [帐]]表] ([键]]], [a]]b]) VALUES ('k', 1)"));
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT * FROM [帐]]表]", conn, CursorType::Keyset, LockType::Optimistic));
    // The field carries the plain name, with a single bracket, and value() below is asked for it
    // in that form too.
    EXPECT_EQ(rs.field(1).name(), "a]b");
    ASSERT_OK(conn.execute(u"INSERT INTO [帐]]表] ([键]]], [a]]b]) VALUES ('m', 3)"));
    ASSERT_OK(rs.requery());
    // A criterion needs the doubling just as a statement does, because the brackets are read there
    // as well.
    ASSERT_OK(rs.find(u"[键]]]='m'"_s));
    EXPECT_EQ(rs.value(u"a]b"_s), Value(3));
    Recordset check;
    // The & joins the text k and the number 1 into k1, with bracketed names on both sides of it.
    ASSERT_OK(check.open(u"SELECT [键]]] & [a]]b] FROM [帐]]表] WHERE [a]]b] = 1", conn));
    EXPECT_EQ(check.value(0), Value("k1"));
}

TEST_F(RecordsetOnMemory, RequeryReadsTheRowsAgainFromTheFirst)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT n FROM 行 WHERE n > 3 ORDER BY n", conn));
    EXPECT_FALSE(rs.moveLast().isError());
    // Row 9 matches the condition, but the open recordset keeps its count of 2, for rows 4 and 5.
    // After the requery it has 3 and stands on row 4, although it was on the last row before.
    ASSERT_OK(conn.execute(u"INSERT INTO 行 (n) VALUES (9)"));
    EXPECT_EQ(rs.recordCount(), 2);
    ASSERT_OK(rs.requery());
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(where(rs), "4");
}

TEST_F(RecordsetOnMemory, OpenAndCloseStates)
{
    Recordset rs;
    EXPECT_EQ(rs.state(), ObjectState::Closed);
    // A closed recordset has no count, and -1 sets that apart from an open one without rows.
    EXPECT_EQ(rs.recordCount(), -1);
    EXPECT_EQ(rs.open(u"SELECT * FROM 无此表", conn).category, ErrorCategory::ObjectMissing);
    EXPECT_EQ(rs.state(), ObjectState::Closed);
    // A statement without rows runs and leaves the recordset closed.
    ASSERT_OK(rs.open(u"UPDATE 行 SET 名称='x' WHERE n=5", conn));
    EXPECT_EQ(rs.state(), ObjectState::Closed);
    // Read through another recordset, to show that the update really ran although the first one
    // stayed closed.
    EXPECT_EQ(column(u"SELECT 名称 FROM 行 WHERE n=5"_s), "x");
    // A bare table name opens the table.
    ASSERT_OK(rs.open(u"行", conn, CursorType::ForwardOnly, LockType::ReadOnly));
    EXPECT_EQ(rs.cursorType(), CursorType::ForwardOnly);
    EXPECT_EQ(rs.state(), ObjectState::Open);
    rs.close();
    EXPECT_EQ(rs.state(), ObjectState::Closed);
    // There are no rows to share once closed, so the result is null and a caller has to check for
    // it.
    EXPECT_EQ(rs.clone(), nullptr);
    Connection closed;
    EXPECT_TRUE(rs.open(u"行", closed).isError());
}

TEST(RecordsetRead, LeavesNoLockBehind)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.ZQ"_s);
    ASSERT_OK(Connection::createFile(path));
    Connection reader(nativeSqlite());
    Connection writer(nativeSqlite());
    // Should a lock be left behind, the writer gives up after 200 milliseconds and the test fails
    // quickly.
    writer.setBusyTimeout(200);
    ASSERT_OK(reader.openFile(path));
    ASSERT_OK(writer.openFile(path));
    ASSERT_OK(writer.execute(u"CREATE TABLE t (n LONG)"));
    // One transaction for the 300 rows saves a commit, with its write to disk, for each insert.
    ASSERT_OK(writer.beginTrans());
    for (int i = 0; i < 300; ++i)
        ASSERT_OK(writer.execute(Sql::asWritten(u"INSERT INTO t VALUES (%1)"_s.arg(i), Sql::Written::TestPlant{})));
    ASSERT_OK(writer.commitTrans());
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT n FROM t", reader));
    // When SQLite keeps a rollback journal, a commit cannot finish while another connection holds
    // a read lock. The recordset is still open here, so the commit succeeds just if the read has
    // let go of the table.
    ASSERT_OK(writer.beginTrans());
    ASSERT_OK(writer.execute(u"DELETE FROM t"));
    EXPECT_OK(writer.commitTrans());
    // The count stands as it was at open, although the table is now empty.
    EXPECT_EQ(rs.recordCount(), 300);
}

// A dialect that rewrites two statements as the Access dialect would: an
// updatable SELECT over a view-like source with its key as a hidden column,
// and a statement with a setup step and a type for an expression column.
class ScriptedDialect : public SqlDialect {
public:
    // Shared by all instances, because the connection makes its dialect through a factory and the
    // tests hold no pointer to it. Tests therefore compare the count before and after, not its
    // absolute value.
    static inline int translations = 0;

    DbError attach(EngineConnection& db) override { return passThrough_->attach(db); }
    bool translate(EngineConnection& db, const std::string& sql, const TranslateOptions& options,
                   TranslatedStatement& out, DbError& error) override
    {
        ++translations;
        // Starts from an empty result, so nothing of an earlier translation stays in the fields a
        // branch does not set.
        out = TranslatedStatement{};
        // Only an updatable open gets the added key; the same text opened to read goes to the
        // pass-through dialect unchanged.
        if (sql == "SELECT 名称 FROM 视图" && options.updatable) {
            out.main = "SELECT 名称, n FROM 行";
            out.updateTarget = UpdateTarget{"行", {"n"}, 1};
        } else if (sql == "记录") {
            // Setup can run more than once, so the table is created only if absent. The insert
            // adds a row on each run, which lets the count show how often setup ran.
            out.setup = {"CREATE TEMP TABLE IF NOT EXISTS 日志 (x LONG)", "INSERT INTO 日志 VALUES (1)"};
            out.main = "SELECT count(*) AS c, 1 AS k FROM 日志";
            // The count would be an integer by its value; the type given here overrides that. The
            // second column has none and is typed as usual.
            out.columnTypes = {ColumnType{AdoType::Double, 8}, std::nullopt};
        } else {
            // Any other statement takes its result and its error from the pass-through dialect.
            return passThrough_->translate(db, sql, options, out, error);
        }
        return true;
    }
    long long changes(EngineConnection& db) override { return passThrough_->changes(db); }
    std::string exactTextCondition(const std::string& quotedColumn) const override
    {
        return passThrough_->exactTextCondition(quotedColumn);
    }

private:
    // Does the real work for whatever is not scripted, and is owned by this dialect.
    std::unique_ptr<SqlDialect> passThrough_ = makePassThroughDialect();
};

// A plain function, because ConnectionOptions is given its address.
std::unique_ptr<SqlDialect> makeScriptedDialect()
{
    return std::make_unique<ScriptedDialect>();
}

TEST(RecordsetDialect, TakesHiddenKeysAndTypesFromTheTranslation)
{
    Connection conn(ConnectionOptions{&makeScriptedDialect});
    ASSERT_OK(conn.openInMemory());
    ASSERT_OK(conn.execute(u"CREATE TABLE 行 (n LONG PRIMARY KEY, 名称 TEXT(10))"));
    ASSERT_OK(conn.execute(u"INSERT INTO 行 VALUES (1, 'a')"));
    ASSERT_OK(conn.execute(u"INSERT INTO 行 VALUES (2, 'b')"));

    Recordset rs;
    // The dynamic cursor with optimistic locking is what asks for an updatable translation. The
    // statement then reads two columns, but the key n must not show, so the field count stays 1.
    ASSERT_OK(rs.open(u"SELECT 名称 FROM 视图", conn, CursorType::Dynamic, LockType::Optimistic));
    EXPECT_EQ(rs.fieldCount(), 1);
    ASSERT_OK(rs.moveNext());
    EXPECT_EQ(rs.value(0), Value("b"));

    Recordset logged;
    ASSERT_OK(logged.open(u"记录", conn));
    EXPECT_EQ(logged.field(0).type(), AdoType::Double);
    // Setup has run once and left one row. The count arrives as a floating-point 1.0, following
    // the translation's type.
    EXPECT_EQ(logged.value(0), Value(1.0));
    EXPECT_EQ(logged.field(1).type(), AdoType::Integer);
    ASSERT_OK(logged.requery());
    EXPECT_EQ(logged.value(0), Value(2.0)) << "requery runs the setup again";
}

TEST(RecordsetDialect, TranslationsAreHeldWhileTheSchemaStays)
{
    Connection conn(ConnectionOptions{&makeScriptedDialect});
    ASSERT_OK(conn.openInMemory());
    ASSERT_OK(conn.execute(u"CREATE TABLE t (n LONG)"));
    // Taken after the table is made, so that statement's own translation is not counted.
    const int before = ScriptedDialect::translations;
    for (int i = 0; i < 3; ++i)
        ASSERT_OK(conn.execute(u"INSERT INTO t VALUES (1)"));
    // Three runs of the same text share one translation.
    EXPECT_EQ(ScriptedDialect::translations - before, 1);
    // Creating a table is the second translation and changes the schema, so the insert already
    // held has to be translated again, which makes three.
    ASSERT_OK(conn.execute(u"CREATE TABLE u (n LONG)"));
    ASSERT_OK(conn.execute(u"INSERT INTO t VALUES (1)"));
    EXPECT_EQ(ScriptedDialect::translations - before, 3);
}

} // namespace
} // namespace wy::db
