// The secure random source and the checked draw.
#include "crypto/random_source.h"

#include "base/bytes.h"
#include "base/errors.h"

namespace kavo::crypto {

RandomSource secureRandomSource()
{
    return [](qsizetype count) { return secureRandomBytes(count); };
}

QByteArray drawRandom(const RandomSource& source, qsizetype count)
{
    QByteArray bytes = source ? source(count) : secureRandomBytes(count);
    if (bytes.size() != count) throw StateError("The random source gave the wrong number of bytes");
    return bytes;
}

} // namespace kavo::crypto
