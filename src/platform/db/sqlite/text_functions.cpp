// String functions with VB's semantics: positions count characters from 1,
// Null passes through where VB lets it, and VB's run-time errors are raised.
#include "platform/db/dialect/dialect_error.h"
#include "platform/db/dialect/function_catalog.h"
#include "platform/db/dialect/text_collation.h"
#include "platform/db/sqlite/sql_arguments.h"
#include "platform/text/blanks.h"
#include "platform/text/format.h"
#include "platform/text/gbk.h"
#include "platform/text/numbers.h"
#include "platform/text/text_limits.h"
#include <array>

namespace wy::db::dialect {

namespace {

using wy::text::Value;

constexpr long long MaxBuiltLength = wy::text::LongestBuiltText;

// Refuses a length outside 0 to MaxBuiltLength before space or string allocates the text.
long long lengthArgument(const Arguments& a, int i)
{
    const long long n = a.integer(i);
    if (n < 0 || n > MaxBuiltLength)
        raise(raised::InvalidCall);
    return n;
}

// Compare mode of InStr, InStrRev, StrComp and Replace: 0 binary, 1 text.
Qt::CaseSensitivity compareMode(const Arguments& a, int i, Qt::CaseSensitivity fallback)
{
    // The fallback serves only a call that leaves the argument out. Mode 2 is taken like 1, and
    // other numbers raise. Replace falls back to a case-sensitive search, its siblings to an
    // insensitive one.
    if (i >= a.count())
        return fallback;
    const long long mode = a.integer(i);
    if (mode == 0)
        return Qt::CaseSensitive;
    if (mode == 1 || mode == 2)
        return Qt::CaseInsensitive;
    raise(raised::InvalidCall);
}

Value format(const Arguments& a)
{
    if (a.isNull(0))
        return Value::null();
    // A Null pattern counts as none given, and a Null first day as 1; only a Null value makes the
    // result Null.
    const QString pattern = a.count() > 1 && !a.isNull(1) ? a.text(1) : QString();
    const long long firstDayOfWeek = a.count() > 2 && !a.isNull(2) ? a.integer(2) : 1;
    if (firstDayOfWeek < 0 || firstDayOfWeek > 7 || pattern.size() > wy::text::MaxPatternLength)
        raise(raised::InvalidCall);
    return wy::text::format(a.value(0), pattern, int(firstDayOfWeek));
}

Value str(const Arguments& a)
{
    if (a.isNull(0))
        return Value::null();
    return wy::text::strText(a.number(0));
}

// The two flags choose the ends to strip, so TRIM, LTRIM and RTRIM share this body.
template <bool Left, bool Right>
Value trim(const Arguments& a)
{
    if (a.isNull(0))
        return Value::null();
    return wy::text::trimBlanks(a.text(0), Left, Right);
}

Value len(const Arguments& a)
{
    if (a.isNull(0))
        return Value::null();
    // QString counts UTF-16 units, so a character outside the basic plane has length 2. The
    // positions in the functions below count the same way.
    return std::int64_t(a.text(0).size());
}

Value mid(const Arguments& a)
{
    const long long start = a.integer(1);
    const bool hasLength = a.count() > 2;
    const long long length = hasLength ? a.integer(2) : 0;
    // The numbers are checked before the text, so Mid(Null, 0) raises instead of giving Null.
    if (start < 1 || length < 0)
        raise(raised::InvalidCall);
    if (a.isNull(0))
        return Value::null();
    const QString s = a.text(0);
    if (start > s.size())
        return QString();
    // VB counts from 1 and QString from 0: Mid("abcdef", 3, 2) becomes s.mid(2, 2), "cd". Capping
    // the length at the text's size keeps it within what qsizetype holds.
    return hasLength ? s.mid(qsizetype(start - 1), qsizetype(std::min<long long>(length, s.size())))
                     : s.mid(qsizetype(start - 1));
}

template <bool FromLeft>
Value side(const Arguments& a)
{
    const long long n = a.integer(1);
    if (n < 0)
        raise(raised::InvalidCall);
    if (a.isNull(0))
        return Value::null();
    const QString s = a.text(0);
    // A count beyond the text gives the whole text, not an error.
    const qsizetype count = qsizetype(std::min<long long>(n, s.size()));
    return FromLeft ? s.left(count) : s.right(count);
}

Value asc(const Arguments& a)
{
    const QString s = a.text(0);
    if (s.isEmpty())
        raise(raised::InvalidCall);
    // A character outside the basic plane takes two UTF-16 units, and both must be passed on for
    // it to be looked up whole.
    return std::int64_t(wy::text::gbkCode(s.left(s[0].isHighSurrogate() && s.size() > 1 ? 2 : 1)));
}

Value chr(const Arguments& a)
{
    const long long code = a.integer(0);
    // The range covers a 16-bit code written either signed or unsigned. A code within it still
    // raises when gbkChar has no character for it.
    if (code < -32768 || code > 65535)
        raise(raised::InvalidCall);
    const QString c = wy::text::gbkChar(int(code));
    if (c.isEmpty())
        raise(raised::InvalidCall);
    return c;
}

Value cstr(const Arguments& a)
{
    return a.text(0);
}

// InStr([start, ]s1, s2[, compare]); Jet compares as text unless told otherwise.
Value instr(const Arguments& a)
{
    // With three arguments the first is the start, so a compare mode can only come as the fourth,
    // and the texts move up by one.
    const bool hasStart = a.count() >= 3;
    const int first = hasStart ? 1 : 0;
    long long start = 1;
    if (hasStart) {
        start = a.integer(0);
        if (start < 1)
            raise(raised::InvalidCall);
    }
    const Qt::CaseSensitivity mode = compareMode(a, 3, Qt::CaseInsensitive);
    if (a.isNull(first) || a.isNull(first + 1))
        return Value::null();
    const QString s1 = a.text(first), s2 = a.text(first + 1);
    // This test precedes the one for an empty s2, so InStr("", "") is 0, while an empty s2 within
    // the text is found at start.
    if (start > s1.size())
        return std::int64_t(0);
    if (s2.isEmpty())
        return std::int64_t(start);
    // InStr(3, "abcabc", "B") searches from index 2, finds index 4 and returns 5. Without a match,
    // indexOf's -1 becomes VB's 0.
    return std::int64_t(s1.indexOf(s2, qsizetype(start - 1), mode) + 1);
}

// InStrRev(s1, s2[, start[, compare]]): the last match that ends within the
// first `start` characters (-1: the whole text).
Value instrrev(const Arguments& a)
{
    const long long start = a.count() > 2 ? a.integer(2) : -1;
    if (start == 0 || start < -1)
        raise(raised::InvalidCall);
    const Qt::CaseSensitivity mode = compareMode(a, 3, Qt::CaseInsensitive);
    if (a.isNull(0) || a.isNull(1))
        return Value::null();
    const QString s1 = a.text(0), s2 = a.text(1);
    const long long limit = start == -1 ? s1.size() : start;
    if (limit > s1.size())
        return std::int64_t(0);
    if (s2.isEmpty())
        return std::int64_t(limit);
    // Without this the index below would be negative, which lastIndexOf counts back from the end
    // of the text.
    if (s2.size() > limit)
        return std::int64_t(0);
    // The search starts at the last index from which s2 still ends within limit.
    // InStrRev("abcabc", "bc", 5) starts at 3, passes over the match at index 4, finds the one at
    // 1 and returns 2.
    return std::int64_t(s1.lastIndexOf(s2, qsizetype(limit - s2.size()), mode) + 1);
}

template <bool Upper>
Value changeCase(const Arguments& a)
{
    if (a.isNull(0))
        return Value::null();
    return Upper ? a.text(0).toUpper() : a.text(0).toLower();
}

Value space(const Arguments& a)
{
    return QString(qsizetype(lengthArgument(a, 0)), u' ');
}

// String(n, c): c is a text (its first character) or a character code.
Value string(const Arguments& a)
{
    // Null is tested before the length, so String(-1, Null) is Null and does not raise.
    if (a.isNull(0) || a.isNull(1))
        return Value::null();
    const long long n = lengthArgument(a, 0);
    QString c;
    if (a.isText(1)) {
        c = a.text(1).left(1);
        if (c.isEmpty())
            raise(raised::InvalidCall);
    } else {
        // Only the remainder by 256 counts: code 321 gives 65, an "A".
        c = wy::text::gbkChar(int(a.integer(1) % 256));
        if (c.isEmpty())
            raise(raised::InvalidCall);
    }
    return c.repeated(qsizetype(n));
}

Value strcomp(const Arguments& a)
{
    const Qt::CaseSensitivity mode = compareMode(a, 2, Qt::CaseInsensitive);
    if (a.isNull(0) || a.isNull(1))
        return Value::null();
    const QString x = a.text(0), y = a.text(1);
    // Text mode uses Jet's own order, not Qt's case folding. The next line reduces either result
    // to -1, 0 or 1, since compare promises only the sign.
    const int order = mode == Qt::CaseSensitive ? x.compare(y) : compareJetText(x.toStdString(), y.toStdString());
    return std::int64_t(order < 0 ? -1 : order > 0 ? 1 : 0);
}

// Replace(s, find, with[, start[, count[, compare]]]): the result begins at
// `start`, as VB's does.
Value replace(const Arguments& a)
{
    const QString s = a.text(0), find = a.text(1), with = a.text(2);
    const long long start = a.count() > 3 ? a.integer(3) : 1;
    const long long count = a.count() > 4 ? a.integer(4) : -1;
    if (start < 1 || count < -1)
        raise(raised::InvalidCall);
    const Qt::CaseSensitivity mode = compareMode(a, 5, Qt::CaseSensitive);
    if (start > s.size())
        return QString();
    // Everything before start is dropped from the result: Replace("abcabc", "b", "x", 3) works on
    // "cabc" and gives "caxc".
    const QString tail = s.mid(qsizetype(start - 1));
    if (find.isEmpty() || count == 0)
        return tail;
    QString out;
    qsizetype from = 0;
    long long done = 0;
    while (count == -1 || done < count) {
        const qsizetype at = tail.indexOf(find, from, mode);
        if (at < 0)
            break;
        out += tail.mid(from, at - from);
        out += with;
        // Checked after each replacement, so a long `with` stops the loop soon after the limit is
        // passed.
        if (out.size() > MaxBuiltLength)
            raise(raised::InvalidCall);
        // The search goes on behind the match in tail, never in out, so replacing "a" with "aa"
        // comes to an end.
        from = at + find.size();
        ++done;
    }
    return out + tail.mid(from);
}

// The two numbers are the fewest and the most arguments. The functions test a.count() only for
// positions past the fewest, so raising or lowering that number means changing the function too.
constexpr std::array textTable{
    AccessFunction{"FORMAT", 1, 4, FunctionForm::Scalar, ResultRule::Text, format},
    AccessFunction{"STR", 1, 1, FunctionForm::Scalar, ResultRule::Text, str},
    AccessFunction{"TRIM", 1, 1, FunctionForm::Scalar, ResultRule::Text, trim<true, true>},
    AccessFunction{"LTRIM", 1, 1, FunctionForm::Scalar, ResultRule::Text, trim<true, false>},
    AccessFunction{"RTRIM", 1, 1, FunctionForm::Scalar, ResultRule::Text, trim<false, true>},
    AccessFunction{"LEN", 1, 1, FunctionForm::Scalar, ResultRule::Long, len},
    AccessFunction{"MID", 2, 3, FunctionForm::Scalar, ResultRule::Text, mid},
    AccessFunction{"LEFT", 2, 2, FunctionForm::Scalar, ResultRule::Text, side<true>},
    AccessFunction{"RIGHT", 2, 2, FunctionForm::Scalar, ResultRule::Text, side<false>},
    AccessFunction{"ASC", 1, 1, FunctionForm::Scalar, ResultRule::Long, asc},
    AccessFunction{"CHR", 1, 1, FunctionForm::Scalar, ResultRule::Text, chr},
    AccessFunction{"CSTR", 1, 1, FunctionForm::Scalar, ResultRule::Text, cstr},
    AccessFunction{"INSTR", 2, 4, FunctionForm::Scalar, ResultRule::Long, instr},
    AccessFunction{"INSTRREV", 2, 4, FunctionForm::Scalar, ResultRule::Long, instrrev},
    AccessFunction{"UCASE", 1, 1, FunctionForm::Scalar, ResultRule::Text, changeCase<true>},
    AccessFunction{"LCASE", 1, 1, FunctionForm::Scalar, ResultRule::Text, changeCase<false>},
    AccessFunction{"SPACE", 1, 1, FunctionForm::Scalar, ResultRule::Text, space},
    AccessFunction{"STRING", 2, 2, FunctionForm::Scalar, ResultRule::Text, string},
    AccessFunction{"STRCOMP", 2, 3, FunctionForm::Scalar, ResultRule::Long, strcomp},
    AccessFunction{"REPLACE", 3, 6, FunctionForm::Scalar, ResultRule::Text, replace},
};

} // namespace

std::span<const AccessFunction> textFunctions()
{
    // The table has static storage, so the span stays valid for the whole run.
    return textTable;
}

} // namespace wy::db::dialect
