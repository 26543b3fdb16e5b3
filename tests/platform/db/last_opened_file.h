#pragma once
// A change behind the program's back on the program's own connection: the
// connection the process last opened on a file whose name holds a word,
// caught as SQLite opens it, so that a test changes a cell inside the
// program's open transaction (where no other connection may write) and sees
// what the program's check makes of it. One at a time.
#include <QString>

namespace wy::db::test {

class LastOpenedFile {
public:
    explicit LastOpenedFile(const QString& word);
    ~LastOpenedFile();
    LastOpenedFile(const LastOpenedFile&) = delete;
    LastOpenedFile& operator=(const LastOpenedFile&) = delete;

    // Runs the statement (SQLite's own SQL) on that connection, which must
    // still be open; false when there was none or it failed.
    bool run(const QString& sql) const;
};

} // namespace wy::db::test
