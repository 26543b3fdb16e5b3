#pragma once
// Books of the older form, made from an account set of this program: no
// version mark, no change stamps nor their counter, no calculation mark, the
// bill counter without its key, passwords scrambled under another key, the
// office's own table 导入用户, its own column MM用户.车位号 on every seventh
// householder, its own saved query 欠费清单 and a GY_SYSTEM of its own.
#include <QString>

namespace wy::test {

// Turns the set's file at path into such books. Empty on success, else the failure.
QString makeOlderBooks(const QString& path);

} // namespace wy::test
