#pragma once
// The demo account set that the README's run command opens: two estates, six
// buildings, three householder types with unit prices, 300 householders,
// eight fee items, two operators besides ADMIN, enabled at the current month
// with that period's fee rows and meter readings, and four reports of its own.
#include <QString>

#include <functional>

namespace wy::schema {

inline constexpr char16_t kDemoAccountSetFile[] = u"DEMO.ZQ";

// The demo's system operators and the passwords they log in with.
struct DemoOperator {
    const char16_t* no;
    const char16_t* name;
    const char16_t* password;
};
inline constexpr DemoOperator kDemoOperators[] = {
    {u"0001", u"王丽", u"1111"},
    {u"0002", u"陈明", u"2222"},
};

// A last step on the finished file before it takes its place: the fee
// calculation, which lives above this library. Empty on success.
using DemoFinish = std::function<QString(const QString& buildPath)>;

// Creates the demo account set at path, then runs finish on it when given.
// Empty on success, else the failure; an existing file is never touched.
QString createDemoAccountSet(const QString& path, const DemoFinish& finish = {});

} // namespace wy::schema
