#pragma once
// A Jet file (Access 97 to 2003) opened read-only through libmdb: its tables,
// their columns and indexes, the names of its saved queries, and a forward pass over a table's rows as RawCells. Each
// definition, map, page, row and long value is checked before it is read,
// so that a damaged file is refused naming itself and the table, never read
// past its end. The password is never read. Internal to the layer.
#include "platform/db/db_error.h"
#include "platform/db/raw_cell.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wy::db::jet {

struct JetColumn {
    std::string name;
    std::string declaredType; // in the layer's words: TEXT(50), CURRENCY, MEMO …
    bool nullable = true;     // false where the column's Required property says so
};

// An index of a table as its definition declares it (a relationship's left out).
struct JetIndex {
    std::string name;
    std::vector<std::string> columns; // in the key's order
    bool unique = false;
    bool primaryKey = false;
};

// One pass over a table's rows, forward.
class JetRows {
public:
    virtual ~JetRows() = default;
    virtual const std::vector<JetColumn>& columns() const = 0;
    // The next row; false at the end, or with the reason in error.
    virtual bool next(DbError& error) = 0;
    // The current row's value; valid until the next call of next().
    virtual RawCell cell(int column) const = 0;
};

class JetFile {
public:
    // A file that is no Jet 3 or Jet 4 database, or whose catalogue is
    // damaged, is refused naming the file.
    static DbError open(const std::string& path, std::unique_ptr<JetFile>& out);
    ~JetFile();
    JetFile(const JetFile&) = delete;
    JetFile& operator=(const JetFile&) = delete;

    // The user tables, system tables left out.
    const std::vector<std::string>& tableNames() const;
    // The saved queries the catalogue shows its users, by name; what they
    // say is not read, since the layer never runs them.
    const std::vector<std::string>& queryNames() const;
    DbError columns(const std::string& table, std::vector<JetColumn>& out);
    DbError indexes(const std::string& table, std::vector<JetIndex>& out);
    DbError rows(const std::string& table, std::unique_ptr<JetRows>& out);

    struct Impl;

private:
    explicit JetFile(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The bytes a Jet database begins with that tell it (isJetHead).
constexpr int JetHeadBytes = 20;
// Whether a file beginning with head is a Jet database, whatever its name.
bool isJetHead(std::string_view head);

} // namespace wy::db::jet
