#pragma once
// A secret store of the test's own, in place of the desktop's while it lives
// (no secret service runs in the tests): its secrets in a map, and how often
// each was read.
#include "platform/registry/secret_store.h"

#include <map>

namespace wy::test {

class FakeSecretStore : public registry::SecretStore {
public:
    FakeSecretStore() : scope_(*this) {}

    std::optional<QString> read(const QString& key) override
    {
        ++reads;
        const auto found = secrets.find(key);
        return found == secrets.end() ? std::nullopt : std::optional<QString>(found->second);
    }
    QString write(const QString& key, const QString& secret) override
    {
        if (!failure.isEmpty())
            return failure;
        secrets[key] = secret;
        return {};
    }
    QString remove(const QString& key) override
    {
        secrets.erase(key);
        return {};
    }

    std::map<QString, QString> secrets;
    QString failure; // what write answers, when set: no store answers
    int reads = 0;

private:
    registry::ScopedSecretStore scope_;
};

} // namespace wy::test
