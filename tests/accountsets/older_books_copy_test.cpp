// Books of the older form (no version mark, no stamps, the bill counter
// without its key, passwords scrambled under another key, a table and a
// saved query of the office's own), written as a Jet file, copied into a set
// of the current version on a file and on the server: the template's tables
// equal to the set they were made from, what the upgrade adds made as it
// makes it, no old password carried, a whole period calculated, paid, closed
// and reported on as on the set they came from; books that are no account set
// refused leaving nothing.
#include "accountsets/account_set_check.h"
#include "accountsets/fee_calculation.h"
#include "accountsets/older_books.h"
#include "accountsets/set_copy.h"
#include "closing_account_set.h"
#include "payments/bill_row.h"
#include "payments/payment_save.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/forward_reader.h"
#include "platform/db/recordset.h"
#include "platform/db/set_transfer.h"
#include "platform/text/clock.h"
#include "platform/text/dates.h"
#include "reports/report_build.h"
#include "reports/report_variant.h"
#include "schema/account_set_template.h"
#include "schema/account_set_upgrade.h"
#include "session/operator_password.h"
#include "startup/operator_login.h"
#include "startup/password_check.h"
#include "support/jet_copy.h"
#include "support/older_books.h"
#include "support/pg_test_database.h"
#include "support/qstring_printer.h"
#include "support/written_test_plant.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <map>

using namespace Qt::StringLiterals;

namespace wy::accountsets::test {
namespace {

const QString NewAdministratorPassword = u"Adm1n!新"_s;

db::DbError openOlderBooksPlace(db::Connection& connection, const SetPlace& place)
{
    return place.kind == SetPlace::Kind::File ? connection.openFile(place.text) : connection.openServer(place.text);
}

QString olderBooksValue(const SetPlace& place, const QString& sql)
{
    db::Connection connection;
    db::Recordset rows;
    if (openOlderBooksPlace(connection, place).isError()
        || rows.open(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), connection).isError()
        || rows.eof())
        return u"<none>"_s;
    return rows.value(0).toText();
}

// Every template table's tally over the columns both sides have, less what
// the copy rightly changes (passwords) or adds.
std::map<QString, TableTally> comparableTallies(const SetPlace& place)
{
    db::Connection connection;
    std::map<QString, TableTally> tallies;
    if (openOlderBooksPlace(connection, place).isError()) {
        ADD_FAILURE() << "cannot open " << place.text.toStdString();
        return tallies;
    }
    for (const QString& table : schema::templateTableNames()) {
        if (tableAddedByThisProgram(table))
            continue;
        QStringList columns;
        if (db::readTableColumns(connection, table, columns).isError())
            ADD_FAILURE() << "cannot read the columns of " << table.toStdString();
        columns.removeIf([&](const QString& column) {
            return addedByThisProgram(table, column) || column == u"登录密码"_s || column == u"FUserPassword"_s
                || column == u"车位号"_s;
        });
        TableTally tally;
        if (tallyTable(connection, table, columns, tally).isError())
            ADD_FAILURE() << "cannot read " << table.toStdString();
        tallies[table] = tally;
    }
    return tallies;
}

class OlderBooksCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The demo set's period is the clock's month: one inside the year, whatever day the test runs.
        text::Clock::setFixed(QDateTime(QDate(2026, 6, 12), QTime(10, 30)));
        ASSERT_TRUE(dir.isValid());
        demo = dir.filePath(u"DEMO.ZQ"_s);
        books = dir.filePath(u"OLD.ZQ"_s);
        ASSERT_NO_FATAL_FAILURE(makeClosingSet(demo));
        // Rows the upgrade tells apart: paid, charged, neither.
        ASSERT_EQ(nativeExecute(demo,
                                u"UPDATE IC交费 SET FFlag = 'Y' WHERE rowid % 5 = 0; "
                                "UPDATE IC交费 SET 本期金额 = 12.5 WHERE rowid % 7 = 0"_s),
                  QString());
        ASSERT_TRUE(QFile::copy(demo, books));
        ASSERT_EQ(wy::test::makeOlderBooks(books), QString());
        // The same books as the program's upgrade brings them up.
        upgraded = dir.filePath(u"UPGRADED.ZQ"_s);
        ASSERT_TRUE(QFile::copy(books, upgraded));
        ASSERT_EQ(schema::upgradeAccountSet(upgraded).failure, QString());
        ASSERT_FALSE(server.connectionString().isEmpty());
    }

    void TearDown() override { text::Clock::reset(); }

    QTemporaryDir dir;
    QString demo;
    QString books;
    QString upgraded;
    wy::test::PgTestDatabase server;
};

// What a whole period leaves on a set: every template table's rows and
// money, the reports of the period, and the money collected.
struct PeriodRun {
    std::map<QString, TableTally> tallies;
    QStringList report; // the reports' rows and totals
    QString collected;
    QString nextPeriod;
};

// A stored report run by the report core on the period, as the report
// window runs it: its rows as texts, sorted, then its totals.
void runReport(db::Connection& connection, int id, int period, QStringList& texts)
{
    db::Recordset settings;
    ASSERT_FALSE(settings.open(u"SELECT * FROM MMAisSet", connection).isError());
    std::map<QString, text::Value> values;
    for (int i = 0; i < settings.fieldCount(); ++i)
        values[settings.field(i).name()] = settings.value(i);
    settings.close();
    reports::QueryContext context;
    context.conditions.words = {values[u"FCurrPeriod"_s].toText(), values[u"FCurrYear"_s].toText(), u"ADMIN"_s,
                                text::Clock::today()};
    context.conditions.period = period;
    context.conditions.periodOp = u"等于"_s;
    context.setting = [&](const QString& name) {
        const auto found = values.find(name);
        return found == values.end() ? text::Value::null() : found->second;
    };
    context.variant = &reports::ReportWindowVariant;
    reports::ReportBuild report = reports::buildReport(connection, id, context, u"0.00"_s);
    ASSERT_EQ(report.result, reports::QueryBuild::Result::Built) << report.message.toStdString();
    QStringList rows;
    while (!report.rows->eof()) {
        QStringList cells;
        for (int i = 0; i < report.rows->fieldCount(); ++i)
            cells << report.rows->value(i).toText();
        rows << cells.join(u'|');
        ASSERT_FALSE(report.rows->moveNext().isError());
    }
    rows.sort();
    ASSERT_TRUE(report.totals.made) << id;
    texts << rows << QStringList(report.totals.texts.begin(), report.totals.texts.end()).join(u'|');
}

