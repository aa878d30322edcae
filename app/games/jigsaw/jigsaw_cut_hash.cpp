// The cut hash.
#include "games/jigsaw/jigsaw_cut_hash.h"

#include "crypto/crypto_primitives.h"
#include "games/jigsaw/jigsaw_cut.h"

namespace kavo::jigsaw {

// Hashes the bytes of JigsawCut::hashInput, so any change to that text's format changes the hash
// of every cut.
std::string cutHash(const JigsawCut& cut)
{
    const std::string input = cut.hashInput();
    const QByteArray digest = crypto::sha256(QByteArrayView(input.data(), static_cast<qsizetype>(input.size())));
    return digest.toHex().left(16).toStdString();
}

} // namespace kavo::jigsaw
