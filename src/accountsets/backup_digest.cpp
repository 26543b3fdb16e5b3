/*
 * Computes SHA-256 through an OpenSSL context fed from memory or from an open file, a failure at
 * any step being kept until the result is asked for.
 */
#include "accountsets/backup_digest.h"

namespace wy::accountsets {

Sha256::Sha256() : context_(EVP_MD_CTX_new())
{
    working_ = context_ && EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) == 1;
}

void Sha256::addData(QByteArrayView data)
{
    working_ = working_ && EVP_DigestUpdate(context_.get(), data.data(), std::size_t(data.size())) == 1;
}

bool Sha256::addData(QFile& file)
{
    QByteArray chunk(ChunkSize, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(chunk.data(), ChunkSize);
        // Zero is the end of the file, -1 a read error; a hashing failure shows only in result().
        if (read <= 0)
            return read == 0;
        addData(QByteArrayView(chunk.constData(), read));
    }
}

QByteArray Sha256::result()
{
    QByteArray digest(DigestSize, Qt::Uninitialized);
    unsigned int size = 0;
    // Finalising ends the context, so take the result once, after all data.
    if (!working_ || EVP_DigestFinal_ex(context_.get(), reinterpret_cast<unsigned char*>(digest.data()), &size) != 1
        || size != DigestSize)
        return {};
    return digest;
}

QByteArray digestOf(Sha256& hashed, const QByteArray& mark)
{
    hashed.addData(mark);
    return hashed.result();
}

} // namespace wy::accountsets
