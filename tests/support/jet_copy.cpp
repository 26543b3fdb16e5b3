#include "support/jet_copy.h"

#include "platform/db/connection.h"
#include "platform/db/database_catalogue.h"
#include "support/jet_tables_of_set.h"
#include "support/jet_writer.h"

#include <stdexcept>

namespace wy::test {

QString writeJetCopy(const QString& source, const QString& jetPath)
{
    db::Connection connection;
    if (const db::DbError error = connection.openFile(source); error.isError())
        return error.description;
    QStringList views;
    if (const db::DbError error = db::readViewNames(connection, views); error.isError())
        return error.description;
    std::vector<jet::SavedQuery> queries;
    for (const QString& view : views)
        queries.push_back({view.toStdString()});
    try {
        jet::writeFile(jetPath.toStdString(), jetTablesOf(connection), {}, queries);
    } catch (const std::runtime_error& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

} // namespace wy::test