// The current period calculated, three householders paid at the cashier,
// the period closed, its reports run, through the program's own calls.
void runWholePeriod(const SetPlace& place, PeriodRun& run)
{
    db::Connection connection;
    ASSERT_FALSE(openOlderBooksPlace(connection, place).isError());
    ASSERT_EQ(calculateFees(connection), QString());

    db::Recordset settings;
    ASSERT_FALSE(settings.open(u"SELECT * FROM MMAisSet", connection).isError());
    const auto whole = [&](const char16_t* name) { return int(settings.value(QString::fromUtf16(name)).asInteger()); };
    const int period = whole(u"FCurrPeriod");
    const int periodsPerYear = whole(u"FPeriodsPerYear");
    payments::PaymentRequest payment;
    payment.operatorName = u"王丽"_s;
    payment.settings.currPeriod = period;
    payment.settings.decimalsJE = whole(u"FDecimalJE");
    payment.settings.decimalsSJ = whole(u"FDecimalSJ");
    payment.settings.lateFee = {settings.value(u"FLateFeeRule"_s).toText() == u"启用"_s,
                                settings.value(u"FLateFeeRate"_s).asDouble(), whole(u"FDecimalZNJ")};
    payment.payDate = text::dateText(periodLastDay(PeriodCode::fromCode(period), periodsPerYear));
    settings.close();
    db::Recordset unpaid;
    ASSERT_FALSE(
        unpaid
            .open(
                wy::db::Sql::asWritten(
                    u"SELECT 用户编号 FROM IC交费 WHERE FPeriod = %1 AND FFlag <> 'Y' ORDER BY 用户编号"_s.arg(period),
                    wy::db::Sql::Written::TestPlant{}),
                connection)
            .isError());
    QStringList householders;
    while (!unpaid.eof() && householders.size() < 3) {
        householders << unpaid.value(0).toText();
        ASSERT_FALSE(unpaid.moveNext().isError());
    }
    unpaid.close();
    ASSERT_EQ(householders.size(), 3);
    for (const QString& householder : householders) {
        // One bill a householder, as the cashier saves it.
        db::Recordset row;
        ASSERT_FALSE(
            row.open(wy::db::Sql::asWritten(
                         u"SELECT * FROM 交费 WHERE 用户编号 = '%1' AND 期间 = %2"_s.arg(householder).arg(period),
                         wy::db::Sql::Written::TestPlant{}),
                     connection)
                .isError());
        ASSERT_FALSE(row.eof()) << householder.toStdString();
        payment.marked = {{payments::billRowOf(row), true}};
        row.close();
        const payments::PaymentOutcome paid = payments::savePayment(connection, payment);
        ASSERT_TRUE(paid.committed()) << paid.error.toStdString();
    }

    // 缴费收据汇总表 of the period, what the cashier took; after the closing
    // 欠费用户明细表 of the closed period, what was left owing.
    ASSERT_NO_FATAL_FAILURE(runReport(connection, 402, period, run.report));
    const PeriodCode next = nextPeriod(PeriodCode::fromCode(period), periodsPerYear);
    const ClosingResult closed =
        PeriodEndClosing(connection)
            .close({PeriodCode::fromCode(period), periodsPerYear, periodFirstDay(next, periodsPerYear),
                    periodLastDay(next, periodsPerYear)});
    ASSERT_EQ(closed.error, QString());
    run.nextPeriod = QString::number(closed.next.code());
    ASSERT_NO_FATAL_FAILURE(runReport(connection, 401, period, run.report));
    ASSERT_FALSE(connection.close().isError());
    run.collected = olderBooksValue(place, u"SELECT SUM(实缴金额) FROM IC交费 WHERE FPeriod = %1"_s.arg(period));
    run.tallies = comparableTallies(place);
}

QByteArray digestOfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
        + QFileInfo(path).lastModified().toString(Qt::ISODateWithMs).toUtf8();
}

class OlderBooksInJet : public OlderBooksCopy, public ::testing::WithParamInterface<wy::test::jet::Version> {};

