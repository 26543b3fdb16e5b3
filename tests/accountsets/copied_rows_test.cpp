// What a copy of an account set lets in: each value as the program's own
// writes would leave its column, bill numbers and fee expressions as the
// program keeps them, keys as the program compares them, and the office's
// own tables whole; a refusal names the table, the row and the column and
// leaves the target as it was. Every copy runs these checks: a restore of
// either engine, a backup of a server, `wuye --copy-set`.
#include "accountsets/backup_rows.h"
#include "accountsets/copied_rows.h"
#include "accountsets/copied_value.h"
#include "accountsets/set_copy.h"
#include "closing_account_set.h"
#include "demo_and_server.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/forward_reader.h"
#include "platform/db/kept_cells.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "support/pg_test_database.h"
#include "support/qstring_printer.h"
#include "support/written_test_plant.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace wy::accountsets::test {
namespace {

// faultOf judges one stored value against its column and the kind of target. The last argument
// matters where the engines differ: a file has a narrower range for exact money, and a server
// enforces a text's size.
TEST(CopiedValue, FaultsAreWhatTheProgramsOwnWritesNeverLeave)
{
    using db::AdoType;
    using text::Value;
    // The text column takes four characters. The Decimal has 18 digits with 4 after the point,
    // which leaves 14 before it: fourteen nines pass and fifteen are out of range.
    const db::ColumnType money{AdoType::Currency, 8}, whole{AdoType::Integer, 4}, small{AdoType::SmallInt, 2},
        byte{AdoType::UnsignedTinyInt, 1}, yesNo{AdoType::Boolean, 2}, date{AdoType::Date, 8},
        text{AdoType::VarWChar, 4}, binary{AdoType::LongVarBinary, 0}, single{AdoType::Single, 4},
        decimal{AdoType::Numeric, 19, 18, 4};
    // Currency counts ten-thousandths in 64 bits, so it ends at 922337203685477.5807. The nearest
    // Double to that is 922337203685477.625, which is why a value slightly past the end must still
    // pass. A file keeps money as a Double, good for 15 digits: 99999999999.9999 has exactly 15,
    // while 100000000000 needs 16 once its four decimals count. The extreme whole numbers would
    // overflow 64 bits if scaled by ten thousand, so they must be refused and not wrap into range.
    const struct {
        const char* name;
        Value stored;
        db::ColumnType column;
        bool intoServer;
        ValueFault fault;
    } cases[] = {
        {"money", Value(1234.5678), money, false, ValueFault::None},
        {"the largest money as a file keeps it", Value(922337203685477.625), money, true, ValueFault::None},
        {"the smallest money as a file keeps it", Value(-922337203685477.625), money, true, ValueFault::None},
        {"the largest money a file keeps exactly", Value(99999999999.9999), money, false, ValueFault::None},
        {"money a file does not keep exactly, into a file", Value(std::int64_t(100000000000)), money, false,
         ValueFault::BeyondFile},
        {"money a file does not keep exactly, into a server", Value(std::int64_t(100000000000)), money, true,
         ValueFault::None},
        {"the largest money, into a file", Value(-922337203685477.625), money, false, ValueFault::BeyondFile},
        {"money past the range", Value(922337203685478.0), money, false, ValueFault::OutOfRange},
        {"the lowest whole number for money", Value(std::numeric_limits<std::int64_t>::min()), money, true,
         ValueFault::OutOfRange},
        {"the highest whole number for money", Value(std::numeric_limits<std::int64_t>::max()), money, true,
         ValueFault::OutOfRange},
        {"money far past the range", Value(1e300), money, false, ValueFault::OutOfRange},
        {"a text for money", Value(u"abc"_s), money, false, ValueFault::NotNumber},
        {"bytes for money", Value(QByteArray("\x00\xff", 2)), money, false, ValueFault::NotBytes},
        {"Null", Value::null(), money, false, ValueFault::None},
        {"a long", Value(std::int64_t(2147483647)), whole, false, ValueFault::None},
        {"past a long", Value(std::int64_t(2147483648)), whole, false, ValueFault::OutOfRange},
        {"a fraction for a long", Value(2.5), whole, false, ValueFault::NotWhole},
        {"past a short", Value(std::int64_t(32768)), small, false, ValueFault::OutOfRange},
        {"past a byte", Value(std::int64_t(-1)), byte, false, ValueFault::OutOfRange},
        {"yes", Value(std::int64_t(-1)), yesNo, false, ValueFault::None},
        {"neither yes nor no", Value(std::int64_t(1)), yesNo, false, ValueFault::NotYesNo},
        {"a date", Value(u"2026-02-28 13:14:15"_s), date, false, ValueFault::None},
        {"a day that is none", Value(u"2026-02-30"_s), date, false, ValueFault::NotDate},
        {"an hour that is none", Value(u"2026-02-28 24:00:00"_s), date, false, ValueFault::NotDate},
        {"a date in other words", Value(u"2026/02/28"_s), date, false, ValueFault::NotDate},
        {"a year Access does not keep", Value(u"0099-01-01"_s), date, false, ValueFault::NotDate},
        {"a number for a date", Value(45000.5), date, false, ValueFault::NotDate},
        {"a real past a single", Value(double(FLT_MAX) * 2), single, false, ValueFault::OutOfRange},
        // What one engine cannot keep is refused on both: a file keeps a NaN as Null, a server no U+0000.
        {"NaN into a file", Value(std::nan("")), single, false, ValueFault::NotFinite},
        {"NaN into a server", Value(std::nan("")), single, true, ValueFault::NotFinite},
        {"an infinity", Value(-HUGE_VAL), decimal, true, ValueFault::NotFinite},
        {"a text holding U+0000 into a server", Value(u"a"_s + QChar(u'\0') + u"b"_s), text, true,
         ValueFault::HoldsNul},
        {"a text holding U+0000 into a file", Value(QString(QChar(u'\0'))), text, false, ValueFault::HoldsNul},
        {"a text within its size", Value(u"五个字"_s), text, true, ValueFault::None},
        {"a text past its size on a server", Value(u"一二三四五"_s), text, true, ValueFault::TooLong},
        {"a text past its size on a file", Value(u"一二三四五"_s), text, false, ValueFault::None},
        {"bytes in a binary column", Value(QByteArray("\x00\xff", 2)), binary, false, ValueFault::None},
        // A Decimal of more digits than a Double keeps is read as its exact text.
        {"a Decimal's every digit", Value(u"-99999999999999.9999"_s), decimal, false, ValueFault::None},
        {"a Decimal a Double keeps", Value(0.5), decimal, true, ValueFault::None},
        {"whole digits past the Decimal's", Value(u"999999999999999.9999"_s), decimal, true, ValueFault::OutOfRange},
        {"decimals past the Decimal's", Value(u"1234567890123.45678"_s), decimal, false, ValueFault::OutOfRange},
        {"a text of digits a Double keeps", Value(u"0.5"_s), decimal, false, ValueFault::NotNumber},
        {"a text in a binary column", Value(u"x"_s), binary, false, ValueFault::NotBytes},
    };
    // A failure prints the case's name, as the values alone would not tell which rule broke.
    for (const auto& c : cases)
        EXPECT_EQ(faultOf(c.stored, c.column, c.intoServer), c.fault) << c.name;
}

// The engine's pass over a backup's stored cells lets a cell go as stored only where the value copy would find no
// fault with it and write that very cell: money at its ten-thousandth within a file's range, whole numbers in their
// type's range, the date texts the program writes, and no Null in a NOT NULL column; anything else is the value
// copy's to judge.
TEST(CopiedValue, ACellTheEngineLetsGoAsStoredIsOneTheValueCopyTakesAsItStands)
{
    using db::AdoType;
    using text::Value;
    // The same kinds of column as in the test before, with a memo and a Double added and the
    // Decimal left out.
    const db::ColumnType money{AdoType::Currency, 8}, whole{AdoType::Integer, 4}, small{AdoType::SmallInt, 2},
        byte{AdoType::UnsignedTinyInt, 1}, yesNo{AdoType::Boolean, 2}, date{AdoType::Date, 8},
        text{AdoType::VarWChar, 4}, memo{AdoType::LongVarWChar, 0}, binary{AdoType::LongVarBinary, 0},
        single{AdoType::Single, 4}, real{AdoType::Double, 8};
    // Several refused cells hold a value that looks right in a form the pass does not take: 2.0
    // for a long, the text 12 for money, a date with a midnight time. The pass compares the stored
    // form, not just the meaning.
    const struct {
        const char* name;
        Value stored;
        db::ColumnType column;
        bool kept;
        bool required = false; // the column NOT NULL
    } cases[] = {
        {"money", Value(1234.5678), money, true},
        {"the largest money a file keeps exactly", Value(99999999999.9999), money, true},
        {"money a file does not keep exactly", Value(100000000000.0), money, false},
        {"the lowest whole number for money", Value(std::numeric_limits<std::int64_t>::min()), money, false},
        {"the highest whole number for money", Value(std::numeric_limits<std::int64_t>::max()), money, false},
        {"money past its ten-thousandth", Value(1.23456), money, false},
        {"a text for money", Value(u"12"_s), money, false},
        {"a backup's form of money", Value(QByteArray(8, '\x01')), money, false},
        {"Null", Value::null(), money, true},
        {"a long", Value(std::int64_t(-2147483648)), whole, true},
        {"past a long", Value(std::int64_t(2147483648)), whole, false},
        {"a whole real for a long", Value(2.0), whole, false},
        {"a short", Value(std::int64_t(32767)), small, true},
        {"past a short", Value(std::int64_t(-32769)), small, false},
        {"past a byte", Value(std::int64_t(256)), byte, false},
        {"no", Value(std::int64_t(0)), yesNo, true},
        {"neither yes nor no", Value(std::int64_t(1)), yesNo, false},
        {"a single", Value(-1.5), single, true},
        {"past a single", Value(double(FLT_MAX) * 2), single, false},
        {"an infinity", Value(HUGE_VAL), real, false},
        {"a day", Value(u"2024-02-29"_s), date, true},
        {"a day and a time", Value(u"2026-02-28 13:14:15"_s), date, true},
        {"a day at midnight, as the program never writes it", Value(u"2026-02-28 00:00:00"_s), date, false},
        {"a day that is none", Value(u"2026-02-29"_s), date, false},
        {"an hour that is none", Value(u"2026-02-28 24:00:00"_s), date, false},
        {"a date in other words", Value(u"2026/02/28"_s), date, false},
        {"a year Access does not keep", Value(u"0099-01-01"_s), date, false},
        {"a number for a date", Value(45000.5), date, false},
        {"a text", Value(u"五个字"_s), text, true},
        {"a text holding U+0000", Value(u"a"_s + QChar(u'\0') + u"b"_s), memo, false},
        {"bytes for a text", Value(QByteArray("ab", 2)), text, false},
        {"bytes", Value(QByteArray("\x00\xff", 2)), binary, true},
        {"a text for bytes", Value(u"x"_s), binary, false},
        {"Null in a NOT NULL column", Value::null(), yesNo, false, true},
        {"a text in a NOT NULL column", Value(u""_s), text, true, true},
        {"Null in a NOT NULL text", Value::null(), text, false, true},
    };
    // An empty database in memory is enough, since the SQL function judges bound values and reads
    // no table.
    db::Connection native(db::nativeSqlite());
    ASSERT_FALSE(native.openInMemory().isError());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db::ForwardReader judged;
        // The function's first argument describes the column: one character for its kind, followed
        // by an exclamation mark if the column is NOT NULL.
        const Value kinds(QString(QChar(char(keptInFile(c.column)))) + (c.required ? u"!"_s : QString()));
        ASSERT_FALSE(
            judged
                .open(db::Sql::asWritten(u"SELECT acc_row_digest(?, ?) IS NULL"_s, db::Sql::Written::TestPlant{}),
                      native, {kinds, c.stored})
                .isError());
        ASSERT_TRUE(judged.next());
        // The query asks whether the digest is Null, so 0 means the cell goes as stored and 1
        // means it is left to the value copy.
        EXPECT_EQ(judged.value(0).asInteger(), c.kept ? 0 : 1);
        // Checked in one direction only: a cell let through must be free of faults, while one held
        // back may be good or bad.
        if (c.kept) {
            EXPECT_EQ(faultOf(c.stored, c.column, false), ValueFault::None);
        }
    }
}

