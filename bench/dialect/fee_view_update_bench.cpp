// Cost of writing through the fee view 交费 (the dialect writes IC交费 joined
// with the view) against the same UPDATE on IC交费 itself, both through the
// Access dialect on one generated account set. Each statement runs in a
// transaction that is rolled back, five times; the best time counts.
//   fee_view_update_bench [householders]     (default 100000)
#include "generator/large_set_model.h"
#include "platform/db/connection.h"
#include "platform/db/prepared_statement.h"
#include "schema/fee_views.h"
#include "schema/schema_scripts.h"
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace wy;

void check(const db::DbError& error, const QString& what)
{
    if (!error.isError())
        return;
    std::fprintf(stderr, "%s: %s\n", qPrintable(what), qPrintable(error.description));
    std::exit(2);
}

void execute(db::Connection& connection, const QString& sql) { check(connection.execute(sql), sql); }

void insertRows(db::Connection& plain, const bench::LargeSetModel& model)
{
    const auto& items = model.items();
    QString columns = QStringLiteral("FPeriod, 用户编号, 期初结余, 本期金额, 应缴金额, 实缴金额, 期末结余");
    QString marks = QStringLiteral("?, ?, ?, ?, ?, ?, ?");
    for (const auto& item : items) {
        columns += QStringLiteral(", [%1]").arg(item.code);
        marks += QStringLiteral(", ?");
    }
    db::PreparedStatement fee, householder;
    check(plain.prepare(QStringLiteral("INSERT INTO IC交费 (%1) VALUES (%2)").arg(columns, marks), fee), "fee rows");
    check(plain.prepare(QStringLiteral("INSERT INTO MM用户 (用户编号, 用户名称, 区号, 楼号, 建筑面积, FHouseTypeNo) "
                                       "VALUES (?, ?, ?, ?, ?, ?)"),
                        householder),
          "householders");
    const auto& types = bench::largeSetTypes();
    for (std::size_t t = 0; t < types.size(); ++t)
        execute(plain, QStringLiteral("INSERT INTO MMHouseType (FHouseTypeNo, FHouseType) VALUES ('%1', '%2')")
                           .arg(types[t].no, types[t].name));
    for (int a = 0; a < model.areaCount(); ++a)
        execute(plain, QStringLiteral("INSERT INTO MM区域 (区号, 名称) VALUES ('%1', '%1')").arg(model.areaCode(a)));
    bench::BillCounters counters(model.periods());
    const int current = model.spec().currentPeriod;
    for (int i = 0; i < model.spec().householders; ++i) {
        const bench::Householder h = model.householder(i);
        if (i % bench::LargeSetModel::HouseholdersPerBuilding == 0)
            execute(plain, QStringLiteral("INSERT INTO MM楼座 (区号, 楼号, 名称) VALUES ('%1', '%2', '%2')")
                               .arg(h.area, h.building));
        const text::Value person[] = {h.no, h.name, h.area, h.building, h.floorArea, types[std::size_t(h.type)].no};
        for (int k = 0; k < 6; ++k)
            householder.bind(k, person[k]);
        check(householder.execute(), QStringLiteral("householder"));
        for (const bench::FeeRow& row : model.feeRows(i, counters)) {
            if (row.period != current)
                continue;
            const text::Value values[] = {row.period, h.no, row.opening, row.charge, row.due, row.toPay, row.closing};
            for (int k = 0; k < 7; ++k)
                fee.bind(k, values[k]);
            for (std::size_t k = 0; k < row.items.size(); ++k)
                fee.bind(int(7 + k), row.items[k] ? text::Value(*row.items[k]) : text::Value::null());
            check(fee.execute(), QStringLiteral("fee row"));
        }
    }
}

QString build(const QString& path, const bench::LargeSetModel& model)
{
    check(db::Connection::createFile(path), path);
    db::Connection plain(db::ConnectionOptions{&db::makePassThroughDialect});
    check(plain.openFile(path), path);
    check(plain.beginTrans(), QStringLiteral("begin"));
    for (const QString& statement : schema::schemaStatements(schema::SchemaScript::TemplateTables))
        execute(plain, statement);
    QStringList codes;
    for (const auto& item : model.items()) {
        execute(plain, QStringLiteral("ALTER TABLE IC交费 ADD COLUMN [%1] CURRENCY REAL").arg(item.code));
        codes << item.code;
    }
    insertRows(plain, model);
    check(plain.commitTrans(), QStringLiteral("commit"));
    plain.close();

    db::Connection access(db::ConnectionOptions{&db::makeAccessDialect});
    check(access.openFile(path), path);
    execute(access, schema::createFeeViewSql(schema::FeeView::Fee, codes));
    return path;
}

struct Timing {
    double best = 0;
    long long rows = 0;
};

Timing timed(db::Connection& connection, const QString& sql)
{
    Timing timing{1e300, 0};
    for (int run = 0; run < 5; ++run) {
        check(connection.beginTrans(), QStringLiteral("begin"));
        const auto start = std::chrono::steady_clock::now();
        check(connection.execute(sql, &timing.rows), sql);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        check(connection.rollbackTrans(), QStringLiteral("rollback"));
        timing.best = std::min(timing.best, seconds);
    }
    return timing;
}

} // namespace

int main(int argc, char** argv)
{
    bench::LargeSetSpec spec;
    spec.householders = argc > 1 ? std::atoi(argv[1]) : 100000;
    spec.periods = 1;
    const bench::LargeSetModel model(spec);
    QTemporaryDir dir;
    const QString path = build(dir.filePath(QStringLiteral("bench.ZQ")), model);

    db::Connection connection(db::ConnectionOptions{&db::makeAccessDialect});
    check(connection.openFile(path), path);
    const QString period = QString::number(spec.currentPeriod);
    const Timing view = timed(connection, QStringLiteral("Update  交费 Set 滞纳金 = 本期金额 * 0.05 Where 期间=") + period);
    const Timing table = timed(connection, QStringLiteral("Update IC交费 Set 滞纳金 = 本期金额 * 0.05 Where FPeriod=") + period);
    std::printf("UPDATE of one money column over %lld fee rows\n", table.rows);
    std::printf("  through the view 交费: %8.3f s (%lld rows)\n", view.best, view.rows);
    std::printf("  on the table IC交费:   %8.3f s (%lld rows)\n", table.best, table.rows);
    std::printf("  ratio view / table:    %8.2f\n", view.best / table.best);
    return 0;
}
