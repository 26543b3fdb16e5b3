/*
 * While a LastOpenedFile lives, an automatic extension notes each new connection whose main file
 * name holds the word, a later match replacing an earlier one, and run executes on the one noted.
 */
#include "last_opened_file.h"

#include <sqlite3.h>

#include <cstring>
#include <string>

namespace wy::db::test {
namespace {

// Static because SQLite hands the callback no context of ours.
std::string& wordSought()
{
    static std::string word;
    return word;
}

sqlite3*& lastOpened()
{
    static sqlite3* connection = nullptr;
    return connection;
}

int caught(sqlite3* connection, const char**, const sqlite3_api_routines*)
{
    // Null or empty for a database in memory.
    const char* file = sqlite3_db_filename(connection, "main");
    if (file && std::strstr(file, wordSought().c_str()))
        lastOpened() = connection;
    // An error here would make the open itself fail, matching file or not.
    return SQLITE_OK;
}

// SQLite calls an automatic extension with each connection it opens.
using Entry = void (*)();

Entry entry()
{
    // SQLite registers the entry as taking no arguments but calls it with the three above.
    return reinterpret_cast<Entry>(&caught);
}

} // namespace

LastOpenedFile::LastOpenedFile(const QString& word)
{
    wordSought() = word.toStdString();
    lastOpened() = nullptr;
    sqlite3_auto_extension(entry());
}

LastOpenedFile::~LastOpenedFile()
{
    sqlite3_cancel_auto_extension(entry());
    lastOpened() = nullptr;
}

bool LastOpenedFile::run(const QString& sql) const
{
    return lastOpened()
        && sqlite3_exec(lastOpened(), sql.toStdString().c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace wy::db::test
