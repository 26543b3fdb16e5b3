/*
 * Writes report rows into a one-sheet workbook. Each public function hands exportTo a fill
 * function; exportTo has writeWorkbook build the workbook under a temporary name, and
 * writeWorkbook lets the fill put its cells in through a SheetWriter. Only after the workbook has
 * been closed without error does the temporary file get its permissions and take the target's
 * name. A failure at any step comes back as an ExportError, ends the export there and is turned
 * into text by failureText.
 */
#include "services/excel_export.h"

#include "platform/db/ado_types.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "platform/text/format_pattern.h"

#include <QFileInfo>
#include <QTemporaryFile>
#include <functional>
#include <sys/stat.h>
#include <xlsxwriter.h>

#include <QRegularExpression>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <system_error>

using namespace Qt::StringLiterals;

namespace wy::services {

namespace {

// The number comes from whichever layer failed: the workbook library, the temporary file, the
// system's rename, or a fixed number given here.
struct ExportError {
    QString description;
    long long number = 0;
};

// Closes the workbook when writeWorkbook leaves early, since closing is also what frees it. The
// result is dropped because an earlier error is already being returned.
struct WorkbookCloser {
    void operator()(lxw_workbook* workbook) const { workbook_close(workbook); }
};
using Workbook = std::unique_ptr<lxw_workbook, WorkbookCloser>;

// A cell holds at most 32,767 characters; a longer text is cut there rather
// than failing the whole export.
QString withinCellLimit(const QString& text)
{
    constexpr qsizetype CellLimit = 32767;
    // size() counts UTF-16 units, never fewer than the characters, so a short text needs no
    // conversion. The cut below counts whole characters and so cannot split a surrogate pair.
    if (text.size() <= CellLimit)
        return text;
    const QList<uint> characters = text.toUcs4();
    return characters.size() <= CellLimit
        ? text
        : QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), CellLimit);
}

// The exported file gets the permissions of the file it replaces, or those a
// newly created file would have; the temporary file's owner-only ones never
// survive the rename.
void giveUsualPermissions(const QString& partial, const QString& path)
{
    namespace fs = std::filesystem;
    // Errors here are ignored on purpose: a file whose permissions could not be set is still a
    // complete export.
    std::error_code ignored;
    const fs::path target(QFile::encodeName(path).toStdString());
    fs::perms perms = fs::status(target, ignored).permissions();
    if (!fs::exists(target, ignored)) {
        // umask tells the old mask only when a new one is set, so it is set to 0 and put back at
        // once. A mask of 022 gives 0666 & ~022 = 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        perms = fs::perms(0666 & ~mask);
    }
    fs::permissions(fs::path(QFile::encodeName(partial).toStdString()), perms, ignored);
}

ExportError libraryError(lxw_error error)
{
    return {QString::fromUtf8(lxw_strerror(error)), error};
}

// A number as a report shows it: an optional sign, digits and an optional
// fraction; its decimals give the cell's number format. Anything else (an
// empty text, grouping commas, a unit) is no number.
struct ShownNumber {
    double value = 0;
    int decimals = 0;
};

std::optional<ShownNumber> shownNumber(const QString& text)
{
    // Group 2 holds the digits after the point: "-12.50" gives -12.5 with 2 decimals, while "12"
    // and "12." give 0 decimals. "1,234.50" does not match and stays a text.
    static const QRegularExpression Number(uR"(^\s*[-+]?\d+(\.(\d*))?\s*$)"_s);
    const QRegularExpressionMatch match = Number.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // A digit string too large for a double matches the pattern but fails here, and so stays a
    // text.
    if (!ok)
        return std::nullopt;
    return ShownNumber{value, int(match.capturedLength(2))};
}

// The number format of a Format pattern (FCurrencyFormat): digits, point,
// grouping and percent as they stand, every other character a literal, so
// that the cell shows its number as the program does. A section left empty
// takes the first one's form, as Format does: for a negative number the
// first section's with its sign.
QByteArray sheetNumberFormat(const QString& pattern)
{
    const auto converted = [](QStringView section) {
        QString format;
        for (const text::PatternChar& c : text::patternChars(section)) {
            // A digit sign or point that the pattern marks as literal is escaped too, or the sheet
            // would read it as a placeholder.
            if (!c.literal && QStringView(u"0#.,%").contains(c.ch)) {
                format += c.ch;
            } else {
                format += u'\\';
                format += c.ch;
            }
        }
        return format;
    };
    const std::vector<QStringView> sections = text::patternSections(text::resolvedPattern(pattern));
    const QString positive = converted(sections[0]);
    if (positive.isEmpty())
        return "0.00";
    const auto given = [&](std::size_t i) { return i < sections.size() && !sections[i].isEmpty(); };
    QStringList formats{positive};
    // A section's position gives its meaning, so a zero section needs a negative one before it.
    // "0.00;;-" becomes "0.00;\-0.00;\-", with the minus sign written out because a sheet's
    // negative section shows none by itself.
    if (given(1) || given(2))
        formats << (given(1) ? converted(sections[1]) : u"\\-"_s + positive);
    if (given(2))
        formats << converted(sections[2]);
    return formats.join(u';').toUtf8();
}

