// wy_schema_files: creates the database files of the program from the
// schema's SQL. Never overwrites an existing file.
//
//   wy_schema_files template FILE            the empty account-set template
//   wy_schema_files pos-config FILE [SET]    POS_CONFIG, naming account set SET
//   wy_schema_files demo FILE                the demo account set
//   wy_schema_files first-run FOLDER         POS_CONFIG.ZQ and DEMO.ZQ unless present
// The demo account set is made with its current period's fees calculated.
#include "accountsets/fee_calculation.h"
#include "schema/account_set_template.h"
#include "schema/demo_account_set.h"
#include "schema/pos_config.h"
#include "schema/program_files.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

int usage()
{
    std::fputs("usage: wy_schema_files template FILE | pos-config FILE [ACCOUNT_SET] | demo FILE | first-run FOLDER\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return usage();
    const QString& command = args[0];
    const QString& target = args[1];
    QString failure;
    if (command == u"template"_s && args.size() == 2)
        failure = wy::schema::createAccountSetTemplate(target);
    else if (command == u"pos-config"_s && args.size() <= 3)
        failure = wy::schema::createPosConfig(target, args.value(2));
    else if (command == u"demo"_s && args.size() == 2)
        failure = wy::schema::createDemoAccountSet(target, &wy::accountsets::calculateFeesOnFile);
    else if (command == u"first-run"_s && args.size() == 2)
        failure = wy::schema::createFirstRunFiles(target, &wy::accountsets::calculateFeesOnFile);
    else
        return usage();
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", failure.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
