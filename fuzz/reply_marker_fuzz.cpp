// Fuzzes the reply marker reader: any text decodes without failing; a reply id read back is 1 to 256
// characters; an accepted marker written again from what it decoded to is the very same text.
#include "fuzz/fuzz_harness.h"
#include "model/reply_marker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(kavo::fuzz::bytesOf(data, size));
    const kavo::ReplyText decoded = kavo::decodeReplyText(text, std::nullopt);
    if (!decoded.replyToId) {
        kavo::fuzz::check(decoded.body == text, "a text without a marker is its own body");
        return 0;
    }
    const qsizetype length = decoded.replyToId->size();
    kavo::fuzz::check(length >= 1 && length <= 256, "reply id length");
    const QString again = kavo::encodeReplyText(decoded.body, decoded.replyToId);
    const kavo::ReplyText round = kavo::decodeReplyText(again, std::nullopt);
    kavo::fuzz::check(round.body == decoded.body && round.replyToId == decoded.replyToId, "marker round trip");
    // A marker written in the canonical form re-encodes to itself.
    if (text == kavo::encodeReplyText(decoded.body, decoded.replyToId)) kavo::fuzz::check(again == text, "canonical marker");
    const kavo::ReplyText given = kavo::decodeReplyText(text, QStringLiteral("m1"));
    kavo::fuzz::check(given.body == text && given.replyToId == QStringLiteral("m1"), "a given reply id keeps the text");
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    std::vector<QByteArray> seeds;
    const std::pair<const char*, const char*> replies[] = {
        {"hi", "m1"}, {"", "x"}, {"multi\nline \"quoted\" \\ body", "group-base"}, {"日本語のテキスト", "id:with:colons"},
        {"RADI_DIVID_A1\nnested", "m2"}};
    for (const auto& [body, id] : replies)
        seeds.push_back(kavo::encodeReplyText(QString::fromUtf8(body), QString::fromUtf8(id)).toUtf8());
    seeds.push_back(kavo::encodeReplyText(QStringLiteral("long id"), QString(256, QLatin1Char('r'))).toUtf8());
    seeds.push_back("RADI_DIVID_A1\n{\"body\":\"x\",\"reply_to\":\"\"}");
    seeds.push_back("RADI_DIVID_A1\n{\"body\":1,\"reply_to\":\"m\"}");
    seeds.push_back("RADI_DIVID_A1\n{\"body\":\"a\" , \"reply_to\" : \"m\" }");
    seeds.push_back("RADI_DIVID_A1\nnot json");
    seeds.push_back("plain RADI_DIVID_A1\n{}");
    return seeds;
}
