#include "householders/householder_import.h"

#include "accountsets/fee_calculation.h"
#include "expressions/comp_str.h"
#include "expressions/evaluation_failure.h"
#include "expressions/recordset_row_source.h"
#include "householders/householder_fields.h"
#include "householders/householder_store.h"
#include "platform/db/connection.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/money_kept.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "platform/text/numbers.h"
#include "services/text_helpers.h"
#include "session/period_guard.h"

#include <cmath>
#include <map>
#include <optional>

using namespace Qt::StringLiterals;

namespace wy::householders {

const std::array<QString, ImportColumnCount>& importColumnNames()
{
    static const std::array<QString, ImportColumnCount> names = {
        u"用户编号"_s,     u"用户名称"_s, u"通讯地址"_s, u"区号"_s, u"楼号"_s, u"联系电话"_s,
        u"FHouseTypeNo"_s, u"房型"_s,     u"概况"_s,     u"备注"_s, u"楼层"_s, u"建筑面积"_s,
    };
    return names;
}

namespace {

// 楼层 is a SHORT column, whole numbers only; 建筑面积 is multiplied into
// amounts, which the money columns hold only as far as the set keeps money
// (db::largestMoneyKept; what a fee item makes of it the trial calculation
// tells).
constexpr double FloorLimit = 32767;

// Why a number column's text is refused: no number ("inf" and "nan" are
// none), a fraction where the column keeps whole numbers (it would be stored
// rounded without a word), or one beyond the limit either way; empty for a
// number or no text.
QString numberRefusal(const QString& text, double limit, bool whole)
{
    if (text.isEmpty())
        return {};
    const std::optional<double> number = text::numberFromText(text);
    if (!number || !std::isfinite(*number))
        return u"不是数值："_s + text;
    if (std::fabs(*number) > limit)
        return u"超出范围（±%1）：%2"_s.arg(text::numberText(limit), text);
    if (whole && *number != std::trunc(*number))
        return u"不是整数："_s + text;
    return {};
}

// The row's value of one expression; false with the failure in error. A Null
// gives the empty value; a text reading "NULL" is that text.
bool evaluate(expressions::CompStr& evaluator, QString expression, QString& value, QString& error)
{
    expression.remove(u'\r');
    expression.remove(u'\n');
    if (expression.isEmpty()) {
        value.clear();
        return true;
    }
    evaluator.ErrorStr.clear();
    try {
        value = evaluator.GetExp(expression);
    } catch (const expressions::EvaluationFailure& failure) {
        error = failure.description();
        return false;
    }
    if (!evaluator.ErrorStr.isEmpty()) {
        error = evaluator.ErrorStr;
        return false;
    }
    value = evaluator.lastWasNull() ? QString() : value.trimmed();
    return true;
}

// What the edit panel would refuse in a householder's values: the boxes'
// byte limits (the columns' sizes in GBK bytes), characters that stand for
// bytes no text holds, values taken from a binary column, numbers that are
// none, a householder type the set does not know.
class RowCheck {
public:
    RowCheck(db::Connection& connection, const ImportSpec& spec, const db::Recordset& source)
        : connection_(connection), spec_(spec), source_(source),
          areaLimit_(double(db::largestMoneyKept(connection).ticks() / text::Currency::Scale))
    {
        db::Recordset columns;
        if (!columns
                 .open(u"SELECT * FROM MM用户 WHERE 1 = 0", connection, db::CursorType::ForwardOnly,
                       db::LockType::ReadOnly)
                 .isError()) {
            for (int k = 0; k < ImportColumnCount; ++k) {
                const db::Field field = columns.field(importColumnNames()[k]);
                if (field.isValid()
                    && (field.type() == db::AdoType::VarWChar || field.type() == db::AdoType::LongVarWChar))
                    bytes_[k] = field.definedSize();
            }
        }
    }

