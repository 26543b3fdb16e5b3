// Fuzz run of the Access dialect: random statements (see StatementGenerator)
// translated and run on fixture F, which is built afresh every few hundred
// statements. A crash, a hang or a sanitizer report is a failure; errors of
// the statements themselves are expected and only counted.
//   fuzz_dialect [statements] [seed]
#include "dialect_db.h"
#include "platform/db/fixture_f.h"
#include "statement_generator.h"
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>

int main(int argc, char** argv)
{
    using namespace wy::db::test;
    const long long count = argc > 1 ? std::atoll(argv[1]) : 100000;
    const unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    constexpr long long FreshFixtureEvery = 500;

    StatementGenerator generator(seed);
    std::map<std::string, long long> outcomes;
    std::unique_ptr<DialectDb> db;
    const auto started = std::chrono::steady_clock::now();
    for (long long i = 0; i < count; ++i) {
        if (i % FreshFixtureEvery == 0) {
            db = std::make_unique<DialectDb>();
            if (const std::string failure = buildFixtureF(*db); !failure.empty()) {
                std::fprintf(stderr, "fixture F failed: %s\n", failure.c_str());
                return 2;
            }
            db->limitSteps(5'000'000);
        }
        const std::string statement = generator.next();
        const Outcome outcome = db->run(statement);
        if (outcome.error.isError() && outcome.error.description.isEmpty()) {
            std::fprintf(stderr, "error without a description: %s\n", statement.c_str());
            return 1;
        }
        ++outcomes[outcome.error.isError() ? categoryText(outcome.error.category) : "success"];
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%lld statements (seed %llu) in %.1f s\n", count, seed, seconds);
    for (const auto& [kind, n] : outcomes)
        std::printf("  %-15s %lld\n", kind.c_str(), n);
    return 0;
}
