// The group envelope binding and the media manifest checks, step by step.
#include "model/incoming_checks.h"
#include "model/media_attachment.h"

#include "base/errors.h"
#include "base/json.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kavo;

namespace {

// 64 hex digits, the length of a SHA-256 digest in text form.
const char* const kDigest = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

// Builds a direct media manifest that matches the deliveries below by default. Kind and media id
// are parameters because those are the two members compared with the delivery.
Json manifest(const char* kind = "image", const char* mediaId = "med1")
{
    // The raw string stops right after the opening quote of the digest value. The digest and the
    // closing quote and brace are appended, and only then is the whole text valid JSON.
    Json json = Json::parse(std::string(R"({"v":2,"key":"a2V5","nonce_prefix":"bm9uY2U=","chunk_size":262144,
        "plaintext_size":10,"encrypted_size":42,"encrypted_sha256":")") + kDigest + "\"}");
    json["kind"] = kind;
    json["media_id"] = mediaId;
    return json;
}

// A delivery that agrees with envelope() member by member. Its id is the group message id, a colon
// and the receiver id, so changing one of these three means changing the id with it.
Json groupDelivery(const char* type = "text")
{
    // The read-once flag is the text "1" here and the boolean true in the envelope. A match
    // therefore needs a loose reading on the delivery side.
    Json json = Json::parse(R"({"id":"gm1:u2","sender_id":"u1","receiver_id":"u2","burn_after_read":"1",
        "media_id":"med1","group_id":"g1","group_message_id":"gm1","group_revision":3})");
    json["message_type"] = type;
    return json;
}

Json envelope(const char* type = nullptr)
{
    Json json = Json::parse(R"({"v":1,"group_id":"g1","message_id":"gm1","revision":3,"sender_id":"u1",
        "recipient_id":"u2","burn_after_read":true,"body":"hello"})");
    // A text envelope has neither type nor attachment. For media both are added together, and the
    // manifest gets the same kind as the envelope type.
    if (type) {
        json["type"] = type;
        json["attachment"] = manifest(type);
    }
    return json;
}

// The checks take the decrypted envelope as text, so each edited object is serialised again before
// the call.
QString text(const Json& json) { return dumpJsonText(json); }

// Requires the refusal to carry the exact mismatch text. Undecodable input raises FormatError as
// well, so the exception type alone would not show that a comparison refused the envelope.
void expectMismatch(const Json& delivery, const Json& env, const char* what)
{
    try {
        (void)validateGroupEnvelope(delivery, text(env));
        // Reached when nothing was thrown. ADD_FAILURE records the failure and lets the loop in
        // the caller go on with its next case; an exception of another type is not caught here and
        // fails the test.
        ADD_FAILURE() << what << " was accepted";
    } catch (const FormatError& e) {
        EXPECT_STREQ(e.what(), "Group envelope does not match delivery") << what;
    }
}

} // namespace

TEST(ValidateGroupEnvelope, AcceptsAMatchingEnvelope)
{
    const Json result = validateGroupEnvelope(groupDelivery(), text(envelope()));
    EXPECT_EQ(result["body"], "hello");
    EXPECT_NO_THROW((void)validateGroupEnvelope(groupDelivery("video"), text(envelope("video"))));
    // 4,000 characters is the longest accepted body. The refusal cases below use 4,001, so the two
    // pin the limit from both sides.
    Json full = envelope();
    full["body"] = std::string(4000, 'x');
    EXPECT_NO_THROW((void)validateGroupEnvelope(groupDelivery(), text(full)));
    // Both the envelope and the delivery may read as not read-once.
    for (const Json& loose : {Json(0), Json("false"), Json(nullptr)}) {
        Json delivery = groupDelivery();
        // The number 0, the text "false" and null all read as not read-once on the delivery side.
        delivery["burn_after_read"] = loose;
        Json env = envelope();
        // The envelope flag has to be a real boolean: a number is refused in the next test even
        // where it would mean the same.
        env["burn_after_read"] = false;
        EXPECT_NO_THROW((void)validateGroupEnvelope(delivery, text(env))) << loose.dump();
    }
}