// Writes cells into the one sheet it adds to the workbook. The sheet and the formats belong to the
// workbook, so the writer must not be used once that is closed.
class SheetWriter {
public:
    explicit SheetWriter(lxw_workbook* workbook, const QString& moneyFormat = {})
        : workbook_(workbook), sheet_(workbook_add_worksheet(workbook, nullptr)), bold_(workbook_add_format(workbook)),
          date_(workbook_add_format(workbook)), dateTime_(workbook_add_format(workbook))
    {
        format_set_bold(bold_);
        format_set_num_format(date_, "yyyy-mm-dd");
        format_set_num_format(dateTime_, "yyyy-mm-dd hh:mm:ss");
        if (!moneyFormat.isEmpty()) {
            money_ = workbook_add_format(workbook);
            format_set_num_format(money_, sheetNumberFormat(moneyFormat).constData());
        }
    }

    lxw_error heading(lxw_row_t row, int column, const QString& text)
    {
        // An empty heading still gets a blank cell in the bold format.
        if (text.isEmpty())
            return worksheet_write_blank(sheet_, row, lxw_col_t(column), bold_);
        return worksheet_write_string(sheet_, row, lxw_col_t(column), withinCellLimit(text).toUtf8().constData(),
                                      bold_);
    }

    // numberColumn: the field is a number column, whose texts are shown numbers.
    lxw_error cell(lxw_row_t row, int column, const text::Value& value, bool numberColumn)
    {
        const auto col = lxw_col_t(column);
        // Recordset texts such as "12.50" become the number 12.5 in format "0.00"; a text that
        // shows no number falls through to the switch and is written as it is.
        if (numberColumn && value.kind() == text::Value::Kind::Text)
            if (const std::optional<ShownNumber> number = shownNumber(value.toText()))
                return worksheet_write_number(sheet_, row, col, number->value, numberFormat(number->decimals));
        switch (value.kind()) {
        case text::Value::Kind::Boolean: return worksheet_write_boolean(sheet_, row, col, value.asBool(), nullptr);
        case text::Value::Kind::Integer:
        case text::Value::Kind::Double: return worksheet_write_number(sheet_, row, col, value.asDouble(), nullptr);
        case text::Value::Kind::Currency: return worksheet_write_number(sheet_, row, col, value.asDouble(), money_);
        case text::Value::Kind::Date: {
            const QDateTime at = value.asDate();
            lxw_datetime cell{at.date().year(), at.date().month(),  at.date().day(),
                              at.time().hour(), at.time().minute(), double(at.time().second())};
            // A time of exactly midnight counts as a date without a time, so such a value shows
            // only its date.
            return worksheet_write_datetime(sheet_, row, col, &cell, at.time() == QTime(0, 0) ? date_ : dateTime_);
        }
        case text::Value::Kind::Text:
            return worksheet_write_string(sheet_, row, col, withinCellLimit(value.toText()).toUtf8().constData(),
                                          nullptr);
        default: // Null, Empty and picture data leave the cell empty
            return LXW_NO_ERROR;
        }
    }

private:
    // "0", "0.0", "0.00", …: the number keeps the decimals it was shown with.
    lxw_format* numberFormat(int decimals)
    {
        // The reference points into the map, where a missing entry starts as null; assigning to it
        // below stores the format. Each count of decimals thus adds one format to the workbook,
        // not one per cell.
        lxw_format*& format = numberFormats_[decimals];
        if (!format) {
            format = workbook_add_format(workbook_);
            const QByteArray pattern = decimals > 0 ? "0." + QByteArray(decimals, '0') : QByteArray("0");
            format_set_num_format(format, pattern.constData());
        }
        return format;
    }

    lxw_workbook* workbook_;
    std::map<int, lxw_format*> numberFormats_;
    lxw_worksheet* sheet_;
    lxw_format* bold_;
    lxw_format* date_;
    lxw_format* dateTime_;
    lxw_format* money_ = nullptr; // none: money as a plain number
};

// Fills the one sheet of a new workbook at file.
using SheetFill = std::function<std::optional<ExportError>(SheetWriter& sheet)>;

std::optional<ExportError> writeWorkbook(const QString& file, const QString& moneyFormat, const SheetFill& fill)
{
    Workbook workbook(workbook_new(file.toUtf8().constData()));
    if (!workbook)
        return libraryError(LXW_ERROR_CREATING_XLSX_FILE);
    SheetWriter sheet(workbook.get(), moneyFormat);
    if (auto error = fill(sheet))
        return error;
    // release() gives up ownership first, so that the deleter does not close the workbook a second
    // time. Closing is what writes the file, so its error must be reported, unlike in
    // WorkbookCloser.
    if (const lxw_error error = workbook_close(workbook.release()))
        return libraryError(error);
    return std::nullopt;
}

