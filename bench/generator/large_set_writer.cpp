/*
 * Writes a model into a new account set file in two passes. The first sends settings, lists and
 * fee items as statement text in one transaction and ends by adding the fee item columns. The
 * second opens its own connection and inserts per-building rows, householders and fee rows through
 * prepared statements that name those columns, so the passes cannot change places. Failures travel
 * as text: an empty string means success, and anything else ends the work.
 */
#include "large_set_writer.h"

#include "platform/db/connection.h"
#include "platform/db/prepared_statement.h"
#include "platform/db/write_steps.h"
#include "platform/text/dates.h"
#include "schema/account_set_template.h"
#include "schema/fee_item_schema.h"
#include "schema/statement_runner.h"
#include "services/amount_in_capitals.h"
#include "services/text_helpers.h"
#include "support/written_test_plant.h"

namespace wy::bench {

using namespace Qt::StringLiterals;
using schema::runStatement;
using text::Value;

namespace {

const QString kEnteredBy = u"王丽"_s;
const QString kCashier = u"陈明"_s;

QString periodDate(int period, int day)
{
    return text::dateText(QDate(period / 100, period % 100, day));
}

// The words go unquoted into the statement, as literals and not as text.
QString yesNo(bool value)
{
    return value ? u"True"_s : u"False"_s;
}

// Settings, householder types, unit-price names, fee items with their
// columns and views, areas and buildings: the statements of the options
// dialog, the base-data lists and the enabling wizard.
QString writeBaseData(const LargeSetModel& model, const QString& path)
{
    const std::vector<int>& periods = model.periods();
    // front and back need at least one period, so the model must have been made with periods of 1
    // or more.
    const int first = periods.front();
    const int current = periods.back();
    // The widths 3, 2, 1, 2 and 2 follow the number that LargeSetModel::householder builds, and
    // the decimals are the constant feeRows rounds cash with. Changing one side alone makes the
    // settings disagree with the rows.
    QStringList statements = {
        u"UPDATE MMAisSet SET FPrjName='生成帐套'"_s,
        u"UPDATE MMAisSet SET FCorpName='生成物业管理处'"_s,
        u"UPDATE MMAisSet SET FNoRule='区号=3' & Chr(13) & Chr(10) & '楼号=2' & Chr(13) & Chr(10) & '单元=1' & "_s
        u"Chr(13) & Chr(10) & '楼层=2' & Chr(13) & Chr(10) & '室号=2'"_s,
        u"UPDATE MMAisSet SET FDecimalSJ=%1"_s.arg(LargeSetModel::CashDecimals),
    };
    for (const HouseholderType& type : largeSetTypes()) {
        QString prices;
        for (const text::Currency& price : type.prices)
            prices += u',' + price.toString();
        statements
            << u"Insert into MMHOUSETYPE (FFlag,FHouseTypeNo,FHouseType,原单价1,原单价2,原单价3,原单价4,原单价5,"_s
               u"原单价6,原单价7,原单价8,原单价9) Values ('Y',"_s
                + services::quotedText(type.no) + u","_s + services::quotedText(type.name) + prices + u')';
    }
    // An UPDATE touches rows that exist, so the file must already hold 单价1 to 单价9. k counts slots
    // from 1, the name array from 0.
    for (int k = 1; k <= 9; ++k)
        statements << u"UPDATE MM单价项目 SET 单价名称=%1 Where 单价代码='单价%2'"_s.arg(
            services::quotedText(QString::fromUtf16(largeSetPriceNames()[k - 1])), QString::number(k));
    for (const FeeItemDef& item : model.items())
        statements
            << u"Insert into MM收费项目 (FFlag,取费代码,取费名称,状态,单位,取值,计算顺序,输入值否,缴费否,计算否,说明,"_s
               u"结转,数据类型,显示,分摊项目) Values ('N',"_s
                + services::quotedText(item.code) + u","_s + services::quotedText(item.name) + u",True,"_s
                + services::quotedText(item.unit) + u","_s + services::quotedText(item.valueExpression) + u","_s
                + QString::number(item.order) + u',' + yesNo(item.input) + u',' + yesNo(item.payable) + u','
                + yesNo(item.calculated) + u",'',"_s + services::quotedText(item.carryExpression) + u","_s
                + services::quotedText(item.dataType) + u",True,False)"_s;
    for (int area = 0; area < model.areaCount(); ++area)
        statements << u"Insert into MM区域 (FFlag,区号,名称,地址,概况,备注) Values ('Y',%1,%2,'','','')"_s.arg(
            services::quotedText(model.areaCode(area)), services::quotedText(u"第%1小区"_s.arg(area + 1)));
    // Buildings are counted through all areas, while codes and names start again in each: building
    // 20 becomes 01, 1号楼, in area 002. Ten floors and five units match the homes that householder
    // lays out.
    for (int building = 0; building < model.buildingCount(); ++building)
        statements << u"Insert into MM楼座 (FFlag,楼号,名称,区号,层数,单元数,建筑面积,概况,备注,FHouseTypeNo) Values "_s
                      u"('Y',%1,%2,%3,10,5,10000,'','','')"_s.arg(
                          services::quotedText(model.buildingCode(building)),
                          services::quotedText(u"%1号楼"_s.arg(building % LargeSetModel::BuildingsPerArea + 1)),
                          services::quotedText(model.areaCode(building / LargeSetModel::BuildingsPerArea)));
    // For twelve periods ending in 202412 the start is 2024 and 202401, the current values 2024
    // and 202412. Day 20 is also the deadline written in the fee rows.
    statements << u"UPDATE MMAisSet SET  FStartYear = %1,FStartPeriod = %2,FCurrYear = %3,FCurrPeriod = %4,"_s
                  u"FPeriodsPerYear = 12,FAcctYearBeginDate ='%5',FCurrBeginDate ='%6',FCurrEndDate ='%6',"_s
                  u"FLateJFDate ='%7',FInitFlag = -1"_s.arg(
                      QString::number(first / 100), QString::number(first), QString::number(current / 100),
                      QString::number(current), periodDate(first, 1), periodDate(current, 1), periodDate(current, 20));

    // The schemas come after the inserts because they are made for the items listed there.
    // BulkRows::prepare names a column for each item and fails if one is absent.
    return schema::inTransactionOnFile(path, {}, [&](db::Connection& connection) -> QString {
        if (QString failure = schema::runStatements(connection, statements); !failure.isEmpty())
            return failure;
        return schema::addPendingFeeItemSchemas(connection);
    });
}

QString failureOf(const db::DbError& error, const char* what)
{
    return error.isError() ? QString::fromUtf8(what) + u'\n' + error.description : QString();
}

QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << u"?"_s;
    return marks.join(u',');
}

// As the cashier's save writes it: the amount paid in capitals, at most 21 characters.
QString paidInWords(const FeeRow& row)
{
    return row.paid ? services::AmountInCapitals(row.toPay).left(21) : QString();
}

Value orNull(const std::optional<double>& value)
{
    // An empty entry is stored as NULL and so stays apart from a real 0, such as a flag not set.
    return value ? Value(*value) : Value::null();
}

// Inserts through three statements that are prepared once and run again for each row. prepare must
// have succeeded before the write methods are called; the model and the connection are held by
// reference and must outlive the object. The transaction is the caller's part.
class BulkRows {
public:
    BulkRows(const LargeSetModel& model, db::Connection& connection) : model_(model), connection_(connection) {}