// Each case breaks one binding between the delivery and the envelope and leaves the others intact,
// so a refusal points at that one rule. Types count as well as values: a version or revision sent
// as text is refused although its digits are right.
TEST(ValidateGroupEnvelope, RefusesEachMismatch)
{
    using Edit = std::function<void(Json& delivery, Json& env)>;
    struct Case {
        const char* what;
        Edit edit;
    } cases[] = {
        {"version 2", [](Json&, Json& e) { e["v"] = 2; }},
        {"version as text", [](Json&, Json& e) { e["v"] = "1"; }},
        {"other group", [](Json&, Json& e) { e["group_id"] = "g2"; }},
        {"other message id", [](Json&, Json& e) { e["message_id"] = "gm2"; }},
        {"revision as text", [](Json&, Json& e) { e["revision"] = "3"; }},
        {"other sender", [](Json&, Json& e) { e["sender_id"] = "u9"; }},
        {"other recipient", [](Json&, Json& e) { e["recipient_id"] = "u9"; }},
        {"read-once differs", [](Json&, Json& e) { e["burn_after_read"] = false; }},
        {"read-once not a boolean", [](Json&, Json& e) { e["burn_after_read"] = 1; }},
        {"body too long", [](Json&, Json& e) { e["body"] = std::string(4001, 'x'); }},
        {"body a number", [](Json&, Json& e) { e["body"] = 5; }},
        {"no body", [](Json&, Json& e) { e.erase("body"); }},
        {"call delivery", [](Json& d, Json&) { d["message_type"] = "call"; }},
        {"no message type", [](Json& d, Json&) { d.erase("message_type"); }},
        {"media type differs",
         [](Json& d, Json& e) {
             // The envelope is made consistent in itself, with an image type and an image
             // manifest, so the delivery type is the one thing that disagrees.
             d["message_type"] = "video";
             e["type"] = "image";
             e["attachment"] = manifest("image");
         }},
        {"media without attachment",
         [](Json& d, Json& e) {
             // Both sides say image, which leaves the absent attachment as the reason for refusal.
             d["message_type"] = "image";
             e["type"] = "image";
         }},
        {"id of another member", [](Json& d, Json&) { d["id"] = "gm1:u3"; }},
        {"id without receiver", [](Json& d, Json&) { d["id"] = "gm1"; }},
    };
    for (const auto& c : cases) {
        // Fresh objects for every case, because the edits change them in place and would otherwise
        // add up.
        Json delivery = groupDelivery();
        Json env = envelope();
        c.edit(delivery, env);
        expectMismatch(delivery, env, c.what);
    }
}

// Text that is not JSON, and JSON that is not an object, fail before any member can be compared.
// The message text is left open here; only the exception type is fixed.
TEST(ValidateGroupEnvelope, PassesDecodeFailuresOn)
{
    EXPECT_THROW((void)validateGroupEnvelope(groupDelivery(), QStringLiteral("{broken")), FormatError);
    EXPECT_THROW((void)validateGroupEnvelope(groupDelivery(), QStringLiteral("[1]")), FormatError);
}

TEST(ParseIncomingMedia, ReadsDirectManifests)
{
    // A null group id makes this a direct delivery, so the text is read as the manifest itself and
    // not as an envelope around one.
    const Json delivery = Json::parse(R"({"id":"m1","message_type":"image","media_id":"med1","group_id":null})");
    const auto media = parseIncomingMedia(delivery, text(manifest()));
    EXPECT_EQ(media.kind, MessageKind::image);
    EXPECT_EQ(media.mediaId, QStringLiteral("med1"));
    // No envelope is kept for a direct message, which lets callers tell the two forms apart.
    EXPECT_FALSE(media.groupEnvelope);

    struct Case {
        const char* what;
        Json manifest;
    } mismatches[] = {
        {"other kind", manifest("video")},
        {"other media id", manifest("image", "med2")},
    };
    for (const auto& c : mismatches) {
        try {
            (void)parseIncomingMedia(delivery, text(c.manifest));
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const FormatError& e) {
            EXPECT_STREQ(e.what(), "Media manifest does not match delivery") << c.what;
        }
    }
    // A quoted string is valid JSON but not an object, so it gets past the parser and has to be
    // refused afterwards.
    EXPECT_THROW((void)parseIncomingMedia(delivery, QStringLiteral("\"text\"")), FormatError);
    Json version1 = manifest();
    // The manifest version must be 2, although the group envelope around a manifest uses version
    // 1.
    version1["v"] = 1;
    EXPECT_THROW((void)parseIncomingMedia(delivery, text(version1)), FormatError);
}

TEST(ParseIncomingMedia, ReadsGroupManifestsWithTheirEnvelope)
{
    const auto media = parseIncomingMedia(groupDelivery("image"), text(envelope("image")));
    // An assertion that ends the test, since the next line dereferences the optional envelope.
    ASSERT_TRUE(media.groupEnvelope);
    const Json& kept = *media.groupEnvelope;
    // The attachment is taken out because its content is already in the parsed media. The other
    // nine members have to stay.
    EXPECT_FALSE(kept.contains("attachment"));
    for (const char* member : {"v", "group_id", "message_id", "revision", "sender_id", "recipient_id", "burn_after_read",
                               "body", "type"})
        EXPECT_TRUE(kept.contains(member)) << member;

    // The group check runs first, then the manifest has to match the delivery as well.
    Json wrongId = envelope("image");
    // The envelope still agrees with the delivery here. The disagreement sits inside the
    // attachment: med2 against med1.
    wrongId["attachment"]["media_id"] = "med2";
    EXPECT_THROW((void)parseIncomingMedia(groupDelivery("image"), text(wrongId)), FormatError);
    Json otherMember = groupDelivery("image");
    // The reverse situation: the manifest is right, but the delivery id names member u3 while the
    // receiver is u2.
    otherMember["id"] = "gm1:u3";
    EXPECT_THROW((void)parseIncomingMedia(otherMember, text(envelope("image"))), FormatError);
    // A text delivery passes the group check but carries no manifest.
    EXPECT_THROW((void)parseIncomingMedia(groupDelivery("text"), text(envelope())), FormatError);
}