    // Why the row is refused; empty when it may be stored.
    QString refusal(const std::array<QString, ImportColumnCount>& values)
    {
        for (int k = 0; k < ImportColumnCount; ++k) {
            const QString& column = importColumnNames()[k];
            if (const QString binary = binarySource(k); !binary.isEmpty())
                return u"“%1”取自二进制数据列“%2”"_s.arg(column, binary);
            // A NUL would end the text in every program that reads it back.
            if (values[k].contains(QChar::ReplacementCharacter) || values[k].contains(QChar(u'\0')))
                return u"“%1”含有无效的字符"_s.arg(column);
            if (bytes_[k] > 0 && services::LenBytes(values[k]) > bytes_[k])
                return u"“%1”超过%2个字节"_s.arg(column).arg(bytes_[k]);
        }
        for (int k : {ImportFloor, ImportFloorArea})
            if (const QString reason =
                    numberRefusal(values[k], k == ImportFloor ? FloorLimit : areaLimit_, k == ImportFloor);
                !reason.isEmpty())
                return u"“%1”"_s.arg(importColumnNames()[k]) + reason;
        if (!knownType(values[ImportType]))
            return u"用户类型“%1”不存在"_s.arg(values[ImportType]);
        return {};
    }

private:
    // The binary column of the current source row that expression k names.
    QString binarySource(int k) const
    {
        for (int i = 0; i < source_.fieldCount(); ++i) {
            const db::Field field = source_.field(i);
            if (field.value().kind() == text::Value::Kind::Bytes
                && spec_.expressions[k].contains(u"["_s + field.name() + u"]"_s, Qt::CaseInsensitive))
                return field.name();
        }
        return {};
    }

    bool knownType(const QString& type)
    {
        if (const auto known = types_.find(type); known != types_.end())
            return known->second;
        db::Recordset found;
        const bool exists = !found
                                 .open(u"SELECT 1 FROM MMHouseType WHERE FHouseTypeNo = ?", connection_,
                                       db::CursorType::ForwardOnly, db::LockType::ReadOnly, {type})
                                 .isError()
            && !found.eof();
        types_[type] = exists;
        return exists;
    }

