/*
 * Holds the paper table and layout defaults, and moves settings blocks between the database and
 * their callers. Reading takes a single row for the bill type, while both save functions run their
 * statements through WriteSteps and return what its finish reports. The block is handled here as
 * opaque text; settingNumber serves the code that takes numbers out of it.
 */
#include "billprint/print_settings.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/write_steps.h"
#include "platform/text/numbers.h"
#include "session/report_definitions.h"

using namespace Qt::StringLiterals;

namespace wy::billprint {

const std::array<Paper, 14>& fixedPapers()
{
    // PaperTable uses the position here as its row number, so reordering entries changes the rows,
    // and the sizes must stay plain numbers that text::val can read.
    static const std::array<Paper, 14> papers{{
        {u"A5 148 x 210 毫米", 11, u"148", u"210"},
        {u"A4 210 x 297 毫米", 9, u"210", u"297"},
        {u"A3 297 x 420 毫米", 8, u"297", u"420"},
        {u"B5 182 x 257 毫米", 13, u"182", u"257"},
        {u"B4 257 x 364 毫米", 12, u"257", u"364"},
        {u"16K 184 x 260 毫米", 200, u"184", u"260"},
        {u"8K 260 x 368 毫米", 201, u"260", u"368"},
        {u"241连续纸 241 x 280 毫米", 202, u"241", u"280"},
        {u"381连续纸 381 x 280 毫米", 203, u"381", u"280"},
        {u"75连续纸 75 x 120 毫米", 204, u"75", u"120"},
        {u"单据 98.6 x 190.5毫米", 37, u"98.6", u"190.5"},
        {u"单据 104.9 x 241.3 毫米", 20, u"104.9", u"241.3"},
        {u"单据 97 x 150.8 毫米", 94, u"97", u"150.8"},
        {u"单据 241 x 93 毫米", 205, u"241", u"93"},
    }};
    return papers;
}

const char16_t* reportLayoutDefault(QStringView key)
{
    static const std::pair<const char16_t*, const char16_t*> defaults[] = {
        {u"L", u"1"}, {u"R", u"1"}, {u"T", u"15"}, {u"B", u"10"}, {u"XJ1", u"10"}};
    // Keys match exactly, case included: "T" gives "15", while "t" falls through to null.
    for (const auto& [name, value] : defaults)
        if (key == QStringView(name))
            return value;
    return nullptr;
}

double settingNumber(const QString& value)
{
    return text::val(value.trimmed());
}

QString readBillSettings(db::Connection& connection, const QString& billType, QString& error)
{
    db::Recordset rows;
    const db::DbError opened = rows.open(u"Select * From MMBillGroup Where FBillType= ? ORDER BY FOrder ", connection,
                                         db::CursorType::ForwardOnly, db::LockType::ReadOnly, {billType});
    if (opened.isError()) {
        // An empty return also means that no row exists, so callers tell a failure by error, which
        // is left untouched on every other path.
        error = opened.description;
        return {};
    }
    if (rows.eof())
        return {};
    const text::Value block = rows.value(u"FPrnSetup"_s);
    // A row whose FPrnSetup is NULL reads as an empty block, the same as having no row.
    return block.isNull() ? QString() : block.toText();
}

QString saveBillSettings(db::Connection& connection, const QString& billType, const QString& block)
{
    const QString step = u"更新单据字表失败！"_s;
    db::WriteSteps steps(connection, step);
    // The update comes first because its row count shows whether the type exists. The insert
    // follows only if the update succeeded and changed 0 rows; after a failed update it is
    // skipped, and finish gives the result.
    if (steps.run(step, u"Update MMBillGroup SET FPrnSetup=? WHERE FBillType=?", {block, billType})
        && steps.lastRowsChanged() == 0)
        steps.run(step, u"Insert into MMBillGroup (FBillType,FOrder,FPrnSetup) Values (?, 1, ?)", {billType, block}, 1);
    return steps.finish(step);
}

QString saveReportSettings(db::Connection& connection, long long reportId, const QString& block)
{
    const QString step = u"更新报表设置表失败！"_s;
    db::WriteSteps steps(connection, step);
    // The replacement runs inside perform, so its outcome reaches the caller through finish under
    // the same step text.
    steps.perform(step, [&] { return session::saveReportPrintSettings(connection, int(reportId), block); });
    return steps.finish(step);
}

} // namespace wy::billprint