TEST_P(OlderBooksInJet, GiveASetOfTheCurrentVersionEqualToTheSetTheyCameFrom)
{
    // The books as an office had them: a Jet file (Jet 3's texts in GBK), under a name of its own.
    const QString jet = dir.filePath(u"WY2019.DAT"_s);
    wy::test::jet::Options options;
    options.version = GetParam();
    options.codePage = GetParam() == wy::test::jet::Version::Jet3 ? 936 : 1252;
    ASSERT_EQ(wy::test::writeJetCopy(books, jet, {}, options), QString());
    const QByteArray before = digestOfFile(jet);
    const std::map<QString, TableTally> made = comparableTallies(SetPlace::file(demo));
    const QString file = dir.filePath(u"NEW.ZQ"_s);
    for (const SetPlace& target : {SetPlace::file(file), SetPlace::server(server.connectionString())}) {
        SCOPED_TRACE(target.text.toStdString());
        const SetCopyResult result =
            copyAccountSet(SetPlace::read(jet), target, {}, [] { return std::optional(NewAdministratorPassword); });
        ASSERT_TRUE(result.copied()) << result.failure.chinese.toStdString();
        EXPECT_TRUE(result.fromOlderBooks);
        EXPECT_EQ(result.passwordsToSet, (QStringList{u"0001 王丽"_s, u"0002 陈明"_s}));
        // The file's saved queries: the office's own named, the program's views (交费 …) made afresh.
        EXPECT_EQ(result.queriesNotCarried, QStringList{u"欠费清单"_s});
        EXPECT_EQ(comparableTallies(target), made);

        db::Connection connection;
        ASSERT_FALSE(openOlderBooksPlace(connection, target).isError());
        int version = 0;
        ASSERT_FALSE(db::readSetVersion(connection, version).isError());
        EXPECT_EQ(version, schema::kTemplateSchemaVersion);
        const AccountSetCheck check = target.kind == SetPlace::Kind::File
            ? checkAccountSetFile(file)
            : checkServerAccountSet(target.text, u"NEW"_s);
        EXPECT_EQ(check.outcome, AccountSetCheck::Outcome::AccountSet) << check.reason.toStdString();
        // What the upgrade adds, as it adds it: the calculation's mark, stamps from 0, the counters.
        EXPECT_EQ(olderBooksValue(target, u"SELECT COUNT(*) FROM IC交费 WHERE FStamp <> 0"_s), u"0"_s);
        EXPECT_EQ(olderBooksValue(target, u"SELECT FLastStamp FROM IC交费变更"_s), u"0"_s);
        EXPECT_EQ(olderBooksValue(target, u"SELECT FID & '/' & FBillLastNo FROM MM单据编号"_s),
                  u"1/"_s + nativeValue(demo, u"SELECT FBillLastNo FROM MM单据编号"_s));
        for (const QString& marked : {u"SELECT COUNT(*) FROM IC交费 WHERE FCalculated = True"_s,
                                      u"SELECT COUNT(*) FROM IC交费 WHERE FCalculated = True AND FFlag = 'Y'"_s})
            EXPECT_EQ(olderBooksValue(target, marked), olderBooksValue(SetPlace::file(upgraded), marked));
        // The office's own table, with its key and index, and column.
        EXPECT_EQ(olderBooksValue(target, u"SELECT 欠款 & '|' & 登记 FROM 导入用户 WHERE 编号 = '0001'"_s),
                  u"1234.5678|1898-07-01 08:09:10"_s);
        db::TableShape own;
        ASSERT_FALSE(db::readTableShape(connection, u"导入用户"_s, own).isError());
        EXPECT_EQ(own.primaryKey, QStringList{u"编号"_s});
        EXPECT_EQ(own.indexes, (QList<db::TableIndex>{{u"导入用户名称"_s, {u"名称"_s, u"登记"_s}, false, false}}));
        EXPECT_EQ(olderBooksValue(target, u"SELECT COUNT(车位号) FROM MM用户"_s),
                  nativeValue(demo, u"SELECT COUNT(*) FROM MM用户 WHERE rowid % 7 = 0"_s));
        // No old password is carried over: ADMIN's is the one given, every other operator waits for it.
        EXPECT_TRUE(startup::passwordMatches(
            NewAdministratorPassword,
            olderBooksValue(target, u"SELECT FUserPassword FROM DBUser WHERE FUserName = 'ADMIN'"_s)));
        EXPECT_EQ(olderBooksValue(target,
                                  u"SELECT COUNT(*) FROM MMEmployee WHERE 登录密码 <> '"_s
                                      + session::passwordToBeSetMark() + u"'"_s),
                  u"0"_s);
        startup::OperatorLogin login(connection);
        ASSERT_FALSE(login.loadOperators().isError());
        EXPECT_EQ(login.confirm(u"ADMIN"_s, NewAdministratorPassword).outcome,
                  startup::LoginAttempt::Outcome::LoggedIn);
        EXPECT_EQ(login.confirm(u"0001"_s, u"1111"_s).outcome, startup::LoginAttempt::Outcome::PasswordToBeSet);
        login.closeOperators();
    }
    EXPECT_EQ(digestOfFile(jet), before);
}

INSTANTIATE_TEST_SUITE_P(Versions, OlderBooksInJet,
                         ::testing::Values(wy::test::jet::Version::Jet4, wy::test::jet::Version::Jet3),
                         [](const auto& info) { return info.param == wy::test::jet::Version::Jet3 ? "Jet3" : "Jet4"; });

// A table of the office's own with values at their edges, some rows moved by
// later edits that gave them long Memos, as Jet leaves books edited over years.
wy::test::jet::Table edgeTable(std::int64_t smallestTicks, std::int64_t largestTicks)
{
    using wy::test::jet::Type;
    using wy::test::jet::Value;
    wy::test::jet::Table table{"边界值",
                               {{"N", Type::Long},
                                {"Money", Type::Currency},
                                {"Qty", Type::Single},
                                {"Whole", Type::Decimal, 0, false, 18, 0},
                                {"Amount", Type::Decimal, 0, false, 18, 4},
                                {"Day", Type::DateTime},
                                {"Name", Type::Text, 255},
                                {"Note", Type::Memo}},
                               {},
                               {}};
    const std::int64_t ticks[] = {largestTicks, smallestTicks, 1, -1, largestTicks - 1, 123456789};
    const float singles[] = {0.1f, 2.7f, 3.4028235e38f, 1.4e-45f, -0.0f, 1.0f};
    const std::int64_t wholes[] = {1, 4, -1, 0, 999999999999999999LL, 12345678901234567LL};
    for (int i = 0; i < 48; ++i)
        table.rows.push_back(
            {Value::whole(i), Value::currency(ticks[i % 6]), Value::real(singles[i % 6]), Value::decimal(wholes[i % 6]),
             Value::decimal(1005000 + i), Value::date(wy::test::jet::serialOf(2019, 1 + i % 12, 1 + i, 8, 9, 10)),
             Value::text("名称" + std::to_string(i) + std::string(100, 'n')), Value::text("后" + std::to_string(i))});
    for (const std::size_t row : {2, 3, 9, 30}) {
        wy::test::jet::Row values = table.rows[row];
        values[6] = Value::text("名称" + std::to_string(row) + std::string(250, 'L'));
        values[7] = Value::text("后2 " + std::string(3000, 'm'));
        table.updates.push_back({row, std::move(values)});
    }
    return table;
}

