// Fuzzes the opening of device envelopes: the first byte chooses the rest as the envelope text as it
// arrives, or as the sealed plaintext of an envelope whose tag checks out. Every refusal is a DeviceEnvelopeRejected; what opens
// seals and opens again.
#include "base/json.h"
#include "crypto/device_envelope_cipher.h"
#include "crypto/device_envelope_rejected.h"
#include "crypto/sealed_members.h"
#include "fuzz/fuzz_harness.h"

namespace {

using kavo::crypto::DeviceEnvelopeBinding;
using kavo::crypto::DeviceEnvelopeCipher;
using kavo::crypto::DeviceEnvelopeContent;

const QByteArray kSecret(32, '\x21');
const kavo::crypto::RandomSource kFixedRandom = [](qsizetype count) { return QByteArray(count, '\x05'); };

DeviceEnvelopeBinding binding()
{
    DeviceEnvelopeBinding b;
    b.messageId = QStringLiteral("m-1");
    b.senderId = QStringLiteral("u1");
    b.senderEndpoint = QStringLiteral("p");
    b.recipientId = QStringLiteral("u1");
    b.recipientEndpoint = QStringLiteral("d:0f8fad5b-d9cb-469f-a165-70867728950e");
    b.peerId = QStringLiteral("u2");
    b.type = QStringLiteral("text");
    return b;
}

// Opens, counting only a DeviceEnvelopeRejected as a refusal; an opened envelope must open again as sealed.
void openAndReseal(const QString& envelope)
{
    DeviceEnvelopeContent content;
    try {
        content = DeviceEnvelopeCipher::openNow(kSecret, envelope, binding());
    } catch (const kavo::crypto::DeviceEnvelopeRejected&) {
        return;
    }
    const QString sealed = DeviceEnvelopeCipher::sealNow(kSecret, binding(), content.body, content.replyId, kFixedRandom);
    const DeviceEnvelopeContent again = DeviceEnvelopeCipher::openNow(kSecret, sealed, binding());
    kavo::fuzz::check(again.body == content.body && again.replyId == content.replyId, "device envelope round trip");
}

// The bytes as the sealed plaintext of an envelope whose tag checks out.
QString sealedAround(const QByteArray& plaintext)
{
    using namespace kavo;
    Json envelope = Json::object();
    envelope["v"] = 2;
    envelope["alg"] = "X25519-HKDF-AESGCM";
    crypto::appendSealedMembers(envelope, DeviceEnvelopeCipher::deriveKeyNow(kSecret, binding()), QByteArray(12, '\x06'),
                                plaintext);
    return dumpJsonText(envelope);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Not through readWithOneOf: a house error other than the rejection is a finding here.
    if (size == 0) return 0;
    const QByteArray bytes = kavo::fuzz::bytesOf(data + 1, size - 1);
    openAndReseal(data[0] % 2 == 0 ? QString::fromUtf8(bytes) : sealedAround(bytes));
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    using namespace kavo;
    Json plaintext = binding().toJson();
    plaintext["body"] = "\xEF\xBB\xBFhello";
    plaintext["reply_to"] = "m-0";
    const QByteArray arriving(1, '\0');
    const QByteArray opened(1, '\1');
    return {
        arriving + DeviceEnvelopeCipher::sealNow(kSecret, binding(), QStringLiteral("hello"), QStringLiteral("m-0"), kFixedRandom)
                       .toUtf8(),
        arriving + DeviceEnvelopeCipher::sealNow(kSecret, binding(), QString(), std::nullopt, kFixedRandom).toUtf8(),
        opened + dumpJson(plaintext),
        opened + fuzz::tooDeepJson(),
    };
}
