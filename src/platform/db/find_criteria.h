#pragma once
// The criteria of Recordset::find: "name op value" terms joined by AND, as
// the program writes them ("用户编号='0001'", "行号 >= 2",
// "联系电话 Like '%138%'", "楼座号='0102' AND 区域号='01'").
#include "platform/db/ado_types.h"
#include "platform/db/db_error.h"
#include "platform/text/value.h"

#include <vector>

namespace wy::db {

enum class FindOp { Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual, Like };

struct FindTerm {
    QString field;
    FindOp op = FindOp::Equal;
    text::Value value; // text or number; a LIKE pattern is text
};

// criterion := term { AND term }; term := name op value | name LIKE 'pattern';
// op := = | <> | < | > | <= | >=; value := 'text' (quotes doubled) | number.
// Names may be bracketed; blanks around tokens are allowed.
DbError parseFindCriteria(const QString& criteria, std::vector<FindTerm>& terms);

// A term's value converted once to the type of the field it is compared with;
// a value the field's type cannot take is a type error.
DbError prepareFindTerm(FindTerm& term, AdoType fieldType);

// Whether a field value satisfies a prepared term. Text compares without
// regard to case, numbers and dates by value; Null never matches. LIKE takes
// % or * for any run of characters and _ for one character.
bool matchesFindTerm(const text::Value& fieldValue, const FindTerm& term);

} // namespace wy::db
