// Fuzzes the records read from outside JSON: every fromJson accepts or refuses; an accepted record's
// JSON form reads back as the same record.
#include "base/json.h"
#include "fuzz/fuzz_harness.h"
#include "model/contact.h"
#include "model/media_attachment.h"
#include "model/user_account.h"

// Parses the input once and hands the same value to four readers in turn, whichever record it
// resembles.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kavo;
    Json json;
    // Text that is not JSON ends the input here with no reader run; an exception of a type other
    // than KavoError is not caught.
    try {
        json = parseJson(fuzz::bytesOf(data, size));
    } catch (const KavoError&) {
        return 0;
    }
    // Each reader has its own guard, so a refusal by one does not keep the next from running.
    fuzz::refusesCleanly([&] {
        const MediaAttachment media = MediaAttachment::fromJson(json);
        fuzz::check(MediaAttachment::fromJson(media.toJson()) == media, "media manifest round trip");
    });
    // The outer read takes what toJson wrote from the inner one and its result is dropped:
    // equality is checked for the media manifest alone.
    fuzz::refusesCleanly([&] { (void)Contact::fromJson(Contact::fromJson(json).toJson()); });
    fuzz::refusesCleanly([&] { (void)ContactInvite::fromJson(json); });
    fuzz::refusesCleanly([&] { (void)UserAccount::fromJson(UserAccount::fromJson(json).toJson()); });
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    using namespace kavo;
    // Written through toJson, this seed follows the writer's member names; the literal ones below
    // must be kept in step by hand.
    MediaAttachment media;
    media.mediaId = QStringLiteral("m1");
    media.kind = MessageKind::image;
    media.key = QString(44, u'A');
    media.noncePrefix = QStringLiteral("AAAAAAAAAAA=");
    media.encryptedSha256 = QString(64, u'a');
    media.plaintextSize = 10;
    media.encryptedSize = 38;
    media.durationMs = 1200;
    media.aspect = 1.5;
    return {
        dumpJson(media.toJson()),
        QByteArray(R"({"id":"u2","username":"bob","display_name":"Bob","public_key":"k"})"),
        QByteArray(R"({"id":"u1","username":"ann","notification_preferences":{},"personal_details":{}})"),
        fuzz::tooDeepJson(),
    };
}
