#pragma once
// Environment variables set or unset for one test and put back as they were.
#include <QByteArray>
#include <QtGlobal>

#include <map>
#include <string>

namespace wy::test {

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment()
    {
        for (const auto& [name, value] : saved_) {
            if (value.isNull())
                qunsetenv(name.c_str());
            else
                qputenv(name.c_str(), value);
        }
    }
    // A null value unsets the variable.
    void set(const char* name, const QByteArray& value)
    {
        saved_.try_emplace(name, qgetenv(name));
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

private:
    std::map<std::string, QByteArray> saved_;
};

} // namespace wy::test
