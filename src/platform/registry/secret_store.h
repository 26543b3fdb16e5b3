#pragma once
// The desktop's secret store (the Secret Service of GNOME or KDE's wallet),
// where a password the operator asked to remember is kept instead of in the
// clear. One seam, so that tests put a store of their own in place.
#include <QString>

#include <optional>

namespace wy::registry {

class SecretStore {
public:
    virtual ~SecretStore() = default;
    // The secret kept under the key; nothing when there is none, or no store answers.
    virtual std::optional<QString> read(const QString& key) = 0;
    // Keeps the secret under the key; empty on success, else why not.
    virtual QString write(const QString& key, const QString& secret) = 0;
    // Forgets the key's secret (none is no failure); empty on success, else why not.
    virtual QString remove(const QString& key) = 0;
};

// The store in use: the desktop's, unless a ScopedSecretStore put another in place.
SecretStore& secretStore();

class ScopedSecretStore {
public:
    explicit ScopedSecretStore(SecretStore& replacement);
    ~ScopedSecretStore();
    ScopedSecretStore(const ScopedSecretStore&) = delete;
    ScopedSecretStore& operator=(const ScopedSecretStore&) = delete;

private:
    SecretStore* previous_;
};

} // namespace wy::registry
