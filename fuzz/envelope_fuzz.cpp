// Fuzzes the opening of local envelopes and the reading of device claims from a token: bad bytes are
// refused with a house error, never anything else.
#include "crypto/local_envelope.h"
#include "crypto/random_source.h"
#include "fuzz/fuzz_harness.h"
#include "net/linked_device_claims.h"

namespace {
// The key is fixed so that the seeds open and a kept input behaves the same in a later run;
// another key would turn earlier envelopes into mere refusals.
const QByteArray kKey(32, '\x07');
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kavo;
    const QString text = QString::fromUtf8(fuzz::bytesOf(data, size));
    fuzz::refusesCleanly([&] {
        // Text that does not open throws here and skips the round trip. What did open is sealed
        // anew and opened again, and the comparison is between opened texts, not between
        // envelopes.
        const QString opened = crypto::openLocalEnvelope(kKey, text);
        fuzz::check(crypto::openLocalEnvelope(kKey, crypto::sealLocalEnvelope(kKey, opened, crypto::secureRandomSource())) ==
                        opened,
                    "local envelope round trip");
    });
    // This runs outside refusesCleanly, so the claims reader must answer bad text with an empty
    // optional; even a KavoError would escape as a finding.
    if (const auto claims = LinkedDeviceClaims::of(text))
        fuzz::check(isLinkedDeviceEndpoint(claims->endpoint()), "claims carry a valid endpoint");
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    using namespace kavo;
    const QByteArray claims = R"({"scope":"device-auth-v2","sub":"u1","sid":"0f8fad5b-d9cb-469f-a165-70867728950e",)"
                              R"("did":"i","exp":1767225600})";
    return {
        crypto::sealLocalEnvelope(kKey, QStringLiteral("\uFEFFstored text"), crypto::secureRandomSource()).toUtf8(),
        crypto::sealLocalEnvelope(kKey, QString(), crypto::secureRandomSource()).toUtf8(),
        "eyJhbGciOiJIUzI1NiJ9." + claims.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals) + ".sig",
        fuzz::tooDeepJson(),
    };
}
