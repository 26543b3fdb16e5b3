#include "accountsets/period_end_closing.h"

#include "accountsets/fee_expression_sql.h"
#include "accountsets/set_store.h"
#include "platform/db/bound_statement.h"
#include "platform/db/connection.h"
#include "platform/db/query_only.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "platform/db/set_logins.h"
#include "platform/db/write_steps.h"
#include "services/text_helpers.h"
#include "services/work_points.h"
#include "session/period_guard.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

using services::CrLf;

QString failure(const QString& step, const db::DbError& error)
{
    return step + CrLf + error.description;
}

text::Value dateValue(const QDate& date)
{
    return date.toString(u"yyyy-MM-dd"_s);
}

// The rows a closing carries into the next period: the period's rows of the
// householders still active, and of the buildings.
const db::Sql CarriedFeeRows = u"交费 WHERE 期间=? and [注销日期] IS NULL";
const db::Sql CarriedBuildingRows = u"分摊费用 WHERE 期间=?";

// The items of a fee-item table that carry a value into the next period,
// in their calculation order: ",[01],[03]" and ",(value) as [01],…".
struct CarriedItems {
    db::Sql columns = u"";
    db::Sql values = u"";
    QStringList codes;
};

QString readCarriedItems(db::Connection& connection, const QString& itemTable, CarriedItems& carried)
{
    db::Recordset items;
    const db::DbError error = items.open(u"SELECT 取费代码, 结转 FROM " + db::Sql::name(itemTable)
                                             + u" WHERE 结转<>'' and [结转] IS NOT NULL ORDER BY 计算顺序",
                                         connection);
    if (error.isError())
        return error.description;
    static const QRegularExpression itemCode(u"^[0-9]{2}$"_s);
    for (; !items.eof(); db::nextRow(items)) {
        const QString code = items.value(0).toText();
        if (!itemCode.match(code).hasMatch())
            return u"取费代码“%1”无效。"_s.arg(code);
        // The same checked translation as the fee calculation's: text the
        // translator leaves unread is refused, never dropped.
        const FeeExpressionSql translated = translateFeeExpression(items.value(1).toText());
        if (!translated.error.isEmpty())
            return u"结转表达式错误："_s + CrLf + translated.error;
        carried.columns += u"," + db::Sql::name(code);
        carried.values += u",(" + feeValueSql(translated) + u") as " + db::Sql::name(code);
        carried.codes << code;
    }
    return {};
}

// A carried value as the set's closing function takes it: Null, or the
// number's text (a double's shortest exact one).
QJsonValue carriedJson(const text::Value& value)
{
    if (value.isNull() || value.isEmpty())
        return QJsonValue::Null;
    if (value.kind() == text::Value::Kind::Double)
        return QString::number(value.asDouble(), 'g', QLocale::FloatingPointShortest);
    if (value.kind() == text::Value::Kind::Boolean)
        return QString::number(value.asInteger());
    return value.toText();
}

// The carried items' values of the rows a closing carries, read through
// their expressions as the operator: {"key": {"01": value}}, the key the
// first keyColumns columns joined by chr(31).
QString readCarriedValues(db::Connection& connection, const db::Sql& key, int keyColumns, const db::Sql& rows,
                          int period, const CarriedItems& carried, QByteArray& json)
{
    json = "{}";
    if (carried.codes.isEmpty())
        return {};
    db::Recordset read;
    if (const db::DbError error = db::openQuery(read, u"SELECT " + key + carried.values + u" FROM " + rows, {period},
                                                connection, db::CursorType::ForwardOnly);
        error.isError())
        return error.description;
    QJsonObject values;
    for (; !read.eof(); db::nextRow(read)) {
        QStringList keys;
        for (int k = 0; k < keyColumns; ++k)
            keys << read.value(k).toText();
        QJsonObject items;
        for (int c = 0; c < carried.codes.size(); ++c)
            items.insert(carried.codes[c], carriedJson(read.value(keyColumns + c)));
        values.insert(keys.join(QChar(0x1f)), items);
    }
    json = QJsonDocument(values).toJson(QJsonDocument::Compact);
    return {};
}

