#include "accountsets/fee_calculation.h"

#include "accountsets/calculation_reach.h"
#include "accountsets/fee_expression_sql.h"
#include "platform/db/bound_statement.h"
#include "platform/db/connection.h"
#include "platform/db/money_kept.h"
#include "platform/db/prepared_statement.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "platform/db/write_steps.h"
#include "platform/text/numbers.h"
#include "session/period_guard.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace wy::accountsets {

using namespace Qt::StringLiterals;

namespace {

const QString ReadItemsStep = u"读取“收费项目”表失败！"_s;
const QString UnitPricesStep = u"保存单价项出错！"_s;
const QString TotalsStep = u"计算总金额错误！"_s;

QString itemStep(const QString& name)
{
    return u"计算收费项目'"_s + name + u"'出错！"_s;
}

// The fee items each statement reads; yes/no columns hold -1 (DBTrue) and 0.
const db::Sql UnusedItems = u"状态=0";
const db::Sql PayableItems = u"状态=-1 and 缴费否=-1";
const db::Sql CalculatedItems = u"状态=-1 and 计算否=-1";

// The view through which an item's value may read its building's apportioned values.
const db::Sql FeeWithApportionedView = u"交费_分摊费用";

QString failure(const QString& step, const QString& description)
{
    return step + u"\r\n"_s + description;
}

struct FeeItem {
    QString code;
    db::Sql column; // the item's code, bracketed
    QString name;
    QString dataType;
    QString expression;
};

QString readItems(db::Connection& connection, const db::Sql& where, std::vector<FeeItem>& items)
{
    db::Recordset rows;
    if (const db::DbError error =
            rows.open(u"Select * from MM收费项目 WHERE " + where + u" ORDER BY 计算顺序", connection);
        error.isError())
        return error.description;
    for (; !rows.eof(); db::nextRow(rows))
        items.push_back({rows.value(u"取费代码"_s).toText(), db::Sql::name(rows.value(u"取费代码"_s).toText()),
                         rows.value(u"取费名称"_s).toText(), rows.value(u"数据类型"_s).toText(),
                         rows.value(u"取值"_s).toText()});
    return {};
}

// The statement that blanks the items not in use and sets the period's
// charge (the payable items in use, a Null counting 0), the late fee and the
// deadline.
db::SqlFragment chargeUpdateSql(const std::vector<FeeItem>& unused, const std::vector<FeeItem>& payable,
                                const FeeCalculationSettings& settings)
{
    db::SqlFragment sql(u"Update  交费 Set ");
    for (const FeeItem& item : unused)
        sql += item.column + u"=Null,";
    db::Sql sum = u"0";
    for (const FeeItem& item : payable)
        sum += u"+" + payableTermSql(item.code);
    sql += u"  本期金额=" + sum + u", 滞纳金=0, 缴费期限=";
    if (settings.deadline.isEmpty())
        sql += u"Null";
    else
        sql.bind(settings.deadline);
    sql += calculatedRowsSql(settings.currentPeriod);
    return sql;
}

// A statement over the rows a calculation writes: its text, then the rows'
// condition with its values.
db::SqlFragment overRows(db::SqlFragment statement, const db::SqlFragment& rows)
{
    return statement += rows;
}

// The householder ("code name") of the first row, in 用户编号 order, on which
// a statement over the rows fails alone. The statement is tried again over
// halves of the rows, inside the transaction its failure rolls back, so a try
// that succeeds leaves nothing behind. Empty when it fails with no row at all
// (its text is at fault) or on no single row.
QString failingHouseholder(db::Connection& connection, const db::SqlFragment& sql, const db::SqlFragment& rows)
{
    std::vector<std::pair<QString, QString>> householders;
    {
        db::Recordset read;
        if (read.open(u"SELECT 用户编号, 用户名称 FROM 交费" + rows.text + u" ORDER BY 用户编号", connection,
                      db::CursorType::ForwardOnly, db::LockType::ReadOnly, rows.values)
                .isError())
            return {};
        for (; !read.eof(); db::nextRow(read))
            householders.emplace_back(read.value(0).toText(), read.value(1).toText());
    }
    const auto failsOn = [&](size_t first, size_t last) {
        db::SqlFragment over = sql;
        over.bind(u" AND 用户编号>=", householders[first].first);
        over.bind(u" AND 用户编号<=", householders[last].first);
        return db::executeBound(connection, over.text, over.values).isError();
    };
    if (householders.empty() || db::executeBound(connection, sql.text + u" AND 1=0", sql.values).isError())
        return {};
    size_t first = 0;
    size_t last = householders.size() - 1;
    while (first < last) {
        const size_t middle = first + (last - first) / 2;
        if (failsOn(first, middle))
            last = middle;
        else
            first = middle + 1;
    }
    if (!failsOn(first, first))
        return {};
    return (householders[first].first + u' ' + householders[first].second).trimmed();
}

db::Sql valueSqlOf(const FeeItem& item)
{
    return feeValueSql(translateFeeExpression(item.expression));
}

bool isAmong(const FeeItem& item, const std::vector<FeeItem>& items)
{
    return std::any_of(items.begin(), items.end(), [&](const FeeItem& other) { return other.code == item.code; });
}

// The items at the end of the order that none of the items reads: their
// statements run last, so that a failure among the others comes first, as
// in the calculation, and their values are read by none.
std::vector<FeeItem> lastItemsOf(const std::vector<FeeItem>& items)
{
    std::vector<FeeItem> last;
    for (size_t i = items.size(); i-- > 0;) {
        bool read = !translateFeeExpression(items[i].expression).error.isEmpty();
        for (size_t j = 0; j < items.size() && !read; ++j)
            read = j != i && readsAnyName(valueSqlOf(items[j]).text(), {items[i].code});
        if (read)
            break;
        last.insert(last.begin(), items[i]);
    }
    return last;
}

// In a narrowed trial: whether the unwritten items or the totals could fail
// on some row. One read bounds the items' values, the charge and the amount
// due a unit inside the money the set keeps (the roundings move them less);
// a read that fails counts as a row beyond.
bool reachMayFail(db::Connection& connection, const std::vector<FeeItem>& unwritten,
                  const std::vector<FeeItem>& payable, const db::SqlFragment& rows)
{
    const auto orZero = [](const db::Sql& sql) { return u"IIF(ISNULL(" + sql + u"),0," + sql + u")"; };
    std::vector<db::Sql> bounded;
    std::vector<text::Value> values = rows.values;
    const double bound = db::largestMoneyKept(connection).toDouble() - 1;
    for (const FeeItem& item : unwritten)
        bounded.push_back(u"ABS(" + orZero(valueSqlOf(item)) + u")<=?");
    db::Sql sum = u"0";
    for (const FeeItem& item : payable)
        sum += u"+" + (isAmong(item, unwritten) ? orZero(valueSqlOf(item)) : payableTermSql(item.code));
    bounded.push_back(u"ABS(" + sum + u")<=?");
    bounded.push_back(u"ABS(" + orZero(u"期初结余") + u"+" + sum + u")<=?");
    for (std::size_t k = 0; k < bounded.size(); ++k)
        values.emplace_back(bound);
    db::Recordset beyond;
    if (beyond
            .open(u"SELECT count(*) FROM " + FeeWithApportionedView + rows.text + u" AND IIF("
                      + db::Sql::joined(bounded, u" AND ") + u",0,1)=1",
                  connection, db::CursorType::ForwardOnly, db::LockType::ReadOnly, values)
            .isError()
        || beyond.eof())
        return true;
    return beyond.value(0).asInteger() != 0;
}

} // namespace

