#pragma once
// The one way an operator's expression reaches SQL: a fee item's value, a
// report's expression column or computed field. CastSqlExp translates it, and
// the translation is then read as the database will read it: it must stay one
// expression of the statement it goes into. Text the translator left unread,
// a ";", a comment, a sub-select, an unterminated string or name, and nesting
// deeper than the database's parser takes are refused before anything runs.
#include "platform/db/sql.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace wy::expressions {

struct ExpressionSql {
    QString sql;   // the translation, trimmed
    QString error; // why the expression is refused; empty when it is not

    // The translation as a part of a statement.
    db::Sql statementText() const;
};

ExpressionSql checkedSql(const QString& expression);

// A field an operator's expression reads: the name between its brackets, and
// where "[" stands in the text and how long "[name]" is.
struct NamedField {
    QString name;
    qsizetype at = 0;
    qsizetype length = 0;
};

// The fields an expression names in brackets, in the order they stand,
// outside its strings; a bracket never closed names none.
std::vector<NamedField> namedFields(const QString& expression);

// Whether a translation names any of the names, as a word or in brackets
// (case-insensitive), outside its strings.
bool readsAnyName(const QString& sql, const QStringList& names);

// Parentheses (a call's included) and signs in front of an operand that may
// stand inside one another in a translation. Each is a level of the
// database's parser, whose room the statement around the expression shares.
inline constexpr int MaxExpressionNesting = 16;

} // namespace wy::expressions
