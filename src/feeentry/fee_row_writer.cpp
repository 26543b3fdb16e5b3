/*
 * Saves one householder's fee row and sets or clears audit marks, for one row or for a filtered
 * period. A save goes through RowSave as a fixed series of UPDATE statements that share one
 * db::WriteSteps: inputs, prices and remark, calculated items, yes/no items, then totals and
 * balances. Later steps work on columns the earlier ones have stored, so their order matters.
 * Failures are not tested between the steps; they come out as the text returned by finish, which
 * is empty on success.
 */
#include "feeentry/fee_row_writer.h"

#include "accountsets/fee_expression_sql.h"
#include "platform/db/write_steps.h"
#include "platform/text/currency.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "session/period_guard.h"

namespace wy::feeentry {

using namespace Qt::StringLiterals;

namespace {

const QString StepSeparator = u"\n\r"_s;
const QString BeginStep = u"程序更新用户交费表失败！"_s;
const QString InputsStep = u"保存取值项出错！"_s;
const QString PricesStep = u"保存单价项出错！"_s;
const QString TotalsStep = u"保存交费表金额字段出错！"_s;

// The row as the window read it: unpaid, and audited or not as given.
db::Sql rowCondition(bool audited)
{
    // The two placeholders are householder and period, in the order withKey appends them. Because
    // the paid and audit state are part of the condition, a row that was paid or changed its audit
    // mark after the window read it no longer matches. A Null flag counts as not paid or not
    // audited.
    return u" Where 用户编号=? AND 期间=? AND (缴纳否<>'Y' or 缴纳否 Is Null) AND "
        + (audited ? db::Sql(u"审核='Y'") : db::Sql(u"(审核<>'Y' or 审核 Is Null)"));
}

// The key goes last because the WHERE follows the SET list and placeholders are matched by
// position.
std::vector<text::Value> withKey(std::vector<text::Value> values, const QString& householder, int period)
{
    values.emplace_back(householder);
    values.emplace_back(period);
    return values;
}

} // namespace

FeeEntrySettings feeEntrySettings(const std::function<text::Value(const QString&)>& setting)
{
    FeeEntrySettings settings;
    settings.currentPeriod = int(setting(u"FCurrPeriod"_s).asInteger());
    const text::Value late = setting(u"FLateJFDate"_s);
    // The late date may be held as a date or as text. Text that cannot be parsed leaves lateDate
    // empty, and writeTotals then stores a Null deadline.
    if (late.kind() == text::Value::Kind::Date)
        settings.lateDate = text::dateTimeText(late.asDate());
    else if (const auto date = text::parseDateText(late.toText().trimmed()))
        settings.lateDate = text::dateTimeText(*date);
    settings.decimalsJE = int(setting(u"FDecimalJE"_s).asInteger());
    settings.decimalsSJ = int(setting(u"FDecimalSJ"_s).asInteger());
    settings.decimalsQty = int(setting(u"FDecimalQty"_s).asInteger());
    return settings;
}

QString storedInputText(const QString& typed, bool payable, int decimalsJE)
{
    const QString trimmed = typed.trimmed();
    // An empty payable input stays empty instead of turning into zero money, which lets
    // writeInputs store Null for it. Input that is not payable is only trimmed, so " 12 " gives
    // "12".
    if (!payable || trimmed.isEmpty())
        return trimmed;
    return text::Currency::fromDouble(text::val(trimmed)).toString(decimalsJE);
}

namespace {

// One row's save: its steps, each an UPDATE of the row as the window read it.
class RowSave {
public:
    // Items, settings and householder are kept by reference and must outlive this object. The
    // guard is built from the settings' current period, not from the period of the row being
    // saved.
    RowSave(db::Connection& connection, const FeeItemLists& items, const FeeEntrySettings& settings,
            const QString& householder, int period)
        : items_(items), settings_(settings), householder_(householder), period_(period),
          steps_(connection, BeginStep, session::shownPeriodGuard(settings.currentPeriod), StepSeparator)
    {
    }

    // The changed inputs, each bound: a payable item as money, any other as the number typed.
    void writeInputs(const RowEdits& edits)
    {
        // Assignments and values grow side by side, the inputs first and the yes/no items after
        // them, so that each "=?" meets its own value.
        std::vector<db::Sql> assignments;
        std::vector<text::Value> values;
        for (const auto& [code, typed] : edits.inputs) {
            const FeeItem* item = nullptr;
            for (const FeeItem& each : items_.inputs)
                if (each.code == code)
                    item = &each;
            // A code with no matching input item is treated as not payable and stored as a plain
            // number.
            const QString stored = storedInputText(typed, item && item->payable, settings_.decimalsJE);
            assignments.push_back(db::Sql::name(code) + u"=?");
            if (stored.isEmpty()) {
                values.push_back(text::Value::null());
            } else if (const auto number = text::numberFromText(stored)) {
                values.emplace_back(item && item->payable ? text::Value(text::Currency::fromDouble(*number))
                                                          : text::Value(*number));
            } else {
                steps_.fail(InputsStep, u"数据类型不匹配。"_s);
            }
        }
        for (const auto& [code, ticked] : edits.yesNo) {
            assignments.push_back(db::Sql::name(code) + u"=?");
            values.emplace_back(ticked);
        }
        // Without edits the SET list would be empty and the statement invalid, so the step is left
        // out.
        if (!assignments.empty())
            steps_.run(InputsStep, u"Update  交费 Set " + db::Sql::joined(assignments, u",") + where_, keyed(values),
                       1);
    }