// A period whose unpaid rows the calculation has not charged cannot be closed:
// they would carry an opening balance without the period's charge into the
// next period, and no calculation reaches a closed period.
QString refuseUncalculated(db::Connection& connection, int current)
{
    db::Recordset waiting;
    const db::DbError error =
        db::openQuery(waiting,
                      db::Sql(u"SELECT Count(*) FROM IC交费 WHERE FPeriod=? AND (FFlag<>'Y' OR FFlag IS NULL) AND ")
                          + awaitingCalculationSql(),
                      {current}, connection);
    if (error.isError())
        return failure(u"读取交费数据失败！"_s, error);
    if (const long long count = waiting.value(0).asInteger(); count > 0)
        return uncalculatedClosingRefusal(current, count);
    return {};
}

} // namespace

QString uncalculatedClosingRefusal(int period, long long rows)
{
    return u"第%1期有 %2 条记录的费用尚未计算，不能结帐。"_s.arg(period).arg(rows) + CrLf
        + u"请先进行费用综合计算，再进行期末结帐。"_s;
}

QString yearEndCopyPath(const QString& accountSetPath, int closedYear)
{
    const QFileInfo set(accountSetPath);
    // Joined, not substituted: a "%1" in the file's name is part of the name.
    const QString stem = set.dir().filePath(set.completeBaseName() + u'_' + QString::number(closedYear));
    QString path = stem + u'.' + set.suffix();
    for (int next = 2; QFileInfo::exists(path); ++next)
        path = stem + u'_' + QString::number(next) + u'.' + set.suffix();
    return path;
}

QString closingCopyPath(const QString& accountSetPath)
{
    return accountSetPath + u"-closing"_s;
}

QString closingDoneMessage(const ClosingResult& result)
{
    QString message = u"结帐完成，当前会计期间为%1年%2期。"_s.arg(result.next.year).arg(result.next.number);
    if (!result.yearEndCopyNote.isEmpty())
        message += CrLf + result.yearEndCopyNote;
    if (!result.settled.isEmpty())
        message += CrLf + result.settled;
    return message;
}

QString checkNextPeriodDates(const QString& firstDate, const QString& lastDate)
{
    const QString last = lastDate.trimmed();
    if (last.isEmpty())
        return u"下一会计期间结束日期不能为空！"_s;
    const QDate lastDay = QDate::fromString(last, u"yyyy-M-d"_s);
    if (!lastDay.isValid())
        return u"下一会计期间结束日期无效！"_s;
    const QDate firstDay = QDate::fromString(firstDate.trimmed(), u"yyyy-M-d"_s);
    if (!firstDay.isValid() || lastDay < firstDay)
        return u"日期无效获下期结束日期不能小于下期开始日期！"_s;
    return {};
}

ClosingResult PeriodEndClosing::close(const ClosingRequest& request)
{
    ClosingResult result;
    result.next = nextPeriod(request.current, request.periodsPerYear);
    // The set must still stand at the period the operator closes: another
    // workstation may have closed it meanwhile.
    db::WriteSteps steps(connection_, u"更新帐套设置表失败！"_s, session::shownPeriodGuard(request.current.code()),
                         CrLf);
    const std::unique_ptr<SetStore> store = setStoreOf(
        request.copyConnectionString.isEmpty() ? connection_.connectionString() : request.copyConnectionString);
    steps.perform(QString(), [&] { return run(request, result, *store); });
    result.error = steps.finish(QString());
    if (!result.error.isEmpty() && !result.yearEndCopy.isEmpty()) {
        store->dropYearEndCopy(result.yearEndCopy);
        result.yearEndCopy.clear();
    }
    if (!result.error.isEmpty())
        return result;
    services::reachWorkPoint("closing committed");
    // Killed before this, the next closing keeps the copy (the set is closed).
    if (!result.yearEndCopy.isEmpty()) {
        if (const QString failure = store->nameYearEndCopy(result.yearEndCopy); !failure.isEmpty())
            result.settled += (result.settled.isEmpty() ? QString() : CrLf) + failure;
        result.yearEndCopyNote = store->yearEndCopyNote(result.yearEndCopy);
    }
    return result;
}