    QString prepare()
    {
        // This order is the contract with writeHouseholder, which binds by position: a column
        // moved here must move there too.
        QString feeColumns =
            u"FPeriod,用户编号,FFlag,FAuditing,期初结余,本期金额,滞纳金,应缴金额,实缴金额,期末结余,"_s
            u"缴纳期间,缴费日期,缴费期限,单据编号,实收大写,单价1,单价2,单价3,单价4,单价5,单价6,单价7,"_s
            u"单价8,单价9,数据录入人,收费操作人,审核人"_s;
        // Brackets are needed because a name made of digits, such as 01, is not a plain
        // identifier.
        for (const FeeItemDef& item : model_.items())
            feeColumns += u",["_s + item.code + u']';
        // The 27 fixed columns are 15 for the row and its payment, 9 unit prices and 3 for
        // persons. With 20 fee items the statement has 47 marks.
        const int feeCount = 27 + int(model_.items().size());
        const QString inserts[] = {
            u"INSERT INTO MM用户 (用户编号,用户名称,通讯地址,区号,楼号,楼层,单元,建筑面积,联系电话,FHouseTypeNo,房型,"_s
            u"概况,立户日期,备注,制单人) VALUES ("_s
                + placeholders(15) + u')',
            u"INSERT INTO IC交费 ("_s + feeColumns + u") VALUES ("_s + placeholders(feeCount) + u')',
            u"INSERT INTO IC分摊费用 (FPeriod,区号,楼号,FAuditing,审核人) VALUES (?,?,?,?,?)"_s,
        };
        db::PreparedStatement* statements[] = {&householders_, &feeRows_, &buildingRows_};
        for (int i = 0; i < 3; ++i)
            if (QString failure = failureOf(
                    connection_.prepare(db::Sql::asWritten(inserts[i], db::Sql::Written::TestPlant{}), *statements[i]),
                    "prepare");
                !failure.isEmpty())
                return failure + u'\n' + inserts[i];
        return {};
    }

    QString writeBuildings()
    {
        // One row per building and period: 1000 buildings over 12 periods give 12000. Periods
        // before the last are written as audited, with a name; the current one gets an empty flag
        // and NULL.
        const std::vector<int>& periods = model_.periods();
        for (int building = 0; building < model_.buildingCount(); ++building)
            for (std::size_t p = 0; p < periods.size(); ++p) {
                const bool past = p + 1 < periods.size();
                const Value values[] = {periods[p], model_.areaCode(building / LargeSetModel::BuildingsPerArea),
                                        model_.buildingCode(building), past ? u"Y"_s : QString(),
                                        past ? Value(kEnteredBy) : Value::null()};
                if (QString failure = run(buildingRows_, values); !failure.isEmpty())
                    return failure;
            }
        return {};
    }