// A table's rows by their first column, each value as the layer reads it.
std::map<std::int64_t, std::vector<text::Value>> rowsOfTable(const SetPlace& place, const QString& table)
{
    db::Connection connection;
    db::ForwardReader rows;
    std::map<std::int64_t, std::vector<text::Value>> read;
    if (openOlderBooksPlace(connection, place).isError()
        || rows.open(u"SELECT * FROM " + wy::db::Sql::name(table), connection).isError()) {
        ADD_FAILURE() << "cannot read " << table.toStdString();
        return read;
    }
    while (rows.next()) {
        std::vector<text::Value> values;
        for (int i = 0; i < rows.fieldCount(); ++i)
            values.push_back(rows.value(i));
        read[values.front().asInteger()] = std::move(values);
    }
    EXPECT_FALSE(rows.error().isError()) << rows.error().description.toStdString();
    return read;
}

TEST_F(OlderBooksCopy, EveryValueComesOverExactlyAndTheCheckTellsOneTickDigitOrBit)
{
    const auto copy = [&](std::int64_t largestTicks, const SetPlace& target) {
        const QString jet = dir.filePath(u"EDGE%1.DAT"_s.arg(largestTicks));
        // The whole range goes down one tick further than up.
        const std::int64_t smallest =
            largestTicks == std::numeric_limits<std::int64_t>::max() ? -largestTicks - 1 : -largestTicks;
        if (!QFileInfo::exists(jet)) {
            EXPECT_EQ(wy::test::writeJetCopy(books, jet, {edgeTable(smallest, largestTicks)}), QString());
        }
        return std::pair{SetPlace::file(jet), copyAccountSet(SetPlace::file(jet), target, {}, [] {
                             return std::optional(NewAdministratorPassword);
                         })};
    };
    // The whole Currency range on a server; a file keeps the money a Double holds exactly.
    const SetPlace onServer = SetPlace::server(server.connectionString());
    const auto [fullRange, toServer] = copy(std::numeric_limits<std::int64_t>::max(), onServer);
    ASSERT_TRUE(toServer.copied()) << toServer.failure.chinese.toStdString();
    EXPECT_EQ(rowsOfTable(onServer, u"边界值"_s), rowsOfTable(fullRange, u"边界值"_s));
    const auto [tooLarge, refused] =
        copy(std::numeric_limits<std::int64_t>::max(), SetPlace::file(dir.filePath(u"BIG.ZQ"_s)));
    EXPECT_FALSE(refused.copied());
    EXPECT_TRUE(refused.moneyBeyondFile) << "a server would take it";
    for (const QString& named : {u"边界值"_s, u"第 1 行"_s, u"Money"_s, u"922337203685477.5807"_s})
        EXPECT_TRUE(refused.failure.chinese.contains(named)) << refused.failure.chinese.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"BIG.ZQ"_s)));
    const SetPlace onFile = SetPlace::file(dir.filePath(u"EDGE.ZQ"_s));
    const auto [fileRange, toFile] = copy(text::Currency::DoubleExactTicks, onFile);
    ASSERT_TRUE(toFile.copied()) << toFile.failure.chinese.toStdString();
    EXPECT_EQ(rowsOfTable(onFile, u"边界值"_s), rowsOfTable(fileRange, u"边界值"_s));

    // The check reads back what the target holds: one tick, one Decimal digit
    // or one bit of a Single changed in it is told.
    const auto checked = [](const SetPlace& place) {
        db::Connection connection;
        TableTally tally;
        EXPECT_FALSE(openOlderBooksPlace(connection, place).isError());
        EXPECT_FALSE(tallyTable(connection, u"边界值"_s,
                                {u"N"_s, u"Money"_s, u"Qty"_s, u"Whole"_s, u"Amount"_s, u"Day"_s, u"Name"_s, u"Note"_s},
                                tally)
                         .isError());
        return tally;
    };
    for (const SetPlace& target : {onServer, onFile}) {
        SCOPED_TRACE(target.text.toStdString());
        const TableTally copied = checked(target);
        const float bitAway = std::nextafter(2.7f, 3.0f);
        for (const QString& change : {u"UPDATE [边界值] SET Money = Money + 0.0001 WHERE N = 5"_s,
                                      u"UPDATE [边界值] SET Whole = 12345678901234577 WHERE N = 5"_s,
                                      u"UPDATE [边界值] SET Qty = %1 WHERE N = 1"_s.arg(double(bitAway), 0, 'g', 17)}) {
            db::Connection connection;
            ASSERT_FALSE(openOlderBooksPlace(connection, target).isError());
            ASSERT_FALSE(connection.beginTrans().isError());
            const db::DbError changed = connection.execute(db::Sql::asWritten(change, db::Sql::Written::TestPlant{}));
            ASSERT_FALSE(changed.isError()) << change.toStdString() << changed.description.toStdString();
            TableTally tally;
            ASSERT_FALSE(
                tallyTable(connection, u"边界值"_s,
                           {u"N"_s, u"Money"_s, u"Qty"_s, u"Whole"_s, u"Amount"_s, u"Day"_s, u"Name"_s, u"Note"_s},
                           tally)
                    .isError());
            EXPECT_NE(tally, copied) << change.toStdString();
            ASSERT_FALSE(connection.rollbackTrans().isError());
        }
    }
}

