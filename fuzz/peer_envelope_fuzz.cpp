// Fuzzes the opening of peer envelopes: the envelope text as it arrives, and the bytes as the sealed
// content of a reply binding. Bad bytes are refused with a house error; what opens seals and opens again.
#include "base/json.h"
#include "crypto/peer_envelope.h"
#include "crypto/sealed_members.h"
#include "fuzz/fuzz_harness.h"

namespace {

const QByteArray kKey(32, '\x11');
const kavo::crypto::RandomSource kFixedRandom = [](qsizetype count) { return QByteArray(count, '\x05'); };

void checkReopens(const kavo::crypto::OpenedPeerEnvelope& opened)
{
    using namespace kavo;
    const QString sealed = crypto::sealPeerEnvelope(kKey, opened.plaintext, opened.replyId, kFixedRandom);
    const crypto::OpenedPeerEnvelope again = crypto::openPeerEnvelope(kKey, crypto::parsePeerEnvelope(sealed));
    fuzz::check(again.plaintext == opened.plaintext && again.replyId == opened.replyId, "peer envelope round trip");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kavo;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    fuzz::refusesCleanly([&] {
        checkReopens(crypto::openPeerEnvelope(kKey, crypto::parsePeerEnvelope(QString::fromUtf8(bytes))));
    });
    // The bytes as the content of a binding that opens: the binding's own checks, past the tag.
    fuzz::refusesCleanly([&] {
        Json envelope = crypto::parsePeerEnvelope(crypto::sealPeerEnvelope(kKey, QStringLiteral("hi"), std::nullopt,
                                                                           kFixedRandom));
        Json binding = Json::object();
        binding["v"] = 1;
        binding["alg"] = "X25519-AESGCM";
        crypto::appendSealedMembers(binding, kKey, QByteArray(12, '\x06'), bytes);
        envelope["reply_v1"] = binding;
        const crypto::OpenedPeerEnvelope opened = crypto::openPeerEnvelope(kKey, envelope);
        fuzz::check(opened.plaintext == u"hi", "a binding leaves the message as it is");
        fuzz::check(!opened.replyId || crypto::validReplyId(*opened.replyId), "a bound reply id is valid");
        checkReopens(opened);
    });
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    using namespace kavo;
    const Json bound = crypto::parsePeerEnvelope(
        crypto::sealPeerEnvelope(kKey, QStringLiteral("reply"), QStringLiteral("m-1"), kFixedRandom));
    Json binding = Json::object();
    binding["reply_to"] = "m-1";
    binding["message_hash"] = crypto::peerEnvelopeHash(crypto::parsePeerEnvelope(
        crypto::sealPeerEnvelope(kKey, QStringLiteral("hi"), std::nullopt, kFixedRandom)));
    return {
        crypto::sealPeerEnvelope(kKey, QStringLiteral("\uFEFFhello"), std::nullopt, kFixedRandom).toUtf8(),
        dumpJson(bound),
        crypto::sealPeerEnvelope(kKey, QString(), std::nullopt, kFixedRandom).toUtf8(),
        dumpJson(binding),
        fuzz::tooDeepJson(),
    };
}
