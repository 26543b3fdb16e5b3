// report_test_worker <account-set file> <householder>: a second program that
// runs report 400 with a condition of its own under the working ID 1001. It
// writes its working copy, prints "ready", waits for a line, builds the
// report and prints the householders of its rows, one line.
#include "platform/db/recordset.h"
#include "platform/text/local_time_zone.h"
#include "reports/report_build.h"
#include "reports/report_state.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/report_definitions.h"
#include "session/session.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    wy::text::pinLocalTimeZone();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc != 3)
        return 2;
    const QFileInfo file(QString::fromLocal8Bit(argv[1]));
    wy::session::current().dataPath = file.absolutePath();
    wy::session::current().aisFile = file.fileName();
    if (!wy::session::OpenAisConn().isEmpty() || !wy::session::loadAisSet().isEmpty())
        return 1;
    wy::db::Connection& connection = wy::session::AisConn();
    wy::session::ReportRows rows;
    if (wy::session::readReportDefinition(connection, 400, rows).isError())
        return 1;
    wy::session::ReportRow own;
    own.node = u"条件"_s;
    own.fieldName = u"用户编号"_s;
    own.symbol = u"="_s;
    own.example = QString::fromLocal8Bit(argv[2]);
    rows.push_back(own);
    if (wy::session::writeReportDefinition(connection, 1001, rows).isError())
        return 1;
    out << "ready\n";
    out.flush();
    QTextStream in(stdin);
    in.readLine();

    wy::reports::ReportState state;
    state.repId = 1001;
    state.period = int(wy::session::GetAisSet(u"FCurrPeriod"_s).asInteger());
    wy::reports::ReportBuild build =
        wy::reports::buildReport(connection, 1001, state.buildContext(wy::reports::ReportWindowVariant), {});
    if (build.result != wy::reports::QueryBuild::Result::Built)
        return 1;
    QStringList householders;
    for (; !build.rows->eof();) {
        householders << build.rows->value(0).toText();
        if (build.rows->moveNext().isError())
            return 1;
    }
    out << householders.join(u',') << '\n';
    out.flush();
    return wy::session::deleteReportDefinition(connection, 1001).isError() ? 1 : 0;
}