// A Jet GUID comes over as its text form and a Binary(n) as its bytes, in columns of those kinds on both engines,
// and the set made of them on a file moves on to a server.
TEST_F(OlderBooksCopy, AGuidAndFixedBytesComeOverAsTheirTextAndBytesOnBothTargets)
{
    using wy::test::jet::Type;
    using wy::test::jet::Value;
    const std::string guid("\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xAA\xBB\xCC\xDD\xEE\xFF", 16);
    std::string everySixteenth;
    for (int i = 0; i < 16; ++i)
        everySixteenth += char(i * 17);
    const wy::test::jet::Table table{"标识",
                                     {{"N", Type::Long}, {"Id", Type::Guid}, {"Raw", Type::Binary, 16}},
                                     {{Value::whole(1), Value::binary(guid), Value::binary(everySixteenth)},
                                      {Value::whole(2), Value::binary(std::string(16, '\0')), Value::binary("\x01")},
                                      {Value::whole(3), Value::null(), Value::null()}},
                                     {},
                                     {},
                                     {{"PrimaryKey", {"N"}, true, true}}};
    const std::map<std::int64_t, std::vector<text::Value>> written{
        {1,
         {std::int64_t(1), u"{33221100-5544-7766-8899-AABBCCDDEEFF}"_s,
          text::Value(QByteArray(everySixteenth.data(), 16))}},
        {2, {std::int64_t(2), u"{00000000-0000-0000-0000-000000000000}"_s, text::Value(QByteArray("\x01", 1))}},
        {3, {std::int64_t(3), text::Value::null(), text::Value::null()}},
    };
    const QString jet = dir.filePath(u"GUID.DAT"_s);
    ASSERT_EQ(wy::test::writeJetCopy(books, jet, {table}), QString());
    const SetPlace onFile = SetPlace::file(dir.filePath(u"GUID.ZQ"_s));
    for (const SetPlace& target : {onFile, SetPlace::server(server.connectionString())}) {
        SCOPED_TRACE(target.text.toStdString());
        const SetCopyResult result =
            copyAccountSet(SetPlace::file(jet), target, {}, [] { return std::optional(NewAdministratorPassword); });
        ASSERT_TRUE(result.copied()) << result.failure.chinese.toStdString();
        EXPECT_EQ(rowsOfTable(target, u"标识"_s), written);
        db::Connection connection;
        ASSERT_FALSE(openOlderBooksPlace(connection, target).isError());
        QList<db::ColumnDescription> columns;
        ASSERT_FALSE(db::readColumnDescriptions(connection, u"标识"_s, columns).isError());
        ASSERT_EQ(columns.size(), 3);
        EXPECT_EQ(columns[1].type, (db::ColumnType{db::AdoType::VarWChar, 38}));
        EXPECT_EQ(columns[2].type.type, db::AdoType::LongVarBinary);
    }
    wy::test::PgTestDatabase other;
    const SetPlace moved = SetPlace::server(other.connectionString());
    const SetCopyResult onward = copyAccountSet(onFile, moved);
    ASSERT_TRUE(onward.copied()) << onward.failure.chinese.toStdString();
    EXPECT_EQ(rowsOfTable(moved, u"标识"_s), written);
}

// A table of the office's own with a Decimal of each precision and scale
// (Jet's 28 digits the most), its rows each value's unscaled digits: the
// largest and smallest, 1, 4 and -1, a half, mixed digits and 0; a value of
// more digits than a Double keeps is read as its exact text on every engine.
struct DecimalColumn {
    const char* name;
    int precision;
    int scale;
};
const DecimalColumn DecimalColumns[] = {{"D18_4", 18, 4},   {"D28_0", 28, 0},   {"D18_0", 18, 0},
                                        {"D28_28", 28, 28}, {"D28_14", 28, 14}, {"D15_2", 15, 2}};

wy::test::jet::Table decimalTable()
{
    using wy::test::jet::Type;
    using wy::test::jet::Value;
    wy::test::jet::Table table{"小数", {{"N", Type::Long}}, {}, {}};
    for (const DecimalColumn& column : DecimalColumns)
        table.columns.push_back({column.name, Type::Decimal, 0, false, column.precision, column.scale});
    const auto unscaledRows = [](const DecimalColumn& column) {
        const std::string one =
            1 + column.scale <= column.precision ? "1" + std::string(std::size_t(column.scale), '0') : std::string("1");
        const std::string half = column.scale > 0 ? "5" + std::string(std::size_t(column.scale - 1), '0') : "0";
        const std::string nines(std::size_t(column.precision), '9');
        return std::vector<std::string>{
            nines,
            "-" + nines,
            one,
            "4" + one.substr(1),
            "-" + one,
            half,
            "-" + std::string("1234567890123456789012345678").substr(0, std::size_t(column.precision)),
            "0"};
    };
    for (std::size_t row = 0; row < unscaledRows(DecimalColumns[0]).size(); ++row) {
        wy::test::jet::Row values{Value::whole(std::int64_t(row + 1))};
        for (const DecimalColumn& column : DecimalColumns)
            values.push_back(Value::decimalDigits(unscaledRows(column)[row]));
        table.rows.push_back(std::move(values));
    }
    return table;
}

