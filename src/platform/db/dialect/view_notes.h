#pragma once
// What the dialect knows of a view beyond what SQLite reports: the Jet types of
// its expression columns, whether it selects from one table, and the Access
// SELECT it was made from. Stored as a comment inside the stored view text, so
// that it travels with the view.
#include "platform/db/dialect/jet_type.h"
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wy::db::dialect {

struct ViewNotes {
    bool singleTable = false;                                 // rows may be inserted and deleted through the view
    std::vector<std::pair<std::string, JetType>> columnTypes; // by output column name
    // The view's SELECT as written in Access SQL, so that a statement can read
    // the view through a leaner form of it; empty for a view made before.
    std::string source;
    // On a server, which keeps a view's SELECT in a form of its own: a digest
    // of the SELECT it held when the notes were written (acc_note_view), by
    // which the Access SELECT is known to say still what the view reads.
    std::string bodyDigest;

    std::optional<JetType> typeOf(std::string_view column) const;
};

// "/*jet single 年度=Double … source=SELECT%20…*/"; names and the
// source are percent-encoded so that none can end the comment.
std::string encodeViewNotes(const ViewNotes& notes);
// Reads the notes out of a stored CREATE VIEW text; empty notes when absent.
ViewNotes decodeViewNotes(std::string_view createViewSql);

} // namespace wy::db::dialect
