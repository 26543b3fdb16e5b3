/*
 * Turns QtKeychain's asynchronous jobs into blocking calls that read, write and delete secrets
 * under one service name. Each operation builds its job on the stack, runs it to the end in a
 * local event loop, then takes the result or the error from the finished job. Callers reach the
 * store through one shared pointer, which a ScopedSecretStore swaps while it lives.
 */
#include "platform/registry/secret_store.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>

using namespace Qt::StringLiterals;

namespace wy::registry {

namespace {

const QString Service = u"wuye"_s;

// A job of QtKeychain, run to its end: the store answers over D-Bus.
void runToEnd(QKeychain::Job& job)
{
    // The caller owns the job on its stack and still reads it after it finishes, so it must not
    // delete itself.
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    // Keyboard and mouse events stay queued meanwhile, so the operator cannot start another action
    // in the middle of this call.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

class DesktopSecretStore : public SecretStore {
public:
    std::optional<QString> read(const QString& key) override
    {
        QKeychain::ReadPasswordJob job(Service);
        job.setKey(key);
        runToEnd(job);
        return job.error() == QKeychain::NoError ? std::optional<QString>(job.textData()) : std::nullopt;
    }

    QString write(const QString& key, const QString& secret) override
    {
        QKeychain::WritePasswordJob job(Service);
        job.setKey(key);
        job.setTextData(secret);
        runToEnd(job);
        return job.error() == QKeychain::NoError ? QString() : failure(job);
    }

    QString remove(const QString& key) override
    {
        QKeychain::DeletePasswordJob job(Service);
        job.setKey(key);
        runToEnd(job);
        return job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound ? QString() : failure(job);
    }

private:
    static QString failure(const QKeychain::Job& job)
    {
        return u"不能使用系统的密码保管库（%1）。"_s.arg(job.errorString());
    }
};

SecretStore*& storeInUse()
{
    static DesktopSecretStore desktop;
    static SecretStore* inUse = &desktop;
    return inUse;
}

} // namespace

SecretStore& secretStore()
{
    return *storeInUse();
}

// Scopes may nest, provided they end in reverse order; the replacement must outlive this object.
ScopedSecretStore::ScopedSecretStore(SecretStore& replacement) : previous_(storeInUse())
{
    storeInUse() = &replacement;
}

ScopedSecretStore::~ScopedSecretStore()
{
    storeInUse() = previous_;
}

} // namespace wy::registry
