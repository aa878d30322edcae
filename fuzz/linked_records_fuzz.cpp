// Fuzzes the records of the linked-computer road. The first byte picks the reader of the rest:
// 0 device directories (an object of user id to directory) into the directory cache, 1 a computer record
// of the device list, 2 a computer name, 3 a message text that may carry a reply marker.
#include "base/json.h"
#include "fuzz/fuzz_harness.h"
#include "linked/desktop_pairing.h"
#include "linked/device_directory.h"
#include "linked/linked_device_record.h"
#include "verad/verad_clock_text.h"
#include "model/reply_marker.h"

namespace {

using namespace kavo;

// The time is a constant, 1,800,000,000 seconds in microseconds, so a run depends on the input
// bytes alone and a found input can be replayed.
constexpr Timestamp kNow = Timestamp::fromMicros(1'800'000'000'000'000);
// Freshness counts elapsed time on the monotonic clock.
constexpr std::int64_t kElapsed = 5'000'000;

// Storing and asking use the same elapsed time, so a directory's age is zero and each one stored
// has to count as fresh. The later checks go through the cache's entry, not the parsed one, and so
// cover what the cache hands out.
void directories(const QByteArray& bytes)
{
    const Json json = parseJson(bytes);
    const QMap<QString, DeviceDirectory> parsed = DeviceDirectory::parseAll(json, kNow);
    DeviceDirectoryCache cache;
    cache.putAll(parsed, kElapsed);
    for (auto it = parsed.cbegin(); it != parsed.cend(); ++it) {
        // The seed's member "odd" claims the user id "other"; a parser that kept it under "odd"
        // with that id would fail here.
        fuzz::check(it.key() == it->userId, "a directory is kept under its own user id");
        const DeviceDirectory* kept = cache.find(it.key());
        fuzz::check(kept && cache.isFresh(it.key(), kElapsed), "a stored directory is found fresh");
        fuzz::check(kept->fingerprints().size() == kept->linkedEndpoints().size(), "one fingerprint per computer");
        fuzz::check(kept->hasLinkedDevices() == !kept->linkedEndpoints().isEmpty(), "linked devices are the linked ends");
        for (const DeviceEndpoint& endpoint : kept->endpoints) {
            // Only some match is asked for, not this very endpoint, so two endpoints that share a
            // name still pass.
            fuzz::check(kept->endpoint(endpoint.name) != nullptr, "every endpoint is found by its name");
            // An endpoint may come without a key, as pat's does in the seed, and an empty key is
            // not expected to count as a linked one.
            if (endpoint.linked() && !endpoint.publicKey.isEmpty())
                fuzz::check(kept->isLinkedKey(endpoint.publicKey), "a computer's key is a linked key");
        }
        (void)kept->safetyKeySummary();
    }
    // The input may itself define a user of this odd id, since JSON can spell U+0001 as an escape;
    // the second half of the condition lets that case through.
    fuzz::check(!cache.isFresh(QStringLiteral("\x01missing"), kElapsed) || parsed.contains(QStringLiteral("\x01missing")),
                "an absent user has no fresh directory");
}

// There are two ways to refuse: text that is no JSON throws out of parseJson into the harness,
// while JSON that makes no record gives an empty optional and returns quietly.
void computerRecord(const QByteArray& bytes)
{
    const std::optional<LinkedDeviceRecord> record = LinkedDeviceRecord::tryParse(parseJson(bytes));
    if (!record) return;
    fuzz::check(!record->id.isEmpty(), "a computer record has an id");
    // Any year the server sends reads as a date (the computers page shows both).
    for (const std::optional<Timestamp>& time : {record->approvedAt, record->lastSeenAt})
        if (time) (void)veradDateTime(*time, AppLanguage::en, true);
}

void computerName(const QByteArray& bytes)
{
    const QString name = normalizeLinkedDeviceName(QString::fromUtf8(bytes));
    fuzz::check(name == name.trimmed(), "a computer name is trimmed");
    // Code points are counted, not UTF-16 units: 64 emoji outside the basic plane take 128 units
    // and still pass.
    fuzz::check(name.toUcs4().size() <= 64, "a computer name keeps at most 64 code points");
    // The limit and the trimming have to agree. With 63 letters, a space and one more letter, a
    // cut at 64 would leave the space at the end, so trimming has to hold after the cut as well.
    fuzz::check(normalizeLinkedDeviceName(name) == name, "a normalised name stays as it is");
    for (const QChar c : name) fuzz::check(c.unicode() >= 0x20 && c.unicode() != 0x7F, "no control characters stay");
    // A blank host name gives the stand-in; one of nothing but removed characters stays empty, as the rule says.
    const QString host = QString::fromUtf8(bytes);
    fuzz::check(defaultLinkedDeviceName(host) == (host.trimmed().isEmpty() ? QStringLiteral("Windows PC") : name),
                "a default name is the normalised host name or the stand-in");
}

void replyText(const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes);
    const ReplyText decoded = decodeReplyText(text, std::nullopt);
    if (!decoded.replyToId) {
        fuzz::check(decoded.body == text, "plain text stays as it is");
        return;
    }
    // Here size() counts UTF-16 units, unlike the code points of a computer name, so a character
    // outside the basic plane uses two of the 256.
    fuzz::check(!decoded.replyToId->isEmpty() && decoded.replyToId->size() <= 256, "a reply id has 1 to 256 characters");
    // The decoded values are compared, not the encoded text, because the same marker JSON can be
    // written with other spacing or escapes.
    const ReplyText again = decodeReplyText(encodeReplyText(decoded.body, decoded.replyToId), std::nullopt);
    fuzz::check(again.body == decoded.body && again.replyToId == decoded.replyToId, "reply marker round trip");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const QByteArray rest = fuzz::bytesOf(data + 1, size - 1);
    fuzz::refusesCleanly([&] {
        // The remainder makes every first byte valid: 7 picks the reply text just as 3 does. A
        // lone first byte gives its reader empty input.
        switch (data[0] % 4) {
        case 0: directories(rest); break;
        case 1: computerRecord(rest); break;
        case 2: computerName(rest); break;
        default: replyText(rest); break;
        }
    });
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    const QByteArray directory =
        R"({"me":{"user_id":"me","version":"v1","multi_device":true,"endpoints":[{"endpoint":"p","public_key":"AAAA"},)"
        R"({"endpoint":"d:s1","public_key":"BBBB","platform":"windows"}]},"pat":{"user_id":"pat","version":"v2",)"
        R"("multi_device":false,"endpoints":[{"endpoint":"p","public_key":""}]},"odd":{"user_id":"other","version":"v"}})";
    // The first two seeds add a NUL as a character, since a literal starting with NUL would count
    // as empty. The computer name mixes in a zero-width space, a tab, U+0001 and a byte order
    // mark, and its 70 trailing letters push it past 64 code points.
    return {
        '\0' + directory,
        '\0' + fuzz::tooDeepJson(),
        QByteArray("\x01") + R"({"id":"s1","platform":"windows","device_name":"Desk",)"
                             R"("approved_at":"2026-01-02T03:04:05Z","last_seen_at":"2026-01-02T03:04:05.123456+02:00"})",
        QByteArray("\x01") + fuzz::tooDeepJson(),
        QByteArray("\x02") + "  Desk\u200B\ttop\x01 PC\xEF\xBB\xBF " + QByteArray(70, 'x'),
        QByteArray("\x03") + encodeReplyText(QStringLiteral("the answer"), QStringLiteral("m1")).toUtf8(),
        QByteArray("\x03") + "RADI_DIVID_A1\n{\"body\":1,\"reply_to\":\"m1\"}",
        QByteArray("\x03") + "RADI_DIVID_A1\n" + fuzz::tooDeepJson(),
    };
}
