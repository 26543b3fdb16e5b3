#pragma once
// The pictures of the householder windows' tool bars, by the image keys the
// windows name ("insert", "printer", "close2" …), from the desktop's theme.
#include <QIcon>
#include <QString>

namespace wy::householders {

QIcon toolIcon(const QString& imageKey);

} // namespace wy::householders