FeeCalculationSettings feeCalculationSettings(const std::function<text::Value(const QString&)>& setting)
{
    FeeCalculationSettings settings;
    const text::Value period = setting(u"FCurrPeriod"_s);
    settings.started = setting(u"FInitFlag"_s).asBool() && !period.isNull() && !period.isEmpty();
    settings.currentPeriod = period.asInteger();
    const text::Value deadline = setting(u"FLateJFDate"_s);
    settings.deadline = deadline.isNull() ? QString() : deadline.toText();
    settings.decimalsJE = int(setting(u"FDecimalJE"_s).asInteger());
    settings.decimalsSJ = int(setting(u"FDecimalSJ"_s).asInteger());
    settings.decimalsQty = int(setting(u"FDecimalQty"_s).asInteger());
    return settings;
}

QString readFeeCalculationSettings(db::Connection& connection, FeeCalculationSettings& settings)
{
    db::Recordset row;
    if (const db::DbError error = row.open(u"SELECT * FROM MMAisSet", connection); error.isError())
        return error.description;
    if (row.eof())
        return u"帐套信息设置表没有记录！"_s;
    settings = feeCalculationSettings([&row](const QString& name) { return row.value(name); });
    return {};
}

QString checkCalculatedItem(db::Connection& connection, const QString& view, const QString& column,
                            const FeeExpressionSql& value, bool money)
{
    FeeCalculationSettings settings;
    if (QString error = readFeeCalculationSettings(connection, settings); !error.isEmpty())
        return error;
    const db::Sql mask = decimalsMaskSql(money ? settings.decimalsJE : settings.decimalsQty);
    const db::SqlFragment rows = calculatedRowsSql(settings.currentPeriod);
    const db::Sql valueSql = feeValueSql(value);
    db::PreparedStatement update;
    if (const db::DbError error = connection.prepare(
            feeItemUpdateSql(db::Sql::name(view), db::Sql::name(column), valueSql, mask) + rows.text, update);
        error.isError())
        return error.description;
    // The column is money: the values it would take now must be amounts the set keeps.
    const double largest = db::largestMoneyKept(connection).toDouble();
    db::Recordset values;
    db::DbError error =
        values.open(u"SELECT " + roundedFeeValueSql(valueSql, mask) + u" FROM " + db::Sql::name(view) + rows.text,
                    connection, db::CursorType::ForwardOnly, db::LockType::ReadOnly, rows.values);
    for (; !error.isError() && !values.eof(); error = values.moveNext()) {
        const text::Value v = values.value(0);
        if (!v.isNull() && !(std::fabs(text::val(v.toText())) <= largest))
            return db::moneyBeyondKept(connection, column).description;
    }
    return error.isError() ? error.description : QString();
}

