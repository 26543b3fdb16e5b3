#pragma once
// A value of the expression evaluator: its text and a type word that decides
// what the operators do with it.
#include <QString>

namespace wy::expressions {

enum class TypeWord {
    None, // no value produced yet
    Number,
    String,
    Boolean, // the text "True" or "False"
    Null,    // the text "NULL"
};

struct ExpressionValue {
    QString text;
    TypeWord type = TypeWord::None;
};

} // namespace wy::expressions