// What only a stored cell holds, never a value bound: a real zero with its sign, which the engines' writers give
// none, and a text whose bytes are no UTF-8, which is damage. Neither goes as stored, whatever the column's kind; the
// value copy refuses the text. A bytes value goes as stored only into a binary column, and the value copy refuses
// it in every other.
TEST(CopiedValue, ASignedZeroATextNoUtf8OrBytesOutsideABinaryColumnIsNeverTakenAsStored)
{
    using db::AdoType;
    // Includes Empty, so that a column whose type is not known is covered too.
    const AdoType every[] = {AdoType::Empty,           AdoType::SmallInt, AdoType::Integer,  AdoType::Single,
                             AdoType::Double,          AdoType::Currency, AdoType::Date,     AdoType::Boolean,
                             AdoType::UnsignedTinyInt, AdoType::Numeric,  AdoType::VarWChar, AdoType::LongVarWChar,
                             AdoType::LongVarBinary};
    // The cells are written as SQL expressions and evaluated by SQLite itself, because a bound
    // value could not carry them. The byte FF occurs in no valid UTF-8, and UTF-8 does not allow a
    // surrogate to be encoded by itself, so both CAST texts are damaged.
    const struct {
        const char* name;
        const char* cell; // as SQLite would store it
        bool bytes;
    } cells[] = {
        {"a signed zero", "-0.0", false},
        {"a text no UTF-8", "CAST(X'61E4B862FF' AS TEXT)", false},
        {"a text holding a surrogate's three bytes", "CAST(X'E5898DEDA0BD' AS TEXT)", false},
        {"bytes", "X'00FF'", true},
    };
    db::Connection native(db::nativeSqlite());
    ASSERT_FALSE(native.openInMemory().isError());
    for (const auto& c : cells) {
        SCOPED_TRACE(c.name);
        for (const AdoType type : every) {
            SCOPED_TRACE(int(type));
            const db::ColumnType column{type, 8};
            db::ForwardReader judged;
            // The same expression is selected twice: the first column holds the SQL function's
            // verdict, the second hands the cell to the C++ checks, so both judge the same stored
            // bytes.
            const QString sql = u"SELECT acc_row_digest(?, %1) IS NULL, %1"_s.arg(QString::fromLatin1(c.cell));
            ASSERT_FALSE(judged
                             .open(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{}), native,
                                   {text::Value(QString(QChar(char(keptInFile(column)))))})
                             .isError());
            ASSERT_TRUE(judged.next());
            const bool kept = judged.value(0).asInteger() == 0;
            // For bytes the two judgements must agree for each type: a binary column takes them,
            // every other refuses them.
            if (c.bytes) {
                EXPECT_EQ(kept, type == AdoType::LongVarBinary);
                EXPECT_EQ(faultOf(judged.storedValue(1), column, false) == ValueFault::None,
                          type == AdoType::LongVarBinary);
            } else {
                EXPECT_FALSE(kept);
            }
            // The two damaged texts are the cells whose SQL starts with CAST. A signed zero and
            // plain bytes are not damage, so faultOfCell finds nothing wrong with them.
            if (c.cell[0] == 'C')
                EXPECT_EQ(faultOfCell(judged.cell(1)), ValueFault::NotUnicode);
            else
                EXPECT_EQ(faultOfCell(judged.cell(1)), ValueFault::None);
        }
    }
}

