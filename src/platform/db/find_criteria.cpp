/*
 * Parses a search string into terms and tests field values against them. The calls have an order:
 * parseFindCriteria splits the text, prepareFindTerm fits each literal to its field's type, and
 * matchesFindTerm then relies on that conversion for every value it tests. Parsing uses a cursor
 * that only moves forward; matching reduces a pair of values to a three-way order from which every
 * operator but LIKE is answered.
 */
#include "platform/db/find_criteria.h"

#include "platform/db/engine/field_values.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace wy::db {

using text::Value;

namespace {

DbError malformed(const QString& criteria)
{
    return DbError::make(ErrorCategory::Syntax, u"Syntax error in criteria '%1'."_s.arg(criteria));
}

// A cursor over the criteria text. The public methods skip leading blanks and move pos_ past what
// they accept. A failed readOperator or readKeyword consumes blanks only, so another token can be
// tried there; a failed readName or readValue may stop midway, and the parse must then be given
// up.
class CriteriaReader {
public:
    explicit CriteriaReader(const QString& text) : text_(text) {}

    bool atEnd()
    {
        skipBlanks();
        return pos_ >= text_.size();
    }

    bool readName(QString& name)
    {
        skipBlanks();
        if (pos_ < text_.size() && text_[pos_] == QLatin1Char('[')) {
            // "]]" inside the brackets stands for one "]".
            name.clear();
            for (++pos_;; ++pos_) {
                if (pos_ >= text_.size())
                    return false;
                if (text_[pos_] == QLatin1Char(']')) {
                    // A single "]" ends the name, while the first of a pair is skipped and the
                    // second kept: "[a]]b]" reads as "a]b".
                    if (pos_ + 1 >= text_.size() || text_[pos_ + 1] != QLatin1Char(']'))
                        break;
                    ++pos_;
                }
                name += text_[pos_];
            }
            ++pos_;
            name = name.trimmed();
            return !name.isEmpty();
        }
        const qsizetype start = pos_;
        // A bare name also stops at an operator character, so "a>=2" needs no blanks; before LIKE
        // a blank is required, or the word would be read as part of the name.
        while (pos_ < text_.size() && isNameCharacter(text_[pos_]))
            ++pos_;
        name = text_.mid(start, pos_ - start);
        return !name.isEmpty();
    }

    bool readOperator(FindOp& op)
    {
        skipBlanks();
        auto next = [this](const char* token) {
            const QLatin1String t(token);
            // mid() returns a shorter string near the end of the text, which then fails the
            // comparison, so no bounds check is needed.
            if (text_.mid(pos_, t.size()).compare(t, Qt::CaseInsensitive) != 0)
                return false;
            pos_ += t.size();
            return true;
        };
        // Two-character operators must be tried before their first characters. With "<" first,
        // "<=5" would read as Less and leave "=5", which is no value.
        if (next("<>"))
            op = FindOp::NotEqual;
        else if (next("<="))
            op = FindOp::LessOrEqual;
        else if (next(">="))
            op = FindOp::GreaterOrEqual;
        else if (next("="))
            op = FindOp::Equal;
        else if (next("<"))
            op = FindOp::Less;
        else if (next(">"))
            op = FindOp::Greater;
        else if (readKeyword("LIKE"))
            op = FindOp::Like;
        else
            return false;
        return true;
    }

    bool readValue(Value& value)
    {
        skipBlanks();
        if (pos_ >= text_.size())
            return false;
        if (text_[pos_] == QLatin1Char('\''))
            return readQuoted(value);
        const qsizetype start = pos_;
        // An unquoted value runs to the next blank, so "2AND" is one token and is refused.
        while (pos_ < text_.size() && !text_[pos_].isSpace())
            ++pos_;
        bool ok = false;
        const QString number = text_.mid(start, pos_ - start);
        // Whole numbers are tried first to keep all 64 bits exact; "1.5", "1e3" and integers too
        // large for 64 bits fall through to the double.
        const qlonglong whole = number.toLongLong(&ok);
        if (ok) {
            value = Value(std::int64_t(whole));
            return true;
        }
        const double real = number.toDouble(&ok);
        if (ok)
            value = Value(real);
        return ok;
    }

