// sqlshell <account-set file>: runs the SQL statements of standard input, one
// per line, through the database layer.
#include "sql_shell.h"

#include <QString>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: sqlshell <account-set file>\n";
        return 2;
    }
    wy::db::Connection connection;
    if (const wy::db::DbError error = connection.openFile(QString::fromLocal8Bit(argv[1])); error.isError()) {
        err << "error: " << wy::db::categoryName(error.category) << ": " << error.description << '\n';
        return 1;
    }
    QTextStream in(stdin);
    QTextStream out(stdout);
    return wy::tools::runSqlShell(connection, in, out) == 0 ? 0 : 1;
}
