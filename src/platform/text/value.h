#pragma once
// A value as fields and expressions hold it: Empty, Null, or a typed
// value. Fields, expressions and SQL functions exchange values in this form.
#include "platform/text/currency.h"
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <concepts>
#include <cstdint>
#include <utility>
#include <variant>

namespace wy::text {

class Value {
public:
    enum class Kind { Empty, Null, Boolean, Integer, Double, Currency, Date, Text, Bytes };

    Value() = default; // Empty
    static Value null()
    {
        Value v;
        v.data_ = NullTag{};
        return v;
    }
    Value(bool b) : data_(b) {}
    Value(int i) : data_(std::int64_t(i)) {}
    // Both 64-bit integer types: std::int64_t is long here, qint64 and the
    // database engines' own 64-bit integers are long long.
    template <class T>
    requires std::same_as<T, long> || std::same_as<T, long long> Value(T i) : data_(std::int64_t(i)) {}
    Value(double d) : data_(d) {}
    Value(Currency c) : data_(c) {}
    Value(const QDateTime& d) : data_(d) {}
    Value(const QString& s) : data_(s) {}
    Value(QString&& s) : data_(std::move(s)) {}
    Value(const char* s) : data_(QString::fromUtf8(s)) {}
    Value(const QByteArray& b) : data_(b) {}
    Value(QByteArray&& b) : data_(std::move(b)) {}

    Kind kind() const { return Kind(data_.index()); }
    bool isEmpty() const { return kind() == Kind::Empty; }
    bool isNull() const { return kind() == Kind::Null; }
    bool isNumeric() const; // Boolean, Integer, Double or Currency

    bool asBool() const;            // numbers: non-zero; texts "True"/"False" or a number
    std::int64_t asInteger() const; // numbers rounded half-even
    double asDouble() const;        // texts through val(); Empty and Null give 0
    Currency asCurrency() const;
    QDateTime asDate() const; // invalid when not a date
    const QByteArray& asBytes() const;

    // VB CStr: "True"/"False", numberText, dateTimeText, the text itself;
    // Empty gives ""; Null gives "" (callers that must tell Null apart test isNull()).
    QString toText() const&;
    // The same; a value about to go (a field's value read as text) gives up its text instead of sharing it.
    QString toText() &&;

    friend bool operator==(const Value&, const Value&) = default;

private:
    struct NullTag {
        friend bool operator==(NullTag, NullTag) { return true; }
    };
    std::variant<std::monostate, NullTag, bool, std::int64_t, double, Currency, QDateTime, QString, QByteArray> data_;
};

} // namespace wy::text