CalculationTrial tryCalculationUndone(db::Connection& connection, const CalculationProgress& progress,
                                      const QString& changedItem)
{
    FeeCalculationSettings settings;
    if (QString error = readFeeCalculationSettings(connection, settings); !error.isEmpty())
        return {error};
    if (!settings.started)
        return {};
    FeeCalculation calculation(connection);
    calculation.setProgress(progress);
    if (!changedItem.isEmpty())
        calculation.setOnlyItems(itemsTheChangeReaches(connection, settings, changedItem));
    CalculationTrial trial;
    const db::DbError undone = connection.runUndone([&] { trial.failure = calculation.calculateRows(settings, {}); });
    if (!trial.failure.isEmpty())
        return {trial.failure, calculation.lockMet(), calculation.stopped()};
    if (undone.isError())
        return {undone.description, undone.category == db::ErrorCategory::Locked,
                undone.category == db::ErrorCategory::Interrupted};
    return {};
}

QString notStartedMessage()
{
    return u"帐套尚未启用，没有当前期间，不能进行费用综合计算！"_s;
}

FeeCalculation::FeeCalculation(db::Connection& connection, QString* transState)
    : connection_(connection), transState_(transState)
{
}

QString FeeCalculation::run(const FeeCalculationSettings& settings)
{
    if (!settings.started)
        return notStartedMessage();
    setState(u"BEGIN");
    // The calculation ends at its first failing statement, which spares a
    // server a savepoint a statement. Only then, when a householder's row
    // may be at fault, is it tried again with each statement able to fail
    // alone, to name him, and rolled back.
    rowsMayBeAtFault_ = false;
    const QString failed = calculateInTransaction(settings, Attempt::EndAtFailure);
    if (failed.isEmpty()) {
        setState(u"COMMIT");
        return {};
    }
    setState(u"ROLL");
    if (!rowsMayBeAtFault_)
        return failed;
    namedHouseholder_.clear();
    const QString retried = calculateInTransaction(settings, Attempt::NameHouseholder);
    return namedHouseholder_.isEmpty() ? failed : retried;
}

QString FeeCalculation::calculateInTransaction(const FeeCalculationSettings& settings, Attempt attempt)
{
    db::WriteSteps steps(connection_, u"开始费用计算事务失败！"_s, session::shownPeriodGuard(settings.currentPeriod));
    if (steps.failed())
        return steps.failure();
    namesHouseholder_ = attempt == Attempt::NameHouseholder;
    if (!namesHouseholder_)
        connection_.letFailureEndTransaction();
    // calculateRows() names its failing step itself.
    steps.perform(QString(), [&] { return calculateRows(settings, {}); });
    namesHouseholder_ = true;
    if (attempt == Attempt::NameHouseholder)
        return steps.failure(); // the runner, never finished, rolls the retry back
    return steps.finish(TotalsStep);
}

