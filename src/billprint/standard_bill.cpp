/*
 * Fits the designed bill layout to one request and lays out the selected rows of 交费 with it.
 * layOutStandardBills takes a fresh layout, adaptStandardBill lets a BillSetup change it in place
 * and returns the query for the rows, and those rows are read while the pages are laid out. The
 * order inside run matters: spare controls, column places and the row step are gathered first, the
 * fee items are placed next, and what stands below the table is moved last. A helper that cannot
 * go on throws SetupFailure, which adaptStandardBill turns into a failure text.
 */
#include "billprint/standard_bill.h"

#include "billprint/bill_numbers.h"
#include "billprint/bill_quantity.h"
#include "billprint/print_settings.h"
#include "billprint/standard_bill_layout.h"
#include "expressions/expression_sql.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "platform/text/numbers.h"
#include "services/measurement.h"
#include "services/nz_field.h"
#include "services/settings_text.h"
#include "session/ais_settings_cache.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace wy::billprint {

namespace {

using print::ReportControl;
using print::ReportSection;

// Thrown by the helpers of BillSetup and caught in adaptStandardBill, so run needs no check after
// each step.
struct SetupFailure {
    QString description;
};

// Each name must stand in the detail band with a font set: run looks it up through control, which
// throws when it is missing, and then writes through font->family.
const char* const CaptionControls[] = {
    "lblName", "lblWYNo", "lblWY",   "lblPeriod", "lblPeriod1", "lblPeriod2", "lblBillNo", "lblCol1", "lblCol2",
    "lblCol3", "lblCol4", "lblCol5", "lblCol6",   "lblCol7",    "lblCol8",    "lblCol9",   "lblQC",   "lblBQ",
    "lblZNJ",  "lblYJ",   "lblSJ",   "lblQM",     "lblJFDate",  "lblUser",    "lblFZSF"};
const char* const ValueControls[] = {"txtName",   "txtWYNo", "txtWY",  "txtPeriod", "txtPeriod1", "txtBillNo",
                                     "txtQC",     "txtBQ",   "txtZNJ", "txtYJ",     "txtSJ",      "txtQM",
                                     "txtJFDate", "txtUser", "txtBZ",  "lblNote"};
const char* const MoneyControls[] = {"txtQC", "txtBQ", "txtZNJ", "txtYJ", "txtSJ", "txtQM"};
// Tried in this order against an item's expression; the first name found in it becomes the column
// of the item's unit price box.
const char* const UnitPriceColumns[] = {"水费单价", "电费单价", "服务费单价", "供暖费单价", "收视费单价"};
// A quantity worked out for the bill is named so, with its item's code.
const QString WorkedQuantityPrefix = u"数量 "_s;

struct BillColumn {
    int left;
    int width;
};

// The standard bill's set-up over one layout.
class BillSetup {
public:
    BillSetup(db::Connection& connection, const BillRequest& request, print::ReportLayout& layout)
        : connection_(connection), request_(request), layout_(layout), detail_(*layout.section(3))
    {
    }
    void run();
    // The columns the rows' query works out for the bill (the quantities used).
    const std::vector<db::Sql>& workedColumns() const { return workedColumns_; }

private:
    QString setting(const char* key, const char* fallback) const
    {
        return services::GetItemValue(request_.settings, QString::fromUtf8(key), QString::fromUtf8(fallback));
    }
    // The block holds millimetres, the layout twips at 1440 to the inch: 10 mm becomes about 567.
    int millimetres(const char* key, const char* fallback) const
    {
        return services::MMToTwips(float(settingNumber(setting(key, fallback))));
    }
    ReportControl& control(const char* name);
    ReportControl& nextSpareLabel();
    ReportControl& nextSpareText();
    ReportControl& place(ReportControl& spare, int column, int top);
    void openItems(db::Recordset& items, const db::SqlFragment& sql);
    QString note() const;
    void addValueItems();
    void addChargedItems();
    QString quantityColumn(const QString& code, const QString& expression);
    void growTable(int y);