QString PeriodEndClosing::run(const ClosingRequest& request, ClosingResult& result, SetStore& store)
{
    const int current = request.current.code();
    const int next = result.next.code();
    if (QString refusal = refuseUncalculated(connection_, current); !refusal.isEmpty())
        return refusal;
    // On a server whose operators log in as themselves the set's own function writes the closing.
    bool serverClosing = false;
    if (const db::DbError error = db::readHoldsServerClosing(connection_, serverClosing); error.isError())
        return failure(u"程序生成交费数据失败！"_s, error);

    result.settled = store.settleYearEndCopy(request.current);
    // The copy is read while this transaction holds the write lock and has
    // changed nothing yet, so it is the set exactly as it is closed.
    if (result.next.year != request.current.year) {
        if (QString error = store.makeYearEndCopy(request.current.year, result.yearEndCopy); !error.isEmpty())
            return u"生成原帐套的副本失败！"_s + CrLf + error;
    }
    services::reachWorkPoint("closing copied");
    if (serverClosing)
        return closeOnServer(request, result);
    if (QString error = carryFeeRows(current, next); !error.isEmpty())
        return u"程序生成交费数据失败！"_s + CrLf + error;
    services::reachWorkPoint("closing carried");
    if (QString error = carryBuildingRows(current, next); !error.isEmpty())
        return u"程序生成分摊费用数据失败！"_s + CrLf + error;
    if (QString error = releaseUnusedAreas(); !error.isEmpty())
        return error;
    if (QString error = advanceSettings(request, result.next); !error.isEmpty())
        return u"更新帐套设置表失败！"_s + CrLf + error;
    services::reachWorkPoint("closing advanced");
    if (QString error = resetBillCounter(); !error.isEmpty())
        return u"打开单据编号清零失败！"_s + CrLf + error;
    return {};
}

QString PeriodEndClosing::carryFeeRows(int current, int next)
{
    CarriedItems carried;
    if (QString error = readCarriedItems(connection_, u"MM收费项目"_s, carried); !error.isEmpty())
        return error;
    const db::DbError error = db::executeBound(
        connection_,
        u"INSERT INTO IC交费 (FPeriod, 用户编号, 期初结余 , 本期金额 , 滞纳金, 应缴金额, 实缴金额, 期末结余, FFlag"
            + carried.columns
            + u") SELECT ? as FPeriod, 用户编号, 期末结余 as 期初结余 , 0 as 本期金额 , 0 as 滞纳金, 0 as 应缴金额, "
              "0 as 实缴金额, 0 as 期末结余, '' as FFlag"
            + carried.values + u" FROM " + CarriedFeeRows,
        {next, current});
    return error.isError() ? error.description : QString();
}

QString PeriodEndClosing::carryBuildingRows(int current, int next)
{
    CarriedItems carried;
    if (QString error = readCarriedItems(connection_, u"MM分摊收费项目"_s, carried); !error.isEmpty())
        return error;
    const db::DbError error =
        db::executeBound(connection_,
                         u"INSERT INTO IC分摊费用 (FPeriod, 楼号, 区号 , 本期金额, FFlag" + carried.columns
                             + u") SELECT ? as FPeriod, 楼座号 as 楼号, 区域号 as 区号 , 0 as 本期金额 , '' as FFlag"
                             + carried.values + u" FROM " + CarriedBuildingRows,
                         {next, current});
    return error.isError() ? error.description : QString();
}