    // Writes the master row, then the fee rows oldest first. feeRows advances counters, so
    // ascending indexes and one shared set of counters keep bill numbers repeatable, and unique
    // within a paying period.
    QString writeHouseholder(int index, BillCounters& counters)
    {
        const Householder hh = model_.householder(index);
        const HouseholderType& type = largeSetTypes()[hh.type];
        const Value master[] = {hh.no,
                                hh.name,
                                hh.address,
                                hh.area,
                                hh.building,
                                hh.floor,
                                hh.unit,
                                hh.floorArea,
                                hh.phone,
                                type.no,
                                hh.layout,
                                QString(),
                                text::dateText(hh.opened),
                                QString(),
                                u"ADMIN"_s};
        if (QString failure = run(householders_, master); !failure.isEmpty())
            return failure;

        const std::vector<int>& periods = model_.periods();
        std::vector<Value> values;
        for (const FeeRow& row : model_.feeRows(index, counters)) {
            const bool past = row.period != periods.back();
            values.clear();
            // An unpaid row still carries its amounts; it is told by the empty FFlag, -1 as paying
            // period, a NULL payment date and bill number 0. The first period has no deadline.
            values.insert(values.end(),
                          {row.period, hh.no, row.paid ? u"Y"_s : QString(), past ? u"Y"_s : QString(), row.opening,
                           row.charge, text::Currency(), row.due, row.toPay, row.closing,
                           row.paid ? row.payingPeriod : -1,
                           row.paid ? Value(text::dateText(row.paidOn)) : Value::null(),
                           row.period == periods.front() ? Value::null() : Value(periodDate(row.period, 20)),
                           row.billNo, paidInWords(row)});
            for (const text::Currency& price : type.prices)
                values.emplace_back(price);
            values.insert(
                values.end(),
                {kEnteredBy, row.paid ? Value(kCashier) : Value::null(), past ? Value(kEnteredBy) : Value::null()});
            for (const std::optional<double>& item : row.items)
                values.push_back(orNull(item));
            if (QString failure = run(feeRows_, values); !failure.isEmpty())
                return failure;
        }
        return {};
    }

private:
    template <typename Values>
    QString run(db::PreparedStatement& statement, const Values& values)
    {
        // Positions count from 0, and the values must be as many as the marks in the statement.
        // All are bound anew on each call, so nothing is left from the row before.
        int index = 0;
        for (const Value& value : values)
            if (QString failure = failureOf(statement.bind(index++, value), "bind"); !failure.isEmpty())
                return failure;
        return failureOf(statement.execute(), "insert");
    }

    const LargeSetModel& model_;
    db::Connection& connection_;
    db::PreparedStatement householders_;
    db::PreparedStatement feeRows_;
    db::PreparedStatement buildingRows_;
};

// Householders and fee rows in one transaction on a connection that passes
// SQLite statements unchanged.
QString writeRows(const LargeSetModel& model, const QString& path, const std::function<void(int)>& progress)
{
    db::Connection connection(db::nativeSqlite());
    if (QString failure = schema::openDatabase(connection, path); !failure.isEmpty())
        return failure;
    // The file takes its place only when complete, so a crash loses nothing.
    const db::Sql pragmas[] = {u"PRAGMA synchronous = OFF", u"PRAGMA journal_mode = MEMORY",
                               u"PRAGMA cache_size = -262144"};
    // Run before the transaction starts, as SQLite does not let synchronous be changed inside one.
    // A negative cache size is in KiB, so 262144 means 256 MiB.
    for (const db::Sql& pragma : pragmas)
        if (QString failure = runStatement(connection, pragma); !failure.isEmpty())
            return failure;
    db::WriteSteps steps(connection, QString());
    steps.perform(QString(), [&]() -> QString {
        // Local to this step, so the prepared statements are gone before finish is called.
        BulkRows rows(model, connection);
        if (QString failure = rows.prepare(); !failure.isEmpty())
            return failure;
        if (QString failure = rows.writeBuildings(); !failure.isEmpty())
            return failure;
        BillCounters counters(model.periods());
        for (int i = 0; i < model.spec().householders; ++i) {
            if (QString failure = rows.writeHouseholder(i, counters); !failure.isEmpty())
                return failure;
            // Reported at full ten thousands: 100000 householders give ten calls, 9999 give none.
            if (progress && (i + 1) % 10000 == 0)
                progress(i + 1);
        }
        // Placed after the loop, when the count is final; it is 0 if nobody paid in the current
        // period.
        return runStatement(connection, u"UPDATE MM单据编号 SET FBillLastNo=?",
                            {counters.last(model.periods().back())});
    });
    return steps.finish(QString());
}

} // namespace

QString writeLargeSet(const LargeSetModel& model, const QString& path, const std::function<void(int)>& progress)
{
    // Both passes work on buildPath, not on path, which is where the finished file belongs.
    return schema::createAccountSetTemplate(path, [&](const QString& buildPath) -> QString {
        if (QString failure = writeBaseData(model, buildPath); !failure.isEmpty())
            return failure;
        return writeRows(model, buildPath, progress);
    });
}

} // namespace wy::bench
