/*
 * Checks the bracketed names in a fee item's expression against what the database offers.
 * readFeeExpressionNames collects the fee view's columns and the fee items; expressionRefusal runs
 * the translator first and only then unknownNameRefusal, which reports the first name it cannot
 * find. The refusal lists the usable names, put together by namesToUse.
 */
#include "basedata/fee_expression_names.h"

#include "accountsets/fee_expression_sql.h"
#include "expressions/expression_sql.h"
#include "platform/db/forward_reader.h"
#include "schema/fee_views.h"

#include <algorithm>

namespace wy::basedata {

using namespace Qt::StringLiterals;

FeeExpressionNames readFeeExpressionNames(db::Connection& connection, bool apportioned)
{
    FeeExpressionNames names;
    const QString view = schema::feeViewName(apportioned ? schema::FeeView::FeeWithApportioned : schema::FeeView::Fee);
    db::ForwardReader columns;
    // WHERE 1=0 fetches no rows; only the column names are wanted.
    if (columns.open(u"SELECT * FROM " + db::Sql::name(view) + u" WHERE 1=0", connection).isError())
        return {};
    for (int i = 0; i < columns.fieldCount(); ++i)
        names.columns << columns.fieldName(i);
    db::ForwardReader items;
    // The columns alone are enough to check with, so they are kept; a refusal then lists no fee
    // items, and their columns fall under the other fields.
    if (items.open(u"SELECT 取费代码, 取费名称 FROM MM收费项目 ORDER BY 计算顺序, 取费代码", connection).isError())
        return names;
    while (items.next())
        names.items.emplace_back(items.value(0).toText().trimmed(), items.value(1).toText().trimmed());
    return names;
}

namespace {

// "[01] 水费、[02] 电费" and "[用户编号]、[面积]…": the fee items by code and
// name, then the view's other columns.
QString namesToUse(const FeeExpressionNames& names, const QString& ownCode)
{
    QStringList items;
    // Codes left out of the other fields: with items 01 and 02 and own code 03, columns 01, 02, 03
    // and 面积 leave only [面积].
    QStringList codes{ownCode};
    for (const auto& [code, name] : names.items) {
        items << u"[%1] %2"_s.arg(code, name);
        codes << code;
    }
    QStringList others;
    for (const QString& column : names.columns)
        if (!codes.contains(column, Qt::CaseInsensitive))
            others << u"[%1]"_s.arg(column);
    QString text;
    if (!items.isEmpty())
        text += u"收费项目（写代码）：%1\n"_s.arg(items.join(u"、"_s));
    // An item not saved yet is missing from the items, so its own code gets a line of its own.
    if (!ownCode.isEmpty() && std::none_of(names.items.begin(), names.items.end(), [&](const auto& item) {
            return item.first == ownCode;
        }))
        text += u"本项目自己：[%1]\n"_s.arg(ownCode);
    text += u"其他字段：%1"_s.arg(others.join(u"、"_s));
    return text;
}

} // namespace

std::optional<FieldRefusal> unknownNameRefusal(const QString& label, int field, const QString& expression,
                                               const FeeExpressionNames& names, const QString& ownCode)
{
    // Without columns nearly every name would look unknown, so nothing is refused.
    if (!names.read())
        return std::nullopt;
    for (const expressions::NamedField& named : expressions::namedFields(expression)) {
        if (named.name.compare(ownCode, Qt::CaseInsensitive) == 0
            || names.columns.contains(named.name, Qt::CaseInsensitive))
            continue;
        FieldRefusal refusal;
        // arg() with three values replaces in one pass, so a %1 inside a name is not replaced
        // again.
        refusal.message = u"%1中的“[%2]”找不到：没有代码是“%2”的收费项目，也没有叫“%2”的字段。\n\n"
                          "可以使用的名称（写在方括号里）：\n%3"_s.arg(label, named.name, namesToUse(names, ownCode));
        refusal.field = field;
        refusal.at = named.at;
        refusal.length = named.length;
        return refusal;
    }
    return std::nullopt;
}

std::optional<FieldRefusal> expressionRefusal(const QString& label, int field, const QString& expression,
                                              const FeeExpressionNames& names, const QString& ownCode)
{
    if (const QString error = accountsets::translateFeeExpression(expression).error; !error.isEmpty())
        return FieldRefusal{label + u"错误：\r\n"_s + error, field};
    return unknownNameRefusal(label, field, expression, names, ownCode);
}

} // namespace wy::basedata
