/*
 * Draws the custom bill from two style tables whose cells are expressions over a payment row.
 * run() fills in missing capitals, opens the payments, reads the styles and prints one bill for
 * each row it passes. Expressions read the current row of fees_ through feeRow_, so moving that
 * recordset changes what they give. A bill is split into pages of eight lines, and the next fee
 * line and the remark's position carry over between its pages. Failures travel as BillFailure up
 * to drawCustomBills, which drops the document and returns the message.
 */
#include "billprint/custom_bill.h"

#include "billprint/bill_numbers.h"
#include "billprint/print_settings.h"
#include "expressions/comp_str.h"
#include "expressions/evaluation_failure.h"
#include "expressions/recordset_row_source.h"
#include "platform/db/connection.h"
#include "platform/db/forward_reader.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "platform/db/write_steps.h"
#include "platform/print/print_surface.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"
#include "services/amount_in_capitals.h"
#include "services/measurement.h"
#include "services/nz_field.h"
#include "services/settings_text.h"
#include "services/text_helpers.h"
#include "session/ais_settings_cache.h"

#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace wy::billprint {

namespace {

// Measures are twips from the top left corner of the bill; printAt and printRules add the margins.
constexpr int BillWidth = 8505;
constexpr int LinesPerPage = 8;
constexpr double FirstLineY = 1497;
// Eight steps make 8 × 298.125 = 2385, the height between the rules at 1440 and 3825. Change it
// together with LinesPerPage and printRules.
constexpr double LineStep = 298.125;
constexpr int CaptionY = 1140;
constexpr int FootY = 3855 + 57;
constexpr int BottomLine = 999;
constexpr int CapitalsLength = 21;

struct Column {
    const char16_t* field;
    int left;
    // Left edge when 编码 is not printed; -1 hides the column, and the next two move left to use the
    // room.
    int leftWithoutCode;
    const char16_t* caption;
    // Added to the left edge: the 项目 caption starts at 1050 + 200 = 1250, or at 200 without the
    // code column.
    int captionOffset;
    int cellOffset;
};

// The ruled grid of the fee lines; column 0 (编码) may be hidden.
const Column Columns[] = {
    {u"编码", 0, -1, u"编　码", 180, 75},
    {u"项目", 1050, 0, u"项　　目", 200, 75},
    {u"上次指数", 2220, 1470, u"上次指数", 150, 75},
    {u"本次指数", 3120, 2775, u"本次指数", 150, 75},
    {u"数量", 4080, 4080, u"数　量", 200, 75},
    {u"单价", 5160, 5160, u"单　价", 105, 75},
    {u"金额", 6015, 6015, u"金　额", 315, 75},
    {u"备注", 7320, 7320, u"备　注", 225, 45},
};

// The paid amount in capitals as 实收大写 holds it.
QString capitalsOf(text::Currency paid)
{
    // Cut or padded to exactly 21 characters, the same for the stored text and for one worked out
    // while printing.
    return services::AmountInCapitals(paid).left(CapitalsLength).leftJustified(CapitalsLength, u' ');
}

// A failure that ends the job with the operator's message.
struct BillFailure {
    // Returned by drawCustomBills, where an empty text means success, so it must not be empty.
    QString message;
};

// x and y are millimetres as stored and become twips when printed. The note, not the line number,
// marks the title and the remark.
struct PositionedItem {
    int lineNo;
    QString note;       // 说明
    QString expression; // 项目
    double x;
    double y;
};

// Holds expressions, not results; they are evaluated afresh for every bill.
struct FeeLine {
    int lineNo;
    QString cells[8]; // expressions of the columns, in column order
    QString printFlag;
};

QString textOf(const db::Recordset& rows, const QString& column)
{
    return services::NzField(rows.field(column)).toText();
}

// Turns a database error into the exception that ends the job.
void check(const db::DbError& error)
{
    if (error.isError())
        throw BillFailure{u"报表打印失败！\r\n"_s + error.description};
}

// Serves a single run(): readStyles appends to items_ and lines_ without clearing them, and
// firstPage_ is not set back. The request and the surface are held by reference and must outlive
// it.
class CustomBillDrawer {
public:
    CustomBillDrawer(db::Connection& connection, const BillRequest& request, print::PrintSurface& surface)
        : connection_(connection), request_(request), surface_(surface)
    {
    }

