#pragma once
// wuye --copy-set as a script runs it: each password it asks for given as
// typed (none where the script gives none), what it prints to standard
// output captured.
#include "accountsets/set_copy_command.h"

#include <QString>

#include <map>
#include <optional>
#include <utility>

namespace wy::accountsets::test {

inline CopyCommandIo scriptedCopy(std::map<CopyPassword, QString> typed, QString& printed)
{
    return {[typed = std::move(typed)](CopyPassword which) {
                const auto found = typed.find(which);
                return AskedPassword{found == typed.end() ? std::nullopt : std::optional(found->second), false};
            },
            [&printed](const QString& text) { printed += text; }, false};
}

} // namespace wy::accountsets::test
