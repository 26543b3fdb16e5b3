#pragma once
// The text of a statement as the program wrote it: a string literal
// (u"SELECT FCurrPeriod FROM MMAisSet WHERE FCurrPeriod = ?"), checked as the
// program compiles. A text built while the program runs does not convert, so
// a value spliced into the statement does not compile: values go bound to its
// "?" marks. The entry points of the layer that take an Sql are named in
// docs/architecture.md; the others are held to bound values by
// cmake/check_bound_values.cmake.
#include <QString>

#include <cstddef>

namespace wy::db {

class Sql {
public:
    // A string literal; anything else (a QString, a pointer, an array filled
    // while the program runs) is refused by the compiler.
    template <std::size_t N>
    consteval Sql(const char16_t (&literal)[N]) : literal_(literal), size_(qsizetype(N) - 1)
    {
    }

    QString text() const { return QString::fromRawData(reinterpret_cast<const QChar*>(literal_), size_); }

private:
    const char16_t* literal_;
    qsizetype size_;
};

} // namespace wy::db
