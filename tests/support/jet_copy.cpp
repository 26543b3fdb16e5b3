/*
 * Opens a database, reads its view names and table descriptions, and hands them to the Jet writer.
 * Rows are pulled through the connection only while jet::writeFile runs, so the connection must
 * outlive that call.
 */
#include "support/jet_copy.h"

#include "platform/db/connection.h"
#include "platform/db/database_catalogue.h"
#include "support/jet_tables_of_set.h"

#include <iterator>
#include <stdexcept>

namespace wy::test {

QString writeJetCopy(const QString& source, const QString& jetPath, std::vector<jet::Table> more,
                     const jet::Options& options)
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
    // Reading the tables and writing the file report failure by throwing; here it becomes the
    // returned text, like the errors above.
    try {
        std::vector<jet::Table> tables = jetTablesOf(connection);
        tables.insert(tables.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
        jet::writeFile(jetPath.toStdString(), tables, options, queries);
    } catch (const std::runtime_error& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

} // namespace wy::test
