#pragma once
// A failure of a conversion inside an evaluated expression (INT of a text that
// is no number, a count out of range, an overflow). The evaluator does not
// catch it: the caller abandons its work and shows the description.
#include <QString>
#include <stdexcept>

namespace wy::expressions {

class EvaluationFailure : public std::runtime_error {
public:
    explicit EvaluationFailure(const QString& description)
        : std::runtime_error(description.toStdString()), description_(description)
    {
    }
    const QString& description() const { return description_; }

    static EvaluationFailure invalidArgument() { return EvaluationFailure(QStringLiteral("无效的过程调用或参数")); }
    static EvaluationFailure overflow() { return EvaluationFailure(QStringLiteral("溢出")); }
    static EvaluationFailure typeMismatch() { return EvaluationFailure(QStringLiteral("类型不匹配")); }
    static EvaluationFailure divisionByZero() { return EvaluationFailure(QStringLiteral("除数为零")); }
    static EvaluationFailure tooDeep() { return EvaluationFailure(QStringLiteral("堆栈空间不足")); }

private:
    QString description_;
};

} // namespace wy::expressions