    void restorePrices(const QString& remark)
    {
        // Runs even when no input was changed, since the remark is stored here. It comes before
        // calculate, so the expressions work with the restored prices.
        steps_.run(PricesStep, u"Update  交费 Set " + accountsets::unitPricesRestoredSql() + u", 备注信息=?" + where_,
                   keyed({text::Value(remark)}), 1);
    }

    // Each calculated item by its expression; the payable terms of the inputs
    // and of the items calculated are gathered on the way.
    void calculate(std::vector<db::Sql>& payable)
    {
        for (const FeeItem& item : items_.inputs)
            if (item.payable)
                payable.push_back(accountsets::payableTermSql(item.code));
        for (const FeeItem& item : items_.calculated) {
            // Gathered before the test for a blank expression: a payable item without an
            // expression is not recalculated, but its stored value still counts in the charge.
            if (item.payable)
                payable.push_back(accountsets::payableTermSql(item.code));
            if (item.expression.trimmed().isEmpty())
                continue;
            const QString step = u"计算收费项目'"_s + item.name + u"'出错！"_s;
            const accountsets::FeeExpressionSql translated = accountsets::translateFeeExpression(item.expression);
            if (!translated.error.isEmpty()) {
                steps_.fail(u"自动计算项目表达式错误：\r\n"_s + translated.error, QString());
                return;
            }
            // Payable items are rounded to the money decimals, the others to the quantity
            // decimals.
            const db::Sql mask = item.payable ? maskJE_ : accountsets::decimalsMaskSql(settings_.decimalsQty);
            // One UPDATE per item, in list order, lets an expression read an item calculated
            // before it. Merging the statements would lose that.
            steps_.run(step,
                       u"Update  交费 Set  " + db::Sql::name(item.code) + u"= "
                           + accountsets::roundedFeeValueSql(accountsets::feeValueSql(translated), mask) + where_,
                       keyed({}), 1);
        }
    }

    void calculateYesNo()
    {
        for (const FeeItem& item : items_.yesNo) {
            // Yes/no items that are not calculated keep the tick written by writeInputs.
            if (!item.calculated)
                continue;
            const QString step = u"计算“是否”项目'"_s + item.name + u"'出错！"_s;
            // A blank expression clears the flag to 0, and the IIF below also turns a Null result
            // into 0. The translated expression appears twice in that statement.
            db::Sql value = u"0";
            if (!item.expression.trimmed().isEmpty()) {
                const accountsets::FeeExpressionSql translated = accountsets::translateFeeExpression(item.expression);
                if (!translated.error.isEmpty()) {
                    steps_.fail(u"自动计算“是否”项目表达式错误：\r\n"_s + translated.error, QString());
                    return;
                }
                value = accountsets::feeValueSql(translated);
            }
            steps_.run(step,
                       u"Update  交费 Set  " + db::Sql::name(item.code) + u"= IIF(ISNULL(" + value + u"), 0," + value
                           + u")" + where_,
                       keyed({}), 1);
        }
    }

    // The charge, the balances and the closing balance; empty when committed, else the message.
    QString writeTotals(const std::vector<db::Sql>& payable, const QString& operatorName)
    {
        std::vector<db::Sql> totals;
        for (const QString& code : items_.inactiveCodes)
            totals.push_back(db::Sql::name(code) + u"=Null");
        // Starting from 0 lets each term be added with a leading "+" and keeps the statement valid
        // without terms: two terms a and b give "本期金额=0+a+b", none gives "本期金额=0".
        db::Sql charge = u" 本期金额=0";
        for (const db::Sql& term : payable)
            charge += u"+" + term;
        // Holds several assignments in one entry. Its two placeholders are the deadline and the
        // operator, which must come in that order ahead of the row key.
        totals.push_back(charge + u", 滞纳金=0, 缴费期限=?, 数据录入人=?");
        const text::Value deadline =
            settings_.lateDate.isEmpty() ? text::Value::null() : text::Value(settings_.lateDate);
        steps_.run(TotalsStep, u"Update  交费 Set " + db::Sql::joined(totals, u",") + where_,
                   keyed({deadline, text::Value(operatorName)}), 1);
        // Follows the charge and runs one assignment per statement, so a balance can build on
        // columns already stored by the statements before it.
        for (const db::Sql& assignment :
             accountsets::balanceAssignments(maskJE_, accountsets::decimalsMaskSql(settings_.decimalsSJ)))
            steps_.run(TotalsStep, u"Update  交费 Set " + assignment + where_, keyed({}), 1);
        // The row is calculated now, as the period's calculation would have done.
        db::SqlFragment closing = accountsets::closingBalanceSql(period_);
        // The closing statement brings its own condition and values, so the householder is
        // appended to it here and neither where_ nor keyed() is used. The text starts with AND and
        // therefore relies on closingBalanceSql ending inside a WHERE clause.
        closing.bind(u" AND 用户编号=", householder_);
        steps_.run(TotalsStep, closing.text, closing.values, 1);
        return steps_.finish(TotalsStep);
    }

private:
    std::vector<text::Value> keyed(std::vector<text::Value> values) const
    {
        return withKey(std::move(values), householder_, period_);
    }

