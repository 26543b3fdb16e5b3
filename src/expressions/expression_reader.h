#pragma once
// Reading primitives of the expression language of fee items, print styles and
// reports, shared by the translator (CastSqlExp) and the evaluator (CompStr).
// The text is consumed from its front, one character at a time. The translator
// also copies what it reads into its output, except inside parts it drops;
// putting characters back removes them from the output again.
#include <QString>
#include <QStringView>

namespace wy::expressions {

enum class ExpressionDialect {
    Translator, // strings in apostrophes; "IS" is an operator
    Evaluator,  // strings in apostrophes or double quotes; names also end at a double quote; no "IS"
};

// Whether typed spells the keyword (ASCII letters, any case): names of
// functions, constants and keywords are compared this way.
bool isKeyword(QStringView typed, QStringView keyword);

// Whether c is one of the characters "0" to "9".
bool isDigit(const QString& c);

// The value text of a constant of the language ("True", "False", "NULL"), or
// "" when the name is no constant.
QString constantValue(QStringView name);

class ExpressionReader {
public:
    ExpressionReader(const QString& text, ExpressionDialect dialect, QString* copy = nullptr);

    // What is not read yet.
    QString rest() const { return text_.mid(position_); }

    // The next character, or "" at the end of the text.
    QString NextChar();
    // Puts back characters that were just read, in their order.
    void PushBack(const QString& chars);
    void skipBlanks();
    // Blanks, then one character, read whatever it is: whether it is expected
    // (a closing bracket, a comma that must follow).
    bool readExpected(QChar expected);
    // Blanks, then the wanted character when it stands there; anything else
    // stays unread.
    bool readOptional(QChar wanted);

    // Digits and points; the first other character stays unread.
    QString ReadNumber();
    // After the opening quote: the contents up to the closing quote (read too)
    // or the end of the text. No escapes: a doubled quote ends the string.
    QString ReadString();
    // A field name: up to a quote, blank, bracket or parenthesis (left unread).
    QString ReadName();
    // An operator after blanks, as typed ("or", ">="), or "" when none follows;
    // letters that do not complete a word operator are put back.
    QString ReadOperator();
    // A run of characters up to one of stops or the end; the stop stays unread.
    QString readUntil(QStringView stops);

    // Output that replaces what was read (a rewritten function name); only
    // while copying.
    void write(const QString& text);
    void unwrite(qsizetype count);

    // While alive, what is read is not copied. Nests.
    class CopyOff {
    public:
        explicit CopyOff(ExpressionReader& reader) : reader_(reader) { ++reader_.copyOffDepth_; }
        ~CopyOff() { --reader_.copyOffDepth_; }
        CopyOff(const CopyOff&) = delete;
        CopyOff& operator=(const CopyOff&) = delete;

    private:
        ExpressionReader& reader_;
    };

private:
    bool copying() const { return copy_ && copyOffDepth_ == 0; }
    bool isQuote(const QString& c) const;
    QString readWordOperator(const QString& first, QStringView rest);

    QString text_;
    qsizetype position_ = 0;
    ExpressionDialect dialect_;
    QString* copy_;
    int copyOffDepth_ = 0;
};

} // namespace wy::expressions