    bool readKeyword(const char* upper)
    {
        skipBlanks();
        const QLatin1String word(upper);
        if (text_.mid(pos_, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype end = pos_ + word.size();
        // The word must end here: "ANDY" is not AND. A quote does end it, so "LIKE'a%'" is
        // accepted.
        if (end < text_.size() && isNameCharacter(text_[end]))
            return false;
        pos_ = end;
        return true;
    }

private:
    static bool isNameCharacter(QChar c)
    {
        return !c.isSpace() && c != QLatin1Char('=') && c != QLatin1Char('<') && c != QLatin1Char('>')
            && c != QLatin1Char('\'') && c != QLatin1Char('[') && c != QLatin1Char(']');
    }

    // Expects pos_ on the opening quote. A doubled quote adds one to the content, so 'a''b' gives
    // a'b, and '' alone gives an empty text.
    bool readQuoted(Value& value)
    {
        QString content;
        ++pos_;
        while (pos_ < text_.size()) {
            const QChar c = text_[pos_++];
            if (c != QLatin1Char('\'')) {
                content += c;
            } else if (pos_ < text_.size() && text_[pos_] == QLatin1Char('\'')) {
                content += c;
                ++pos_;
            } else {
                value = Value(content);
                return true;
            }
        }
        return false; // no closing quote
    }

    void skipBlanks()
    {
        while (pos_ < text_.size() && text_[pos_].isSpace())
            ++pos_;
    }

    // A reference, not a copy: the criteria text must outlive the reader.
    const QString& text_;
    qsizetype pos_ = 0;
};

// Matches from positions t and p to the end of both. At a wildcard it tries the rest of the
// pattern from each remaining position: for text "abcb" and pattern "*b", the "b" at 1 fails
// because text is left over, and the "b" at 3 succeeds.
bool likeMatches(const QString& text, qsizetype t, const QString& pattern, qsizetype p)
{
    while (p < pattern.size()) {
        const QChar c = pattern[p];
        if (c == QLatin1Char('%') || c == QLatin1Char('*')) {
            // A run of wildcards means the same as one; taking it whole avoids a nested search for
            // each.
            while (p < pattern.size() && (pattern[p] == QLatin1Char('%') || pattern[p] == QLatin1Char('*')))
                ++p;
            if (p == pattern.size())
                return true;
            for (qsizetype from = t; from <= text.size(); ++from) {
                if (likeMatches(text, from, pattern, p))
                    return true;
            }
            return false;
        }
        if (t >= text.size())
            return false;
        if (c != QLatin1Char('_') && c.toCaseFolded() != text[t].toCaseFolded())
            return false;
        ++t;
        ++p;
    }
    // The whole text must be used up: pattern "a" does not match "ab".
    return t == text.size();
}

bool isNumericType(AdoType type)
{
    switch (type) {
    case AdoType::SmallInt:
    case AdoType::Integer:
    case AdoType::Single:
    case AdoType::Double:
    case AdoType::Currency:
    case AdoType::UnsignedTinyInt:
    case AdoType::Numeric: return true;
    default: return false;
    }
}

// Negative, zero or positive; nullopt when the two cannot be compared.
std::optional<int> compare(const Value& a, const Value& b)
{
    auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    // Two Currency values are compared as such; the numeric branch below would take them through
    // doubles.
    if (a.kind() == Value::Kind::Currency && b.kind() == Value::Kind::Currency)
        return sign(a.asCurrency(), b.asCurrency());
    if (a.isNumeric() && b.isNumeric())
        return sign(a.asDouble(), b.asDouble());
    if (a.kind() == Value::Kind::Date && b.kind() == Value::Kind::Date)
        return sign(a.asDate(), b.asDate());
    // This can be any negative or positive number, so callers may look only at the sign.
    if (a.kind() == Value::Kind::Text && b.kind() == Value::Kind::Text)
        return a.toText().compare(b.toText(), Qt::CaseInsensitive);
    return std::nullopt;
}

} // namespace

// On an error, terms may still hold those read before the fault, so check the result before using
// them.
DbError parseFindCriteria(const QString& criteria, std::vector<FindTerm>& terms)
{
    terms.clear();
    CriteriaReader reader(criteria);
    // At least one term is required, so empty criteria and a trailing AND are both syntax errors.
    do {
        FindTerm term;
        if (!reader.readName(term.field) || !reader.readOperator(term.op) || !reader.readValue(term.value))
            return malformed(criteria);
        if (term.op == FindOp::Like && term.value.kind() != Value::Kind::Text)
            return malformed(criteria);
        terms.push_back(std::move(term));
    } while (reader.readKeyword("AND"));
    // Catches whatever follows the last term, such as the OR in "a=1 OR b=2".
    if (!reader.atEnd())
        return malformed(criteria);
    return {};
}

DbError prepareFindTerm(FindTerm& term, AdoType fieldType)
{
    // A pattern stays text whatever the field's type; '%138%' could not become a number.
    if (term.op == FindOp::Like) {
        term.value = Value(term.value.toText());
        return {};
    }
    term.value = toFieldType(term.value, fieldType);
    // toFieldType returns what it cannot convert unchanged, so the kind shows whether it worked:
    // for an Integer field '12' has become 12, while 'abc' is still text and is refused. Types not
    // named here take any literal.
    const bool fits = isNumericType(fieldType) ? term.value.isNumeric()
        : fieldType == AdoType::Date           ? term.value.kind() == Value::Kind::Date
        : fieldType == AdoType::Boolean        ? term.value.kind() == Value::Kind::Boolean
                                               : true;
    if (!fits)
        return DbError::make(ErrorCategory::Type, u"Data type mismatch in criteria expression."_s);
    return {};
}

bool matchesFindTerm(const Value& fieldValue, const FindTerm& term)
{
    // This comes before the operator is looked at, so a Null field does not match <> either.
    if (fieldValue.isNull() || fieldValue.isEmpty())
        return false;
    // LIKE works on the text form, so number and date fields can be matched by pattern too.
    if (term.op == FindOp::Like)
        return likeMatches(fieldValue.toText(), 0, term.value.toText(), 0);
    // A field holding a kind other than its type's (a text in a number
    // column, any value of an untyped column) compares in the literal's terms.
    Value field = fieldValue;
    const Value& literal = term.value;
    if (field.kind() == Value::Kind::Text && literal.isNumeric())
        field = toFieldType(field, AdoType::Double);
    else if (field.kind() == Value::Kind::Text && literal.kind() == Value::Kind::Date)
        field = toFieldType(field, AdoType::Date);
    else if (literal.kind() == Value::Kind::Text && field.kind() != Value::Kind::Text)
        field = Value(field.toText());
    const auto order = compare(field, literal);
    // Values that cannot be compared match nothing, not even <>: the text "abc" in a number column
    // stays text and has no order against 5.
    if (!order)
        return false;
    switch (term.op) {
    case FindOp::Equal: return *order == 0;
    case FindOp::NotEqual: return *order != 0;
    case FindOp::Less: return *order < 0;
    case FindOp::Greater: return *order > 0;
    case FindOp::LessOrEqual: return *order <= 0;
    case FindOp::GreaterOrEqual: return *order >= 0;
    case FindOp::Like: break;
    }
    return false;
}

} // namespace wy::db
