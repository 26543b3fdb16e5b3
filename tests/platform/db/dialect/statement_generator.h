#pragma once
// Random Access statements for the dialect's fuzz runs: well-formed
// statements over the tables and views of fixture F with random expressions,
// the same statements with random damage, and plain token soup.
#include <cstdint>
#include <random>
#include <string>

namespace wy::db::test {

class StatementGenerator {
public:
    explicit StatementGenerator(std::uint64_t seed) : random_(seed) {}

    std::string next();

private:
    std::string statement();
    std::string select(int depth);
    std::string expression(int depth);
    std::string operand(int depth);
    std::string call(int depth);
    std::string literal();
    std::string column();
    std::string table();
    std::string from(bool chooseTable);
    std::string damaged(std::string text);
    std::string soup();

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool chance(int percent) { return below(100) < percent; }
    template <std::size_t N>
    const char* pick(const char* const (&options)[N])
    {
        return options[below(int(N))];
    }

    std::mt19937_64 random_;
    int table_ = 0; // the table the statement is about; most columns are its own
};

} // namespace wy::db::test