    void run();

private:
    QString setting(const char* key, const char* fallback) const
    {
        return services::GetItemValue(request_.settings, QString::fromUtf8(key), QString::fromUtf8(fallback));
    }
    void fillAmountsInCapitals();
    void readStyles();
    QString evaluate(const QString& expression);
    void printBill();
    void printPage(int page, int pages);
    // The title, the remark, the items placed on the page, the rules and the captions.
    void printHeading();
    // The page's fee lines, their amounts added to subtotal.
    void printLines(text::Currency& subtotal);
    void printAt(double x, double y, const QString& text);
    void printRemark();
    void printRules();
    void printFoot(int page, int pages, text::Currency subtotal);
    QString alignRight(const QString& text, int width) const;
    QString alignCenter(const QString& text, int width) const;
    int blanksToFill(const QString& text, int width) const;
    QString money(double value, const QString& prefix = {}) const;
    int columnLeft(int column) const { return codeShown_ ? Columns[column].left : Columns[column].leftWithoutCode; }
    bool shown(int column) const { return columnLeft(column) >= 0; }

    db::Connection& connection_;
    const BillRequest& request_;
    print::PrintSurface& surface_;
    // Declared before feeRow_, which is constructed from it.
    db::Recordset fees_;
    expressions::RecordsetRowSource feeRow_{fees_};
    expressions::CompStr evaluator_;
    std::vector<PositionedItem> items_;
    std::vector<FeeLine> lines_;
    // First fee line not yet handled; printBill resets it and printLines moves it on across pages.
    std::size_t nextLine_ = 0;
    print::PrintFont titleFont_;
    print::PrintFont bodyFont_;
    QString moneyFormat_;
    bool codeShown_ = true;
    // Belongs to the whole job, not to one bill, so a following bill also starts on a new page.
    bool firstPage_ = true;
    int left_ = 0;
    int top_ = 0;
    int remarkBytes_ = 0;
    QString remark_;
    // Offset in characters into remark_, kept from page to page of one bill.
    int remarkPosition_ = 0;
    bool remarkEnded_ = false;
};

void CustomBillDrawer::run()
{
    titleFont_ = {setting("BT2", "宋体"), settingNumber(setting("BT3", "20"))};
    bodyFont_ = {setting("XJ2", "宋体"), 10};
    const text::Value format = session::GetAisSet(u"FCurrencyFormat"_s);
    moneyFormat_ = format.isNull() ? QString() : format.toText();
    codeShown_ = setting("编码列", "打印") == u"打印"_s;

    // Comes before the payments are opened, so that the rows read for printing can hold the new
    // capitals.
    if (request_.storesCapitals)
        fillAmountsInCapitals();
    db::SqlFragment sql(u"SELECT * FROM 交费 ");
    sql.where(request_.condition);
    sql += u" ORDER BY 用户编号,期间";
    check(fees_.open(sql.text, connection_, db::CursorType::Dynamic, db::LockType::ReadOnly, sql.values));
    if (setting("SCOPE", "ALL") == QLatin1String("ROW")) {
        const QString period = setting("期间", "");
        bool isNumber = false;
        const long long periodCode = period.trimmed().toLongLong(&isNumber);
        // The period must be a whole number; an empty or lettered one ends the job before any row
        // is searched.
        if (!isNumber)
            throw BillFailure{u"报表打印失败！\r\n类型不匹配"_s};
        check(fees_.find(u"用户编号"_s, db::FindOp::Equal, setting("用户编号", "")));
        if (!fees_.eof())
            check(fees_.find(u"期间"_s, db::FindOp::Equal, periodCode));
        if (fees_.eof())
            db::firstRow(fees_);
    }
    // Must be set before printBill, which evaluates expressions at once.
    evaluator_.rs = &feeRow_;
    readStyles();
    left_ = services::MMToTwips(float(settingNumber(setting("L", "1"))));
    top_ = services::MMToTwips(float(settingNumber(setting("T", "0"))));
    surface_.killDoc();
    // The width measured next depends on the font, so the body font is set first.
    surface_.font = bodyFont_;
    // Bytes of remark per line, judged by the width of "A": at 100 twips each, 1060 holds 10.
    // Starting at 7320 + 45, the text ends by 8425, inside the bill's 8505.
    remarkBytes_ = int(1060 / double(surface_.textWidth(u"A"_s)));
    for (; !fees_.eof(); db::nextRow(fees_))
        printBill();
}

// Reads all rows without capitals first and writes them afterwards, when the reader's block has
// closed.
void CustomBillDrawer::fillAmountsInCapitals()
{
    struct Unfilled {
        // storedPaid goes back into the update's condition as it was read, while paid is the
        // converted amount the capitals are made from.
        text::Value period, number, storedPaid;
        text::Currency paid;
    };
    std::vector<Unfilled> rows;
    {
        db::SqlFragment sql(u"SELECT 期间,用户编号,实缴金额 FROM 交费 WHERE len(实收大写)=0");
        sql.andWhere(request_.condition);
        db::ForwardReader reader;
        check(reader.open(sql.text, connection_, sql.values));
        while (reader.next()) {
            const text::Value paid = reader.value(2);
            // One Null amount stops the job here, before anything is written.
            if (paid.isNull())
                throw BillFailure{u"报表打印失败！\r\n无效使用 Null"_s};
            rows.push_back({reader.value(0), reader.value(1), reader.storedValue(2), paid.asCurrency()});
        }
        // next() also ends the loop on a failed read, so the error is asked for separately;
        // otherwise a partial list would be written.
        check(reader.error());
    }
    if (rows.empty())
        return;
    // One write: each row while it still holds the amount read and no capitals,
    // so that a payment another workstation changed meanwhile is not captioned
    // with the old amount.
    const QString step = u"更新实收大写失败！"_s;
    db::WriteSteps steps(connection_, step);
    // The rows were read from 交费 but are written to IC交费, where the period column is called
    // FPeriod.
    for (const Unfilled& row : rows)
        steps.run(step,
                  u"UPDATE IC交费 SET 实收大写=? WHERE FPeriod=? AND 用户编号=? AND 实缴金额=? "
                  "AND len(实收大写)=0",
                  {capitalsOf(row.paid), row.period, row.number, row.storedPaid}, 1);
    if (!steps.finish(step).isEmpty())
        check(steps.error());
}

// Loads the active rows of both style tables in line order. That order decides how fee lines
// follow each other and which title or remark item is found first.
void CustomBillDrawer::readStyles()
{
    db::Recordset main;
    check(main.open(u"SELECT * FROM MM打印样式主体 WHERE 状态=-1 ORDER BY 行号", connection_, db::CursorType::Dynamic,
                    db::LockType::ReadOnly));
    for (; !main.eof(); db::nextRow(main))
        items_.push_back({int(main.value(u"行号"_s).asInteger()), textOf(main, u"说明"_s), textOf(main, u"项目"_s),
                          services::NzField(main.field(u"X坐标"_s)).asDouble(),
                          services::NzField(main.field(u"Y坐标"_s)).asDouble()});
    db::Recordset fees;
    check(fees.open(u"SELECT * FROM MM打印样式 WHERE 状态=-1 ORDER BY 行号", connection_, db::CursorType::Dynamic,
                    db::LockType::ReadOnly));
    for (; !fees.eof(); db::nextRow(fees)) {
        FeeLine line;
        line.lineNo = int(fees.value(u"行号"_s).asInteger());
        // Cells are looked up by the field names in Columns, so cell and column indexes agree in
        // printLines.
        for (int column = 0; column < 8; ++column)
            line.cells[column] = textOf(fees, QString::fromUtf16(Columns[column].field));
        line.printFlag = textOf(fees, u"打印否"_s);
        lines_.push_back(line);
    }
    // Both tables are needed; either one being empty ends the job.
    if (items_.empty() || lines_.empty())
        throw BillFailure{u"自定义打印样式没有定义，不能打印！\r\n"_s};
}

QString CustomBillDrawer::evaluate(const QString& expression)
{
    if (expression.isEmpty())
        return {};
    // Clears what an earlier expression may have left behind.
    evaluator_.ErrorStr.clear();
    QString text = expression;
    try {
        return evaluator_.GetExp(text);
    } catch (const expressions::EvaluationFailure& failure) {
        throw BillFailure{u"报表打印失败！\r\n"_s + failure.description()};
    }
}

// Just the word FALSE, in any case, holds a line back. An empty flag or "0" lets it print.
bool suppressed(const QString& printFlag)
{
    return printFlag.toUpper() == QLatin1String("FALSE");
}

void CustomBillDrawer::printBill()
{
    int printable = 0;
    // A first pass over the flags, since the number of pages must be known before page one is
    // drawn.
    for (const FeeLine& line : lines_)
        if (!suppressed(evaluate(line.printFlag)))
            ++printable;
    remarkPosition_ = 0;
    remarkEnded_ = false;
    // Rounds up: 8 printable lines need (8 + 7) / 8 = 1 page, 9 need 2, and none need 0, so such a
    // bill prints nothing.
    const int pages = (printable + LinesPerPage - 1) / LinesPerPage;
    nextLine_ = 0;
    // Both limits matter. After 8 printed lines a held-back ninth leaves nextLine_ short of the
    // end, and the page limit prevents an empty second page.
    for (int page = 1; nextLine_ < lines_.size() && page <= pages; ++page)
        printPage(page, pages);
}

void CustomBillDrawer::printAt(double x, double y, const QString& text)
{
    surface_.currentX = left_ + x;
    surface_.currentY = top_ + y;
    surface_.print(text);
}

void CustomBillDrawer::printPage(int page, int pages)
{
    // Starts at zero on each page, so the foot shows a page's own subtotal.
    text::Currency subtotal;
    if (!firstPage_)
        surface_.newPage();
    firstPage_ = false;
    printHeading();
    printLines(subtotal);
    printFoot(page, pages, subtotal);
}

// Runs in full on every page. An item whose expression gives the text NULL is left out, whereas an
// empty title falls back to the one in the request.
void CustomBillDrawer::printHeading()
{
    for (const PositionedItem& item : items_) {
        if (item.note != u"单据标题"_s)
            continue;
        surface_.font = titleFont_;
        QString title = evaluate(item.expression);
        if (title.isEmpty())
            title = request_.title;
        if (title != QLatin1String("NULL"))
            printAt(0, 0, alignCenter(title.trimmed(), BillWidth));
        // The first title item decides; later ones are not looked at.
        break;
    }
    // Restores the body font for the remark, items, captions and fee lines that follow.
    surface_.font = bodyFont_;
    // Worked out again for each page, while remarkPosition_ keeps its place in it.
    remark_.clear();
    for (const PositionedItem& item : items_) {
        if (item.note != u"备注"_s)
            continue;
        if (!item.expression.isEmpty()) {
            const QString remark = evaluate(item.expression);
            if (!remark.trimmed().isEmpty() && remark != QLatin1String("NULL"))
                remark_ = remark;
        }
        break;
    }
    printRemark();
    for (const PositionedItem& item : items_) {
        // Line numbers below 2 are not placed by coordinates; the test looks at the number alone.
        if (item.lineNo < 2)
            continue;
        const QString text = evaluate(item.expression);
        if (text != QLatin1String("NULL"))
            printAt(services::MMToTwips(float(item.x)), services::MMToTwips(float(item.y)), text);
    }
    printRules();
    for (int column = 0; column < 8; ++column)
        if (shown(column))
            printAt(columnLeft(column) + Columns[column].captionOffset, CaptionY,
                    QString::fromUtf16(Columns[column].caption));
}

void CustomBillDrawer::printLines(text::Currency& subtotal)
{
    int line = 1;
    for (; nextLine_ < lines_.size() && line <= LinesPerPage; ++nextLine_) {
        const FeeLine& style = lines_[nextLine_];
        // A held-back line takes no row on the page, yet nextLine_ still moves past it.
        if (suppressed(evaluate(style.printFlag)))
            continue;
        // Moves the line to row 8, at 1497 + 7 × 298.125 = 3583.875. The increment below then
        // makes 9 and closes the page.
        if (style.lineNo == BottomLine)
            line = LinesPerPage;
        const double y = FirstLineY + (line - 1) * LineStep;
        for (int column = 0; column < 8; ++column) {
            if (!shown(column))
                continue;
            const double x = columnLeft(column) + Columns[column].cellOffset;
            QString cell = evaluate(style.cells[column]);
            // Read before the cell is changed; a cell that is not a number keeps its text without
            // padding or format.
            const std::optional<double> number = text::numberFromText(cell.trimmed());
            switch (column) {
            case 4: // 数量
                if (number)
                    cell = alignRight(cell, 930);
                break;
            case 5: // 单价
            case 6: // 金额
                cell = cell.trimmed();
                if (column == 6) {
                    // Adds the amount before the money format is applied. A sum beyond the
                    // currency range ends the job.
                    const std::optional<text::Currency> sum =
                        subtotal.plus(text::Currency::fromDouble(text::val(cell)));
                    if (!sum)
                        throw BillFailure{u"报表打印失败！\r\n数值溢出：本页金额小计超出金额的范围"_s};
                    subtotal = *sum;
                }
                // The widths keep figures inside their columns: 5160 + 75 + 660 = 5895 stays left
                // of 6015, and 6015 + 75 + 1080 = 7170 left of 7320.
                if (number)
                    cell = alignRight(money(*number), column == 5 ? 660 : 1080);
                break;
            default: break;
            }
            if (column == 7 || cell != QLatin1String("NULL"))
                printAt(x, y, cell);
        }
        ++line;
    }
}

void CustomBillDrawer::printRemark()
{
    // Lines of the remark continue from page to page of one bill; an empty
    // piece between two line breaks ends the remark.
    int line = 1;
    while (!remarkEnded_ && line <= LinesPerPage && remarkPosition_ < remark_.size()) {
        // For "AB\r\nCD" the first break is at 2: AB prints, the position jumps to 4, and CD runs
        // to the end.
        const int lineBreak = int(remark_.indexOf(QLatin1String("\r\n"), remarkPosition_));
        const int end = lineBreak < 0 ? int(remark_.size()) : lineBreak;
        QString piece = remark_.mid(remarkPosition_, end - remarkPosition_);
        if (piece.isEmpty()) {
            remarkEnded_ = true;
            break;
        }
        while (!piece.isEmpty() && line <= LinesPerPage) {
            QString part = services::LeftBytes(piece, remarkBytes_);
            // When no whole character fits the byte limit, one is taken anyway; an empty part
            // would keep this loop running forever.
            if (part.isEmpty())
                part = piece.left(1);
            printAt(Columns[7].left + 45, FirstLineY + (line - 1) * LineStep, part);
            ++line;
            // Counts characters, although the width limit is in bytes.
            remarkPosition_ += int(part.size());
            piece.remove(0, part.size());
        }
        // The two characters of the break are skipped once the piece is used up. If the page
        // filled first, the position stays inside the piece for the next page.
        if (piece.isEmpty() && lineBreak >= 0)
            remarkPosition_ = lineBreak + 2;
        else if (piece.isEmpty())
            remarkEnded_ = true;
    }
}

void CustomBillDrawer::printRules()
{
    surface_.drawWidth = 1;
    // The rules bound the captions (1050 to 1440), the fee lines (to 3825) and the foot (to 4185).
    for (int y : {1050, 1440, 3825, 4185})
        surface_.line(left_, top_ + y, left_ + BillWidth, top_ + y);
    for (int column = 0; column < 8; ++column) {
        if (!shown(column))
            continue;
        const int x = left_ + columnLeft(column);
        // Inner separators stop at 3825, leaving the foot undivided for the totals.
        surface_.line(x, top_ + 1050, x, top_ + (column == 0 ? 4185 : 3825));
    }
    surface_.line(left_ + BillWidth, top_ + 1050, left_ + BillWidth, top_ + 4185);
}

void CustomBillDrawer::printFoot(int page, int pages, text::Currency subtotal)
{
    const QString pageText = u"页码：%1/%2"_s.arg(page).arg(pages);
    // Earlier pages show the subtotal of their own lines; the last shows the amount paid from the
    // payment row, not a sum of the lines. A single page carries no page number.
    if (page < pages) {
        printAt(105, FootY, u"小计人民币(小写)："_s);
        printAt(6135, FootY, alignRight(money(subtotal.toDouble()), 1080));
        printAt(7465, FootY, pageText);
        return;
    }
    printAt(105, FootY, u"合计人民币(大写)："_s);
    QString capitals = textOf(fees_, u"实收大写"_s);
    // Needed where no capitals are stored, as when the request does not allow writing them.
    if (capitals.isEmpty())
        capitals = capitalsOf(services::NzField(fees_.field(u"实缴金额"_s)).asCurrency());
    printAt(1965, FootY, capitals);
    const double paid = services::NzField(fees_.field(u"实缴金额"_s)).asDouble();
    printAt(6135, FootY, alignRight(money(paid, u"￥"_s), 1080));
    if (pages >= 2)
        printAt(7465, FootY, pageText);
}

// Rounds up: for a width of 1080, text of 500 and blanks of 50, 580 / 50 = 11.6 gives 12. Text
// already too wide gets none. The lower limit of 1 prevents a division by zero.
int CustomBillDrawer::blanksToFill(const QString& text, int width) const
{
    // Counted in blanks: the stand-in for the designed font has blanks
    // narrower than "A", and the text is to end at (or centre in) the width.
    const double blank = std::max(1, surface_.textWidth(u" "_s));
    const double spare = (width - surface_.textWidth(text)) / blank;
    return spare > 0 ? int(std::ceil(spare)) : 0;
}

QString CustomBillDrawer::alignRight(const QString& text, int width) const
{
    return QString(blanksToFill(text, width), u' ') + text;
}

QString CustomBillDrawer::alignCenter(const QString& text, int width) const
{
    // An odd blank goes to the right: 5 are split into 2 and 3.
    const int blanks = blanksToFill(text, width);
    return QString(blanks / 2, u' ') + text + QString(blanks - blanks / 2, u' ');
}

// The prefix becomes part of the format rather than being put before the finished text.
QString CustomBillDrawer::money(double value, const QString& prefix) const
{
    // Without a money format of the account set the amount keeps two decimals.
    return text::formatNumber(value, prefix + (moneyFormat_.isEmpty() ? u"0.00"_s : moneyFormat_));
}

} // namespace

QString drawCustomBills(db::Connection& connection, const BillRequest& request, print::PrintSurface& surface)
{
    try {
        CustomBillDrawer(connection, request, surface).run();
        return {};
    } catch (const BillFailure& failure) {
        // Also drops pages already drawn, so a failure at a later bill leaves no partial job.
        // Exceptions other than BillFailure pass through to the caller.
        surface.killDoc();
        return failure.message;
    }
}

} // namespace wy::billprint
