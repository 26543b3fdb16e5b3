/*
 * Turns a householder's account into a statement and puts it out as printed pages or as a
 * workbook. Both outputs draw on one StatementContent, built once with typed values, so they show
 * the same rows and total. Printing formats the cells as text and lays the pages twice, first to
 * count them; the workbook keeps dates and money as values and passes the money format along.
 * Failures come back as a PrintError from printing and as a text from the export.
 */
#include "payments/account_statement.h"

#include "billprint/bill_numbers.h"
#include "platform/text/dates.h"
#include "platform/text/format.h"
#include "services/excel_export.h"

using namespace Qt::StringLiterals;

namespace wy::payments {

namespace {

// A stored date as a date, so that a workbook holds it as one.
text::Value dateValue(const QString& date)
{
    // Three outcomes: an empty date becomes Null, a readable one a date, and an unreadable one
    // keeps its text so that the stored entry still shows.
    const std::optional<QDateTime> at = date.isEmpty() ? std::nullopt : text::parseDateText(date);
    return at ? text::Value(*at) : date.isEmpty() ? text::Value::null() : text::Value(date);
}

QString moneyText(text::Currency amount, const QString& moneyFormat)
{
    return text::format(amount, moneyFormat).toText();
}

const print::PrintFont StatementFont{u"宋体"_s, 9};

} // namespace

QString statementJobName(const QString& code)
{
    return u"对账单 "_s + code;
}

// Columns and rows are built side by side and matched by position alone, so a column added here
// needs its cell at the same place in the row loop.
StatementContent statementContent(const HouseholderAccount& account, const QString& office, const QString& moneyFormat)
{
    StatementContent content;
    content.office = office;
    content.householder = account.householder;
    content.onDate = account.onDate;
    const Householder& h = account.householder;
    const QString onDate = text::dateText(account.onDate);
    content.heading << u"用户编号："_s + h.code + u"    用户名称："_s + h.name
                    << u"区域："_s + h.area + u"    楼座："_s + h.building + u"    截至日期："_s + onDate;

    // The flag marks the money columns.
    content.periodColumns = {{u"期间"_s}, {u"期初结余"_s, true}, {u"本期金额"_s, true}};
    // One column per fee item stands between the period's amount and its late fee. With 4 items
    // the table has 3 + 4 + 6 = 13 columns.
    for (const QString& item : account.itemNames)
        content.periodColumns.push_back({item, true});
    content.periodColumns.insert(content.periodColumns.end(),
                                 {{u"滞纳金"_s, true},
                                  {u"应缴金额"_s, true},
                                  {u"实缴金额"_s, true},
                                  {u"缴费日期"_s},
                                  {u"单据编号"_s},
                                  {u"收费操作人"_s}});
    content.arrearsColumns = {{u"期间"_s},         {u"缴费期限"_s},       {u"本期金额"_s, true},
                              {u"滞纳金"_s, true}, {u"应缴金额"_s, true}, {u"应收金额"_s, true}};

    for (const AccountPeriod& p : account.periods) {
        StatementRow row{p.row.period, p.row.opening, p.row.amount};
        // The items go in without a count check: each period must bring as many as there are item
        // names, in the same order, or the later cells shift under wrong headings.
        row.insert(row.end(), p.items.begin(), p.items.end());
        // An unpaid period shows 未缴 in the payment date column and leaves paid amount, bill number
        // and operator empty. Late fee and amount due are filled either way.
        const bool paid = !p.unpaid;
        row.insert(
            row.end(),
            {p.amounts.lateFee, p.amounts.due, paid ? text::Value(p.row.paid) : text::Value::null(),
             paid ? dateValue(p.row.payDate) : text::Value(u"未缴"_s),
             paid && p.row.billNo != 0 ? text::Value(billprint::billNumberText(p.row.billNo)) : text::Value::null(),
             paid ? text::Value(p.operatorName) : text::Value::null()});
        content.periodRows.push_back(std::move(row));
        // An owed period appears in both tables. Here amounts.paid stands under 应收金额, the money to
        // collect, unlike row.paid above, which is the amount already paid.
        if (p.owed)
            content.arrearsRows.push_back({p.row.period, dateValue(p.row.deadline), p.row.amount, p.amounts.lateFee,
                                           p.amounts.due, p.amounts.paid});
    }
    // The total follows the same meaning: owed.paid is the sum to collect, and owed.due and
    // owed.lateFee explain it in the brackets.
    const BillTotals& owed = account.arrears;
    content.totalLine = account.owedPeriods == 0 ? u"截至 "_s + onDate + u" 无欠费。"_s
                                                 : u"欠费合计："_s + moneyText(owed.paid, moneyFormat) + u"（共 "_s
            + QString::number(account.owedPeriods) + u" 期，应缴金额 "_s + moneyText(owed.due, moneyFormat)
            + u"，其中滞纳金 "_s + moneyText(owed.lateFee, moneyFormat) + u"，按 "_s + onDate + u" 缴纳计）"_s;
    return content;
}

// The kind of each value decides its look, not its column, so a Null in a money column prints as
// an empty cell rather than as zero.
QStringList shownCells(const StatementRow& row, const QString& moneyFormat)
{
    QStringList cells;
    for (const text::Value& value : row) {
        if (value.isNull())
            cells << QString();
        else if (value.kind() == text::Value::Kind::Currency)
            cells << moneyText(value.asCurrency(), moneyFormat);
        else
            cells << value.toText();
    }
    return cells;
}

namespace {

// "用户编号：… 用户名称：… 截至日期：…": whose and when, at every page's foot.
QString whoseLine(const StatementContent& content)
{
    return u"对账单    用户编号："_s + content.householder.code + u"    用户名称："_s + content.householder.name
        + u"    截至日期："_s + text::dateText(content.onDate);
}

// Does one complete layout into whatever sink it is given, stopping at the first error. The page
// count goes into the foot and is 0 while the pages are still being counted.
print::PrintError layPages(const StatementContent& content, const QString& moneyFormat, print::PageSink& sink,
                           const print::TextMetrics& metrics, int pageCount)
{
    // The long side of A4 comes first as the width, which turns the page across.
    PageFlow flow({16838, 11906, 720}, sink, metrics);
    flow.setFoot({whoseLine(content), StatementFont, pageCount});
    const auto rowsOf = [&](const std::vector<StatementRow>& rows) {
        std::vector<QStringList> shown;
        for (const StatementRow& row : rows)
            shown.push_back(shownCells(row, moneyFormat));
        return shown;
    };
    print::PrintFont title = StatementFont;
    title.points = 16;
    title.bold = true;
    print::PrintFont office = StatementFont;
    office.points = 12;
    if (print::PrintError e = flow.line(content.office, office, true))
        return e;
    if (print::PrintError e = flow.line(u"对账单"_s, title, true))
        return e;
    for (const QString& line : content.heading)
        if (print::PrintError e = flow.line(line, StatementFont))
            return e;
    flow.space(120);
    if (print::PrintError e = flow.table(content.periodColumns, rowsOf(content.periodRows), StatementFont))
        return e;
    flow.space(240);
    // Without arrears the heading and its table are left out, and the total line says that nothing
    // is owed.
    if (!content.arrearsRows.empty()) {
        print::PrintFont bold = StatementFont;
        bold.bold = true;
        if (print::PrintError e = flow.line(u"欠费明细"_s, bold))
            return e;
        if (print::PrintError e = flow.table(content.arrearsColumns, rowsOf(content.arrearsRows), StatementFont))
            return e;
        flow.space(120);
    }
    if (print::PrintError e = flow.line(content.totalLine, StatementFont))
        return e;
    return flow.finish();
}

// Makes the headings an ordinary row, so the workbook can hold them among the data rows.
StatementRow headingsOf(const std::vector<TableColumn>& columns)
{
    StatementRow headings;
    for (const TableColumn& column : columns)
        headings.push_back(column.heading);
    return headings;
}

} // namespace

// Both passes must get the same content, format and metrics, since a different page break would
// make the count in the feet wrong. If the counting pass fails, nothing has reached the sink.
print::PrintError layStatement(const StatementContent& content, const QString& moneyFormat, print::PageSink& sink,
                               const print::TextMetrics& metrics)
{
    // Laid out once to count the pages each foot numbers, then for the sink.
    print::PageCounter counter;
    if (print::PrintError e = layPages(content, moneyFormat, counter, metrics, 0))
        return e;
    return layPages(content, moneyFormat, sink, metrics, counter.pages());
}

QString exportStatement(const QString& path, const StatementContent& content, const QString& moneyFormat)
{
    const Householder& h = content.householder;
    services::MadeSheet sheet;
    sheet.moneyFormat = moneyFormat;
    // The date gets an invalid time, which QDateTime takes as midnight. The empty row at the end
    // separates this head from the first table.
    sheet.rows = {{content.office},
                  {u"对账单"_s},
                  {u"用户编号"_s, h.code, u"用户名称"_s, h.name},
                  {u"区域"_s, h.area, u"楼座"_s, h.building},
                  {u"截至日期"_s, QDateTime(content.onDate, QTime())},
                  {}};
    sheet.boldRows = {0, 1};
    const auto table = [&sheet](const std::vector<TableColumn>& columns, const std::vector<StatementRow>& rows) {
        // The index is taken before the headings are added, so it points at them. The head fills
        // rows 0 to 5, so the first headings are row 6; after 12 periods and a blank row the
        // second ones are row 20.
        sheet.boldRows.push_back(int(sheet.rows.size()));
        sheet.rows.push_back(headingsOf(columns));
        sheet.rows.insert(sheet.rows.end(), rows.begin(), rows.end());
        sheet.rows.push_back({});
    };
    table(content.periodColumns, content.periodRows);
    if (!content.arrearsRows.empty())
        table(content.arrearsColumns, content.arrearsRows);
    sheet.rows.push_back({content.totalLine});
    return services::ExportSheetToExcel(path, sheet);
}

} // namespace wy::payments
