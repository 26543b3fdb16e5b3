#pragma once
// The seal's digest: SHA-256 by the system's cryptographic library, which
// uses the processor's own instructions for it, so that a large set's backup
// is hashed in a fraction of the time the operator would otherwise wait. A
// seal is the digest of what it follows and of its mark, then the mark.
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>

#include <openssl/evp.h>

#include <memory>

namespace wy::accountsets {

inline const QByteArray SealMark("WY-BACKUP-SHA256", 16);
inline constexpr qint64 DigestSize = 32;
inline constexpr qint64 SealSize = DigestSize + 16;
// What a backup is read and written by at a time.
inline constexpr qint64 ChunkSize = 1 << 20;

class Sha256 {
public:
    Sha256();
    void addData(QByteArrayView data);
    // False when the file could not be read to its end.
    bool addData(QFile& file);
    // The digest; empty when the library failed.
    QByteArray result();

private:
    struct Free {
        void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    };
    std::unique_ptr<EVP_MD_CTX, Free> context_;
    bool working_ = false;
};

// The digest of the bytes hashed and the mark as they stand, so that a change
// in the mark changes it too.
QByteArray digestOf(Sha256& hashed, const QByteArray& mark);

} // namespace wy::accountsets
