// The media manifest: round trips, member order, defaults, refusals and safe file names.
#include "model/media_attachment.h"
#include "model/media_file_name.h"

#include "base/errors.h"
#include "base/json.h"

#include <gtest/gtest.h>

using namespace kavo;

namespace {

const char* const kAttachmentDigest = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

// Holds the nine required members and nothing else. Tests add or replace single members, so
// whatever they observe comes from that one change.
Json minimalManifest()
{
    return Json::parse(std::string(R"({"v":2,"kind":"image","media_id":"med1","key":"a2V5","nonce_prefix":"bm9uY2U=",
        "chunk_size":262144,"plaintext_size":10,"encrypted_size":42,"encrypted_sha256":")") + kAttachmentDigest + "\"}");
}

// Adds the five optional members on top. The aspect already has four decimals, so the rounding
// done on writing leaves it unchanged and the round trip can be compared exactly.
Json fullManifest()
{
    Json json = minimalManifest();
    json["kind"] = "video";
    json["mime_type"] = "video/mp4";
    json["original_name"] = "clip.mp4";
    json["duration_ms"] = 1500;
    json["group_envelope"] = Json::parse(R"({"v":1,"group_id":"g1","message_id":"gm1"})");
    json["aspect"] = 1.7778;
    return json;
}

} // namespace

TEST(MediaAttachment, RoundTripsWithAndWithoutOptionalMembers)
{
    for (const Json& json : {minimalManifest(), fullManifest()}) {
        // The path of the encrypted file is passed beside the manifest, because it belongs to this
        // device and is not part of what is sent.
        const auto media = MediaAttachment::fromJson(json, QStringLiteral("/enc/file"));
        EXPECT_EQ(media.encryptedLocalPath, QStringLiteral("/enc/file"));
        const Json written = media.toJson();
        // A local path must not leave the device with the manifest.
        EXPECT_FALSE(written.contains("encrypted_local_path"));
        auto reread = MediaAttachment::fromJson(written);
        EXPECT_FALSE(reread.encryptedLocalPath);
        // Put back by hand before comparing, since the written JSON cannot carry it.
        reread.encryptedLocalPath = media.encryptedLocalPath;
        EXPECT_EQ(reread, media);
        // Writing what was read must give the same bytes again. Defaults filled in on the first
        // read therefore stay stable from then on.
        EXPECT_EQ(dumpJson(reread.toJson()), dumpJson(written));
    }
}

TEST(MediaAttachment, WritesMembersInManifestOrder)
{
    std::vector<std::string> keys;
    // In the input, mime_type and original_name come after the digest, yet they are expected right
    // after media_id. The order thus comes from toJson and not from the source.
    const Json written = MediaAttachment::fromJson(fullManifest()).toJson();
    for (auto it = written.begin(); it != written.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"v", "kind", "media_id", "mime_type", "original_name", "key",
                                              "nonce_prefix", "chunk_size", "plaintext_size", "encrypted_size",
                                              "encrypted_sha256", "duration_ms", "group_envelope", "aspect"}));
    const Json minimal = MediaAttachment::fromJson(minimalManifest()).toJson();
    // Nine required members plus the two that get a default, the MIME type and the name. The other
    // optional members are left out when they have no value.
    EXPECT_EQ(minimal.size(), 11u);
    EXPECT_EQ(minimal["mime_type"], "application/octet-stream");
    EXPECT_EQ(minimal["original_name"], "media");
}

