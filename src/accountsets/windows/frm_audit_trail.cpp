/*
 * Shows the audit trail of a set on a server and exports it to a workbook. load() admits a person
 * of kind "A" on a server set and fills the choice of operators. runQuery() and exportRows() both
 * go through read(), which takes the filter from the controls and reads on a connection of its own
 * under a wait window. They differ in the flag for all rows: the grid may be cut short, the export
 * asks for everything. Rows reach both places through trailValues(), under the headings of
 * trailHeadings().
 */
#include "accountsets/windows/frm_audit_trail.h"

#include "platform/db/connection.h"
#include "platform/db/set_logins.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/wait_apart.h"
#include "services/excel_export.h"
#include "session/ais_connection.h"
#include "session/database_connections.h"
#include "session/session.h"
#include "session/windows/connection_failures.h"
#include "startup/has_right.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

const QString TrailCaption = u"审计记录"_s;

} // namespace

FrmAuditTrail::FrmAuditTrail()
{
    setWindowTitle(TrailCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    resize(980, 560);
    auto* layout = new QGridLayout(this);
    // The span starts at thirty days back: opened on 31 March, it runs from 1 March to 31 March.
    from_ = new QDateEdit(QDate::currentDate().addDays(-30), this);
    to_ = new QDateEdit(QDate::currentDate(), this);
    for (QDateEdit* day : {from_, to_}) {
        day->setCalendarPopup(true);
        day->setDisplayFormat(u"yyyy-MM-dd"_s);
    }
    login_ = new QComboBox(this);
    householder_ = new QLineEdit(this);
    householder_->setMaxLength(16);
    table_ = new QComboBox(this);
    // The empty data stands for no choice of table. filter() passes on the item's data, not its
    // caption.
    table_->addItem(u"全部"_s, QString());
    for (const QString& table : trailTables())
        table_->addItem(table, table);
    query_ = new QPushButton(u"查询"_s, this);
    export_ = new QPushButton(u"导出…"_s, this);
    const std::pair<const char16_t*, QWidget*> fields[] = {
        {u"从：", from_}, {u"到：", to_}, {u"操作员：", login_}, {u"用户编号：", householder_}, {u"表：", table_}};
    // Each field takes two columns, caption and control, so five fields fill 0 to 9 and the
    // buttons 10 and 11. The count ends at 12, which is the width the grid and the state line span
    // below.
    int column = 0;
    for (const auto& [caption, field] : fields) {
        layout->addWidget(new QLabel(QString::fromUtf16(caption), this), 0, column++);
        layout->addWidget(field, 0, column++);
    }
    layout->addWidget(query_, 0, column++);
    layout->addWidget(export_, 0, column++);
    grid_ = new QTableWidget(0, int(trailHeadings().size()), this);
    grid_->setHorizontalHeaderLabels(trailHeadings());
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid_, 1, 0, 1, column);
    state_ = new QLabel(this);
    layout->addWidget(state_, 2, 0, 1, column);
    connect(query_, &QPushButton::clicked, this, [this] { runQuery(); });
    connect(export_, &QPushButton::clicked, this, [this] { exportRows(); });
}

QString FrmAuditTrail::resultSlot() const
{
    return result_;
}

// The two refusals set result_ to "ERROR". Failing to read the operators is no refusal: the window
// opens with the entry for all of them alone.
void FrmAuditTrail::load()
{
    if (session::current().server.isEmpty()) {
        ui::msgBox(u"帐套文件不保存审计记录：能写这个文件的人可以改动其中的任何数据，也能改动任何记录。"
                   "只有数据库服务器上的帐套由服务器记下每一次改动。"_s,
                   ui::MsgButtons::OK, ui::MsgIcon::Information, TrailCaption);
        result_ = u"ERROR"_s;
        return;
    }
    if (session::current().op.kind != u"A") {
        ui::msgBox(startup::refusalMessage(TrailCaption), ui::MsgButtons::OK, ui::MsgIcon::Critical, TrailCaption);
        result_ = u"ERROR"_s;
        return;
    }
    login_->addItem(u"全部"_s, QString());
    if (session::OpenAisConn().isEmpty()) {
        // The caption shows number and name, while the item's data is the login, which is what
        // filter() hands on.
        std::vector<db::SetLogin> logins;
        if (!db::readLoginOperators(session::AisConn(), logins).isError())
            for (const db::SetLogin& login : logins)
                login_->addItem(login.number + u" "_s + login.name, login.login);
        session::closeAisConnShowing();
    }
}

