// A year of a small office, from enabling to the year-end closing, through the
// program's own calls: once on the file, once on a copy of the same file on
// the server, whose closings write through the set's own function. Every
// money figure of every table comes out the same on both, to the
// ten-thousandth, and so does the year-end copy.
#include "accountsets/account_set_enabling.h"
#include "accountsets/fee_calculation.h"
#include "accountsets/period_end_closing.h"
#include "feeentry/fee_row_writer.h"
#include "payments/payment_save.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "platform/db/server_databases.h"
#include "platform/db/set_logins.h"
#include "platform/db/sql_literal.h"
#include "schema/account_set_template.h"
#include "schema/fee_item_schema.h"
#include "support/engine_account_set.h"
#include "support/qstring_printer.h"
#include "support/template_account_set.h"
#include "support/written_test_plant.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

using db::test::TestEngine;

constexpr int PeriodsPerYear = 2;

// Each table's rows, one line each in order: what the row holds besides
// money (keys included), then its money columns exact in ten-thousandths;
// apart, under "<table> FStamp", the table's row stamps in order. A statement that writes several rows
// stamps them in the order the engine meets them, on a server the table's
// physical order, so a stamp is compared as one of the table's, not the row's.
using MoneyTables = std::map<QString, QString>;

MoneyTables moneyOf(db::Connection& connection)
{
    MoneyTables tables;
    for (const QString& table : schema::templateTableNames()) {
        db::Recordset rows;
        const db::DbError error =
            rows.open(u"SELECT * FROM " + db::Sql::name(table), connection, db::CursorType::ForwardOnly);
        EXPECT_FALSE(error.isError()) << table.toStdString() << ": " << error.description.toStdString();
        QStringList read;
        std::vector<std::int64_t> stamps;
        for (; !error.isError() && !rows.eof(); wy::db::nextRow(rows)) {
            QString others, money;
            for (int i = 0; i < rows.fieldCount(); ++i) {
                const text::Value value = rows.value(i);
                const QString name = rows.field(i).name();
                if (name == u"FStamp"_s && !value.isNull())
                    stamps.push_back(value.asInteger());
                else if (rows.field(i).type() == db::AdoType::Currency)
                    money +=
                        name + u'=' + (value.isNull() ? u"Null"_s : QString::number(value.asCurrency().ticks())) + u' ';
                else
                    others += name + u'=' + (value.isNull() ? u"Null"_s : value.toText()) + u' ';
            }
            read << others + u"| "_s + money;
        }
        read.sort();
        tables[table] = read.join(u'\n');
        std::sort(stamps.begin(), stamps.end());
        QString& stampsOfTable = tables[table + u" FStamp"_s];
        for (const std::int64_t stamp : stamps)
            stampsOfTable += QString::number(stamp) + u' ';
    }
    return tables;
}

// Three householders of one building; water from two readings, power from
// one, upkeep by floor area in thirds, refuse by the power used, a late fee
// of 0.3 % a day, cash to one decimal.
void makeOffice(const QString& path)
{
    db::Connection connection;
    ASSERT_NO_FATAL_FAILURE(wy::test::makeTemplateSet(path, connection));
    const QString item = u"Insert into MM收费项目 (取费代码,取费名称,状态,取值,计算顺序,缴费否,计算否,输入值否,"
                         "数据类型,结转) Values "_s;
    ASSERT_NO_FATAL_FAILURE(
        wy::test::executeEach(connection,
                              {
                                  u"Insert into MM区域 (区号,名称) Values ('01','一区')"_s,
                                  u"Insert into MM楼座 (楼号,名称,区号) Values ('01','1号楼','01')"_s,
                                  u"Insert into MMHouseType (FHouseTypeNo,FHouseType,原单价1,原单价2,原单价3) "
                                  "Values ('01','住宅',3.2,0.56,1.15)"_s,
                                  u"Insert into MM用户 (用户编号,用户名称,区号,楼号,FHouseTypeNo,建筑面积) "
                                  "Values ('0001','赵红力','01','01','01',80.5)"_s,
                                  u"Insert into MM用户 (用户编号,用户名称,区号,楼号,FHouseTypeNo,建筑面积) "
                                  "Values ('0002','马凯玉','01','01','01',96.4)"_s,
                                  u"Insert into MM用户 (用户编号,用户名称,区号,楼号,FHouseTypeNo,建筑面积) "
                                  "Values ('0003','潘桂敏','01','01','01',128.6)"_s,
                                  item + u"('01','上月水表',True,'',1,False,False,True,'数量','[02]')"_s,
                                  item + u"('02','本月水表',True,'',2,False,False,True,'数量','')"_s,
                                  item + u"('03','水费',True,'([02]-[01])*[单价1]',3,True,True,False,'货币','')"_s,
                                  item + u"('04','用电度数',True,'',4,False,False,True,'数量','')"_s,
                                  item + u"('05','电费',True,'[04]*[单价2]',5,True,True,False,'货币','')"_s,
                                  item + u"('06','物业费',True,'[建筑面积]*[单价3]/3',6,True,True,False,'货币','')"_s,
                                  item + u"('07','垃圾费',True,'IIF([04]>180,10.5,7)',7,True,True,False,'货币','')"_s,
                                  u"UPDATE MMAisSet SET FDecimalJE=2, FDecimalSJ=1, FDecimalQty=2, FJFEndDay=20, "
                                  "FLateFeeRule='启用', FLateFeeRate=0.003"_s,
                              }));
    ASSERT_EQ(schema::addPendingFeeItemSchemas(connection), QString());
}