    db::Connection& connection_;
    const ImportSpec& spec_;
    const db::Recordset& source_;
    const double areaLimit_; // whole units of the largest amount the set keeps
    std::array<int, ImportColumnCount> bytes_{};
    std::map<QString, bool> types_;
};

// The name the source's row id is read under.
const QString SourceRowId = u"wy_source_row"_s;

// Marks the current source row imported, as it was read: its id and its mark.
bool markImported(db::WriteSteps& steps, const QString& table, const db::Recordset& source)
{
    const text::Value mark = source.value(u"fflag"_s);
    return steps.run(u"程序更新用户类型表失败！"_s,
                     u"UPDATE " + db::Sql::name(table)
                         + u" SET fflag = 'Y' WHERE rowid = ? AND (fflag = ? OR (fflag Is Null AND ? Is Null))",
                     {source.value(SourceRowId), mark, mark}, 1);
}

const QString TrialStep = u"导入的用户不能进行费用综合计算，没有导入任何用户："_s;

// Householders a statement of the trial names: an engine binds a bounded
// number of values a statement (SQLite 32,766), and an import may bring more.
constexpr qsizetype TrialHouseholdersAStatement = 500;

// The period's calculation tried on the fee rows of the householders just
// imported, which are then put back as imported: a value no fee item can
// calculate with (an area whose charge passes the money range) would
// otherwise stop every later calculation, naming that householder.
void tryCalculation(db::WriteSteps& steps, db::Connection& connection, int period, const QStringList& numbers)
{
    if (numbers.isEmpty())
        return;
    accountsets::FeeCalculationSettings settings;
    steps.perform(TrialStep, [&] {
        QString error = accountsets::readFeeCalculationSettings(connection, settings);
        settings.currentPeriod = period;
        return error;
    });
    for (qsizetype first = 0; first < numbers.size() && !steps.failed(); first += TrialHouseholdersAStatement) {
        const QStringList some = numbers.mid(first, TrialHouseholdersAStatement);
        db::SqlFragment imported(u" AND 用户编号 IN (");
        for (const QString& number : some)
            imported.bind(imported.values.empty() ? db::Sql(u"") : db::Sql(u","), number);
        imported += u")";
        steps.perform(TrialStep,
                      [&] { return accountsets::FeeCalculation(connection).calculateRows(settings, imported); });
        db::SqlFragment entered(u"Delete From IC交费 Where FPeriod=");
        entered.bind(period);
        entered += imported;
        steps.run(EntryFeeStep, entered.text, entered.values, some.size());
    }
    for (const QString& number : numbers)
        insertFeeRow(steps, EntryFeeStep, period, number);
}

// The source opened read only, each row with its id (the last column), by
// which the runner writes the row's mark; the failure as the operator reads it.
QString openSource(db::Connection& connection, const ImportSpec& spec, db::Recordset& source)
{
    // A closed period keeps what was charged and paid in it; a householder
    // put there alone would have no row in the current period.
    if (spec.period < spec.shownPeriod)
        return u"导入期间无效\n\r第%1期已经结帐，只能导入到当前会计期间（第%2期）或以后的期间。"_s.arg(
            QString::number(spec.period), QString::number(spec.shownPeriod));
    // The tables of the set are the only names a source may take.
    QStringList tables;
    if (const db::DbError error = db::readTableNames(connection, tables); error.isError())
        return u"打开导入表失败\n\r"_s + error.description;
    if (!tables.contains(spec.table, Qt::CaseInsensitive))
        return u"打开导入表失败\n\r没有名为“%1”的表。"_s.arg(spec.table);
    if (const db::DbError error = source.open(u"SELECT *, rowid AS " + db::Sql::name(SourceRowId) + u" FROM "
                                                  + db::Sql::name(spec.table) + u" ORDER BY 用户编号",
                                              connection, db::CursorType::ForwardOnly, db::LockType::ReadOnly);
        error.isError())
        return u"打开导入表失败\n\r"_s + error.description;
    return {};
}

// The householder a source row's values make.
HouseholderFields householderOf(const std::array<QString, ImportColumnCount>& values, const ImportSpec& spec)
{
    HouseholderFields f;
    f.number = values[ImportNumber];
    f.name = values[ImportName];
    f.address = values[ImportAddress];
    f.area = values[ImportArea];
    f.building = values[ImportBuilding];
    f.phone = values[ImportPhone];
    f.typeNo = values[ImportType];
    f.layout = values[ImportLayout];
    f.overview = values[ImportOverview];
    f.remark = values[ImportRemark];
    f.floor = values[ImportFloor];
    f.floorArea = values[ImportFloorArea];
    f.opened = spec.opened;
    return f;
}

} // namespace

ImportResult runImport(db::Connection& connection, const ImportSpec& spec)
{
    ImportResult result;
    db::Recordset source;
    result.failure = openSource(connection, spec, source);
    if (!result.failure.isEmpty())
        return result;
    expressions::RecordsetRowSource row(source);
    expressions::CompStr evaluator;
    evaluator.rs = &row;
    // What is stored must be what the expression means: no 0 for a failure.
    evaluator.arithmetic = expressions::ArithmeticRule::Strict;
    RowCheck check(connection, spec, source);
    QStringList refused;
    QStringList imported;

    db::WriteSteps steps(connection, u"程序更新收费数据表失败，请稍后在更新！"_s,
                         session::shownPeriodGuard(spec.shownPeriod), StepSeparator);
    for (; !steps.failed() && !source.eof(); db::nextRow(source)) {
        std::array<QString, ImportColumnCount> values;
        for (int k = 0; k < ImportColumnCount && !steps.failed(); ++k) {
            QString error;
            if (!evaluate(evaluator, spec.expressions[k], values[k], error))
                steps.fail(u"第%1行“%2”的表达式有误："_s.arg(QString::number(result.read + 1), importColumnNames()[k]),
                           error);
        }
        if (steps.failed())
            break;
        ++result.read;
        if (values[ImportNumber].isEmpty() || values[ImportName].isEmpty() || values[ImportType].isEmpty())
            continue;
        // Every row is checked, so that the operator sees every refused row at once.
        if (const QString reason = check.refusal(values); !reason.isEmpty()) {
            refused << u"第%1行（用户编号 %2）：%3"_s.arg(QString::number(result.read), values[ImportNumber], reason);
            continue;
        }
        if (!refused.isEmpty())
            continue;
        const HouseholderFields f = householderOf(values, spec);
        insertHouseholder(steps, spec.period, f, spec.maker, InsertWords::NewEntry);
        if (steps.failed())
            break;
        if (markImported(steps, spec.table, source)) {
            ++result.imported;
            imported << f.number;
        }
    }
    if (!steps.failed() && !refused.isEmpty())
        steps.fail(u"有［%1］个用户的数据不能导入，没有导入任何用户："_s.arg(refused.size()), refused.join(u'\n'));
    tryCalculation(steps, connection, spec.period, imported);
    result.failure = steps.finish(u"程序更新收费数据表失败，请稍后在更新！"_s);
    if (!result.failure.isEmpty())
        result.imported = 0;
    return result;
}

} // namespace wy::householders