TrailFilter FrmAuditTrail::filter() const
{
    return {from_->date(), to_->date(), login_->currentData().toString(), householder_->text().trimmed(),
            table_->currentData().toString()};
}

bool FrmAuditTrail::read(bool all, std::vector<TrailRow>& rows, bool& truncated)
{
    // Filter and source are copied before the wait starts, so the function given to waitApart()
    // does its work without touching the controls.
    const TrailFilter wanted = filter();
    const QString source = session::current().aisSource();
    db::DbError error;
    ui::waitApart(
        TrailCaption, u"正在读取审计记录…"_s,
        [&](const ui::StopAsked& stop) {
            // A connection of its own, opened and closed within this function, in place of the
            // session's AisConn().
            db::Connection connection;
            if (const QString opened = session::OpenDB(u"ACCESS"_s, connection, source); !opened.isEmpty()) {
                // OpenDB() reports failure as text; wrapped as a DbError it takes the same path
                // below as a failed read.
                error = db::DbError::make(db::ErrorCategory::Other, opened, opened);
                return;
            }
            // The stop check goes along into the reading, so that the person can end a long one
            // from the wait window.
            error = readTrail(connection, wanted, all, rows, truncated, stop);
            session::CloseDB(connection);
        },
        this);
    // A stop is the person's own wish and gets no message; other errors do. Both return false, and
    // the callers then leave the grid or the file alone.
    if (error.isError()) {
        if (error.category != db::ErrorCategory::Interrupted)
            ui::msgBox(u"读取审计记录失败！"_s + u"\r\n"_s + error.description, ui::MsgButtons::OK,
                       ui::MsgIcon::Critical, TrailCaption);
        return false;
    }
    return true;
}

void FrmAuditTrail::runQuery()
{
    std::vector<TrailRow> rows;
    bool truncated = false;
    // Returns before the grid is touched, so an earlier result stays on show when the read fails
    // or is stopped.
    if (!read(false, rows, truncated))
        return;
    grid_->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const std::vector<text::Value> values = trailValues(rows[std::size_t(r)]);
        for (int c = 0; c < int(values.size()); ++c) {
            const text::Value& value = values[std::size_t(c)];
            // Column 0 holds a date with its time and is written out to the second here; the other
            // columns use the value's own text.
            grid_->setItem(
                r, c,
                new QTableWidgetItem(c == 0 ? value.asDate().toString(u"yyyy-MM-dd HH:mm:ss"_s) : value.toText()));
        }
    }
    // When cut short the label names the limit, otherwise the number read: 42 rows give a total of
    // 42.
    state_->setText(truncated ? u"只显示最近的 %1 条；导出时包括全部。"_s.arg(TrailRowsShown)
                              : u"共 %1 条。"_s.arg(rows.size()));
}

void FrmAuditTrail::exportRows()
{
    // The path is asked first, so a cancelled choice costs no reading.
    const std::optional<QString> path =
        ui::saveFileDialog(TrailCaption, u"Excel 工作簿 (*.xlsx)"_s, u"审计记录.xlsx"_s);
    if (!path)
        return;
    std::vector<TrailRow> rows;
    bool truncated = false;
    // Reads afresh with the filter as it stands now, so the workbook can differ from the grid when
    // the controls were changed after the last query.
    if (!read(true, rows, truncated))
        return;
    // The values keep their types on the way to the workbook, unlike in the grid, which holds
    // text.
    std::vector<std::vector<text::Value>> table;
    table.reserve(rows.size());
    for (const TrailRow& row : rows)
        table.push_back(trailValues(row));
    if (const QString failure = services::ExportTableToExcel(*path, trailHeadings(), table); !failure.isEmpty()) {
        ui::msgBox(u"导出审计记录失败！"_s + u"\r\n"_s + failure, ui::MsgButtons::OK, ui::MsgIcon::Critical,
                   TrailCaption);
        return;
    }
    // The count goes in first and the path last, so a path that contains "%1" is left as it is.
    ui::msgBox(u"已导出 %1 条审计记录到“%2”。"_s.arg(rows.size()).arg(*path), ui::MsgButtons::OK,
               ui::MsgIcon::Information, TrailCaption);
}

} // namespace wy::accountsets
