#pragma once
// A failure of a conversion inside an evaluated expression (INT of a text that
// is no number, a count out of range, an overflow). The evaluator does not
// catch it: the caller abandons its work and shows the description.
#include <QString>
#include <stdexcept>

namespace wy::expressions {

using namespace Qt::StringLiterals;

class EvaluationFailure : public std::runtime_error {
public:
    explicit EvaluationFailure(const QString& description)
        : std::runtime_error(description.toStdString()), description_(description)
    {
    }
    const QString& description() const { return description_; }

    static EvaluationFailure invalidArgument() { return EvaluationFailure(u"无效的过程调用或参数"_s); }
    static EvaluationFailure overflow() { return EvaluationFailure(u"溢出"_s); }
    static EvaluationFailure typeMismatch() { return EvaluationFailure(u"类型不匹配"_s); }
    static EvaluationFailure divisionByZero() { return EvaluationFailure(u"除数为零"_s); }
    static EvaluationFailure tooDeep() { return EvaluationFailure(u"堆栈空间不足"_s); }

private:
    QString description_;
};

} // namespace wy::expressions