// The office's work on the set the connection opens, as its windows do it.
class OfficeYear {
public:
    explicit OfficeYear(db::Connection& connection) : connection_(connection) {}

    void enable()
    {
        ASSERT_EQ(enableAccountSet(connection_, {2026, 1, PeriodsPerYear, QDate(2026, 1, 1)}), QString());
        // The office gives the first period its deadline, as the options do.
        ASSERT_FALSE(connection_.execute(u"UPDATE MMAisSet SET FLateJFDate=#2026-01-20#").isError());
    }

    // Readings by householder: code → the input items' values as typed.
    void enterReadings(int period, const std::map<QString, std::vector<std::pair<QString, QString>>>& readings)
    {
        feeentry::FeeItemLists items;
        ASSERT_EQ(feeentry::readFeeItemLists(connection_, feeentry::householderVariant(), items), QString());
        db::Recordset settings;
        ASSERT_FALSE(settings.open(u"SELECT * FROM MMAisSet", connection_).isError());
        feeentry::FeeRowWriter writer(
            connection_, items, feeentry::feeEntrySettings([&](const QString& name) { return settings.value(name); }),
            u"王丽"_s);
        for (const auto& [code, inputs] : readings)
            ASSERT_EQ(writer.save(code, period, {inputs, {}, {}}), QString()) << code.toStdString();
    }

    void calculate()
    {
        FeeCalculationSettings settings;
        ASSERT_EQ(readFeeCalculationSettings(connection_, settings), QString());
        QString transState;
        ASSERT_EQ(FeeCalculation(connection_, &transState).run(settings), QString());
    }

    // Pays the householder's unpaid rows of the periods at the cashier on payDate.
    void pay(const QString& code, const std::vector<int>& periods, const QString& payDate, int currentPeriod)
    {
        payments::PaymentRequest request;
        for (int period : periods) {
            db::Recordset row;
            ASSERT_FALSE(row.open(wy::db::Sql::asWritten(u"SELECT * FROM 交费 WHERE 用户编号='"_s + code
                                                             + u"' AND 期间="_s + QString::number(period),
                                                         wy::db::Sql::Written::TestPlant{}),
                                  connection_)
                             .isError());
            ASSERT_FALSE(row.eof());
            request.marked.push_back({payments::billRowOf(row), true});
        }
        request.payDate = payDate;
        request.operatorName = u"王丽"_s;
        request.settings.currPeriod = currentPeriod;
        request.settings.decimalsJE = 2;
        request.settings.decimalsSJ = 1;
        request.settings.lateFee = {true, 0.003, 2};
        const payments::PaymentOutcome outcome = payments::savePayment(connection_, request);
        ASSERT_TRUE(outcome.committed()) << outcome.error.toStdString();
    }

    ClosingResult close(PeriodCode current)
    {
        const PeriodCode next = nextPeriod(current, PeriodsPerYear);
        return PeriodEndClosing(connection_)
            .close(
                {current, PeriodsPerYear, periodFirstDay(next, PeriodsPerYear), periodLastDay(next, PeriodsPerYear)});
    }

