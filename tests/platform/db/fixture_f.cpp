#include "fixture_f.h"

#include "platform/db/engine/sql_dialect.h"
#include "platform/db/postgres/postgres_engine.h"
#include "platform/db/postgres/statement_text.h"
#include "schema/fee_views.h"
#include "schema/schema_scripts.h"
#include "support/written_test_plant.h"

using namespace Qt::StringLiterals;

namespace wy::db::test {

namespace {

using wy::schema::FeeView;

const char* const FeeItemColumns[] = {
    "Alter Table IC交费 Add [01] money NULL ",
    "Alter Table IC交费 Add [02] money NULL ",
    "Alter Table IC交费 Add [03] money NULL ",
    "Alter Table IC分摊费用 Add [F1] money NULL ",
};

const char* const Rows[] = {
    "Insert Into MM区域 (区号, 名称, FFlag) Values ('01', '一区', 'Y')",
    "Insert Into MM区域 (区号, 名称, FFlag) Values ('02', '二区', 'N')",
    "Insert Into MM楼座 (区号, 楼号, 名称, FFlag, FHouseTypeNo) Values ('01', '0102', '一号楼', 'Y', 'A')",
    "Insert Into MM楼座 (区号, 楼号, 名称, FFlag, FHouseTypeNo) Values ('02', '0201', '二号楼', 'N', 'A')",
    "Insert Into MMHouseType (FHouseTypeNo, FHouseType, 原单价1) Values ('A', '普通', 2.5)",
    "Insert Into MM用户 (用户编号, 用户名称, 区号, 楼号, FHouseTypeNo, 联系电话, 注销日期) "
    "Values ('0001', '张三', '01', '0102', 'A', '13812345678', Null)",
    "Insert Into MM用户 (用户编号, 用户名称, 区号, 楼号, FHouseTypeNo, 联系电话, 注销日期) "
    "Values ('0002', '李四', '01', '0102', 'A', '0571-8888', Null)",
    "Insert Into MM用户 (用户编号, 用户名称, 区号, 楼号, FHouseTypeNo, 联系电话, 注销日期) "
    "Values ('0003', '王小明', '02', '0201', 'A', Null, '2024-03-01')",
    "Insert Into MM收费项目 (取费代码, 取费名称, 状态, 缴费否, 计算否, 取值, 结转, 计算顺序) "
    "Values ('01', '水费', -1, -1, 0, '', '01', 1)",
    "Insert Into MM收费项目 (取费代码, 取费名称, 状态, 缴费否, 计算否, 取值, 计算顺序) "
    "Values ('02', '污水费', -1, -1, -1, '[01]*2/3', 2)",
    "Insert Into MM收费项目 (取费代码, 取费名称, 状态, 缴费否, 计算否, 计算顺序) Values ('03', '旧项', 0, 0, 0, 3)",
    "Insert Into MM分摊收费项目 (取费代码, 计算顺序) Values ('F1', 1)",
    "Insert Into MM辅助收费项目 (取费代码, 取费名称, 取值, 计算顺序) Values ('a01', '垃圾费', 5, 1)",
    "Insert Into IC交费 (FPeriod, 用户编号, FFlag, 期初结余, 本期金额, [01]) Values (202405, '0001', '', 12.34, 100, "
    "10)",
    "Insert Into IC交费 (FPeriod, 用户编号, FFlag, 缴纳期间, 实缴金额, [01], 实收大写) "
    "Values (202405, '0002', 'Y', 202405, 50, 20, '壹佰元')",
    "Insert Into IC交费 (FPeriod, 用户编号, FFlag, 实收大写) Values (202405, '0003', Null, Null)",
    "Insert Into IC交费 (FPeriod, 用户编号, FFlag, 缴纳期间, 缴费日期) Values (202404, '0001', 'Y', 202404, "
    "'2024-03-15')",
    "Insert Into IC分摊费用 (FPeriod, 区号, 楼号, FFlag, FAuditing, [F1]) Values (202405, '01', '0102', '', Null, 90)",
    "Insert Into IC分摊费用 (FPeriod, 区号, 楼号, FFlag, FAuditing, [F1]) Values (202405, '02', '0201', 'Y', Null, 30)",
    "Insert Into MMEmployee (FNo, FName, 工作) Values ('0001', '张三', '系统操作员')",
    "Insert Into MMEmployee (FNo, FName, 工作) Values ('0002', '赵六', '其他人员')",
    "INSERT INTO MMAisSet (FInitFlag, FClosingFlag, FJFEndDay, FCurrPeriod) VALUES (0, 0, 15, 202405)",
    "Insert into OUTINI (ID, Node, Example, Order_No, FSerialNum) Values (1001, '条件', 'x', '基本', 1)",
    "Insert into OUTINI (ID, Node, Example, Order_No, FSerialNum) Values (1001, '条件', 'y', '', 2)",
    "Insert into OUTINI (ID, Node, Example, Order_No, FSerialNum) Values (1001, '条件', 'z', Null, 3)",
};

} // namespace

std::vector<std::string> rebuildFeeViewStatements(const QStringList& feeCodes)
{
    return {
        "DROP VIEW 交费",
        wy::schema::createFeeViewSql(FeeView::Fee, feeCodes).toStdString(),
        "DROP VIEW 交费_分摊费用",
        wy::schema::createFeeViewSql(FeeView::FeeWithApportioned, {"F1"}).toStdString(),
    };
}

std::vector<std::string> fixtureFStatements()
{
    std::vector<std::string> statements(std::begin(FeeItemColumns), std::end(FeeItemColumns));
    for (const QString& statement : wy::schema::schemaStatements(wy::schema::SchemaScript::TemplateViews))
        statements.push_back(statement.toStdString());
    statements.push_back(wy::schema::createFeeViewSql(FeeView::Fee, {"01", "02", "03"}).toStdString());
    statements.push_back(wy::schema::createFeeViewSql(FeeView::Apportioned, {"F1"}).toStdString());
    statements.push_back(wy::schema::createFeeViewSql(FeeView::FeeWithApportioned, {"F1"}).toStdString());
    statements.push_back(wy::schema::createFeeViewSql(FeeView::ApportionedWithResidents, {}).toStdString());
    statements.insert(statements.end(), std::begin(Rows), std::end(Rows));
    return statements;
}

namespace {

// Runs the statement to its end and adds it to the script in the server's words.
std::string runScripted(EngineConnection& engine, const std::string& sql, std::string& script)
{
    StatementHandle statement;
    DbError error = engine.prepare(sql, statement);
    if (!error.isError()) {
        EngineStatement::Step step;
        while ((step = statement->step()) == EngineStatement::Step::Row) {
        }
        if (step == EngineStatement::Step::Failed)
            error = statement->failure();
    }
    if (error.isError())
        return sql + " → " + error.description.toStdString();
    script += postgresStatement(sql) + ";\n";
    return {};
}

std::string translateServerFixtureF(EngineConnection& engine, std::string& script)
{
    for (const QString& statement : schemaStatements(TestEngine::Postgres, schema::SchemaScript::TemplateTables))
        if (std::string failed = runScripted(engine, statement.toStdString(), script); !failed.empty())
            return failed;
    const std::unique_ptr<SqlDialect> access = makeAccessDialect();
    if (const DbError error = access->attach(engine); error.isError())
        return "attach → " + error.description.toStdString();
    for (const std::string& statement : fixtureFStatements()) {
        TranslatedStatement translated;
        DbError error;
        if (!access->translate(engine, statement, {}, translated, error))
            return statement + " → " + error.description.toStdString();
        if (!translated.main.empty())
            translated.setup.push_back(translated.main);
        for (const std::string& step : translated.setup)
            if (std::string failed = runScripted(engine, step, script); !failed.empty())
                return statement + ": " + failed;
    }
    return {};
}

} // namespace

std::string buildServerFixtureF(EngineConnection& engine)
{
    static std::string script;
    if (script.empty()) {
        std::string made;
        std::string failed = translateServerFixtureF(engine, made);
        if (failed.empty())
            script = std::move(made);
        return failed;
    }
    const DbError error = engine.run(script);
    return error.isError() ? "fixture F's script → " + error.description.toStdString() : std::string();
}

FixtureF::FixtureF(TestEngine engine) : database_(engine), failure_(build())
{
}

std::string FixtureF::build()
{
    const auto failed = [](const std::string& step, const DbError& error) {
        return step + " → " + error.description.toStdString();
    };
    if (!database_.failure().isEmpty())
        return database_.failure().toStdString();
    if (engine() == TestEngine::Postgres) {
        std::unique_ptr<EngineConnection> server;
        if (const DbError error = openPostgres(database_.location(), false, server); error.isError())
            return failed("open", error);
        if (std::string built = buildServerFixtureF(*server); !built.empty())
            return built;
        if (const DbError error = database_.open(plain_); error.isError())
            return failed("open", error);
        if (const DbError error = database_.open(connection_); error.isError())
            return failed("open", error);
        return {};
    }
    if (const DbError error = database_.run(schemaStatements(engine(), schema::SchemaScript::TemplateTables));
        error.isError())
        return failed("tables", error);
    if (const DbError error = database_.open(plain_); error.isError())
        return failed("open", error);
    if (const DbError error = database_.open(connection_); error.isError())
        return failed("open", error);
    static_cast<void>(connection_.beginTrans());
    for (const std::string& statement : fixtureFStatements()) {
        if (const DbError error =
                connection_.execute(Sql::asWritten(QString::fromStdString(statement), Sql::Written::TestPlant{}));
            error.isError())
            return failed(statement, error);
    }
    if (const DbError error = connection_.commitTrans(); error.isError())
        return failed("commit", error);
    return {};
}

} // namespace wy::db::test
