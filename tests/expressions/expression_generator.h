#pragma once
// Random expression texts for the translator and the evaluator: mostly
// well-formed expressions of the language with every function, operator and
// literal form, then cut or mutated so that broken texts are frequent too.
#include <QString>
#include <random>

namespace wy::expressions::testing {

class ExpressionGenerator {
public:
    explicit ExpressionGenerator(std::uint64_t seed) : random_(seed) {}

    QString next();

private:
    QString expression(int depth);
    QString operand(int depth);
    QString call(int depth);
    QString field();
    QString number();
    QString string();
    QString blanks();
    QString mutate(QString text);
    int below(int n) { return int(random_() % std::uint64_t(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <std::size_t N>
    const char* pick(const char* const (&choices)[N])
    {
        return choices[below(int(N))];
    }

    std::mt19937_64 random_;
};

} // namespace wy::expressions::testing
