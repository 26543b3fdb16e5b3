#pragma once
// Errors of the database layer: a category, the signed HRESULT-style number
// that operators see, the Chinese description they read and the Jet-like
// English text behind it (for logs and tools). No operation throws.
#include <QString>

namespace wy::db {

enum class ErrorCategory {
    None,
    Syntax,        // -2147217900  0x80040E14
    ObjectMissing, // -2147217865  0x80040E37
    Parameter,     // -2147217904  0x80040E10 (unknown column)
    KeyViolation,  // -2147217873  0x80040E2F
    Type,          // -2147217913  0x80040E07
    Function,      // -2147467259  0x80004005 (raised inside a function)
    Locked,        // -2147467259
    RowChanged,    // -2147217864  0x80040E38 (another workstation changed or deleted the row: optimistic lock)
    Interrupted,   // -2147217842  0x80040E4E (the statement was stopped: interrupt check or interrupt())
    Other,         // -2147467259
};

struct [[nodiscard]] DbError {
    ErrorCategory category = ErrorCategory::None;
    int number = 0;
    QString description; // in Chinese: what message boxes show
    QString jetText;     // the Jet-like English the layer wrote

    bool isError() const { return category != ErrorCategory::None; }
    // The description is the Chinese of the Jet-like text.
    static DbError make(ErrorCategory category, const QString& jetText);
    static DbError make(ErrorCategory category, const QString& jetText, const QString& description);
    static int numberOf(ErrorCategory category);
};

// Short lower-case name of a category ("syntax", "key violation"...), as tools print it.
QString categoryName(ErrorCategory category);

} // namespace wy::db
