/*
 * Consumes an expression one character at a time: reads go through NextChar and steps back through
 * PushBack. These two move the position and the optional copy together, while write and unwrite
 * touch the copy alone. Blanks, numbers, names and operators are read until a character does not
 * fit, and that one is put back; the empty string NextChar gives at the end of the text stops the
 * loops. A put-back has to happen under the same CopyOff state as its read, or the copy no longer
 * matches what was consumed.
 */
#include "expressions/expression_reader.h"

using namespace Qt::StringLiterals;

namespace wy::expressions {

// Folds a to z by subtracting 32, so "n" (110) equals "N" (78); other characters must match
// exactly, whatever the locale.
bool isKeyword(QStringView typed, QStringView keyword)
{
    if (typed.size() != keyword.size())
        return false;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const char16_t a = typed[i].unicode();
        const char16_t b = keyword[i].unicode();
        const auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
        if (upper(a) != upper(b))
            return false;
    }
    return true;
}

bool isDigit(const QString& c)
{
    return c.size() == 1 && c[0].unicode() >= u'0' && c[0].unicode() <= u'9';
}

QString constantValue(QStringView name)
{
    if (isKeyword(name, u"TRUE"))
        return u"True"_s;
    if (isKeyword(name, u"FALSE"))
        return u"False"_s;
    if (isKeyword(name, u"NULL"))
        return u"NULL"_s;
    return QString();
}

ExpressionReader::ExpressionReader(const QString& text, ExpressionDialect dialect, QString* copy)
    : text_(text), dialect_(dialect), copy_(copy)
{
}

QString ExpressionReader::NextChar()
{
    if (position_ >= text_.size())
        return QString();
    const QString c(text_[position_++]);
    if (copying())
        *copy_ += c;
    return c;
}

// An empty string moves nothing, so callers may put back what they got at the end of the text
// without a test.
void ExpressionReader::PushBack(const QString& chars)
{
    position_ -= chars.size();
    if (copying())
        copy_->chop(chars.size());
}

void ExpressionReader::skipBlanks()
{
    QString c = NextChar();
    while (c == u" ")
        c = NextChar();
    PushBack(c);
}

bool ExpressionReader::readExpected(QChar expected)
{
    skipBlanks();
    // A wrong character stays consumed, and at the end of the text the empty string compares
    // unequal.
    return NextChar() == expected;
}

bool ExpressionReader::readOptional(QChar wanted)
{
    skipBlanks();
    const QString c = NextChar();
    if (c == wanted)
        return true;
    PushBack(c);
    return false;
}

// Points are not counted, so "1.2.3" comes back whole; without a digit or point in front the
// result is "".
QString ExpressionReader::ReadNumber()
{
    QString number;
    for (QString c = NextChar();; c = NextChar()) {
        if (isDigit(c) || c == u".") {
            number += c;
        } else {
            PushBack(c);
            return number;
        }
    }
}

bool ExpressionReader::isQuote(const QString& c) const
{
    return c == u"'" || (dialect_ == ExpressionDialect::Evaluator && c == u"\"");
}

QString ExpressionReader::ReadString()
{
    QString contents;
    for (QString c = NextChar(); !c.isEmpty() && !isQuote(c); c = NextChar())
        contents += c;
    return contents;
}

QString ExpressionReader::ReadName()
{
    // The double quote is a stop only where isQuote accepts it; the two have to stay in step.
    return readUntil(dialect_ == ExpressionDialect::Evaluator ? QStringView(u"' []()\"") : QStringView(u"' []()"));
}

QString ExpressionReader::readUntil(QStringView stops)
{
    QString run;
    for (QString c = NextChar(); !c.isEmpty(); c = NextChar()) {
        if (stops.contains(c[0])) {
            PushBack(c);
            break;
        }
        run += c;
    }
    return run;
}

// Reads the letters after the first one of "OR", "AND" or "IS"; all of them
// go back when they do not complete the word.
QString ExpressionReader::readWordOperator(const QString& first, QStringView rest)
{
    // At the end of the text c adds nothing to word, so exactly the letters read go back: two for
    // "ON", one for a final "O".
    QString word = first;
    for (QChar expected : rest) {
        const QString c = NextChar();
        word += c;
        if (c.isEmpty() || (c[0] != expected && c[0] != expected.toLower())) {
            PushBack(word);
            return QString();
        }
    }
    return word;
}

QString ExpressionReader::ReadOperator()
{
    skipBlanks();
    const QString c = NextChar();
    if (c.isEmpty())
        return QString();
    switch (c[0].unicode()) {
    case u'>':
    case u'<': {
        // One more character tells "<=", "<>" and ">=" from the single signs; in "<5" the 5 goes
        // back.
        const QString second = NextChar();
        if (second == u"=" || (c == u"<" && second == u">"))
            return c + second;
        PushBack(second);
        return c;
    }
    case u'=':
    case u'&':
    case u'/':
    case u'+':
    case u'-':
    case u'*': return c;
    case u'O':
    case u'o': return readWordOperator(c, u"R");
    case u'A':
    case u'a': return readWordOperator(c, u"ND");
    case u'I':
    case u'i':
        if (dialect_ == ExpressionDialect::Translator)
            return readWordOperator(c, u"S");
        break;
    default: break;
    }
    // Only this character goes back; the blanks skipped before it stay read.
    PushBack(c);
    return QString();
}

void ExpressionReader::write(const QString& text)
{
    if (copying())
        *copy_ += text;
}

void ExpressionReader::unwrite(qsizetype count)
{
    if (copying())
        copy_->chop(count);
}

} // namespace wy::expressions
