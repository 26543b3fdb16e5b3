// sqlshell [--read-only] <account-set file>: runs the SQL statements of
// standard input, one per line, through the database layer. With --read-only
// the file is only read: nothing in it changes, its journal mode included.
// A Jet file (old books) is always only read, a whole table at a time:
// SELECT * FROM [table], or the table's name alone.
#include "sql_shell.h"

#include <QString>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QTextStream err(stderr);
    const bool readOnly = argc == 3 && QString::fromLocal8Bit(argv[1]) == QLatin1String("--read-only");
    if (argc != 2 && !readOnly) {
        err << "usage: sqlshell [--read-only] <account-set file or Jet file>\n";
        return 2;
    }
    wy::db::ConnectionOptions options;
    options.readOnly = readOnly;
    wy::db::Connection connection(options);
    if (const wy::db::DbError error = connection.openFile(QString::fromLocal8Bit(argv[argc - 1])); error.isError()) {
        err << "error: " << wy::db::categoryName(error.category) << ": " << error.jetText << '\n';
        return 1;
    }
    QTextStream in(stdin);
    QTextStream out(stdout);
    return wy::tools::runSqlShell(connection, in, out) == 0 ? 0 : 1;
}
