#pragma once
// The key to an operator's expression as the translator writes it
// (db::Sql::Written): only the sources of expressions/ include this header
// (cmake/layer_rules.cmake), through ExpressionSql::statementText.
#include "platform/db/sql.h"

namespace wy::db {

struct Sql::Written::ExpressionTranslation {};

} // namespace wy::db
