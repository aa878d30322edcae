// Fuzzes the decoding of server replies: a content-type line, then the body. The charset rule picks an
// encoding, the strict reading refuses malformed bytes with a house error, the lenient one never fails and
// agrees with the strict one where both read; a JSON answer and a refusal's reason read the same way.
#include "base/json.h"
#include "fuzz/fuzz_harness.h"
#include "net/api_error.h"
#include "net/reply_text.h"

namespace {

using namespace kavo;

void replyChecks(const QByteArray& body, const std::optional<QByteArray>& contentType)
{
    const ReplyCharset charset = replyCharset(contentType);
    const QString lenient = decodeReplyTextLenient(body, contentType);
    std::optional<QString> strict;
    try {
        strict = decodeReplyText(body, contentType);
    } catch (const FormatError&) {
    }
    if (charset != ReplyCharset::Utf8) fuzz::check(lenient.size() == body.size(), "a single-byte reply keeps its length");
    if (strict) {
        fuzz::check(*strict == lenient, "strict and lenient readings agree");
        // UTF-8 decoding drops one leading byte order mark; every other byte stays.
        if (charset == ReplyCharset::Utf8) {
            const QByteArray bom("\xEF\xBB\xBF");
            const QByteArray kept = body.startsWith(bom) ? body.mid(bom.size()) : body;
            fuzz::check(strict->toUtf8() == kept, "a UTF-8 reply keeps every byte after a leading BOM");
        }
        fuzz::refusesCleanly([&] {
            const Json answer = parseJson(*strict);
            fuzz::check(parseJson(dumpJson(answer)) == answer, "JSON answer round trip");
        });
    }
    const ApiException refusal = refusalFromReply(401, lenient);
    fuzz::check(refusal.statusCode() == 401, "a refusal keeps its status");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const qsizetype lineEnd = bytes.indexOf('\n');
    if (lineEnd < 0) {
        replyChecks(bytes, std::nullopt);
        return 0;
    }
    replyChecks(bytes.mid(lineEnd + 1), bytes.left(lineEnd));
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    Json answer = Json::object();
    answer["detail"] = "Not allowed";
    answer["items"] = Json::array({1, 2.5, "\xEF\xBB\xBFx", nullptr});
    const QByteArray json = dumpJson(answer);
    return {
        "application/json\n" + json,
        "application/json; charset=\"UTF-8\"\n" + json,
        "text/plain; charset=utf-8\n\xEF\xBB\xBF\xEF\xBB\xBF" + json,
        "text/plain; charset=latin1\n\xE9t\xE9",
        "text/html; charset=us-ascii\n<p>\x80</p>",
        json,
        "application/json\n" + fuzz::tooDeepJson(),
    };
}
