#pragma once
// The schema steps that follow fee items, as the fee-item maintenance and the
// fee-view builder run them, for files this library fills with fee items (the
// demo and generated account sets): each item's money column in IC交费, its
// field-dictionary row, and the fee views rebuilt over the columns.
#include "platform/db/connection.h"

#include <QString>

namespace wy::schema {

// Drops and creates 交费 and 交费_分摊费用 from the current fee items, inside
// the caller's transaction. Empty on success, else the failure.
QString rebuildFeeViews(db::Connection& connection);

// For every row of MM收费项目 that has no dictionary row of 交费 yet: adds its
// column ("money NULL"), rebuilds the fee views and writes its dictionary row.
// Runs on a connection with the Access dialect, inside the caller's transaction.
QString addPendingFeeItemSchemas(db::Connection& connection);

} // namespace wy::schema