    db::Connection& connection_;
    const BillRequest& request_;
    print::ReportLayout& layout_;
    ReportSection& detail_;
    // Both lists point into detail_.controls, so no control may be added to or removed from the
    // band once run has filled them.
    std::vector<ReportControl*> spareLabels_;
    std::vector<ReportControl*> spareTexts_;
    std::size_t nextLabel_ = 0;
    std::size_t nextText_ = 0;
    // Indexed by the number in lblCol1 to lblCol9; entry 0 stays unused.
    BillColumn columns_[10] = {};
    int rowStep_ = 0;
    QString bodyFont_;
    QString moneyFormat_;
    QStringList quantitySources_;
    std::vector<db::Sql> workedColumns_;
};

ReportControl& BillSetup::control(const char* name)
{
    ReportControl* found = detail_.control(QString::fromLatin1(name));
    if (!found)
        throw SetupFailure{u"报表控件“%1”不存在。"_s.arg(QString::fromLatin1(name))};
    return *found;
}

// Spares are handed out in layout order and none is given back. A value item takes one label and a
// charged item two, so 10 value items and 25 charged ones use up the 60 of the layout, and one
// more request fails the bill.
ReportControl& BillSetup::nextSpareLabel()
{
    if (nextLabel_ >= spareLabels_.size())
        throw SetupFailure{u"收费项目太多：备用标签只有 %1 个。"_s.arg(spareLabels_.size())};
    return *spareLabels_[nextLabel_++];
}

// A value item takes one text box; a charged item takes one for its amount and up to two more for
// price and quantity.
ReportControl& BillSetup::nextSpareText()
{
    if (nextText_ >= spareTexts_.size())
        throw SetupFailure{u"收费项目太多：备用文本框只有 %1 个。"_s.arg(spareTexts_.size())};
    return *spareTexts_[nextText_++];
}

ReportControl& BillSetup::place(ReportControl& spare, int column, int top)
{
    // Only the size of the spare's own font survives; the family comes from the settings block.
    // Alignment and format stay as designed unless the caller sets them afterwards.
    spare.font = print::PrintFont{bodyFont_, spare.font ? spare.font->points : 10.5};
    spare.top = top;
    spare.left = columns_[column].left;
    spare.width = columns_[column].width;
    spare.visible = true;
    return spare;
}

void BillSetup::openItems(db::Recordset& items, const db::SqlFragment& sql)
{
    const db::DbError error =
        items.open(sql.text, connection_, db::CursorType::ForwardOnly, db::LockType::ReadOnly, sql.values);
    if (error.isError())
        throw SetupFailure{error.description};
}

QString BillSetup::note() const
{
    // A non-empty FPrintInfo replaces the whole sentence built below.
    const text::Value printInfo = session::GetAisSet(u"FPrintInfo"_s);
    if (!printInfo.isNull() && !printInfo.toText().isEmpty())
        return printInfo.toText();
    // A null setting leaves a gap in the sentence rather than a 0.
    const auto number = [](const char* name) {
        const text::Value value = session::GetAisSet(QString::fromLatin1(name));
        return value.isNull() ? QString() : text::numberText(value.asDouble());
    };
    const text::Value rate = session::GetAisSet(u"FLateFeeRate"_s);
    // Rounding to ten decimals drops the binary remainder of the product: 0.07 * 100 gives
    // 7.000000000000001 and prints as 7.
    const QString percent =
        rate.isNull() ? QString() : text::numberText(text::roundHalfEven(rate.asDouble() * 100, 10));
    return u"注意：每月"_s + number("FJFBeginDay") + u"日至"_s + number("FJFEndDay") + u"日为缴费时间，逾期按每日加收"_s
        + percent + u"%的滞纳金。"_s;
}

// y is the top of the first free row, and the 300 twips below it are kept for the line of
// balances. In the designed layout rows start at 1155 and step by 275: after eight rows y is 3355
// and Line2 stays at 3750, after nine y is 3630 and Line2 moves to 3930. Both item lists call this
// and Line2 only moves down, so the longer list decides.
void BillSetup::growTable(int y)
{
    ReportControl& line2 = control("Line2");
    if (y + 300 > line2.top)
        line2.top = y + 300;
}

void BillSetup::addValueItems()
{
    db::Recordset items;
    openItems(items, db::Sql(u"Select * from MM收费项目 WHERE 缴费否=0 and 数据类型='数值' ORDER BY 计算顺序"));
    int y = control("Line3").top + 30;
    for (; !items.eof(); db::nextRow(items)) {
        place(nextSpareLabel(), 1, y).caption = services::NzField(items.field(u"取费名称"_s)).toText();
        ReportControl& value = place(nextSpareText(), 2, y);
        // The item's code doubles as the name of its column in the bills' rows.
        value.dataField = services::NzField(items.field(u"取费代码"_s)).toText();
        value.align = print::TextAlign::Left;
        y += rowStep_;
    }
    growTable(y);
}

// The column that holds a charged item's quantity: a quantity source, or one
// the rows' query works out from the item's expression.
QString BillSetup::quantityColumn(const QString& code, const QString& expression)
{
    const BillQuantity quantity = billQuantity(expression, quantitySources_);
    // With nothing to work out, the column is returned as it is; an empty one makes
    // addChargedItems leave the quantity box out.
    if (quantity.expression.isEmpty())
        return quantity.column;
    const expressions::ExpressionSql sql = expressions::checkedSql(quantity.expression);
    // An expression that cannot be turned into SQL costs the item its quantity box only; the rest
    // of its row is still placed.
    if (!sql.error.isEmpty())
        return {};
    // The text box finds its value by this name, so the alias in the query and the returned text
    // must agree: code K1 gives 数量 K1 in both.
    const QString column = WorkedQuantityPrefix + code;
    workedColumns_.push_back(u"(" + sql.statementText() + u") AS " + db::Sql::name(column));
    return column;
}

void BillSetup::addChargedItems()
{
    db::Recordset items;
    openItems(items, db::Sql(u"Select * from MM收费项目 WHERE 缴费否=-1 and 数据类型<>'是否'  ORDER BY 计算顺序"));
    int y = control("Line3").top + 30;
    for (; !items.eof(); db::nextRow(items)) {
        const QString expression = services::NzField(items.field(u"取值"_s)).toText();
        place(nextSpareLabel(), 4, y).caption = services::NzField(items.field(u"取费名称"_s)).toText();
        if (expression.contains(u"单价"_s)) {
            // An expression that names two prices shows the one listed first in UnitPriceColumns.
            // One that contains 单价 but none of the listed names gets no price box and uses no
            // spare.
            for (const char* column : UnitPriceColumns) {
                const QString name = QString::fromUtf8(column);
                if (!expression.contains(name))
                    continue;
                ReportControl& price = place(nextSpareText(), 5, y);
                price.dataField = name;
                price.format = moneyFormat_;
                price.align = print::TextAlign::Left;
                break;
            }
        }
        const QString code = services::NzField(items.field(u"取费代码"_s)).toText();
        if (services::NzField(items.field(u"计算否"_s)).asBool())
            if (const QString quantity = quantityColumn(code, expression); !quantity.isEmpty())
                place(nextSpareText(), 6, y).dataField = quantity;
        // Quantity and amount keep the right alignment designed for the spare boxes, while the
        // price is set to the left.
        ReportControl& amount = place(nextSpareText(), 7, y);
        amount.dataField = code;
        amount.format = moneyFormat_;
        ReportControl& unit = place(nextSpareLabel(), 8, y);
        unit.caption = services::NzField(items.field(u"单位"_s)).toText();
        unit.align = print::TextAlign::Centre;
        y += rowStep_;
    }
    growTable(y);
}

void BillSetup::run()
{
    const QString titleFont = setting("BT2", "宋体");
    const QString captionFont = setting("YBT2", "宋体");
    bodyFont_ = setting("XJ2", "宋体");
    const int spacing = millimetres("YBT1", "10");
    const text::Value format = session::GetAisSet(u"FCurrencyFormat"_s);
    moneyFormat_ = format.isNull() ? QString() : format.toText();

    // A negative margin in the block counts as 0.
    layout_.leftMargin = std::max(0, millimetres("L", "1"));
    layout_.rightMargin = std::max(0, millimetres("R", "1"));
    layout_.topMargin = std::max(0, millimetres("T", "15"));
    layout_.bottomMargin = std::max(0, millimetres("B", "10"));

    ReportSection& pageFooter = *layout_.section(4);
    // printByStyle adds this mark to the mode for windows that do not ask for page numbers.
    if (request_.mode.contains(u"无页码"_s))
        for (ReportControl& c : pageFooter.controls) {
            c.height = 0;
            c.visible = false;
        }

    // Opened only for the name of its first column, so the worked columns, not known yet, can be
    // left out. Every spare text box is bound to that column first, so one that stays unused still
    // names a column the rows have.
    db::Recordset firstColumn;
    openItems(firstColumn, standardBillQuery(request_.condition));
    const QString firstField = firstColumn.fieldCount() > 0 ? firstColumn.field(0).name() : QString();
    for (ReportControl& c : detail_.controls) {
        // The prefixes tell the spares from the named controls: Label7 and Text7 match, lblName
        // and txtName do not.
        if (c.kind == print::ControlKind::Label && c.name.left(5).toUpper() == QLatin1String("LABEL")) {
            c.caption.clear();
            spareLabels_.push_back(&c);
        } else if (c.kind == print::ControlKind::TextBox && c.name.left(4).toUpper() == QLatin1String("TEXT")) {
            c.dataField = firstField;
            spareTexts_.push_back(&c);
        }
    }
    // Fee items take left edge and width from the headings, so moving or widening a heading in the
    // layout moves its column too.
    for (int k = 1; k <= 9; ++k) {
        const ReportControl& head = control(u"lblCol%1"_s.arg(k).toLatin1().constData());
        columns_[k] = {head.left, head.width};
    }
    rowStep_ = control("lblCol1").height + 50;

    ReportControl& title = control("lblBT");
    // Only the family changes; the title keeps its designed size and weight.
    title.font->family = titleFont;
    title.caption = request_.title;
    for (const char* name : CaptionControls)
        control(name).font->family = captionFont;
    for (const char* name : ValueControls)
        control(name).font->family = bodyFont_;
    // Replaces the designed format, even by an empty one when FCurrencyFormat is null.
    for (const char* name : MoneyControls)
        control(name).format = moneyFormat_;
    control("lblNote").caption = note();

    // The list must be complete before addChargedItems, because quantityColumn tests each
    // expression against it.
    quantitySources_ = {u"建筑面积"_s};
    db::Recordset quantities;
    openItems(quantities, db::Sql(u"Select * from MM收费项目 WHERE 缴费否=0 and 数据类型='数量' ORDER BY 计算顺序"));
    for (; !quantities.eof(); db::nextRow(quantities))
        quantitySources_ << services::NzField(quantities.field(u"取费代码"_s)).toText();

    addValueItems();
    addChargedItems();

    // Read only after both item lists could push Line2 down, since balances, payment line and
    // remark are placed from it. At the designed 3750 the balances go to 3450 and the payment line
    // to 3830.
    const int tableBottom = control("Line2").top;
    for (const char* name :
         {"lblQC", "txtQC", "lblBQ", "txtBQ", "lblZNJ", "txtZNJ", "lblYJ", "txtYJ", "lblSJ", "txtSJ", "lblQM", "txtQM"})
        control(name).top = tableBottom - 300;
    for (const char* name : {"lblJFDate", "txtJFDate", "lblUser", "txtUser"})
        control(name).top = tableBottom + 80;
    ReportControl& remark = control("txtBZ");
    // The remark box stretches to end 50 twips above the balances: 3750 - 300 - 2265 - 50 gives
    // 1135.
    remark.height = tableBottom - 300 - remark.top - 50;

    // Each bill is as high as its controls, plus the spacing below it.
    layout_.section(2)->height = 0;
    int billHeight = 0;
    // Hidden controls, unused spares among them, do not count. While Line2 is at 3750 the payment
    // line reaches lowest, to 3830 + 225 = 4055.
    for (const ReportControl& c : detail_.controls)
        if (c.visible)
            billHeight = std::max(billHeight, c.top + c.height);
    detail_.height = billHeight + spacing;
    layout_.section(5)->height = 0;
    pageFooter.height = 0;
}

} // namespace

