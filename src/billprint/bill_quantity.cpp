/*
 * Finds which part of a fee expression stands for the quantity. billQuantity settles the simple
 * cases by the bracketed sources named, and otherwise searches the factors from productFactors.
 */
#include "billprint/bill_quantity.h"

using namespace Qt::StringLiterals;

namespace wy::billprint {

namespace {

QStringList sourcesNamed(const QString& text, const QStringList& sources)
{
    QStringList named;
    for (const QString& source : sources)
        if (text.contains(u'[' + source + u']'))
            named << source;
    return named;
}

} // namespace

QStringList productFactors(const QString& expression)
{
    QStringList factors;
    QString factor;
    int depth = 0;
    QChar closing; // of the name or string being read
    for (const QChar c : expression) {
        // Inside a name or string, operators and parentheses are plain text until the closing
        // character, so "[a*b]" stays whole.
        if (!closing.isNull()) {
            if (c == closing)
                closing = QChar();
        } else if (c == u'[') {
            closing = u']';
        } else if (c == u'\'' || c == u'"') {
            closing = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (c == u'*' && depth == 0) {
            factors << factor.trimmed();
            factor.clear();
            // Skips the append below, keeping the asterisk out of both factors.
            continue;
        }
        factor += c;
    }
    factors << factor.trimmed();
    return factors;
}

BillQuantity billQuantity(const QString& expression, const QStringList& sources)
{
    const QStringList named = sourcesNamed(expression, sources);
    if (named.size() <= 1)
        return {named.value(0), {}};
    QString quantity;
    for (const QString& factor : productFactors(expression)) {
        const QStringList inFactor = sourcesNamed(factor, sources);
        if (inFactor.isEmpty())
            continue;
        // With sources 01 and 02, "([02]-[01])*[单价1]" yields "([02]-[01])", while "[02]*[01]"
        // yields nothing, as neither factor names both.
        if (!quantity.isEmpty() || inFactor.size() != named.size() || factor.contains(u"单价"_s))
            return {};
        quantity = factor;
    }
    return {{}, quantity};
}

} // namespace wy::billprint