std::optional<ExportError> recordsetSheet(SheetWriter& sheet, const db::Recordset& recordset,
                                          const std::vector<text::Value>& columns)
{
    const std::unique_ptr<db::Recordset> rows = recordset.clone();
    if (!rows)
        return ExportError{u"对象关闭时，不允许操作。"_s, 3704};
    const int fieldCount = rows->fieldCount();
    // A negative field count would turn into a huge size, hence the max with 0.
    std::vector<bool> numberColumns(std::size_t(std::max(fieldCount, 0)), false);
    for (int i = 0; i < fieldCount; ++i) {
        // Each field has five entries in columns: field 2 has its heading at 10 and its type code
        // at 12. Too few entries for a heading end the export; a missing or blank type code only
        // leaves the field without number conversion.
        const std::size_t entry = std::size_t(5) * std::size_t(i);
        if (entry >= columns.size())
            return ExportError{u"下标越界"_s, 9};
        if (const lxw_error error = sheet.heading(0, i, columns[entry].toText()))
            return libraryError(error);
        if (entry + 2 < columns.size() && !columns[entry + 2].isNull() && !columns[entry + 2].isEmpty())
            numberColumns[std::size_t(i)] = db::isNumberTypeCode(int(columns[entry + 2].asInteger()));
    }
    lxw_row_t row = 1;
    // Library rows count from 0 and the heading took row 0, so the data starts at 1. Without
    // records the loop body never runs.
    for (db::firstRow(*rows); !rows->eof(); db::nextRow(*rows), ++row) {
        for (int i = 0; i < fieldCount; ++i) {
            if (const lxw_error error = sheet.cell(row, i, rows->value(i), numberColumns[std::size_t(i)]))
                return libraryError(error);
        }
    }
    return std::nullopt;
}

std::optional<ExportError> madeSheet(SheetWriter& sheet, const MadeSheet& made)
{
    for (std::size_t r = 0; r < made.rows.size(); ++r) {
        const auto row = lxw_row_t(r);
        const bool bold = std::find(made.boldRows.begin(), made.boldRows.end(), int(r)) != made.boldRows.end();
        for (std::size_t i = 0; i < made.rows[r].size(); ++i) {
            const text::Value& value = made.rows[r][i];
            // Only texts take the bold format; a date or an amount in a bold row keeps its own
            // format, since a cell carries just one. Passing false for numberColumn keeps a text
            // such as "007" a text.
            if (const lxw_error error = bold && value.kind() == text::Value::Kind::Text
                    ? sheet.heading(row, int(i), value.toText())
                    : sheet.cell(row, int(i), value, false))
                return libraryError(error);
        }
    }
    return std::nullopt;
}

std::optional<ExportError> exportTo(const QString& path, const SheetFill& fill, const QString& moneyFormat = {})
{
    // Placed in the target's own directory so that the rename stays within one file system and
    // replaces the old file in one step.
    QTemporaryFile partial(path + u".XXXXXX"_s);
    if (!partial.open())
        return ExportError{partial.errorString(), partial.error()};
    // The library opens the file by name itself; the object stays alive to keep the name and to
    // delete the file on every early return below.
    partial.close();
    if (auto error = writeWorkbook(partial.fileName(), moneyFormat, fill))
        return error;
    // Done before the rename, so that the file never stands under its final name with the
    // temporary file's permissions.
    giveUsualPermissions(partial.fileName(), path);
    std::error_code renameError;
    std::filesystem::rename(QFile::encodeName(partial.fileName()).toStdString(), QFile::encodeName(path).toStdString(),
                            renameError);
    if (renameError)
        return ExportError{QString::fromLocal8Bit(renameError.message().c_str()), renameError.value()};
    // The temporary name no longer exists after the rename, so there is nothing left to remove.
    partial.setAutoRemove(false);
    return std::nullopt;
}

// No error gives the empty text; description 下标越界 with number 9 gives "下标越界9".
QString failureText(const std::optional<ExportError>& error)
{
    return error ? error->description + QString::number(error->number) : QString();
}

} // namespace

QString ExportToExcel(const QString& path, const db::Recordset& recordset, const std::vector<text::Value>& columns)
{
    return failureText(exportTo(path, [&](SheetWriter& sheet) { return recordsetSheet(sheet, recordset, columns); }));
}

QString ExportSheetToExcel(const QString& path, const MadeSheet& sheet)
{
    return failureText(exportTo(
        path, [&](SheetWriter& writer) { return madeSheet(writer, sheet); }, sheet.moneyFormat));
}

QString ExportTableToExcel(const QString& path, const QStringList& headings,
                           const std::vector<std::vector<text::Value>>& rows)
{
    MadeSheet sheet;
    sheet.rows.reserve(rows.size() + 1);
    // The headings become row 0 as text values, which boldRows then names, so that madeSheet
    // writes them through heading().
    sheet.rows.emplace_back(headings.begin(), headings.end());
    sheet.rows.insert(sheet.rows.end(), rows.begin(), rows.end());
    sheet.boldRows = {0};
    return ExportSheetToExcel(path, sheet);
}

} // namespace wy::services