db::SqlFragment standardBillQuery(const db::SqlFragment& condition, const std::vector<db::Sql>& workedColumns)
{
    // The alias must be PeriodTextColumn, the column the layout binds txtPeriod to.
    db::SqlFragment sql(u"SELECT *, 年度 & '年' & 月份 & '期' AS " + db::Sql::name(PeriodTextColumn));
    for (const db::Sql& column : workedColumns)
        sql += u", " + column;
    sql += u" FROM 交费 ";
    sql.where(condition);
    // A householder's bills in the order of their periods, as the custom bill prints them.
    sql += u" ORDER BY 用户编号, 期间";
    return sql;
}

// The query is built after run, which collects the worked columns. On failure the query is empty
// and the layout may be half changed, so the caller must not print from it.
AdaptedBill adaptStandardBill(db::Connection& connection, const BillRequest& request, print::ReportLayout& layout)
{
    try {
        BillSetup setup(connection, request, layout);
        setup.run();
        return {{}, standardBillQuery(request.condition, setup.workedColumns())};
    } catch (const SetupFailure& failure) {
        return {failure.description, {}};
    }
}

print::LayoutResult layOutStandardBills(db::Connection& connection, const BillRequest& request, int pageWidth,
                                        int pageHeight, const print::TextMetrics& metrics)
{
    // Adaptation changes the layout in place and uses up its spares, so each job starts from a
    // fresh copy.
    print::ReportLayout layout = standardBillLayout();
    const AdaptedBill adapted = adaptStandardBill(connection, request, layout);
    if (!adapted.failure.isEmpty())
        return {{}, print::PrintError::failed(adapted.failure)};
    // The bills' rows are read as the layout goes, none kept.
    print::ForwardRows layoutRows(connection, adapted.query.text, adapted.query.values);
    // Rows are fetched during this call, so the connection must stay open until it returns.
    return print::layOutReport(layout, layoutRows, pageWidth, pageHeight, metrics);
}

} // namespace wy::billprint
