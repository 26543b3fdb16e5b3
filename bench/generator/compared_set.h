#pragma once
// The set a benchmark that compares two sides works on, named by its
// arguments ("--server" anywhere: on the test server; the set's own; then the
// pairs asked for), and the pairs of runs over it: each run on the set
// afresh, the sides taking turns to go first.
#include "generator/generated_set.h"
#include "generator/server_set.h"
#include "generator/usage.h"

#include <QString>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

namespace wy::bench {

struct ComparedSet {
    std::unique_ptr<GeneratedSet> set;
    std::unique_ptr<ServerSet> server; // null: the runs work on the file
    int pairsAsked = 0;                // 0 when the arguments name none

    bool onServer() const { return server != nullptr; }
};

// Null (the usage told) when the arguments name no set.
inline std::optional<ComparedSet> comparedSet(int argc, char** argv, const char* usage)
{
    const bool onServer = takeFlag(argc, argv, "--server");
    int next = 1;
    ComparedSet compared;
    compared.set = setFromArguments(argc, argv, &next, {}, usage);
    if (!compared.set)
        return std::nullopt;
    compared.pairsAsked = argc > next ? std::atoi(argv[next]) : 0;
    if (onServer)
        compared.server = std::make_unique<ServerSet>(compared.set->original());
    return compared;
}

// run(firstSide, place) runs one side on its place: firstSide goes first in
// the even pairs. False when a fresh place could not be made.
inline bool runAlternatedPairs(const ComparedSet& compared, int pairs,
                               const std::function<void(bool firstSide, const QString& place)>& run)
{
    for (int k = 0; k < pairs; ++k) {
        for (int turn = 0; turn < 2; ++turn) {
            std::unique_ptr<test::ServerDatabase> database;
            const QString place = freshPlace(*compared.set, compared.server.get(), database);
            if (place.isEmpty())
                return false;
            run((turn == 0) == (k % 2 == 0), place);
        }
    }
    return true;
}

} // namespace wy::bench