// Decimals of every precision come over digit for digit to a server and a
// file, which keep what a Double cannot; the check reads back every digit:
// one digit changed in the target is told.
TEST_F(OlderBooksCopy, DecimalsOfEveryPrecisionComeOverDigitForDigitAndTheCheckTellsOneDigit)
{
    const QString jet = dir.filePath(u"DECIMAL.DAT"_s);
    ASSERT_EQ(wy::test::writeJetCopy(books, jet, {decimalTable()}), QString());
    const auto read = rowsOfTable(SetPlace::file(jet), u"小数"_s);
    ASSERT_EQ(read.size(), 8u);
    // As the old file holds them: every digit where a Double keeps fewer, else the Double.
    EXPECT_EQ(read.at(1)[1], text::Value(u"99999999999999.9999"_s));
    EXPECT_EQ(read.at(2)[2], text::Value(u"-9999999999999999999999999999"_s));
    EXPECT_EQ(read.at(1)[4], text::Value(u"0.9999999999999999999999999999"_s));
    EXPECT_EQ(read.at(7)[5], text::Value(u"-12345678901234.56789012345678"_s));
    EXPECT_EQ(read.at(3)[3], text::Value(1.0));
    EXPECT_EQ(read.at(5)[3], text::Value(-1.0));
    EXPECT_EQ(read.at(4)[1], text::Value(4.0));
    EXPECT_EQ(read.at(6)[6], text::Value(0.5));
    EXPECT_EQ(read.at(1)[6], text::Value(9999999999999.99));

    const SetPlace onServer = SetPlace::server(server.connectionString());
    const SetPlace onFile = SetPlace::file(dir.filePath(u"DECIMAL.ZQ"_s));
    QStringList columns{u"N"_s};
    for (const DecimalColumn& column : DecimalColumns)
        columns << QString::fromLatin1(column.name);
    for (const SetPlace& target : {onServer, onFile}) {
        SCOPED_TRACE(target.text.toStdString());
        const SetCopyResult copied =
            copyAccountSet(SetPlace::file(jet), target, {}, [] { return std::optional(NewAdministratorPassword); });
        ASSERT_TRUE(copied.copied()) << copied.failure.chinese.toStdString();
        EXPECT_EQ(rowsOfTable(target, u"小数"_s), read);

        db::Connection connection;
        ASSERT_FALSE(openOlderBooksPlace(connection, target).isError());
        QList<db::ColumnDescription> described;
        ASSERT_FALSE(db::readColumnDescriptions(connection, u"小数"_s, described).isError());
        ASSERT_EQ(described.size(), columns.size());
        for (std::size_t i = 0; i < std::size(DecimalColumns); ++i)
            EXPECT_EQ(described[qsizetype(i) + 1].type,
                      (db::ColumnType{db::AdoType::Numeric, 19, DecimalColumns[i].precision, DecimalColumns[i].scale}))
                << DecimalColumns[i].name;
        TableTally tally;
        ASSERT_FALSE(tallyTable(connection, u"小数"_s, columns, tally).isError());
        for (const QString& change :
             {u"UPDATE \"小数\" SET \"D28_0\" = '-9999999999999999999999999998' WHERE \"N\" = 2"_s,
              u"UPDATE \"小数\" SET \"D18_4\" = '99999999999999.9998' WHERE \"N\" = 1"_s}) {
            ASSERT_FALSE(connection.beginTrans().isError());
            const db::DbError changed =
                db::executeNative(connection, db::Sql::asWritten(change, db::Sql::Written::TestPlant{}));
            ASSERT_FALSE(changed.isError()) << change.toStdString() << changed.description.toStdString();
            TableTally changedTally;
            ASSERT_FALSE(tallyTable(connection, u"小数"_s, columns, changedTally).isError());
            EXPECT_NE(changedTally, tally) << change.toStdString();
            ASSERT_FALSE(connection.rollbackTrans().isError());
        }
    }
}

// The last values at a Jet file's edges, as a writer other than Access leaves
// them: a date of the year 100 with its second, the last second of 9999,
// a time before 1899-12-30, Decimals of scale 3 and 4 (one of more digits than
// a Double keeps), a Single's largest and its negative zero. Keyed by N.
wy::test::jet::Table lastValuesTable(std::vector<wy::test::jet::Row> more)
{
    using wy::test::jet::Type;
    using wy::test::jet::Value;
    wy::test::jet::Table table{
        "末值",
        {{"N", Type::Long},
         {"Day", Type::DateTime},
         {"Qty", Type::Single},
         {"S3", Type::Decimal, 0, false, 18, 3},
         {"S4", Type::Decimal, 0, false, 18, 4},
         {"Name", Type::Text, 50, false, 18, 0, false}},
        {{Value::whole(1), Value::date(-657434.0 - 1.0 / 86400), Value::real(2.5), Value::decimalDigits("1005"),
          Value::decimalDigits("3"), Value::text("甲")},
         {Value::whole(2), Value::date(2958465.0 + 86399.0 / 86400), Value::real(-0.0),
          Value::decimalDigits("-123456789012345"), Value::decimalDigits("999999999999999"), Value::text("乙")},
         {Value::whole(3), Value::date(-1.25), Value::real(3.4028235e38f), Value::decimalDigits("1"),
          Value::decimalDigits("-12345678901234567"), Value::text("")}},
        {},
        {},
        {{"PrimaryKey", {"N"}, true, true}}};
    for (wy::test::jet::Row& row : more)
        table.rows.push_back(std::move(row));
    return table;
}

