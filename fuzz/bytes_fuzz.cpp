// Fuzzes strict base64 and hex: any text decodes or is refused; what decodes encodes back to the same text.
#include "base/bytes.h"
#include "fuzz/fuzz_harness.h"

// Three separate guards hold the parts apart: a text refused as base64 is still tried as hex, and
// the UTF-8 check runs for every input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = kavo::fuzz::bytesOf(data, size);
    // Latin-1 maps each byte to one character, so bytes from 0x80 up reach the decoders too.
    const QString text = QString::fromLatin1(bytes);
    kavo::fuzz::refusesCleanly([&] {
        const QByteArray decoded = kavo::fromBase64(text);
        kavo::fuzz::check(kavo::toBase64(decoded) == text, "base64 round trip");
        kavo::fuzz::check(kavo::fromBase64(bytes) == decoded, "base64 text and bytes agree");
    });
    kavo::fuzz::refusesCleanly([&] {
        const QByteArray decoded = kavo::fromHex(text);
        // Compared in lower case: "FE" and "fe" must both come back as "fe".
        kavo::fuzz::check(kavo::toHex(decoded) == text.toLower(), "hex round trip");
    });
    kavo::fuzz::check(kavo::utf8Text(bytes).toUtf8() == QString::fromUtf8(bytes).toUtf8() ||
                          bytes.startsWith("\xEF\xBB\xBF"),
                      "UTF-8 text keeps every character");
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    // The explicit length 9 keeps the leading zero byte, which would otherwise end the string.
    const QByteArray sample("\x00\x01\xfe\xff kavo", 9);
    return {kavo::toBase64(sample).toLatin1(), kavo::toHex(sample).toLatin1(), kavo::toBase64({}).toLatin1(),
            QByteArray("\xEF\xBB\xBFhi")};
}