    const FeeItemLists& items_;
    const FeeEntrySettings& settings_;
    const QString& householder_;
    const int period_;
    const db::Sql where_ = rowCondition(false);
    // Members are initialized in the order they are declared, so this one has to stay below
    // settings_, which it reads.
    const db::Sql maskJE_ = accountsets::decimalsMaskSql(settings_.decimalsJE);
    db::WriteSteps steps_;
};

} // namespace

FeeRowWriter::FeeRowWriter(db::Connection& connection, const FeeItemLists& items, const FeeEntrySettings& settings,
                           QString operatorName)
    : connection_(connection), items_(items), settings_(settings), operatorName_(std::move(operatorName))
{
}

QString FeeRowWriter::save(const QString& householder, int period, const RowEdits& edits)
{
    RowSave save(connection_, items_, settings_, householder, period);
    save.writeInputs(edits);
    save.restorePrices(edits.remark);
    std::vector<db::Sql> payable;
    save.calculate(payable);
    save.calculateYesNo();
    // Apportioned items get no calculation in this loop; the values already stored in the row are
    // added to the charge. This must happen before writeTotals builds the sum.
    for (const FeeItem& item : items_.apportioned)
        if (item.payable)
            payable.push_back(accountsets::payableTermSql(item.code));
    return save.writeTotals(payable, operatorName_);
}

// Only words the message and does not look at the row; the caller has to know that it is paid. Set
// says that the row was not audited, the other action that its mark was kept.
QString paidRowAuditNote(const QString& householder, int period, AuditAction action)
{
    const QString row = u"用户 %1 第%2期的费用已缴纳，"_s.arg(householder).arg(period);
    return row
        + (action == AuditAction::Set ? u"已缴纳的费用不再审核：这一行没有审核。"_s
                                      : u"已缴纳的费用保留审核标记：这一行的审核没有取消。"_s);
}

QString FeeRowWriter::audit(const QString& householder, int period, AuditAction action)
{
    db::WriteSteps steps(connection_, BeginStep, session::shownPeriodGuard(settings_.currentPeriod), StepSeparator);
    const bool setting = action == AuditAction::Set;
    // Setting requires a row not yet audited and clearing requires an audited one, hence the
    // negated flag. Clearing stores empty texts, which rowCondition(false) accepts again as not
    // audited.
    steps.run(BeginStep, u"Update  交费 Set 审核=?, 审核人=?" + rowCondition(!setting),
              withKey({text::Value(setting ? u"Y"_s : QString()), text::Value(setting ? operatorName_ : QString())},
                      householder, period),
              1);
    return steps.finish(BeginStep);
}

QString FeeRowWriter::auditAll(const FeeEntryVariant& variant, int period, const FeeFilter& filter, AuditAction action,
                               long long& rows)
{
    rows = 0;
    const bool setting = action == AuditAction::Set;
    const QString step = u"审核费用数据失败！"_s;
    const db::Sql paid = db::Sql::name(variant.paidColumn);
    // Updates through the variant's view, so the filter may name the view's columns. The period is
    // compared as it stands: a negative one does not mean all periods here, unlike in
    // feeListStatement.
    db::Sql sql = u"Update  " + db::Sql::name(variant.view) + u" Set 审核=?, 审核人=? WHERE 期间=? AND (" + paid
        + u"<>'Y' OR " + paid + u" Is Null) AND "
        + (setting ? db::Sql(u"(审核<>'Y' OR 审核 Is Null)") : db::Sql(u"(审核='Y')"));
    std::vector<text::Value> values = {text::Value(setting ? u"Y"_s : QString()),
                                       text::Value(setting ? operatorName_ : QString()), text::Value(period)};
    const db::SqlFragment narrowed = filterCondition(variant, filter);
    if (!narrowed.isEmpty()) {
        // The filter's text and values are both added at the end to keep the placeholders in step.
        // Setting marks for period 5 with 区域号 '01' binds 'Y', the operator, 5 and '01'.
        sql += u" and (" + narrowed.text + u")";
        values.insert(values.end(), narrowed.values.begin(), narrowed.values.end());
    }
    db::WriteSteps steps(connection_, step, session::shownPeriodGuard(settings_.currentPeriod), StepSeparator);
    steps.run(step, sql, values);
    // Taken straight after the run, then reset to 0 if finish reports a failure, so the caller
    // never gets a count along with an error.
    rows = steps.lastRowsChanged();
    const QString failure = steps.finish(step);
    if (!failure.isEmpty())
        rows = 0;
    return failure;
}

} // namespace wy::feeentry