    // The year: two periods, each entered, calculated, partly paid (some
    // late, one period paid in the next) and closed, the second at year end.
    void run(QString& yearEndCopy)
    {
        ASSERT_NO_FATAL_FAILURE(enable());
        ASSERT_NO_FATAL_FAILURE(
            enterReadings(202601,
                          {{u"0001"_s, {{u"01"_s, u"1230"_s}, {u"02"_s, u"1250.5"_s}, {u"04"_s, u"203"_s}}},
                           {u"0002"_s, {{u"01"_s, u"1190"_s}, {u"02"_s, u"1203"_s}, {u"04"_s, u"190.5"_s}}},
                           {u"0003"_s, {{u"01"_s, u"217"_s}, {u"02"_s, u"235"_s}, {u"04"_s, u"175"_s}}}}));
        ASSERT_NO_FATAL_FAILURE(calculate());
        ASSERT_NO_FATAL_FAILURE(pay(u"0001"_s, {202601}, u"2026-01-18"_s, 202601));
        ASSERT_NO_FATAL_FAILURE(pay(u"0002"_s, {202601}, u"2026-01-25"_s, 202601));
        const ClosingResult first = close({2026, 1});
        ASSERT_EQ(first.error, QString());
        ASSERT_EQ(first.next.code(), 202602);

        ASSERT_NO_FATAL_FAILURE(enterReadings(202602,
                                              {{u"0001"_s, {{u"02"_s, u"1262"_s}, {u"04"_s, u"97"_s}}},
                                               {u"0002"_s, {{u"02"_s, u"1219.3"_s}, {u"04"_s, u"111"_s}}},
                                               {u"0003"_s, {{u"02"_s, u"251"_s}, {u"04"_s, u"160.25"_s}}}}));
        ASSERT_NO_FATAL_FAILURE(calculate());
        ASSERT_NO_FATAL_FAILURE(pay(u"0001"_s, {202602}, u"2026-02-20"_s, 202602));
        ASSERT_NO_FATAL_FAILURE(pay(u"0003"_s, {202601, 202602}, u"2026-02-27"_s, 202602));
        const ClosingResult yearEnd = close({2026, 2});
        ASSERT_EQ(yearEnd.error, QString());
        ASSERT_EQ(yearEnd.next.code(), 202701);
        yearEndCopy = yearEnd.yearEndCopy;
    }

private:
    db::Connection& connection_;
};

TEST(PeriodOnBothEngines, AYearOnAServerSetEqualsTheSameYearOnAFileToTheTenThousandth)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(u"OFFICE.ZQ"_s);
    ASSERT_NO_FATAL_FAILURE(makeOffice(file));
    wy::test::EngineAccountSet server(TestEngine::Postgres);
    ASSERT_NO_FATAL_FAILURE(server.place(file));

    MoneyTables figures[2], copies[2];
    for (TestEngine engine : {TestEngine::Sqlite, TestEngine::Postgres}) {
        SCOPED_TRACE(db::test::engineName(engine));
        const bool onServer = engine == TestEngine::Postgres;
        db::Connection connection;
        ASSERT_FALSE((onServer ? server.open(connection) : connection.openFile(file)).isError());
        // The server's set holds the set's functions, through which its closings write.
        if (onServer) {
            ASSERT_FALSE(db::installSetLogins(connection, {}).isError());
        }
        QString yearEndCopy;
        ASSERT_NO_FATAL_FAILURE(OfficeYear(connection).run(yearEndCopy));
        figures[onServer] = moneyOf(connection);
        EXPECT_FALSE(connection.close().isError());

        db::Connection copy;
        QString copyConnection;
        if (onServer) {
            ASSERT_FALSE(db::serverConnectionTo(server.server(), yearEndCopy, copyConnection).isError());
            ASSERT_FALSE(copy.openServer(copyConnection).isError());
        } else {
            ASSERT_FALSE(copy.openFile(yearEndCopy).isError());
        }
        copies[onServer] = moneyOf(copy);
        EXPECT_FALSE(copy.close().isError());
        if (onServer) {
            EXPECT_FALSE(db::dropServerDatabase(server.server(), yearEndCopy).isError());
        }
    }
    // Money there is: three periods of rows, a late fee of a period paid
    // late in it (195.73 × 0.3 % × 5 days) and of one paid in the next
    // (211.9 × 0.3 % × 38 days), cash rounding carried as the next opening.
    const QString& feeRows = figures[0].at(u"IC交费"_s);
    ASSERT_EQ(feeRows.count(u'\n'), 8);
    for (const char16_t* amount : {u"滞纳金=29400 ", u"滞纳金=241600 ", u"期初结余=400 "})
        EXPECT_TRUE(feeRows.contains(QString::fromUtf16(amount))) << QString::fromUtf16(amount).toStdString();
    // Only the server keeps a trail: the cashier's save is in it, with who and when.
    const QString trail = u"MM审计记录"_s;
    EXPECT_TRUE(figures[0].at(trail).isEmpty());
    EXPECT_TRUE(figures[1].at(trail).contains(u"修改后={\"FFlag\":\"Y\""_s));
    for (const auto& [table, rows] : figures[0]) {
        SCOPED_TRACE(table.toStdString());
        if (table == trail)
            continue;
        EXPECT_EQ(figures[1].at(table), rows);
        EXPECT_EQ(copies[1].at(table), copies[0].at(table));
    }
}

} // namespace
} // namespace wy::accountsets