// An aspect from 0.02 to 50 is accepted, both ends included. Anything else, such as 60 or the text
// "1.5", is dropped and the manifest still loads, because the value is optional.
TEST(MediaAttachment, AspectIsValidatedAndRounded)
{
    struct Case {
        Json aspect;
        std::optional<double> read;
    } cases[] = {
        {0.01, std::nullopt}, {60, std::nullopt},   {"1.5", std::nullopt}, {0.02, 0.02},
        {50, 50.0},           {1.23456, 1.23456},   {nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        Json json = minimalManifest();
        json["aspect"] = c.aspect;
        const auto media = MediaAttachment::fromJson(json);
        // The value is kept as it was read, 1.23456 in full.
        EXPECT_EQ(media.aspect, c.read) << c.aspect.dump();
        EXPECT_EQ(media.toJson().contains("aspect"), c.read.has_value());
    }
    Json json = minimalManifest();
    json["aspect"] = 1.23456;
    // Rounding to four decimals happens on writing: 1.23456 becomes 1.2346.
    EXPECT_EQ(MediaAttachment::fromJson(json).toJson()["aspect"].get<double>(), 1.2346);
    MediaAttachment invalid = MediaAttachment::fromJson(minimalManifest());
    // Setting the field directly bypasses the range check in fromJson, so toJson has to test the
    // value itself. JSON has no way to write infinity.
    invalid.aspect = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(invalid.toJson().contains("aspect"));
}

TEST(MediaAttachment, ReadsLooseNumbersAndEnvelopes)
{
    Json json = minimalManifest();
    json["v"] = 2.0;
    json["plaintext_size"] = 10.9;
    json["duration_ms"] = 99.7;
    json["group_envelope"] = "not an object";
    json["mime_type"] = nullptr;
    const auto media = MediaAttachment::fromJson(json);
    EXPECT_EQ(media.plaintextSize, 10);
    EXPECT_EQ(media.durationMs, 99);
    EXPECT_FALSE(media.groupEnvelope);
    EXPECT_EQ(media.mimeType, QStringLiteral("application/octet-stream"));
}

TEST(MediaAttachment, RefusesUnsupportedOrBrokenManifests)
{
    // Version and kind problems are reported as unsupported, all others with a different message.
    // The chunk size must lie between 1 and 262,144, so 0 and 262,145 mark its limits. The
    // encrypted size -1.5 is still negative once its fraction is cut, and 1e300 fits no 64-bit
    // integer, where converting a double has no defined result, so it has to be refused before the
    // conversion.
    struct Case {
        const char* what;
        const char* member;
        Json value;
        bool unsupported;
    } cases[] = {
        {"version 1", "v", 1, true},
        {"no version", "v", nullptr, true},
        {"text kind", "kind", "text", true},
        {"call kind", "kind", "call", true},
        {"unknown kind", "kind", "sticker", true},
        {"missing key", "key", nullptr, false},
        {"numeric media id", "media_id", 5, false},
        {"text chunk size", "chunk_size", "262144", false},
        {"zero chunk size", "chunk_size", 0, false},
        {"huge chunk size", "chunk_size", 262145, false},
        {"negative size", "plaintext_size", -1, false},
        {"negative encrypted size", "encrypted_size", -0.5 - 1, false},
        {"huge double size", "encrypted_size", 1e300, false},
        {"short digest", "encrypted_sha256", "abc", false},
        {"non-hex digest", "encrypted_sha256", std::string(64, 'g'), false},
        {"numeric name", "original_name", 3, false},
        {"text duration", "duration_ms", "5", false},
        {"huge duration", "duration_ms", -1e30, false},
    };
    for (const auto& c : cases) {
        Json json = minimalManifest();
        // A null value in the table means that the member is removed, not that null is stored.
        if (c.value.is_null())
            json.erase(c.member);
        else
            json[c.member] = c.value;
        try {
            (void)MediaAttachment::fromJson(json);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const FormatError& e) {
            // Compares two booleans, so it works in both directions: an unsupported manifest must
            // carry this text and a broken one must not.
            EXPECT_EQ(std::string(e.what()) == "Unsupported media manifest", c.unsupported) << c.what << ": " << e.what();
        }
    }
    EXPECT_THROW((void)MediaAttachment::fromJson(Json::array()), FormatError);
}

TEST(MediaAttachment, GroupEnvelopeIsAnUnchangeableCopy)
{
    Json envelope = Json::parse(R"({"v":1,"nested":{"a":[1]}})");
    MediaAttachment media = MediaAttachment::fromJson(minimalManifest());
    media.setGroupEnvelope(envelope);
    // Changes the nested list of the original after it was handed over. The attachment must still
    // see one element, which holds only if the copy went all the way down.
    envelope["nested"]["a"].push_back(2);
    EXPECT_EQ((*media.groupEnvelope)["nested"]["a"].size(), 1u);
    static_assert(std::is_const_v<std::remove_reference_t<decltype(*media.groupEnvelope)>>);
}

// The name comes from the sender, so only the part after the last slash or backslash is kept.
// Control characters and characters such as ? or : become underscores, one for one, and outer
// spaces and trailing dots are removed. If nothing is left, as with ".." or "dir/", the name is
// media.
TEST(MediaFileName, ReducesOutsideNamesToBareNames)
{
    struct Case {
        const char* name;
        const char* safe;
    } cases[] = {
        {"photo.jpg", "photo.jpg"},
        {"../../etc/passwd", "passwd"},
        {"..\\..\\Windows\\evil.exe", "evil.exe"},
        {"C:evil.txt", "C_evil.txt"},
        {"..", "media"},
        {"...", "media"},
        {"dir/", "media"},
        {"", "media"},
        {"  name. . ", "name"},
        {"a\tb\nc", "a_b_c"},
        {"what?<x>|*\".txt", "what__x____.txt"},
        {"日本語.pdf", "日本語.pdf"},
    };
    for (const auto& c : cases) {
        // The table holds UTF-8 text, and the Japanese name must come through unchanged: being
        // outside ASCII is no reason to replace a character.
        const QString safe = safeMediaFileName(QString::fromUtf8(c.name));
        EXPECT_EQ(safe, QString::fromUtf8(c.safe)) << c.name;
        // States the rule apart from the table, so a wrong expected value in a new row cannot let
        // a separator or a parent directory through.
        EXPECT_FALSE(safe.contains(u'/') || safe.contains(u'\\') || safe == u".." || safe.contains(u':'));
    }
}
