// Chat message rules: reply pairing, edit and recall windows, order, storage stamps and envelope length.
#include "model/chat_message.h"
#include "model/reply_marker.h"

#include "base/errors.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace kavo;

namespace {

// Timestamps here count microseconds, so an hour is 3,600 seconds times 1,000,000.
constexpr std::int64_t kHour = 3'600'000'000;
constexpr std::int64_t kMinute = 60'000'000;
// A fixed instant stands in for the clock. canEdit and canRecall take the current time as an
// argument, so the window edges can be hit to the microsecond on every run.
const Timestamp kNow = Timestamp::fromMicros(1'714'000'000'000'000);

// Builds a message whose creation time is kNow minus ageMicros, so a negative age puts it in the
// future: -1 means one microsecond after kNow.
ChatMessage message(QString id, QString status, MessageKind kind, std::int64_t ageMicros, bool fromMe = true)
{
    ChatMessage m(std::move(id), QStringLiteral("u2"), fromMe, QStringLiteral("hi"), kNow.plusMicros(-ageMicros),
                  std::move(status), false);
    // The constructor call carries no kind, so it is set afterwards, before any predicate reads
    // it.
    m.kind = kind;
    return m;
}

} // namespace

TEST(ChatMessage, EditAndRecallWindows)
{
    // The id itself marks a task card: the prefix followed by 32 lowercase hex digits. The cases
    // below show that a suffix after the digits still counts, while the same id in upper case is
    // treated as an ordinary message.
    const QString taskCard = QStringLiteral("task-card-0123456789abcdef0123456789abcdef");
    // The window is half open. 48 hours are 172,800,000,000 microseconds; an age of
    // 172,799,999,999 still passes and the full 48 hours do not, and a creation time after kNow
    // fails too. The remaining rows stay inside the window and vary one property each. A failed
    // message can be recalled but not edited, unless its id is a pending placeholder, and an image
    // can be recalled but not edited.
    struct Case {
        const char* what;
        ChatMessage message;
        bool canEdit;
        bool canRecall;
    } cases[] = {
        {"47h59m old", message("m1", "sent", MessageKind::text, 48 * kHour - kMinute), true, true},
        {"one microsecond before 48h", message("m1", "sent", MessageKind::text, 48 * kHour - 1), true, true},
        {"exactly 48h", message("m1", "sent", MessageKind::text, 48 * kHour), false, false},
        {"created now", message("m1", "sent", MessageKind::text, 0), true, true},
        {"in the future", message("m1", "sent", MessageKind::text, -1), false, false},
        {"sending", message("m1", "sending", MessageKind::text, kMinute), false, false},
        {"failed", message("m1", "failed", MessageKind::text, kMinute), false, true},
        {"failed placeholder", message("pending-1", "failed", MessageKind::text, kMinute), false, false},
        {"recalled", message("m1", "recalled", MessageKind::text, kMinute), false, false},
        {"call record", message("m1", "call", MessageKind::call, kMinute), false, false},
        {"sent call record", message("m1", "sent", MessageKind::call, kMinute), false, false},
        {"image", message("m1", "sent", MessageKind::image, kMinute), false, true},
        {"not mine", message("m1", "sent", MessageKind::text, kMinute, false), false, false},
        {"task card", message(taskCard, "sent", MessageKind::text, kMinute), false, false},
        {"task card with suffix", message(taskCard + ":u_2-x", "sent", MessageKind::text, kMinute), false, false},
        {"not quite a task card", message(taskCard.toUpper(), "sent", MessageKind::text, kMinute), true, true},
    };
    for (const auto& c : cases) {
        // The row name is streamed into the failure text, because the line number is the same for
        // every row.
        EXPECT_EQ(c.message.canEdit(kNow), c.canEdit) << c.what;
        EXPECT_EQ(c.message.canRecall(kNow), c.canRecall) << c.what;
    }
}

TEST(ChatMessage, KeepsReplyPairThroughCopies)
{
    // The wire text packs the answer and the id of the replied message into one string. Built
    // without a reply id argument, the message has to unpack both parts from it.
    const QString wire = encodeReplyText(QStringLiteral("answer"), QStringLiteral("m0"));
    ChatMessage reply(QStringLiteral("m1"), QStringLiteral("u2"), false, wire, kNow, QStringLiteral("sent"), true);
    EXPECT_EQ(reply.body(), QStringLiteral("answer"));
    EXPECT_EQ(reply.replyToId(), QStringLiteral("m0"));
    // wireBody puts the two parts together again, and the result must equal the text that came in.
    EXPECT_EQ(reply.wireBody(), wire);
    EXPECT_TRUE(reply.burnAfterRead);

    ChatMessage recalled = reply;
    // Recall is a change of status alone, so the reply id has to survive it.
    recalled.status = QStringLiteral("recalled");
    EXPECT_TRUE(recalled.isRecalled());
    EXPECT_EQ(recalled.replyToId(), QStringLiteral("m0"));

    ChatMessage edited = reply;
    // setBody replaces the visible text and leaves the reply id in place. The wire form is then
    // built from the new text and the old id.
    edited.setBody(QStringLiteral("changed"));
    EXPECT_EQ(edited.body(), QStringLiteral("changed"));
    EXPECT_EQ(edited.replyToId(), QStringLiteral("m0"));
    EXPECT_EQ(edited.wireBody(), encodeReplyText(QStringLiteral("changed"), QStringLiteral("m0")));

    ChatMessage plain(QStringLiteral("m2"), QStringLiteral("u2"), true, QStringLiteral("plain"), kNow,
                      QStringLiteral("sent"), false);
    // Without a reply id the body goes out as it is, with no marker around it.
    EXPECT_EQ(plain.wireBody(), QStringLiteral("plain"));
    EXPECT_FALSE(plain.replyToId());

    // A given reply id wins and the text is kept as it is.
    ChatMessage given(QStringLiteral("m3"), QStringLiteral("group:g"), true, wire, kNow, QStringLiteral("sent"), false,
                      QStringLiteral("other"));
    // The text still looks like an encoded reply to m0, but it is not unpacked once an id is
    // passed in, so the body keeps the marker and the id is the one given.
    EXPECT_EQ(given.body(), wire);
    EXPECT_EQ(given.replyToId(), QStringLiteral("other"));
}

// Changes one message step by step, so each check depends on the assignments before it. The kind
// decides first, then an attachment or a preview path is needed.
TEST(ChatMessage, MediaPredicates)
{
    ChatMessage m = message("m1", "sent", MessageKind::image, 0);
    EXPECT_FALSE(m.hasMediaAttachment());
    EXPECT_FALSE(m.isMedia());
    // A path that is set but empty counts as no preview.
    m.mediaPreviewPath = QString();
    EXPECT_FALSE(m.isMedia());
    // A local preview is enough for isMedia, while hasMediaAttachment still waits for the
    // manifest.
    m.mediaPreviewPath = QStringLiteral("/tmp/p.jpg");
    EXPECT_TRUE(m.isMedia());
    EXPECT_FALSE(m.hasMediaAttachment());
    // A default attachment will do, since the predicate looks at its presence and not at its
    // contents.
    m.media = MediaAttachment{};
    EXPECT_TRUE(m.hasMediaAttachment());
    // Attachment and preview path are both still set here, so the kind alone turns the two
    // predicates off.
    m.kind = MessageKind::call;
    EXPECT_FALSE(m.hasMediaAttachment());
    EXPECT_FALSE(m.isMedia());
}

TEST(ChatMessage, OrdersByTimeThenId)
{
    const Timestamp t = kNow;
    auto at = [](const char* id, Timestamp time) {
        return ChatMessage(QString::fromLatin1(id), QStringLiteral("u2"), true, QString(), time, QStringLiteral("sent"),
                           false);
    };
    // Three entries share time t and must fall back to their ids. z is one microsecond older and c
    // one newer, so time has to win over the id for z to come first.
    std::vector<ChatMessage> list{at("b0", t), at("a1", t), at("z", t.plusMicros(-1)), at("B", t), at("c", t.plusMicros(1))};
    // std::sort needs a strict ordering, so equal messages must not compare as less. The zero
    // result checked at the end of this test provides that.
    std::sort(list.begin(), list.end(),
              [](const ChatMessage& a, const ChatMessage& b) { return compareChatMessageOrder(a, b) < 0; });
    QStringList ids;
    for (const auto& m : list) ids << m.id;
    // Ids compare by character code, not by alphabet: B (0x42) sorts before a (0x61).
    EXPECT_EQ(ids, (QStringList{"z", "B", "a1", "b0", "c"}));
    EXPECT_EQ(compareChatMessageOrder(at("a", t), at("a", t)), 0);
}

TEST(ChatMessage, StorageTimestampAndEnvelopeLength)
{
    const Timestamp exact = Timestamp::parse(u"2024-01-02T03:04:05Z");
    // The fraction is written with six digits even when it is zero, so stamps have one width and
    // their text order follows their time order.
    EXPECT_EQ(messageStorageTimestamp(exact), QStringLiteral("2024-01-02T03:04:05.000000Z"));
    EXPECT_EQ(messageStorageTimestamp(exact.plusMicros(7)), QStringLiteral("2024-01-02T03:04:05.000007Z"));
    // The offset is converted to UTC before writing: 09:09 at +01:00 becomes 08:09Z, and .123 is
    // padded to .123000.
    EXPECT_EQ(messageStorageTimestamp(Timestamp::parse(u"2025-03-01T09:09:10.123+01:00")),
              QStringLiteral("2025-03-01T08:09:10.123000Z"));

    // The lengths follow 105 + 4 * ceil(n / 3). One to three bytes add one group of four, so 1 and
    // 3 both give 109, and 300 bytes give 105 + 400 = 505. The rows on both sides of a multiple of
    // three catch a wrong rounding.
    for (auto [n, length] : {std::pair{0, 105}, {1, 109}, {3, 109}, {4, 113}, {300, 505}})
        EXPECT_EQ(encryptedEnvelopeLength(n), length) << n;
    EXPECT_THROW((void)encryptedEnvelopeLength(-1), ArgumentError);
}
