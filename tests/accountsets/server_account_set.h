#pragma once
// An account set on the test server: the template made in a database of the
// test's own, and what each of its tables holds, read with the server's own
// SQL apart from the code under test. A step that fails fails the test; wrap
// the call in ASSERT_NO_FATAL_FAILURE to stop there.
#include <QString>
#include <QStringList>

#include <map>

namespace wy::accountsets::test {

// Makes the template in the empty database the string names and runs the
// statements (Access SQL) there.
void makeServerSet(const QString& server, const QStringList& statements = {});

// Each table's rows as one digest, with their count, by table name.
using TableDigests = std::map<QString, QString>;
TableDigests tableDigests(const QString& server);

} // namespace wy::accountsets::test