// The carried items' values read here through their expressions, the rest
// written by the set's function, which checks the operator's right and the
// period the closing saw on the server.
QString PeriodEndClosing::closeOnServer(const ClosingRequest& request, ClosingResult& result)
{
    db::ServerClosing closing{request.current.code(), result.next.code(), request.firstDate, request.lastDate};
    if (QString error = nextDeadline(request, result.next, closing.paymentDeadline); !error.isEmpty())
        return u"更新帐套设置表失败！"_s + CrLf + error;
    CarriedItems fees;
    QString error = readCarriedItems(connection_, u"MM收费项目"_s, fees);
    if (error.isEmpty())
        error = readCarriedValues(connection_, u"用户编号", 1, CarriedFeeRows, closing.seenPeriod, fees,
                                  closing.feesCarried);
    if (!error.isEmpty())
        return u"程序生成交费数据失败！"_s + CrLf + error;
    CarriedItems buildings;
    error = readCarriedItems(connection_, u"MM分摊收费项目"_s, buildings);
    if (error.isEmpty())
        error = readCarriedValues(connection_, u"区域号, 楼座号", 2, CarriedBuildingRows, closing.seenPeriod, buildings,
                                  closing.buildingsCarried);
    if (!error.isEmpty())
        return u"程序生成分摊费用数据失败！"_s + CrLf + error;
    bool closed = false;
    if (const db::DbError refused = db::closePeriodOnServer(connection_, closing, closed); refused.isError())
        return u"程序生成交费数据失败！"_s + CrLf + refused.description;
    if (!closed)
        return u"更新帐套设置表失败！"_s + CrLf + session::PeriodChangedText;
    services::reachWorkPoint("closing carried");
    services::reachWorkPoint("closing advanced");
    return {};
}

// Each key column is compared on its own: joined texts would take building
// 23 of area 1 for building 3 of area 12, and a Null among them would make
// NOT IN release nothing.
QString PeriodEndClosing::releaseUnusedAreas()
{
    db::DbError error = connection_.execute(
        u"UPDATE MM区域 SET FFlag = 'N' WHERE NOT EXISTS (SELECT 1 FROM MM楼座 WHERE MM楼座.区号 = MM区域.区号) "
        "AND NOT EXISTS (SELECT 1 FROM MM用户 WHERE MM用户.区号 = MM区域.区号)");
    if (error.isError())
        return failure(u"复位区域表（MM区域）失败！"_s, error);
    error = connection_.execute(u"UPDATE MM楼座 SET FFlag = 'N' WHERE NOT EXISTS (SELECT 1 FROM MM用户 "
                                "WHERE MM用户.区号 = MM楼座.区号 AND MM用户.楼号 = MM楼座.楼号)");
    if (error.isError())
        return failure(u"复位楼座表（MM楼座）失败！"_s, error);
    return {};
}

QString PeriodEndClosing::nextDeadline(const ClosingRequest& request, PeriodCode next, std::optional<QDate>& deadline)
{
    db::Recordset day;
    if (const db::DbError error = day.open(u"SELECT FJFEndDay FROM MMAisSet", connection_); error.isError())
        return error.description;
    std::optional<int> paymentDay;
    if (!day.eof() && !day.value(0).isNull())
        paymentDay = int(day.value(0).asInteger());
    deadline = paymentDeadline(next, request.periodsPerYear, paymentDay);
    return {};
}

QString PeriodEndClosing::advanceSettings(const ClosingRequest& request, PeriodCode next)
{
    std::optional<QDate> deadline;
    if (QString error = nextDeadline(request, next, deadline); !error.isEmpty())
        return error;
    long long changed = 0;
    const db::DbError error = db::executeBound(
        connection_,
        u"UPDATE MMAisSet SET FCurrYear = ?, FCurrPeriod = ?, FCurrBeginDate = ?, FCurrEndDate = ?, "
        "FCurrMaxDate = ?, FLateJFDate = ? WHERE FCurrPeriod = ?",
        {next.year, next.code(), dateValue(request.firstDate), dateValue(request.lastDate),
         dateValue(request.firstDate), deadline ? dateValue(*deadline) : text::Value::null(), request.current.code()},
        &changed);
    if (error.isError())
        return error.description;
    if (changed == 0)
        return session::PeriodChangedText;
    return {};
}

QString PeriodEndClosing::resetBillCounter()
{
    long long changed = 0;
    db::DbError error = connection_.execute(u"UPDATE MM单据编号 SET FBillLastNo = 0", &changed);
    if (!error.isError() && changed == 0)
        error = connection_.execute(u"INSERT INTO MM单据编号 (FBillLastNo) VALUES (0)");
    return error.isError() ? error.description : QString();
}

} // namespace wy::accountsets