// A CHECK the pass over a backup's cells proves by a cell's kind alone is not judged again: a date's one form and a
// yes/no cell's two values, as the template writes them; any other condition, or one over another column, is.
TEST(CopiedValue, OnlyTheChecksACellsKindProvesGoUnjudged)
{
    using db::KeptCell;
    // The two forms a date cell may have, a day alone or a day with a time. Their patterns are
    // looser than the calendar, since they would match a day 39, so a cell known to hold a real
    // date meets them with room to spare.
    const QString forms = u" GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]' OR 缴费日期 GLOB "
                          "'[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'"_s;
    const QString dated = u"缴费日期 IS NULL OR 缴费日期"_s + forms;
    // Each refused case changes one part of a proven one: the column, the cell's kind, the Null
    // branch, the second form or the list of values. FCalculated IN (-1) shows why this matters: a
    // yes/no cell may hold 0, which that condition forbids, so it has to be judged on the data.
    const struct {
        const char* name;
        KeptCell kind;
        QString column;
        QString condition;
        bool implied;
    } cases[] = {
        {"a date's forms", KeptCell::Date, u"缴费日期"_s, dated, true},
        {"a date's forms over another column", KeptCell::Date, u"缴费期限"_s, dated, false},
        {"a date's forms of a text column", KeptCell::Text, u"缴费日期"_s, dated, false},
        {"a date's forms without Null", KeptCell::Date, u"缴费日期"_s, u"缴费日期"_s + forms, false},
        {"a day alone", KeptCell::Date, u"缴费日期"_s,
         u"缴费日期 IS NULL OR 缴费日期 GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]'"_s, false},
        {"yes or no", KeptCell::YesNo, u"FCalculated"_s, u"FCalculated IN (-1, 0)"_s, true},
        {"yes alone", KeptCell::YesNo, u"FCalculated"_s, u"FCalculated IN (-1)"_s, false},
        {"yes or no of a whole number", KeptCell::Whole, u"FCalculated"_s, u"FCalculated IN (-1, 0)"_s, false},
        {"one row alone", KeptCell::Whole, u"FID"_s, u"FID = 1"_s, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db::keptCellImplies(c.kind, c.column, c.condition), c.implied) << c.name;
}

// A bill number is never negative, its nearest negative included; none and nought stand.
TEST(CopiedRowRules, ANegativeBillNumberIsRefusedNamingTheColumn)
{
    using text::Value;
    // The smallest 64-bit number has no positive counterpart, so a check that negates the value
    // first would go wrong on it.
    const struct {
        const char* name;
        Value number;
        QString says; // empty: the row stands
    } cases[] = {
        {"minus one", Value(std::int64_t(-1)), u"单据编号 -1 是负数"_s},
        {"the smallest", Value(std::numeric_limits<std::int64_t>::min()), u"是负数"_s},
        {"nought", Value(std::int64_t(0)), QString()},
        {"one", Value(std::int64_t(1)), QString()},
        {"none", Value::null(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The column names given here fix the order of the values passed to check. A new object
        // for each case keeps rows checked earlier from affecting the result.
        CopiedRowRules rules(u"IC交费"_s, {u"单据编号"_s, u"FFlag"_s, u"缴纳期间"_s, u"实收大写"_s});
        // The row is flagged N and has no amount in words, so a negative number is refused even on
        // a row the cashier has not settled.
        const CopiedRowRules::Broken broken =
            rules.check({c.number, Value(u"N"_s), Value(std::int64_t(202612)), Value::null()});
        // An empty column name means that no rule was broken. For the rows that stand this
        // comparison decides, as every text contains the empty one expected below.
        EXPECT_EQ(broken.column, c.says.isEmpty() ? QString() : u"单据编号"_s);
        EXPECT_TRUE(broken.why.chinese.contains(c.says)) << broken.why.chinese.toStdString();
    }
}

// A refusal shown to the office names objects by kind, so an engine's word for a kind must not
// reach the message untranslated.
TEST(ObjectKinds, EveryKindIsNamedInChinese)
{
    // INDEX in capitals shows that letter case does not matter. A policy and row security share
    // one name, and an unknown kind falls back to the general word for a database object.
    const std::pair<QString, QString> cases[] = {
        {u"table"_s, u"数据表"_s},        {u"INDEX"_s, u"索引"_s},
        {u"trigger"_s, u"触发器"_s},      {u"view"_s, u"视图"_s},
        {u"function"_s, u"函数"_s},       {u"rule"_s, u"规则"_s},
        {u"policy"_s, u"行级安全策略"_s}, {u"row security"_s, u"行级安全策略"_s},
        {u"sequence"_s, u"序列"_s},       {u"type"_s, u"类型"_s},
        {u"domain"_s, u"域"_s},           {u"aggregate"_s, u"聚合函数"_s},
        {u"procedure"_s, u"过程"_s},      {u"schema"_s, u"模式"_s},
        {u"extension"_s, u"扩展"_s},      {u"event trigger"_s, u"事件触发器"_s},
        {u"table data"_s, u"表数据"_s},   {u"collation"_s, u"排序规则"_s},
        {u"publication"_s, u"发布"_s},    {u"a kind nobody named"_s, u"数据库对象"_s},
    };
    for (const auto& [kind, shown] : cases)
        EXPECT_EQ(kindShown(kind), shown) << kind.toStdString();
    // Several objects are joined in one message, each as its kind followed by its quoted name, in
    // the order given.
    const QString refusal = refusalOfObjects({{u"rule"_s, u"evilr"_s}, {u"table data"_s, u"t"_s}}, u"文件"_s);
    EXPECT_TRUE(refusal.contains(u"规则“evilr”、表数据“t”"_s)) << refusal.toStdString();
}

// Statements of the engine's own SQL on a set, each whole.
void runNative(const SetPlace& place, const QStringList& statements)
{
    // The native connection serves either place, so a test must write its statements in the
    // dialect of the engine it names.
    db::Connection native(db::nativeSqlite());
    ASSERT_FALSE(
        (place.kind == SetPlace::Kind::File ? native.openFile(place.text) : native.openServer(place.text)).isError());
    // Each entry runs as one statement, semicolons included. The first failure returns from here
    // only, so callers wrap the call in ASSERT_NO_FATAL_FAILURE.
    for (const QString& sql : statements) {
        const db::DbError error = native.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{}));
        ASSERT_FALSE(error.isError()) << sql.toStdString() << ": " << error.description.toStdString();
    }
}

// A failed open or read is recorded as a test failure, so an empty list cannot pass unnoticed as
// an empty database.
QStringList tablesAt(const SetPlace& place)
{
    db::Connection connection(db::nativeSqlite());
    QStringList tables;
    const db::DbError error =
        place.kind == SetPlace::Kind::File ? connection.openFile(place.text) : connection.openServer(place.text);
    EXPECT_FALSE(error.isError() || db::readTableNames(connection, tables).isError()) << place.text.toStdString();
    return tables;
}

class CopiedRows : public DemoAndServer {
protected:
    // A fresh copy of the demo set, for a case to change.
    QString demoCopy(const QString& name) const
    {
        // QFile::copy does not overwrite, so each case needs a file name of its own.
        const QString copy = dir.filePath(name);
        EXPECT_TRUE(QFile::copy(demo, copy));
        return copy;
    }
    // 用户编号“…”、FPeriod“…” of IC交费's row, as a refusal names it.
    QString feeRowNamed(int rowid) const
    {
        // Read from the demo set and not from the changed copy. A copied file keeps its rowids and
        // the planted values leave the key columns alone, so the names fit both.
        const QString where = u" FROM IC交费 WHERE rowid = %1"_s.arg(rowid);
        return u"FPeriod“"_s + nativeValue(demo, u"SELECT FPeriod"_s + where) + u"”、用户编号“"_s
            + nativeValue(demo, u"SELECT 用户编号"_s + where) + u"”"_s;
    }
    // The copy is refused on either kind of target, saying each of says, and leaves it as it was.
    void expectRefused(const QString& source, const QStringList& says)
    {
        // Both targets start without a set: the server database is new and the file does not
        // exist. That makes "as it was" easy to check afterwards, as no tables and no file.
        wy::test::PgTestDatabase target;
        const QString file = dir.filePath(u"REFUSED.ZQ"_s);
        for (const SetPlace& place : {SetPlace::server(target.connectionString()), SetPlace::file(file)}) {
            SCOPED_TRACE(place.text.toStdString());
            // The source is a file in both rounds, so any difference between the two refusals
            // comes from the target.
            const SetCopyResult result = copyAccountSet(SetPlace::file(source), place);
            EXPECT_FALSE(result.copied());
            for (const QString& said : says)
                EXPECT_TRUE(result.failure.chinese.contains(said))
                    << said.toStdString() << " in " << result.failure.chinese.toStdString();
        }
        // Finding no table at all shows that a refusal part way through also takes back the tables
        // created before it.
        EXPECT_EQ(tablesAt(SetPlace::server(target.connectionString())), QStringList());
        EXPECT_FALSE(QFile::exists(file));
    }
};

// Each value planted in a set of the program's own schema, as a backup handed to the office could hold it.
TEST_F(CopiedRows, ValuesTheProgramWouldNotWriteAreRefusedNamingTableRowAndColumn)
{
    // Three rows get the same number, 77, in the same period, and each has an amount in words,
    // which marks it as a bill of its own. Such a number may be given once in a period, so the
    // copy must refuse.
    const QString cashierPaid = u"UPDATE IC交费 SET FFlag = 'Y', 缴纳期间 = 202612, 实收大写 = '柒拾柒元整', "
                                "单据编号 = 77 WHERE rowid IN (1, 2, 3)"_s;
    // The lowest item code is looked up in the set, so the case does not depend on a code written
    // into the test.
    const QString item = nativeValue(demo, u"SELECT MIN(取费代码) FROM MM收费项目"_s);
    // The texts to find are parts of one message: the table, the row's key and the column with its
    // fault. SQLite stores what a plant gives it even where the column's declared type says
    // otherwise, so a file can hold every one of these values.
    const struct {
        const char* name;
        QString plant;
        QStringList says;
    } cases[] = {
        {"a text for money",
         u"UPDATE IC交费 SET 实缴金额 = 'abc' WHERE rowid = 2"_s,
         {u"表“IC交费”"_s, feeRowNamed(2), u"字段“实缴金额”不是数值"_s}},
        {"bytes for money",
         u"UPDATE IC交费 SET 实缴金额 = X'00FF' WHERE rowid = 2"_s,
         {feeRowNamed(2), u"字段“实缴金额”是二进制数据"_s}},
        {"money past the Currency range",
         u"UPDATE IC交费 SET 期末结余 = 922337203685478 WHERE rowid = 3"_s,
         {feeRowNamed(3), u"字段“期末结余”超出该字段类型的范围"_s}},
        {"money far past it",
         u"UPDATE IC交费 SET 期末结余 = 1e300 WHERE rowid = 3"_s,
         {feeRowNamed(3), u"字段“期末结余”超出"_s}},
        {"the lowest whole number for money",
         u"UPDATE IC交费 SET 期末结余 = -9223372036854775808 WHERE rowid = 3"_s,
         {feeRowNamed(3), u"字段“期末结余”超出该字段类型的范围"_s}},
        {"the highest whole number for money",
         u"UPDATE IC交费 SET 实缴金额 = 9223372036854775807 WHERE rowid = 2"_s,
         {feeRowNamed(2), u"字段“实缴金额”超出该字段类型的范围"_s}},
        {"a text that is no UTF-8",
         u"UPDATE MM用户 SET 用户名称 = CAST(X'61E4B862FF' AS TEXT) WHERE rowid = 4"_s,
         {u"表“MM用户”"_s, u"字段“用户名称”不是有效的 Unicode 文本"_s}},
        {"a negative bill number",
         u"UPDATE IC交费 SET 单据编号 = -5 WHERE rowid IN (1, 2)"_s,
         {feeRowNamed(1), u"字段“单据编号”单据编号 -5 是负数"_s}},
        {"one bill number on three rows the cashier paid",
         cashierPaid,
         {u"表“IC交费”"_s, u"单据编号 77 在缴纳期间 202612 已给了另一条记录"_s}},
        {"a fee expression that does not translate",
         u"UPDATE MM收费项目 SET 取值 = '1); DELETE FROM MM用户; --' WHERE 取费代码 = '%1'"_s.arg(item),
         {u"表“MM收费项目”"_s, u"取费代码“%1”"_s.arg(item), u"字段“取值”表达式不能翻译"_s}},
        {"a day that is none",
         u"UPDATE MM用户 SET 立户日期 = '2026-02-30' WHERE rowid = 4"_s,
         {u"表“MM用户”"_s, u"字段“立户日期”不是有效的日期"_s}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const QString source = demoCopy(u"CASE%1.ZQ"_s.arg(i));
        // Run by runNative, which leaves a statement whole. The planted fee expression has
        // semicolons inside its literal, where nativeExecute would cut it.
        ASSERT_NO_FATAL_FAILURE(runNative(SetPlace::file(source), {cases[i].plant}));
        ASSERT_NO_FATAL_FAILURE(expectRefused(source, cases[i].says));
    }
    // The payment list's settlement gives no number and leaves one given before: not a bill of its own.
    const QString listPaid = demoCopy(u"LISTPAID.ZQ"_s);
    // Rows 1 and 2 lose their amount in words and row 3 keeps it. Number 77 then belongs to one
    // bill alone, so the same three rows that were refused above must now copy.
    ASSERT_EQ(nativeExecute(listPaid, cashierPaid + u"; UPDATE IC交费 SET 实收大写 = '' WHERE rowid IN (1, 2)"_s),
              QString());
    const SetCopyResult copied = copyAccountSet(SetPlace::file(listPaid), SetPlace::file(dir.filePath(u"OK.ZQ"_s)));
    EXPECT_TRUE(copied.copied()) << copied.failure.chinese.toStdString();
}

// Every CHECK of the program's set over one date or yes/no column is one the pass proves by the cell's kind.
TEST_F(CopiedRows, TheTemplatesDateAndYesNoChecksAreProvenByTheCellsKinds)
{
    db::Connection connection;
    ASSERT_FALSE(connection.openFile(demo).isError());
    QStringList tables;
    ASSERT_FALSE(db::readTableNames(connection, tables).isError());
    // Counts the conditions tested, for the check at the end.
    int proven = 0;
    for (const QString& table : tables) {
        db::TableShape shape;
        QList<db::ColumnDescription> columns;
        ASSERT_FALSE(db::readTableShape(connection, table, shape).isError());
        ASSERT_FALSE(db::readColumnDescriptions(connection, table, columns).isError());
        for (const QString& condition : shape.conditions) {
            // Picks out the date and yes/no conditions by a piece of their text; the others are
            // left to be judged on the data.
            if (!condition.contains(u" GLOB '[0-9][0-9][0-9][0-9]-"_s) && !condition.contains(u" IN (-1, 0)"_s))
                continue;
            SCOPED_TRACE((table + u": "_s + condition).toStdString());
            // A condition carries no column name of its own here, so it is tried against each
            // column of the table, and one match is enough.
            EXPECT_TRUE(std::any_of(columns.begin(), columns.end(), [&](const db::ColumnDescription& column) {
                return db::keptCellImplies(keptInFile(column.type), column.name, condition);
            }));
            ++proven;
        }
    }
    // Without a lower bound the test would still pass if the template's conditions changed their
    // wording and the filter above matched none.
    EXPECT_GT(proven, 10);
}

// How many of the householders' floor areas are a zero with its sign.
int signedZeros(const SetPlace& place)
{
    // Returns -1 if the set cannot be opened or read, which satisfies neither the check for more
    // than none nor the check for exactly none.
    db::Connection connection;
    db::ForwardReader rows;
    if ((place.kind == SetPlace::Kind::File ? connection.openFile(place.text) : connection.openServer(place.text))
            .isError()
        || rows.open(u"SELECT 建筑面积 FROM MM用户", connection).isError())
        return -1;
    int signedZeros = 0;
    while (rows.next())
        signedZeros += rows.value(0).asDouble() == 0 && std::signbit(rows.value(0).asDouble()) ? 1 : 0;
    return signedZeros;
}

// A server keeps a real zero with its sign, a file's column of reals none: a copy writes a zero without it onto
// either engine, and the tally takes a zero for one whatever its sign.
TEST_F(CopiedRows, AZeroComesOverWithoutItsSignOntoEitherEngine)
{
    // The server has to be the source, as a file would drop the sign before the copy could be
    // tested.
    const SetPlace source = SetPlace::server(server.connectionString());
    ASSERT_TRUE(copyAccountSet(SetPlace::file(demo), source).copied());
    ASSERT_NO_FATAL_FAILURE(runNative(source, {u"UPDATE \"MM用户\" SET \"建筑面积\" = '-0'::float8"_s}));
    // Makes sure the sign was stored and is read back; otherwise finding none in the targets would
    // prove nothing.
    ASSERT_GT(signedZeros(source), 0);
    // A second database, because the first one holds the source.
    wy::test::PgTestDatabase other;
    for (const SetPlace& target :
         {SetPlace::file(dir.filePath(u"ZERO.ZQ"_s)), SetPlace::server(other.connectionString())}) {
        SCOPED_TRACE(target.text.toStdString());
        const SetCopyResult copied = copyAccountSet(source, target);
        ASSERT_TRUE(copied.copied()) << copied.failure.chinese.toStdString();
        EXPECT_EQ(signedZeros(target), 0);
    }
}

// A set on a server holds what its column types let it: the rest is the program's to refuse.
TEST_F(CopiedRows, ValuesOfASetOnAServerAreCheckedAsItIsCopiedAway)
{
    ASSERT_TRUE(copyAccountSet(SetPlace::file(demo), SetPlace::server(server.connectionString())).copied());
    const QString item = nativeValue(demo, u"SELECT MIN(取费代码) FROM MM收费项目"_s);
    // The cases share one set on the server, so each undo puts a harmless value in place of its
    // plant; otherwise a later case could be refused for an earlier one's fault. The money cases
    // lie on either side of a limit: 922337203685478 is past Currency's end at
    // 922337203685477.5807, while 100000000000 is good Currency that only a file cannot keep
    // exactly.
    const struct {
        const char* name;
        QString plant;
        QString undo;
        QString says;
    } cases[] = {
        {"money past the Currency range", u"UPDATE \"IC交费\" SET \"期末结余\" = 922337203685478"_s,
         u"UPDATE \"IC交费\" SET \"期末结余\" = 0"_s, u"字段“期末结余”超出该字段类型的范围"_s},
        {"money a file does not keep exactly, named by its row's key",
         u"UPDATE \"IC交费\" SET \"期末结余\" = 100000000000"_s, u"UPDATE \"IC交费\" SET \"期末结余\" = 0"_s,
         u"）的字段“期末结余”超出帐套文件能精确保存的金额范围"_s},
        {"a negative bill number", u"UPDATE \"IC交费\" SET \"单据编号\" = -5"_s,
         u"UPDATE \"IC交费\" SET \"单据编号\" = 0"_s, u"单据编号 -5 是负数"_s},
        {"a fee expression",
         u"UPDATE \"MM收费项目\" SET \"取值\" = '1); DELETE FROM MM用户; --' WHERE \"取费代码\" = '%1'"_s.arg(item),
         u"UPDATE \"MM收费项目\" SET \"取值\" = '' WHERE \"取费代码\" = '%1'"_s.arg(item), u"字段“取值”"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(runNative(SetPlace::server(server.connectionString()), {c.plant}));
        const QString file = dir.filePath(u"DOWN.ZQ"_s);
        // The target is a file, which is what makes the second money case a fault.
        const SetCopyResult result = copyAccountSet(SetPlace::server(server.connectionString()), SetPlace::file(file));
        EXPECT_FALSE(result.copied());
        EXPECT_TRUE(result.failure.chinese.contains(c.says)) << result.failure.chinese.toStdString();
        // The flag tells a caller that the amount is too large for a file but not wrong in itself.
        // It must stay false for the other refusals, including money past the Currency range.
        EXPECT_EQ(result.moneyBeyondFile, c.says.contains(u"帐套文件"_s));
        // One file name can serve all the cases, because a refused copy leaves no file there.
        EXPECT_FALSE(QFile::exists(file));
        ASSERT_NO_FATAL_FAILURE(runNative(SetPlace::server(server.connectionString()), {c.undo}));
    }
}

// 导入用户 as the office made it: a key, an index, rows; and a column of its own in 用户.
const QStringList OwnTableMade = {
    u"CREATE TABLE 导入用户 (编号 TEXT(10) NOT NULL, 批次 LONG NOT NULL, 姓名 TEXT(20) NOT NULL, 欠款 CURRENCY REAL, "
    "登记 DATETIME, 照片 LONGBINARY, 核对 YESNO, PRIMARY KEY (编号, 批次))"_s,
    u"CREATE INDEX 导入用户_姓名 ON 导入用户 (姓名)"_s,
    u"INSERT INTO 导入用户 VALUES ('0001', 1, '甲', 12.5, '2020-01-02', X'00FF', -1)"_s,
    u"INSERT INTO 导入用户 VALUES ('0002', 1, '乙', NULL, NULL, NULL, 0)"_s,
    u"ALTER TABLE MM用户 ADD COLUMN 旧编号 TEXT(20)"_s,
    u"UPDATE MM用户 SET 旧编号 = 'old-' || 用户编号"_s,
    // as the program adds a Yes/No column, its default with it
    u"ALTER TABLE MM用户 ADD COLUMN 已核对 YESNO NOT NULL DEFAULT 0"_s,
};

// Puts the table's rows and the added columns of MM用户 into one line of text, so that two places
// can be compared by a single equality. A failure gives a marked text in place of the rows.
QString ownRows(const SetPlace& place)
{
    // Opened in the program's own dialect, unlike the native helpers around it, so that one query
    // text serves both the file and the server.
    db::Connection connection;
    db::Recordset rows;
    const db::DbError opened =
        place.kind == SetPlace::Kind::File ? connection.openFile(place.text) : connection.openServer(place.text);
    // Joining with & turns a Null into an empty text, so row 0002 shows empty places where a +
    // would make the whole line Null. The picture is shown only by whether it is there, and the
    // order by 编号 makes the text the same on both engines.
    const QString sql = u"SELECT 编号 & '/' & 批次 & '/' & 姓名 & '/' & 欠款 & '/' & 登记 & '/' & 核对 & '/' & "
                        "IIf(IsNull(照片), '', 'bytes') FROM 导入用户 ORDER BY 编号"_s;
    if (opened.isError()
        || rows.open(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), connection).isError())
        return u"<none>"_s;
    QStringList lines;
    for (db::firstRow(rows); !rows.eof(); db::nextRow(rows))
        lines << rows.value(0).toText();
    // Counts the householders whose two added columns both arrived: 旧编号 with the value made from
    // their number, and 已核对 with its default of no.
    db::Recordset added;
    if (added.open(u"SELECT COUNT(*) FROM MM用户 WHERE 旧编号 = 'old-' & 用户编号 AND NOT 已核对", connection)
            .isError())
        return u"<no added column>"_s;
    return lines.join(u" | "_s) + u" | "_s + added.value(0).toText();
}

// Each column of 导入用户 with whether it takes Null, "编号 NOT NULL, 姓名 NULL, …".
QString ownColumnsNullability(const SetPlace& place)
{
    // Read from the catalogue and not from the rows, since two rows of data would not show a lost
    // NOT NULL.
    db::Connection connection(db::nativeSqlite());
    QList<db::ColumnDescription> columns;
    const db::DbError opened =
        place.kind == SetPlace::Kind::File ? connection.openFile(place.text) : connection.openServer(place.text);
    EXPECT_FALSE(opened.isError() || db::readColumnDescriptions(connection, u"导入用户"_s, columns).isError());
    QStringList described;
    for (const db::ColumnDescription& column : columns)
        described << column.name + (column.nullable ? u" NULL"_s : u" NOT NULL"_s);
    return described.join(u", "_s);
}

// Gives the key and the indexes of 导入用户. They are compared as a structure, so the engines'
// different SQL for creating them plays no part.
db::TableShape shapeAt(const SetPlace& place)
{
    db::Connection connection(db::nativeSqlite());
    db::TableShape shape;
    const db::DbError opened =
        place.kind == SetPlace::Kind::File ? connection.openFile(place.text) : connection.openServer(place.text);
    EXPECT_FALSE(opened.isError() || db::readTableShape(connection, u"导入用户"_s, shape).isError());
    return shape;
}

TEST_F(CopiedRows, TheOfficesOwnTableTravelsWholeFileToServerToFile)
{
    // The demo set itself gets the office's table here, and it stays the reference for both copies
    // below.
    ASSERT_NO_FATAL_FAILURE(runNative(SetPlace::file(demo), OwnTableMade));
    const SetPlace up = SetPlace::server(server.connectionString());
    const SetPlace back = SetPlace::file(dir.filePath(u"BACK.ZQ"_s));
    // The file written at the end is made from the server's copy and not from the first file, so
    // anything lost on the way up is missing there too.
    const SetCopyResult there = copyAccountSet(SetPlace::file(demo), up);
    ASSERT_TRUE(there.copied()) << there.failure.chinese.toStdString();
    const SetCopyResult home = copyAccountSet(up, back);
    ASSERT_TRUE(home.copied()) << home.failure.chinese.toStdString();

    const QString rows = ownRows(SetPlace::file(demo));
    // The reference has to be checked on its own: if all three reads failed, their marked texts
    // would be equal and the comparisons below would pass.
    EXPECT_TRUE(rows.startsWith(u"0001/1/甲/12.5/"_s)) << rows.toStdString();
    EXPECT_EQ(ownRows(up), rows);
    EXPECT_EQ(ownRows(back), rows);
    const db::TableShape made = shapeAt(SetPlace::file(demo));
    // The order of the key's columns counts, and the copies have to keep it.
    EXPECT_EQ(made.primaryKey, (QStringList{u"编号"_s, u"批次"_s}));
    ASSERT_EQ(made.indexes.size(), 1);
    // 核对 was declared without NOT NULL and must still take Null after the copy, although the
    // program's own yes/no column was added with NOT NULL.
    EXPECT_EQ(ownColumnsNullability(SetPlace::file(demo)),
              u"编号 NOT NULL, 批次 NOT NULL, 姓名 NOT NULL, 欠款 NULL, 登记 NULL, 照片 NULL, 核对 NULL"_s);
    for (const SetPlace& place : {up, back}) {
        SCOPED_TRACE(place.text.toStdString());
        const db::TableShape copied = shapeAt(place);
        EXPECT_EQ(copied.primaryKey, made.primaryKey);
        EXPECT_EQ(copied.indexes, made.indexes);
        EXPECT_EQ(ownColumnsNullability(place), ownColumnsNullability(SetPlace::file(demo)));
    }
    // The tally must list the office's table with both its rows, which shows that the copy counts
    // tables outside the template as well.
    EXPECT_TRUE(std::any_of(home.tallies.begin(), home.tallies.end(),
                            [](const TableTally& tally) { return tally.table == u"导入用户"_s && tally.rows == 2; }));
}

// What the program cannot carry, on a file and on a server: the copy names it and writes nothing.
TEST_F(CopiedRows, AnOwnTableWithCodeOrComputedValuesIsRefusedNamingIt)
{
    // Each case makes the same thing twice, once in SQLite's SQL and once in the server's, and
    // expects one message for both. The last one adds a column to a template table, where the
    // message names a new column instead of a table of the office's own.
    const struct {
        const char* name;
        QStringList file;
        QStringList server;
        QString says;
    } cases[] = {
        {"a default",
         {u"CREATE TABLE 导入用户 (编号 TEXT(10) PRIMARY KEY, x LONG DEFAULT 7)"_s},
         {u"CREATE TABLE \"导入用户\" (\"编号\" varchar(10) PRIMARY KEY, x integer DEFAULT 7)"_s},
         u"自建表“导入用户”的字段“x”有默认值"_s},
        {"a check",
         {u"CREATE TABLE 导入用户 (编号 TEXT(10) PRIMARY KEY, x LONG CHECK (x > 0))"_s},
         {u"CREATE TABLE \"导入用户\" (\"编号\" varchar(10) PRIMARY KEY, x integer CHECK (x > 0))"_s},
         u"自建表“导入用户”的字段“x”有检查约束"_s},
        {"a trigger",
         {u"CREATE TABLE 导入用户 (编号 TEXT(10) PRIMARY KEY, x LONG)"_s,
          u"CREATE TRIGGER 清空 AFTER INSERT ON 导入用户 BEGIN DELETE FROM MM用户; END"_s},
         {u"CREATE TABLE \"导入用户\" (\"编号\" varchar(10) PRIMARY KEY, x integer)"_s,
          u"CREATE TRIGGER 清空 AFTER INSERT ON \"导入用户\" EXECUTE FUNCTION \"IC交费_盖戳\"()"_s},
         u"自建表“导入用户”有触发器“清空”"_s},
        {"a generated column",
         {u"CREATE TABLE 导入用户 (编号 TEXT(10) PRIMARY KEY, x LONG, y LONG AS (x * 2))"_s},
         {u"CREATE TABLE \"导入用户\" (\"编号\" varchar(10) PRIMARY KEY, x integer, "
          "y integer GENERATED ALWAYS AS (x * 2) STORED)"_s},
         u"自建表“导入用户”的字段“y”是由其他字段计算的字段"_s},
        {"a default on a column added to a template table",
         {u"ALTER TABLE MM用户 ADD COLUMN 旧编号 LONG DEFAULT 3"_s},
         {u"ALTER TABLE \"MM用户\" ADD COLUMN \"旧编号\" integer DEFAULT 3"_s},
         u"表“MM用户”新增的字段“旧编号”有默认值"_s},
    };
    ASSERT_TRUE(copyAccountSet(SetPlace::file(demo), SetPlace::server(server.connectionString())).copied());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const QString source = demoCopy(u"CODE%1.ZQ"_s.arg(i));
        ASSERT_NO_FATAL_FAILURE(runNative(SetPlace::file(source), cases[i].file));
        // First the file as the source, refused on both kinds of target; below, the same construct
        // starts out on a server.
        ASSERT_NO_FATAL_FAILURE(expectRefused(source, {cases[i].says}));
        wy::test::PgTestDatabase onServer;
        const SetPlace serverSet = SetPlace::server(onServer.connectionString());
        // The program's set has to be on the server before the case's statements run: the trigger
        // case uses a function that comes with it, and the last case alters MM用户.
        ASSERT_TRUE(copyAccountSet(SetPlace::file(demo), serverSet).copied());
        ASSERT_NO_FATAL_FAILURE(runNative(serverSet, cases[i].server));
        const QString file = dir.filePath(u"FROMSERVER.ZQ"_s);
        // Only a file is tried as the target here.
        const SetCopyResult result = copyAccountSet(serverSet, SetPlace::file(file));
        EXPECT_FALSE(result.copied());
        EXPECT_TRUE(result.failure.chinese.contains(cases[i].says)) << result.failure.chinese.toStdString();
        EXPECT_FALSE(QFile::exists(file));
    }
}

// A key or unique index the program compares without ASCII case holds each value once, whatever the source's rule.
TEST_F(CopiedRows, AKeyTwiceAsTheProgramComparesTextsIsRefusedNamingTheRow)
{
    // 编号 and 姓名 are compared without regard to ASCII case by the program but not by the SQLite
    // connection that makes these rows, so a source can hold both a1 and A1. The expected text
    // stops before the key's value, so it fits whichever of the two rows is reported.
    const struct {
        const char* name;
        QString made;
        QStringList says;
    } cases[] = {
        {"a key",
         u"CREATE TABLE 导入用户 (编号 TEXT(10) PRIMARY KEY, 姓名 TEXT(20))"_s,
         {u"表“导入用户”的记录（编号“"_s, u"与另一条记录的主键相同"_s}},
        {"a unique index",
         u"CREATE TABLE 导入用户 (编号 TEXT(10) PRIMARY KEY, 姓名 TEXT(20)); "
         "CREATE UNIQUE INDEX 导入用户_姓名 ON 导入用户 (姓名)"_s,
         {u"表“导入用户”的记录（编号“"_s, u"与另一条记录的唯一索引“导入用户_姓名”相同"_s}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const QString source = demoCopy(u"KEY%1.ZQ"_s.arg(i));
        // The first case inserts a1 and A1 with different names, so the key alone clashes. The
        // second inserts a1 and b1 with the names ab and AB, so the unique index alone does.
        // nativeExecute may split this text, as no literal in it holds a semicolon, and its empty
        // result shows that SQLite itself accepted both rows.
        ASSERT_EQ(nativeExecute(source,
                                cases[i].made + u"; INSERT INTO 导入用户 VALUES ('a1', 'ab'), ("_s
                                    + (i == 0 ? u"'A1', 'cd')"_s : u"'b1', 'AB')"_s)),
                  QString());
        ASSERT_NO_FATAL_FAILURE(expectRefused(source, cases[i].says));
    }
}

} // namespace
} // namespace wy::accountsets::test
