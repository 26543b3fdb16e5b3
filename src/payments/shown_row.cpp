/*
 * Turns a listed fee row into two 64-bit hashes, one of its shown and state values and one of its
 * key, each over a byte string whose parts are set apart by the byte 0x1F.
 */
#include "payments/shown_row.h"

#include "platform/db/recordset.h"

#include <QHashFunctions>

using namespace Qt::StringLiterals;

namespace wy::payments {

namespace {

// A 64-bit number of the bytes, the same throughout the run (a fixed seed).
std::uint64_t numberOf(const QByteArray& bytes)
{
    static_assert(sizeof(size_t) == sizeof(std::uint64_t));
    return qHash(QByteArrayView(bytes), 0);
}

void append(QByteArray& bytes, const text::Value& value)
{
    // The kind goes in ahead of the text, so values of different kinds with the same text give
    // different bytes.
    bytes += char('0' + int(value.kind()));
    bytes += value.kind() == text::Value::Kind::Bytes ? value.asBytes() : value.toText().toUtf8();
    bytes += '\x1f';
}

} // namespace

QStringList shownRowFields(const QStringList& shownColumns)
{
    QStringList fields = {u"期间"_s, u"用户编号"_s, u"缴纳否"_s, u"缴纳期间"_s};
    for (const QString& column : shownColumns)
        if (!fields.contains(column))
            fields << column;
    return fields;
}

ShownRowReader::ShownRowReader(const db::Recordset& list, const QStringList& fields)
    : code_(list.fieldIndex(u"用户编号"_s)), period_(list.fieldIndex(u"期间"_s))
{
    // A field the list lacks is skipped, and the order of the rest fixes the order of the digest's
    // bytes.
    for (const QString& field : fields)
        if (const int index = list.fieldIndex(field); index >= 0)
            fields_.push_back(index);
}

std::uint64_t ShownRowReader::digestOf(const std::function<text::Value(int index)>& valueOf) const
{
    QByteArray bytes;
    for (const int field : fields_)
        append(bytes, valueOf(field));
    return numberOf(bytes);
}

std::uint64_t ShownRowReader::keyOf(const std::function<text::Value(int index)>& valueOf) const
{
    return shownRowKey(valueOf(code_).toText(), int(valueOf(period_).asInteger()));
}

std::uint64_t shownRowKey(const QString& code, int period)
{
    // Without the separator, code A1 in period 25 and code A12 in period 5 would both give A125.
    return numberOf(code.toUtf8() + '\x1f' + QByteArray::number(period));
}

} // namespace wy::payments