TEST_F(OlderBooksCopy, TheLastJetValuesComeOverExactOrAreRefusedNamingTheirPlaceOnBothTargets)
{
    using wy::test::jet::Value;
    const SetPlace onServer = SetPlace::server(server.connectionString());
    const SetPlace onFile = SetPlace::file(dir.filePath(u"LAST.ZQ"_s));
    const auto copied = [&](const QString& name, std::vector<wy::test::jet::Row> more, const SetPlace& target) {
        const QString jet = dir.filePath(name);
        if (!QFileInfo::exists(jet)) {
            EXPECT_EQ(wy::test::writeJetCopy(books, jet, {lastValuesTable(std::move(more))}), QString());
        }
        return copyAccountSet(SetPlace::file(jet), target, {}, [] { return std::optional(NewAdministratorPassword); });
    };
    const auto row4 = [](Value day, Value quantity, Value name) {
        return std::vector<wy::test::jet::Row>{{Value::whole(4), std::move(day), std::move(quantity),
                                                Value::decimalDigits("0"), Value::decimalDigits("0"), std::move(name)}};
    };
    // What neither engine keeps as it is is refused on both, naming the table, the row and the column, and why.
    const struct {
        const char* name;
        std::vector<wy::test::jet::Row> more;
        QStringList named;
    } refused[] = {
        {"a date rounding past 9999-12-31 23:59:59",
         row4(Value::date(2958465.0 + 86399.7 / 86400), Value::real(1), Value::text("丁")),
         {u"末值"_s, u"第 4 行"_s, u"字段“Day”"_s, u"9999-12-31 23:59:59"_s}},
        {"a Single NaN",
         row4(Value::date(0), Value::real(std::nanf("")), Value::text("丁")),
         {u"末值"_s, u"N“4”"_s, u"字段“Qty”"_s, u"非数字"_s}},
        {"a text holding U+0000",
         row4(Value::date(0), Value::real(1), Value::text(std::string("前\0后", 7))),
         {u"末值"_s, u"N“4”"_s, u"字段“Name”"_s, u"U+0000"_s, u"服务器"_s}},
        // An emoji cut by a field's length: half of a character is damage, never U+FFFD.
        {"a text ending in an emoji's first half",
         row4(Value::date(0), Value::real(1), Value::text("前\xED\xA0\xBD")),
         {u"末值"_s, u"N“4”"_s, u"字段“Name”"_s, u"Unicode"_s}},
        {"a text starting with an emoji's second half",
         row4(Value::date(0), Value::real(1), Value::text("\xED\xB8\x80后")),
         {u"末值"_s, u"N“4”"_s, u"字段“Name”"_s, u"Unicode"_s}},
    };
    for (const auto& refusal : refused) {
        SCOPED_TRACE(refusal.name);
        for (const SetPlace& target : {onFile, onServer}) {
            SCOPED_TRACE(target.text.toStdString());
            const SetCopyResult result = copied(QString::fromUtf8(refusal.name) + u".DAT"_s, refusal.more, target);
            EXPECT_FALSE(result.copied());
            for (const QString& named : refusal.named)
                EXPECT_TRUE(result.failure.chinese.contains(named)) << result.failure.chinese.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(onFile.text));
        db::Connection plain(db::nativeSqlite());
        ASSERT_FALSE(plain.openServer(server.connectionString()).isError());
        QStringList tables;
        ASSERT_FALSE(db::readTableNames(plain, tables).isError());
        EXPECT_EQ(tables, QStringList());
    }

    // Held against what was written, not against the reader's own reading of it: a zero without its sign on
    // both engines.
    const std::map<std::int64_t, std::vector<text::Value>> written{
        {1, {std::int64_t(1), QDateTime(QDate(100, 1, 1), QTime(0, 0, 1)), 2.5, 1.005, 0.0003, u"甲"_s}},
        {2,
         {std::int64_t(2), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)), 0.0, -123456789012.345, 99999999999.9999,
          u"乙"_s}},
        {3,
         {std::int64_t(3), QDateTime(QDate(1899, 12, 29), QTime(6, 0)), double(3.4028235e38f), 0.001,
          u"-1234567890123.4567"_s, QString()}},
    };
    for (const SetPlace& target : {onFile, onServer}) {
        SCOPED_TRACE(target.text.toStdString());
        const SetCopyResult result = copied(u"LAST.DAT"_s, {}, target);
        ASSERT_TRUE(result.copied()) << result.failure.chinese.toStdString();
        const auto read = rowsOfTable(target, u"末值"_s);
        EXPECT_EQ(read, written);
        // Each Double of few digits by its every bit.
        ASSERT_EQ(read.size(), 3u);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(read.at(1)[3].asDouble()), std::bit_cast<std::uint64_t>(1.005));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(read.at(1)[4].asDouble()), std::bit_cast<std::uint64_t>(0.0003));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(read.at(2)[2].asDouble()), std::bit_cast<std::uint64_t>(0.0));
    }
}

TEST_F(OlderBooksCopy, AWholePeriodIsCalculatedPaidClosedAndReportedOnTheCopyAsOnTheSetItCameFrom)
{
    const QString jet = dir.filePath(u"WY2019.DAT"_s);
    ASSERT_EQ(wy::test::writeJetCopy(books, jet), QString());
    // The same period on the set the books were made from, as the program keeps it.
    PeriodRun expected;
    ASSERT_NO_FATAL_FAILURE(runWholePeriod(SetPlace::file(demo), expected));
    EXPECT_EQ(expected.nextPeriod, u"202607"_s);
    EXPECT_GT(expected.report.size(), 3);
    EXPECT_GT(expected.collected.toDouble(), 0);
    for (const SetPlace& target :
         {SetPlace::file(dir.filePath(u"NEW.ZQ"_s)), SetPlace::server(server.connectionString())}) {
        SCOPED_TRACE(target.text.toStdString());
        const SetCopyResult result =
            copyAccountSet(SetPlace::read(jet), target, {}, [] { return std::optional(NewAdministratorPassword); });
        ASSERT_TRUE(result.copied()) << result.failure.chinese.toStdString();
        // Through the fee views made afresh, the closing and the report core.
        PeriodRun run;
        ASSERT_NO_FATAL_FAILURE(runWholePeriod(target, run));
        EXPECT_EQ(run.nextPeriod, expected.nextPeriod);
        EXPECT_EQ(run.collected, expected.collected);
        EXPECT_EQ(run.report, expected.report);
        EXPECT_EQ(run.tallies, expected.tallies);
    }
}

TEST_F(OlderBooksCopy, TheOfficesOwnTablesAreCarriedAndItsOwnQueriesNamed)
{
    db::Connection connection(readOnlyBooks());
    ASSERT_FALSE(openBooksFile(connection, books).isError());
    OlderBooksShape shape;
    ASSERT_FALSE(readOlderBooksShape(connection, shape).isError());
    EXPECT_TRUE(shape.missing.empty());
    EXPECT_EQ(shape.ownTables, QStringList{u"导入用户"_s});
    EXPECT_EQ(shape.ownQueries, QStringList{u"欠费清单"_s}); // GY_SYSTEM is the program's own
    // All but the tables the upgrade adds: the stamps' counter, the backups' settings and records, the trail.
    QStringList made = schema::templateTableNames();
    made.removeIf([](const QString& table) { return schema::tableAddedByUpgrade(table); });
    EXPECT_EQ(shape.templateOnes, made);
}

