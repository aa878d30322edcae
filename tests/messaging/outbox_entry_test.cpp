// Outbox records: the row form of entries and its reading, client ids, and the outbox table's storage.
#include "base/json.h"
#include "messaging/outbox_entry.h"
#include "messaging/outbox_storage.h"
#include "messaging/send_errors.h"
#include "tests/messaging/messaging_fixture.h"
#include "tests/support/gate.h"
#include "tests/support/pump_until.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Returned by value, so a case can overwrite one member of the parsed row before the entry is read
// from it.
Json row(const char* text)
{
    return parseJson(QByteArray(text));
}

// The whole dump is compared as text, which pins the names and the order of the members as well as
// their values. Rows already stored have this form, so a renamed, moved or added member has to
// show up here.
TEST(OutboxEntryRow, TextEntryKeepsEveryStoredFieldInTableOrder)
{
    OutboxEntry entry;
    entry.peerId = QStringLiteral("bob");
    entry.contact = Contact{QStringLiteral("bob"), QStringLiteral("bobby"), QStringLiteral("Bob"), QStringLiteral("K")};
    entry.seq = 42;
    // 1'767'225'600 seconds after the epoch is 2026-01-01T00:00:00Z. The remaining 123'000
    // microseconds are exactly 123 ms, so the row carries three fractional digits.
    entry.createdAt = Timestamp::fromMicros(1'767'225'600'123'000);
    entry.text = std::make_shared<TextSendOperation>(QStringLiteral("hi"), false, QStringLiteral("m-1-2"),
                                                     QStringLiteral("r-9"));
    entry.failed = true;
    entry.failure = OutboxFailure::refused;

    const Json json = entry.toJson();
    EXPECT_EQ(dumpJson(json),
              R"({"v":1,"peer":"bob","contact":{"id":"bob","username":"bobby","display_name":"Bob","public_key":"K"},)"
              R"("seq":42,"created_at":"2026-01-01T00:00:00.123Z","failed":true,"failure":"refused",)"
              R"("text":{"cmid":"m-1-2","body":"hi","reply_to":"r-9","burn":false}})");
    // Entry and copy are compared through their dumps: a member that reading dropped or changed
    // would be missing or different in the second one.
    const auto back = OutboxEntry::fromJson(json);
    EXPECT_EQ(dumpJson(back->toJson()), dumpJson(json));
    // The row has no member for the key. It is "pending-" followed by the client message id, so it
    // comes back the same from each reading of this row.
    EXPECT_EQ(back->key(), QStringLiteral("pending-m-1-2"));

    // Six fractional digits when the microseconds are not whole milliseconds; optional members only when set.
    entry.createdAt = Timestamp::fromMicros(1'767'225'600'123'456);
    // An unset contact, reply id or failure leaves no member behind, not even a null. The two
    // flags, failed and burn, are written even when they are false.
    entry.contact.reset();
    entry.text->replyToId.reset();
    entry.failure.reset();
    entry.failed = false;
    EXPECT_EQ(dumpJson(entry.toJson()),
              R"({"v":1,"peer":"bob","seq":42,"created_at":"2026-01-01T00:00:00.123456Z","failed":false,)"
              R"("text":{"cmid":"m-1-2","body":"hi","burn":false}})");
}

TEST(OutboxEntryRow, FailuresThatNeedTheUserSurviveOthersComeBackPending)
{
    struct Case {
        const char* failure;
        bool failed;
        std::optional<OutboxFailure> kept;
    };
    // Every row below says failed is true, so the failure name alone decides. With "network" or
    // "held", and with a name that is not known, reading drops the reason and clears the flag too;
    // otherwise the entry would come back failed without a reason.
    const Case cases[] = {
        {"network", false, std::nullopt}, {"held", false, std::nullopt},         {"bogus", false, std::nullopt},
        {"refused", true, OutboxFailure::refused}, {"safetyKey", true, OutboxFailure::safetyKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        Json json = row(R"({"v":1,"peer":"bob","seq":1,"created_at":"2026-01-01T00:00:00.000Z","failed":true,
                            "text":{"cmid":"m-1","body":"x"}})");
        json["failure"] = c.failure;
        const auto entry = OutboxEntry::fromJson(json);
        EXPECT_EQ(entry->failure, c.kept);
        EXPECT_EQ(entry->failed, c.failed);
        // A text row without "burn" is read-once.
        EXPECT_TRUE(entry->text->burnAfterRead);
    }
}

TEST(OutboxEntryRow, RefusesOtherVersionsAndMistypedValues)
{
    // Each text has one thing wrong, so the message tells which check refused it. A missing
    // version counts as an unknown one, and the number 1 written as the string "1" is refused
    // rather than converted.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"v":2,"peer":"bob","seq":1,"created_at":"2026-01-01T00:00:00Z","text":{"cmid":"m","body":"x"}})",
         "FormatError: Unknown outbox entry"},
        {R"({"peer":"bob","seq":1,"created_at":"2026-01-01T00:00:00Z","text":{"cmid":"m","body":"x"}})",
         "FormatError: Unknown outbox entry"},
        {R"({"v":1,"peer":7,"seq":1,"created_at":"2026-01-01T00:00:00Z","text":{"cmid":"m","body":"x"}})",
         "FormatError: Outbox entry member has the wrong type: peer"},
        {R"({"v":1,"peer":"bob","seq":"1","created_at":"2026-01-01T00:00:00Z","text":{"cmid":"m","body":"x"}})",
         "FormatError: Outbox entry member has the wrong type: seq"},
        {R"({"v":1,"peer":"bob","seq":1,"created_at":"2026-01-01T00:00:00Z","text":{"cmid":"m","body":5}})",
         "FormatError: Outbox entry member has the wrong type: body"},
        {R"({"v":1,"peer":"bob","seq":1,"created_at":"2026-01-01T00:00:00Z"})",
         "FormatError: Outbox entry carries neither text nor media"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        try {
            (void)OutboxEntry::fromJson(row(text));
            // Without this line a row that reads without an error would pass unnoticed. The
            // failure is only recorded, so the remaining cases still run.
            ADD_FAILURE() << "read without error";
        } catch (const KavoError& error) {
            EXPECT_EQ(error.describe(), expected);
        }
    }
}

// Reading a media row looks on the disk for the encrypted draft, so this test needs a folder with
// a real file.
class OutboxMediaRow : public TempFolderTest {};

TEST_F(OutboxMediaRow, MediaRowRoundTripsAndADraftWhoseFileWentGetsAFreshMediaId)
{
    const QString draftPath = file(QStringLiteral("draft.enc"));
    // An empty file is enough. The attachment below claims 42 encrypted bytes and the draft is
    // still accepted, so reading the row depends on the file being there and not on its size.
    QFile draft(draftPath);
    ASSERT_TRUE(draft.open(QIODevice::WriteOnly));
    draft.close();

    auto media = std::make_shared<MediaSendOperation>(true, MessageKind::image, QStringLiteral("image/png"),
                                                      QStringLiteral("a.png"), QStringLiteral("/pics/a.png"), 1500,
                                                      true, QStringLiteral("media-1-1"), QStringLiteral("m-1-1"));
    media->aspectRatio = 1.5;
    media->prepareImage = true;
    media->original = true;
    media->shown = QStringLiteral("/pics/shown.png");
    media->shownOwned = true;
    MediaAttachment attachment;
    attachment.kind = MessageKind::image;
    attachment.mimeType = QStringLiteral("image/png");
    attachment.originalName = QStringLiteral("a.png");
    attachment.key = QStringLiteral("a2V5");
    attachment.noncePrefix = QStringLiteral("bm9uY2U=");
    attachment.plaintextSize = 10;
    attachment.encryptedSize = 42;
    attachment.encryptedSha256 = QString(64, u'a');
    // The path is given to the draft and not set on the attachment. After reading it is also found
    // in the attachment's encryptedLocalPath, which is checked below.
    media->draft = EncryptedMediaDraft{attachment, draftPath};
    media->preparedMediaId = QStringLiteral("srv-media");
    OutboxEntry entry;
    entry.peerId = QStringLiteral("group:g1");
    entry.groupId = QStringLiteral("g1");
    entry.seq = 7;
    entry.createdAt = Timestamp::fromMicros(1'767'225'600'000'000);
    entry.media = media;
    entry.flowBound = true;

    const Json json = entry.toJson();
    const auto back = OutboxEntry::fromJson(json);
    EXPECT_EQ(dumpJson(back->toJson()), dumpJson(json));
    EXPECT_EQ(back->media->draft->attachment.encryptedLocalPath, draftPath);
    EXPECT_EQ(back->media->preparedMediaId, QStringLiteral("srv-media"));
    EXPECT_TRUE(back->flowBound);

    // The same row is read a second time with only the file gone. The draft and the prepared media
    // id belong to those encrypted bytes, so both are dropped and the media gets a new client id.
    // The client message id stays, which keeps the key at pending-m-1-1: it is still the same
    // entry.
    ASSERT_TRUE(QFile::remove(draftPath));
    const auto gone = OutboxEntry::fromJson(json);
    EXPECT_FALSE(gone->media->draft);
    EXPECT_FALSE(gone->media->preparedMediaId);
    EXPECT_NE(gone->media->clientMediaId, QStringLiteral("media-1-1"));
    EXPECT_TRUE(gone->media->clientMediaId.startsWith(u"media-"));
    EXPECT_EQ(gone->key(), QStringLiteral("pending-m-1-1"));
}

TEST(OutboxEntryRow, AspectRatiosOutsideTheRangeAndUnknownKindsReadAsNone)
{
    // Both bounds belong to the range: 0.02 and 50.0 are kept, 0.01 and 51.0 are not. A value
    // outside is dropped and not moved to the nearest bound, and the rest of the entry still
    // reads.
    const std::pair<double, std::optional<double>> aspects[] = {
        {0.01, std::nullopt}, {0.02, 0.02}, {50.0, 50.0}, {51.0, std::nullopt}};
    for (const auto& [aspect, expected] : aspects) {
        Json json = row(R"({"v":1,"peer":"bob","seq":1,"created_at":"2026-01-01T00:00:00Z",
            "media":{"cmid":"m-1","mcid":"media-1","source":"/a","kind":"audio","mime":"audio/mp4","name":"a"}})");
        json["media"]["aspect"] = aspect;
        const auto entry = OutboxEntry::fromJson(json);
        EXPECT_EQ(entry->media->aspectRatio, expected) << aspect;
        // The kind "audio" in the row is not a known one and reads as text, without an error. The
        // row also has no burn and no owned member: the first is then taken as read-once, the
        // second as a source that must not be deleted.
        EXPECT_EQ(entry->media->kind, MessageKind::text);
        EXPECT_TRUE(entry->media->burnAfterRead);
        EXPECT_FALSE(entry->media->deleteSourceWhenDone);
    }
}

TEST(OutboxEntryRow, ClientIdsCarryTheTimeAndASecureNumber)
{
    VirtualClock clock;
    const QString id = newClientId(QStringLiteral("m"), clock);
    // The time is microseconds since the epoch, which has 16 digits from 2001 until 2286. The
    // second number has at most ten digits, as 4294967295 does.
    const QRegularExpression form(QStringLiteral("^m-(\\d{16})-(\\d{1,10})$"));
    const auto match = form.match(id);
    ASSERT_TRUE(match.hasMatch()) << id.toStdString();
    EXPECT_EQ(match.captured(1).toLongLong(), clock.now().micros());
    // Ten digits could hold up to 9999999999, so the pattern alone does not prove that the number
    // fits in 32 bits.
    EXPECT_LT(match.captured(2).toULongLong(), 4294967296ULL);
    EXPECT_TRUE(TextSendOperation(QStringLiteral("x"), false).clientMessageId.startsWith(u"m-"));
}

TEST(OutboxRetryTest, PermanentAndPassingFailuresAsATable)
{
    // Exception pointers let errors of unrelated types stand in one table, in the form the
    // function under test takes.
    struct Case {
        std::exception_ptr error;
        bool retryable;
    };
    // The status alone does not decide. Of the two 403 errors the one that says busy may be tried
    // again and the forbidden one may not; of the 503 errors "Upstream trouble" passes while
    // "Media not found" is permanent. Without a status the message is all there is: "Group
    // unavailable" is retried, "Receiver is not a contact" is not.
    const Case cases[] = {
        {std::make_exception_ptr(TimeoutError("t")), true},
        {std::make_exception_ptr(SocketError("s")), true},
        {std::make_exception_ptr(HttpClientError("h")), true},
        {std::make_exception_ptr(StateError("x")), false},
        {std::make_exception_ptr(ApiException("Message is blocked", 400)), false},
        {std::make_exception_ptr(ApiException("Busy; retry", 403)), true},
        {std::make_exception_ptr(ApiException("Forbidden", 403)), false},
        {std::make_exception_ptr(ApiException("Encrypted media upload is not ready", 409)), true},
        {std::make_exception_ptr(ApiException("Slow down", 429)), true},
        {std::make_exception_ptr(ApiException("Media not found", 503)), false},
        {std::make_exception_ptr(ApiException("Upstream trouble", 503)), true},
        {std::make_exception_ptr(ApiException("Encrypted document is too large", 503)), false},
        {std::make_exception_ptr(ApiException("Voice messages require an updated recipient and server")), false},
        {std::make_exception_ptr(ApiException("Group unavailable")), true},
        {std::make_exception_ptr(ApiException("Receiver is not a contact")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SendDiagnostics::describe(c.error).toStdString());
        EXPECT_EQ(mediaSendErrorIsRetryable(c.error), c.retryable);
    }
}

class OutboxStorageTest : public MessagingTest {};

TEST_F(OutboxStorageTest, SavingTwiceKeepsOneRowAndRowsLoadBySeq)
{
    // The storage calls take a predicate that says whether the write may still go ahead. This one
    // lets it through; the delete of row b further down gets one that refuses, and the row stays.
    const auto keep = [] { return true; };
    // The rows are saved as 2, 1, 3 so that the order of saving differs from the order of seq. Id
    // b comes twice, and its second save replaces both the text and the seq: the load gives a with
    // 1, then b with 3.
    runSync(saveOutboxEntry(*localStore, cipher, QStringLiteral(R"({"n":2})"), QStringLiteral("b"), QStringLiteral("bob"), 2, keep));
    runSync(saveOutboxEntry(*localStore, cipher, QStringLiteral(R"({"n":1})"), QStringLiteral("a"), QStringLiteral("bob"), 1, keep));
    runSync(saveOutboxEntry(*localStore, cipher, QStringLiteral(R"({"n":3})"), QStringLiteral("b"), QStringLiteral("bob"), 3, keep));
    const LoadedOutbox loaded = runSync(loadOutbox(*localStore, cipher));
    ASSERT_EQ(loaded.rows.size(), 2u);
    EXPECT_EQ(loaded.rows[0].id, QStringLiteral("a"));
    EXPECT_EQ(loaded.rows[1].json, QStringLiteral(R"({"n":3})"));

    runSync(deleteOutboxEntry(*localStore, QStringLiteral("a"), keep));
    runSync(deleteOutboxEntry(*localStore, QStringLiteral("b"), [] { return false; }));
    EXPECT_EQ(storedRows(), 1);
    // The clear is told which account generation it is meant for. Here that is the current one, so
    // row b goes.
    runSync(clearOutbox(*localStore, localStore->accountGeneration().current()));
    EXPECT_EQ(storedRows(), 0);
}

TEST_F(OutboxStorageTest, ARowThatDoesNotOpenIsLeftOutAndStaysStored)
{
    const auto keep = [] { return true; };
    runSync(saveOutboxEntry(*localStore, cipher, QStringLiteral("one"), QStringLiteral("a"), QStringLiteral("bob"), 1, keep));
    runSync(saveOutboxEntry(*localStore, cipher, QStringLiteral("three"), QStringLiteral("c"), QStringLiteral("bob"), 3, keep));
    auto db = runSync(localStore->database());
    // The values go in by position: id, peer, seq and the sealed text. A further column in the
    // table needs a further value here. The cipher did not produce 'broken', so opening that row
    // fails, and with seq 2 it lies between two good ones.
    runSync(db->execute(QStringLiteral("INSERT INTO chat_outbox VALUES ('b', 'bob', 2, 'broken')")));

    const LoadedOutbox loaded = runSync(loadOutbox(*localStore, cipher));
    ASSERT_EQ(loaded.rows.size(), 2u);
    EXPECT_EQ(loaded.rows[0].json, QStringLiteral("one"));
    EXPECT_EQ(loaded.rows[1].json, QStringLiteral("three"));
    // The loader reports the id and does not delete the row, so the count below is still three.
    // One bad row in the middle must not cost the rows after it.
    EXPECT_EQ(loaded.unreadable, std::vector<QString>{QStringLiteral("b")});
    EXPECT_EQ(storedRows(), 3);
}

TEST_F(OutboxStorageTest, ALoadWhoseStoreGoesWhileItOpensTheRowsEndsEmpty)
{
    runSync(saveOutboxEntry(*localStore, cipher, QStringLiteral("one"), QStringLiteral("a"), QStringLiteral("bob"), 1,
                            [] { return true; }));
    // Declared before the task so that it is destroyed after it: the suspended load waits on this
    // gate.
    Gate open;
    cipher.holdOpen = &open;
    QCoro::Task<LoadedOutbox> load = loadOutbox(*localStore, cipher);
    // The store may only go once the load is in the middle of opening a row. One waiter at the
    // gate shows that it has got there.
    ASSERT_TRUE(pumpUntil([&] { return open.waiters() == 1; }));

    // The load was given the store by reference and is still suspended. When the gate opens it has
    // to notice that the store is gone and end with an empty result, without touching it.
    localStore.reset();
    open.open();
    const LoadedOutbox loaded = runSync(std::move(load));
    EXPECT_TRUE(loaded.rows.empty());
    EXPECT_TRUE(loaded.unreadable.empty());
}

} // namespace
} // namespace kavo::test
