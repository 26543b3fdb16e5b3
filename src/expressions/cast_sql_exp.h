#pragma once
// Translates an expression of fee items and reports into the SQL dialect of the
// account-set database. It copies the text as it reads it, rewrites the
// functions the dialect spells differently (SUBSTRING, ASCII, STR_, CONVERT,
// ROUND, CASE), checks the shape of the expression and reports faults in
// ErrorStr. It never touches the database and checks no field names.
//
// Callers reset ErrorStr and NewStr, call GetExp with a copy of the expression
// and use NewStr only when ErrorStr stays empty. Text left after a complete
// expression is no fault: the callers that save expressions decide.
#include <QString>

namespace wy::expressions {

class ExpressionReader;

class CastSqlExp {
public:
    QString ErrorStr; // the last fault found; GetExp sets it, never clears it
    QString NewStr;   // GetExp appends the translation to it

    // Reads one expression from the front of Str1, appends its translation to
    // NewStr and returns the value text of its first operand (a literal's
    // text, a constant's value, empty for fields and calls). Str1 keeps what
    // was not read. Never throws.
    QString GetExp(QString& Str1);

private:
    struct Failure {
        QString message; // empty: "表达式错误！"
    };                   // caught by the innermost getExp

    QString getExp();
    QString ReadOperand();
    void ReadField();
    QString CastFunction();
    void castCall(const QString& name);
    void castStr();
    void castConvert();
    void castRound();
    void castCase();
    void caseKeyword(const QString& keyword, const QString& message);
    void separateSigns();
    void rewriteName(const QString& typed, const QString& written);
    void requireComma(const QString& message);

    ExpressionReader* in_ = nullptr;
    int depth_ = 0;
};

} // namespace wy::expressions
