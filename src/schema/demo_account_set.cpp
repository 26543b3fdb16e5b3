/*
 * Fills a new account set by running a fixed list of steps over one connection in one transaction.
 * Each step returns an empty text on success or its failure, and the first failure ends the list.
 * The order matters, because the password step updates and the enabling step selects rows that
 * must be there by then. The caller's finish comes after all of them and gets the file's path, not
 * the connection.
 */
#include "schema/demo_account_set.h"

#include "platform/text/clock.h"
#include "platform/text/dates.h"
#include "schema/account_set_template.h"
#include "schema/fee_item_schema.h"
#include "schema/statement_runner.h"
#include "session/operator_password.h"

namespace wy::schema {

using namespace Qt::StringLiterals;

namespace {

QString addBaseData(db::Connection& connection)
{
    return runScript(connection, SchemaScript::DemoBaseData);
}

QString setPasswords(db::Connection& connection)
{
    for (const DemoOperator& op : kDemoOperators) {
        // An empty hash means hashing failed; stopping here keeps an empty password from being
        // stored.
        const QString stored = session::hashPassword(QString::fromUtf16(op.password));
        if (stored.isEmpty())
            return u"口令散列失败"_s;
        // As the password change stores a new password.
        if (QString failure = runStatement(connection, u"Update MMEmployee SET 登录密码=? WHERE FNO=?",
                                           {stored, QString::fromUtf16(op.no)});
            !failure.isEmpty())
            return failure;
    }
    return {};
}

// The fee items' rows, then their columns, views and dictionary rows.
QString addFeeItems(db::Connection& connection)
{
    // The item rows must come first: addPendingFeeItemSchemas finds its work by looking for rows
    // of MM收费项目 that have no dictionary row.
    if (QString failure = runScript(connection, SchemaScript::DemoFeeItems); !failure.isEmpty())
        return failure;
    return addPendingFeeItemSchemas(connection);
}

// As the enabling wizard does with its defaults: the current month as the
// first period of twelve a year, starting on its first day.
QString enable(db::Connection& connection)
{
    // The date is read once, so that year, period and first day agree even when midnight passes
    // meanwhile. In March 2024 the period code is 2024 * 100 + 3 = 202403.
    const QDate today = text::Clock::today();
    const int year = today.year();
    const int periodCode = year * 100 + today.month();
    const QString start = text::dateText(QDate(today.year(), today.month(), 1));
    if (QString failure = runStatement(connection,
                                       u"UPDATE MMAisSet SET  FStartYear = ?,FStartPeriod = ?,FCurrYear = ?,"
                                       "FCurrPeriod = ?,FPeriodsPerYear = 12,FAcctYearBeginDate = ?,"
                                       "FCurrBeginDate = ?,FCurrEndDate = ?,FInitFlag = -1",
                                       {year, periodCode, year, periodCode, start, start, start});
        !failure.isEmpty())
        return failure;
    // The period is the program's own number, written as the statement's
    // column of every row it inserts.
    const QString period = QString::number(periodCode);
    // Gives every householder one row in IC交费 and every building one in IC分摊费用 for the period;
    // columns not named here take their defaults.
    return runStatements(connection,
                         {u"Insert Into IC交费 (FPeriod, 用户编号) SELECT "_s + period
                              + u" AS FPeriod, 用户编号 FROM MM用户 WHERE 1=1"_s,
                          u"Insert Into IC分摊费用 (FPeriod, 区号,楼号) SELECT "_s + period
                              + u" AS FPeriod, 区号,楼号 FROM MM楼座 WHERE 1=1"_s});
}

QString enterReadings(db::Connection& connection)
{
    return runScript(connection, SchemaScript::DemoReadings);
}

QString addReports(db::Connection& connection)
{
    return runScript(connection, SchemaScript::DemoReports);
}

QString fill(const QString& path)
{
    return inTransactionOnFile(path, {}, [](db::Connection& connection) -> QString {
        using Step = QString (*)(db::Connection&);
        // The steps share one signature, so a new one only needs its place in this list, after the
        // steps whose rows it reads.
        for (Step step : {&addBaseData, &setPasswords, &addFeeItems, &enable, &enterReadings, &addReports})
            if (QString failure = step(connection); !failure.isEmpty())
                return failure;
        return {};
    });
}

} // namespace

QString createDemoAccountSet(const QString& path, const DemoFinish& finish)
{
    return createAccountSetTemplate(path, [&](const QString& buildPath) {
        // Without a finish the failure returned here is empty, which means success; with one, it
        // runs only when filling succeeded.
        if (QString failure = fill(buildPath); !failure.isEmpty() || !finish)
            return failure;
        return finish(buildPath);
    });
}

} // namespace wy::schema