TEST_F(OlderBooksCopy, BooksThatAreNoAccountSetOrNoPasswordOrACancelledCopyLeaveNothing)
{
    const struct {
        const char* name;
        QString change; // SQLite's own SQL on the books
        std::optional<QString> password;
        QString reason;
        bool cancel = false;
    } cases[] = {
        {"a table missing", u"DROP TABLE MM楼座"_s, NewAdministratorPassword, u"源数据库不是帐套：缺少表“MM楼座”"_s},
        {"a column missing", u"ALTER TABLE MM用户 DROP COLUMN 用户名称"_s, NewAdministratorPassword,
         u"源数据库不是帐套：缺少表“MM用户”的字段“用户名称”"_s},
        {"the set's own table missing", u"DROP TABLE MMAisSet"_s, NewAdministratorPassword,
         u"源数据库不是帐套：缺少表“MMAisSet”"_s},
        {"a table under a name the program keeps",
         u"CREATE TABLE \"ｗｙ＿ｖｉｅｗ＿ｓｔａｓｈ\" (name TEXT, definition TEXT)"_s, NewAdministratorPassword,
         u"自建表“ｗｙ＿ｖｉｅｗ＿ｓｔａｓｈ”用的是本程序自用的名称"_s},
        {"no password given", QString(), std::nullopt, u"ADMIN"_s},
        {"an empty password", QString(), QString(), u"ADMIN"_s},
        {"cancelled", QString(), NewAdministratorPassword, u"复制已取消"_s, true},
    };
    for (const auto& refused : cases) {
        SCOPED_TRACE(refused.name);
        const QString broken = dir.filePath(u"BROKEN.ZQ"_s);
        QFile::remove(broken);
        ASSERT_TRUE(QFile::copy(books, broken));
        if (!refused.change.isEmpty()) {
            ASSERT_EQ(nativeExecute(broken, refused.change), QString());
        }
        const QString file = dir.filePath(u"NEW.ZQ"_s);
        for (const SetPlace& target : {SetPlace::file(file), SetPlace::server(server.connectionString())}) {
            const SetCopyResult result = copyAccountSet(
                SetPlace::file(broken), target, [&](const SetCopyProgress&) { return !refused.cancel; },
                [&] { return refused.password; });
            EXPECT_FALSE(result.copied());
            EXPECT_EQ(result.cancelled, refused.cancel);
            EXPECT_TRUE(result.failure.chinese.contains(refused.reason)) << result.failure.chinese.toStdString();
        }
        EXPECT_FALSE(QFile::exists(file));
        db::Connection plain(db::nativeSqlite());
        ASSERT_FALSE(plain.openServer(server.connectionString()).isError());
        QStringList tables;
        ASSERT_FALSE(db::readTableNames(plain, tables).isError());
        EXPECT_EQ(tables, QStringList());
    }
}

// What books lack is told whole in each language: no Chinese label in the
// English text, the names themselves as the books spell them.
TEST(OlderBooksRules, WhatIsMissingIsToldInEachLanguagesOwnWords)
{
    const struct {
        const char* name;
        std::vector<MissingPart> missing;
        QString chinese, english;
    } cases[] = {
        {"a table and a column",
         {{u"MMAisSet"_s, {}}, {u"MM用户"_s, u"用户名称"_s}},
         u"不是帐套：缺少表“MMAisSet”、表“MM用户”的字段“用户名称”"_s,
         u"not an account set: it lacks the table \"MMAisSet\", the column \"用户名称\" of the table \"MM用户\""_s},
        {"more than six: the first six and the count",
         {{u"T1"_s, {}}, {u"T2"_s, {}}, {u"T3"_s, {}}, {u"T4"_s, {}}, {u"T5"_s, {}}, {u"T6"_s, {}}, {u"T7"_s, {}}},
         u"不是帐套：缺少表“T1”、表“T2”、表“T3”、表“T4”、表“T5”、表“T6”等 7 项"_s,
         u"not an account set: it lacks the table \"T1\", the table \"T2\", the table \"T3\", the table \"T4\", "
         "the table \"T5\", the table \"T6\" and more, 7 in all"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Said said = notAnAccountSet(c.missing);
        EXPECT_EQ(said.chinese, c.chinese);
        EXPECT_EQ(said.english, c.english);
    }
}

TEST(OlderBooksRules, CalculationMarkIsTheUpgrades)
{
    // The copy's mark of a row equals the upgrade's fill of it.
    const text::Value current(202403);
    const struct {
        text::Value period, flag, amount, due;
        bool marked;
    } rows[] = {
        {202403, u"N"_s, text::Value::null(), 0, false}, // current, unpaid, owing nothing yet
        {202403, u"y"_s, 0, 0, true},                    // paid
        {202403, u"N"_s, text::Currency::fromDouble(0.0001), 0, true},
        {202402, text::Value::null(), 0, 0, true}, // an earlier period
    };
    for (const auto& row : rows)
        EXPECT_EQ(schema::markedCalculatedOnUpgrade(row.period, current, row.flag, row.amount, row.due), row.marked)
            << row.period.toText().toStdString() << row.flag.toText().toStdString();
    EXPECT_TRUE(schema::markedCalculatedOnUpgrade(202403, text::Value::null(), u"N"_s, 0, 0));
}

TEST(OlderBooksRules, AFileThereIsASourceWhateverItsName)
{
    QTemporaryDir dir;
    const QString named = dir.filePath(u"books=2019"_s);
    QFile file(named);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(SetPlace::read(named).kind, SetPlace::Kind::File);
    EXPECT_EQ(SetPlace::read(dir.filePath(u"gone=2019"_s)).kind, SetPlace::Kind::Server);
}

} // namespace
} // namespace wy::accountsets::test
