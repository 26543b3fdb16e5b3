#include "platform/db/postgres/access_functions.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace wy::db::postgres {

QString accessFunctionsScript()
{
    QFile file(u":/postgres/access_functions.sql"_s);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the PostgreSQL functions script is not built into the program");
    return QString::fromUtf8(file.readAll());
}

} // namespace wy::db::postgres
