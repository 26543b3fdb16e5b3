// The grid kit over a 100,000-row recordset: opening the recordset, binding
// the grid and painting it the first time, and paging through it. Rows read
// counts the distinct rows the grid asked the model for: only the rows drawn.
//
//   QT_QPA_PLATFORM=offscreen bench_widgets_grid
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "widgets/grid_view.h"
#include "widgets/recordset_table_model.h"

#include <QApplication>
#include <QPixmap>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <set>

using namespace wy;

namespace {

// Times a grid over a generated SQLite table: opening plus first paint, first paint on a recordset
// already open, and paging. Each benchmark gets the file from largeSet(), which builds it on the
// first call, and opens a connection before its loop. Grid chains recordset, model and view;
// paint() renders the view into a pixmap, pulling cells through CountingModel::data(), which
// collects the row numbers for the counters.
constexpr int Rows = 100000;

// Counts the rows the view reads.
class CountingModel : public widgets::RecordsetTableModel {
public:
    using RecordsetTableModel::RecordsetTableModel;
    // data() is const, so the set is mutable; a row asked for again, for another column or role,
    // adds nothing.
    QVariant data(const QModelIndex& index, int role) const override
    {
        rowsRead.insert(index.row());
        return RecordsetTableModel::data(index, role);
    }
    mutable std::set<int> rowsRead;
};

QString largeSet()
{
    // Static, so that the file lasts until the program exits, when QTemporaryDir removes it.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("grid.ZQ"));
        db::Connection::createFile(file);
        db::Connection conn(db::nativeSqlite());
        conn.openFile(file);
        conn.execute(QStringLiteral(
            "CREATE TABLE 用户 (用户编号 TEXT(12), 用户名称 TEXT(30), 区域号 TEXT(4), 楼座号 TEXT(4), "
            "楼层 LONG, 建筑面积 CURRENCY, 立户日期 DATETIME, 联系电话 TEXT(20), 备注 TEXT(50), 期间 LONG)"));
        // arg() fills only %1, the lowest marker, and leaves the printf formats alone. Zero
        // padding makes the codes sort as text in numeric order: row 100000 gets code 00100000,
        // area 60 + 90 * 1.25 = 172.5 and day 1 + 12 = 13.
        conn.execute(
            QStringLiteral(
                "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                "INSERT INTO 用户 SELECT printf('%08d', i), '住户' || i, printf('%02d', i % 17), "
                "printf('%03d', i % 301), i % 30, 60 + (i % 97) * 1.25, '2024-01-' || printf('%02d', 1 + i % 28), "
                "'1390000' || i, '备注文字' || i, 202401 FROM c")
                .arg(Rows));
        return file;
    }();
    return path;
}

std::vector<widgets::GridColumn> columns()
{
    std::vector<widgets::GridColumn> result(10);
    for (auto& column : result)
        column.widthTwips = 1200;
    // Index 5 is 建筑面积 in the table's column order.
    result[5].format = QStringLiteral("0.00");
    return result;
}

// Members are destroyed in reverse order, so the view goes before the model it shows and the model
// before its recordset.
struct Grid {
    db::Recordset rs;
    CountingModel model;
    widgets::GridView view;

    void bind()
    {
        model.setColumns(columns());
        model.setRecordset(&rs);
        view.setModel(&model);
        view.setMinimumRowHeightTwips(285);
        view.resize(1000, 600);
    }
    void paint()
    {
        QPixmap target(view.size());
        view.render(&target);
    }
};

// From the open of the recordset to the first painted grid.
void OpenAndFirstPaint(benchmark::State& state)
{
    db::Connection conn(db::nativeSqlite());
    conn.openFile(largeSet());
    size_t rowsRead = 0;
    for (auto _ : state) {
        Grid grid;
        grid.rs.open(QStringLiteral("SELECT * FROM 用户 ORDER BY 用户编号"), conn);
        grid.bind();
        grid.paint();
        rowsRead = grid.model.rowsRead.size();
        benchmark::DoNotOptimize(rowsRead);
    }
    state.counters["rows read"] = double(rowsRead);
}
BENCHMARK(OpenAndFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);

// The grid's part alone: binding an open recordset and painting.
void BindAndFirstPaint(benchmark::State& state)
{
    db::Connection conn(db::nativeSqlite());
    conn.openFile(largeSet());
    db::Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM 用户 ORDER BY 用户编号"), conn);
    for (auto _ : state) {
        Grid grid;
        // bind() would attach the grid's own unopened rs, so its steps are repeated here with the
        // shared recordset, which outlives each Grid.
        grid.model.setColumns(columns());
        grid.model.setRecordset(&rs);
        grid.view.setModel(&grid.model);
        grid.view.setMinimumRowHeightTwips(285);
        grid.view.resize(1000, 600);
        grid.paint();
    }
}
BENCHMARK(BindAndFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10);

// One page down and a paint, across the whole recordset.
void PageDownAndPaint(benchmark::State& state)
{
    db::Connection conn(db::nativeSqlite());
    conn.openFile(largeSet());
    Grid grid;
    grid.rs.open(QStringLiteral("SELECT * FROM 用户 ORDER BY 用户编号"), conn);
    grid.bind();
    grid.paint();
    QScrollBar* bar = grid.view.verticalScrollBar();
    for (auto _ : state) {
        // At the bottom a page step would move nothing, so the bar first returns to 0.
        if (bar->value() >= bar->maximum())
            bar->setValue(0);
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        grid.paint();
    }
    state.counters["rows read"] = double(grid.model.rowsRead.size());
    state.counters["rows"] = double(grid.model.rowCount());
}
BENCHMARK(PageDownAndPaint)->Unit(benchmark::kMicrosecond)->Iterations(300);

} // namespace

int main(int argc, char** argv)
{
    // QApplication picks its platform plugin when constructed, so the default must be set before
    // it; a value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