QString FeeCalculation::calculateRows(const FeeCalculationSettings& settings, const db::SqlFragment& condition)
{
    const db::SqlFragment rows = overRows(calculatedRowsSql(settings.currentPeriod), condition);
    const db::Sql maskJE = decimalsMaskSql(settings.decimalsJE);
    const db::Sql maskSJ = decimalsMaskSql(settings.decimalsSJ);
    const db::Sql maskQty = decimalsMaskSql(settings.decimalsQty);

    std::vector<FeeItem> unused;
    std::vector<FeeItem> payable;
    if (QString error = readItems(connection_, UnusedItems, unused); !error.isEmpty())
        return failure(ReadItemsStep, error);
    if (QString error = readItems(connection_, PayableItems, payable); !error.isEmpty())
        return failure(ReadItemsStep, error);
    std::vector<FeeItem> calculated;
    if (QString error = readItems(connection_, CalculatedItems, calculated); !error.isEmpty())
        return failure(ReadItemsStep, error);
    if (onlyItems_)
        std::erase_if(calculated, [this](const FeeItem& item) { return !onlyItems_->contains(item.code); });
    // The unit prices, each item, the charge, the balances and the closing balance.
    statementsDone_ = 0;
    statementsInAll_ =
        (onlyItems_ ? 0 : 1) + int(calculated.size()) + 1 + int(balanceAssignments(maskJE, maskSJ).size()) + 1;

    const db::Sql prices = u"Update  交费 Set " + unitPricesRestoredSql();
    if (QString error = onlyItems_ ? QString() : executeOverRows(UnitPricesStep, overRows(prices, rows), rows);
        !error.isEmpty())
        return error;

    // Unreadable, every item keeps to the view that has them all.
    const std::optional<QStringList> apportionedNames = apportionedViewNames();
    const auto writeItem = [&](const FeeItem& item) {
        const QString step = itemStep(item.name);
        const db::Sql& mask = item.dataType == u"货币"_s ? maskJE : maskQty;
        const FeeExpressionSql translated = translateFeeExpression(item.expression);
        if (!translated.error.isEmpty())
            return step + u"\r\n自动计算项目表达式错误：\r\n"_s + translated.error;
        const db::Sql value = feeValueSql(translated);
        // An item that reads nothing of its building's apportioned values is
        // written through 交费 alone, which reaches IC交费 without the
        // apportioned join (directly when it reads only the fee row).
        const db::Sql view = !apportionedNames || readsAnyName(translated.sql, *apportionedNames)
            ? FeeWithApportionedView
            : db::Sql(u"交费");
        return executeOverRows(step, overRows(feeItemUpdateSql(view, item.column, value, mask), rows), rows);
    };
    // A narrowed trial leaves the last items of its reach unwritten: one read
    // bounds their values and the totals, and only a row beyond takes their
    // statements and the totals', which tell the failure as the calculation does.
    const std::vector<FeeItem> lastOfReach = onlyItems_ ? lastItemsOf(calculated) : std::vector<FeeItem>();
    for (const FeeItem& item : calculated)
        if (!isAmong(item, lastOfReach))
            if (QString error = writeItem(item); !error.isEmpty())
                return error;
    if (onlyItems_ && !reachMayFail(connection_, lastOfReach, payable, rows))
        return {};
    for (const FeeItem& item : lastOfReach)
        if (QString error = writeItem(item); !error.isEmpty())
            return error;

    std::vector<db::SqlFragment> totals = {chargeUpdateSql(unused, payable, settings)};
    for (const db::Sql& assignment : balanceAssignments(maskJE, maskSJ))
        totals.push_back(overRows(u"Update  交费 Set " + assignment, rows));
    totals.push_back(overRows(closingBalanceSql(settings.currentPeriod), condition));
    for (const db::SqlFragment& sql : totals)
        if (QString error = executeOverRows(TotalsStep, sql, rows); !error.isEmpty())
            return error;
    return {};
}

std::optional<QStringList> FeeCalculation::apportionedViewNames()
{
    QStringList names{u"分摊费用"_s, u"交费_分摊费用"_s};
    db::Recordset rows;
    if (rows.open(u"SELECT 取费代码 FROM MM分摊收费项目", connection_).isError())
        return std::nullopt;
    for (; !rows.eof(); db::nextRow(rows))
        names << rows.value(0).toText();
    return names;
}

QString FeeCalculation::executeOverRows(const QString& step, const db::SqlFragment& sql, const db::SqlFragment& rows)
{
    const db::DbError error = progress_ && !progress_(statementsDone_++, statementsInAll_)
        ? db::DbError::make(db::ErrorCategory::Interrupted, u"The operation was stopped."_s)
        : db::executeBound(connection_, sql.text, sql.values);
    if (!error.isError())
        return {};
    // One householder's values can stop everyone's calculation: he is named.
    // A lock met or a stop is nobody's row.
    failureCategory_ = error.category;
    rowsMayBeAtFault_ = !lockMet() && !stopped();
    const QString householder =
        rowsMayBeAtFault_ && namesHouseholder_ ? failingHouseholder(connection_, sql, rows) : QString();
    namedHouseholder_ = householder;
    return failure(
        step, householder.isEmpty() ? error.description : u"用户："_s + householder + u"\r\n"_s + error.description);
}

void FeeCalculation::setState(const char16_t* state)
{
    if (transState_)
        *transState_ = QString::fromUtf16(state);
}

QString calculateFees(db::Connection& connection)
{
    FeeCalculationSettings settings;
    if (QString failure = readFeeCalculationSettings(connection, settings); !failure.isEmpty())
        return failure;
    return FeeCalculation(connection, nullptr).run(settings);
}

QString calculateFeesOnFile(const QString& path)
{
    db::Connection connection;
    if (const db::DbError opened = connection.openFile(path); opened.isError())
        return opened.description;
    return calculateFees(connection);
}

} // namespace wy::accountsets
