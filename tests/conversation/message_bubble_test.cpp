// The message menu's entries by message, the call row, and the reply preview's availability and summary.
#include "calls/call_record.h"
#include "conversation/chat_card_summary.h"
#include "conversation/conversation_neighbours.h"
#include "conversation/message_bubble.h"
#include "conversation/reply_preview.h"
#include "platform/memory_secret_store.h"
#include "platform/preferences.h"
#include "session/app_state.h"
#include "tests/support/virtual_clock.h"
#include "texts/local_text.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTemporaryDir>

namespace kavo::test {
namespace {

// Checks what a bubble, its menu, the call row, the reply preview and card summaries make of a
// message, against an AppState with in-memory secrets, a temporary preference file and a virtual
// clock. Tests build messages with text(), wrap them with everyAction() and compare the visible
// words. Many of them then change the state's lock fields, the registered neighbours or the clock,
// and ask again. The steps inside a test therefore depend on their order, while gtest gives each
// test a new fixture.
class BubbleTest : public ::testing::Test {
protected:
    // The lock is marked known and the session gets a token, so the tests start from a signed-in
    // state and switch off single conditions from there.
    BubbleTest()
    {
        AppStateServices services;
        services.secureStorage = std::make_shared<MemorySecretStore>();
        const QString file = folder.filePath(QStringLiteral("p.json"));
        // The path is captured by value because the factory moves into AppState with the services,
        // and the local variable ends with this constructor.
        services.openPreferences = [file] { return std::make_unique<Preferences>(file); };
        state = std::make_unique<AppState>(std::move(services), clock);
        state->lock().known = true;
        state->session().token = QStringLiteral("token");
    }

    // Builds a one-to-one text message with a fixed time. The last constructor argument marks a
    // message read-once and is false here; the reply preview test passes true for it.
    static ChatMessage text(const QString& id, bool fromMe, const QString& status = QStringLiteral("sent"))
    {
        return ChatMessage(id, QStringLiteral("peer"), fromMe, QStringLiteral("hello"), Timestamp::fromMillis(1'800'000'000'000),
                           status, false);
    }
    // Fills in the handlers with functions that do nothing, since the menu tests look at which
    // entries appear and do not run them. onEdit, pinned and the retry fields stay at their
    // defaults, so a test that needs them sets them itself.
    static MessageBubbleInputs everyAction(ChatMessage message)
    {
        MessageBubbleInputs inputs{std::move(message)};
        const auto none = [] {};
        // The parameter has been moved from by now, so the check must read inputs.message.
        if (canReplyToMessage(inputs.message)) inputs.onReply = none;
        inputs.onForward = inputs.onPin = inputs.onSelect = inputs.onDelete = none;
        inputs.copyLabel = QStringLiteral("Copy message");
        return inputs;
    }
    // Keeps the order of the entries, so comparing with a whole list checks their sequence too.
    static QStringList labels(const std::vector<VeradMenuAction>& actions)
    {
        QStringList out;
        for (const VeradMenuAction& action : actions) out << action.label;
        return out;
    }

    // Members are destroyed in reverse order: the state goes first, while the clock it was given
    // and the folder with its preference file still exist. Keep state last.
    QTemporaryDir folder;
    VirtualClock clock;
    std::unique_ptr<AppState> state;
};

TEST_F(BubbleTest, TheMenuOffersWhatAppliesToTheMessage)
{
    ConversationNeighbours neighbours;
    neighbours.shareMessage = [](AppState&, QWidget*, const ChatMessage&) {};
    // Any body that starts with GAME: counts as a game card, which lets the card below be made by
    // changing its body alone.
    neighbours.isGameCard = [](const AppState&, const ChatMessage& m) { return m.body().startsWith(QStringLiteral("GAME:")); };
    registerConversationNeighbours(*state, neighbours);

    EXPECT_EQ(labels(messageMenuActions(*state, everyAction(text("m1", false)))),
              (QStringList{"Reply", "Copy message", "Forward", "Pin message", "Share to another app", "Select messages", "Delete"}));

    // No handler is set here, only the copy label, and so only the copy entry is left.
    MessageBubbleInputs pending{text("pending-1", true, "sending")};
    pending.copyLabel = QStringLiteral("Copy message");
    EXPECT_FALSE(canReplyToMessage(pending.message));
    EXPECT_EQ(labels(messageMenuActions(*state, pending)), QStringList{"Copy message"});

    // Sharing is still registered and the other handlers are set, so its absence here comes from
    // the message. Reply depends on everyAction() as well, which sets onReply only if
    // canReplyToMessage() agrees.
    const QStringList failed = labels(messageMenuActions(*state, everyAction(text("m2", true, "failed"))));
    EXPECT_FALSE(failed.contains("Share to another app"));
    EXPECT_FALSE(failed.contains("Reply"));

    ChatMessage card = text("m3", true);
    card.setBody(QStringLiteral("GAME:chess"));
    MessageBubbleInputs cardInputs = everyAction(card);
    // The edit handler is present on purpose: the entry must stay out because the body is a game
    // card, not for want of a handler.
    cardInputs.onEdit = [] {};
    // Pinning changes the label of the entry; the handler is the same onPin.
    cardInputs.pinned = true;
    const QStringList cardLabels = labels(messageMenuActions(*state, cardInputs));
    EXPECT_FALSE(cardLabels.contains("Edit message"));
    EXPECT_TRUE(cardLabels.contains("Unpin message"));
    EXPECT_TRUE(messageMenuActions(*state, everyAction(text("m4", true))).back().destructive);

    // Registering an empty set replaces the earlier functions instead of merging with them, so
    // sharing is gone for the next menu.
    registerConversationNeighbours(*state, {});
    EXPECT_FALSE(labels(messageMenuActions(*state, everyAction(text("m1", false)))).contains("Share to another app"))
        << "without the sharing feature the entry is left out";
}

TEST_F(BubbleTest, TheCallRowReadsTheDurationOrTheOutcome)
{
    CallRecord record;
    record.id = QStringLiteral("c");
    record.peerId = QStringLiteral("peer");
    record.video = true;
    record.outcome = CallOutcome::completed;
    record.durationSeconds = 65;
    // 65 seconds are one minute and five seconds, with the seconds padded to two digits.
    EXPECT_EQ(callRecordLine(*state, record), "1:05");
    // The duration is still 65, so this shows that the outcome decides before the duration is
    // looked at.
    record.outcome = CallOutcome::missed;
    EXPECT_EQ(callRecordLine(*state, record), "Unanswered");

    // The body of a call message is the encoded record, and the constructor takes no kind, so it
    // is set separately.
    ChatMessage call(QStringLiteral("call-record-c"), QStringLiteral("peer"), false, record.encode(), clock.now(), QStringLiteral("call"), false);
    call.kind = MessageKind::call;
    MessageBubble bubble(*state, MessageBubbleInputs{call});
    EXPECT_EQ(bubble.presentation(), MessageBubble::Presentation::call);
    // The kind is still call, but the body can no longer be decoded; the bubble then presents
    // nothing instead of falling back to the raw text.
    call.setBody(QStringLiteral("{broken"));
    MessageBubble broken(*state, MessageBubbleInputs{call});
    EXPECT_EQ(broken.presentation(), MessageBubble::Presentation::nothing);
}

TEST_F(BubbleTest, AFailedOwnMessageHasTheRetryButtonAndTheDangerBorder)
{
    MessageBubbleInputs inputs{text("m5", true, "failed")};
    inputs.onRetry = [] {};
    inputs.retryLabel = QStringLiteral("Retry sending");
    MessageBubble bubble(*state, inputs);
    ASSERT_TRUE(bubble.retryButton());
    EXPECT_TRUE(bubble.borderColor().has_value());
    // The message is still failed and the label still set, so the handler alone decides whether
    // there is a button.
    inputs.onRetry = nullptr;
    MessageBubble without(*state, inputs);
    EXPECT_FALSE(without.retryButton());
}

TEST_F(BubbleTest, TheReplyPreviewSummarisesByKindAndGoesUnavailable)
{
    ChatMessage source = text("r1", false);
    EXPECT_EQ(replyPreviewSummary(*state, source), "hello");
    source.kind = MessageKind::image;
    // The expected text comes from the state's own translations, while the neighbouring checks
    // spell out English words.
    EXPECT_EQ(replyPreviewSummary(*state, source), state->t().call(QStringLiteral("choosePhoto")));
    source.kind = MessageKind::file;
    source.media = MediaAttachment();
    // The kind stays file; the audio MIME type is what turns the summary into the voice one, and
    // the file name does not appear.
    source.media->mimeType = QStringLiteral("audio/mp4");
    source.media->originalName = QStringLiteral("note.m4a");
    EXPECT_EQ(replyPreviewSummary(*state, source), "Record voice");

    // Created at the clock's present time, so the 24 hours below count from zero and end exactly
    // on the limit, which already counts as expired.
    ChatMessage readOnce(QStringLiteral("r2"), QStringLiteral("peer"), false, QStringLiteral("secret"), clock.now(), QStringLiteral("sent"), true);
    ReplyPreviewOptions options;
    options.source = readOnce;
    ReplyPreview preview(*state, {}, options);
    EXPECT_EQ(preview.summaryText(), "secret");
    clock.advance(std::chrono::hours(24));
    // The same preview object is asked again: its summary follows the clock and is not fixed at
    // construction.
    EXPECT_EQ(preview.summaryText(), "Original message unavailable") << "24 h after a read-once message without a deadline";

    options.source = text("r3", false);
    ReplyPreviewSources sources;
    Timestamp deadline = clock.now().plusMillis(5'000);
    // The deadline is captured by reference, so the variable has to outlive the preview; being
    // declared earlier, it does.
    sources.readDeleteDeadline = [&deadline](const QString&) { return std::optional<Timestamp>(deadline); };
    ReplyPreview timed(*state, sources, options);
    EXPECT_TRUE(timed.isAvailable());
    // Five seconds land exactly on the deadline of 5'000 ms, at which the message is already
    // unavailable.
    clock.advance(std::chrono::seconds(5));
    EXPECT_FALSE(timed.isAvailable()) << "at its read-delete deadline";

    // Without sources and with an ordinary message no deadline applies, so only the lock fields
    // changed below can make it unavailable.
    ReplyPreview plain(*state, {}, options);
    state->lock().foreground = false;
    EXPECT_FALSE(plain.isAvailable());
    state->lock().foreground = true;
    state->lock().appLockEnabled = true;
    EXPECT_FALSE(plain.isAvailable()) << "locked";
    // Put back so that the next two previews fail for their own reason and not because of the
    // lock.
    state->lock().appLockEnabled = false;
    ReplyPreviewSources withdrawn;
    // Answers true for every id. The source is a plain text message, so the withdrawal is not
    // limited to pictures.
    withdrawn.mediaInvalidated = [](const QString&) { return true; };
    EXPECT_FALSE(ReplyPreview(*state, withdrawn, options).isAvailable());
    options.source->status = QStringLiteral("recalled");
    EXPECT_FALSE(ReplyPreview(*state, {}, options).isAvailable());
}

TEST_F(BubbleTest, AThumbnailStartsNoLoadWithoutTheMessageShownAsAPicture)
{
    ChatMessage picture = text("p1", false);
    picture.kind = MessageKind::image;
    int loads = 0;
    ReplyPreviewSources sources;
    // A QCoro task starts running when called, and nothing is awaited before the count, so loads
    // goes up with the call itself.
    sources.ensureMediaAvailable = [&loads](ChatMessage) -> QCoro::Task<QString> {
        ++loads;
        co_return QString();
    };
    ReplyPreviewOptions options;
    options.source = picture;
    state->lock().foreground = false;
    ReplyPreview hidden(*state, sources, options);
    hidden.show();
    EXPECT_EQ(loads, 0) << "in the background";
    // The first preview is still shown at this point, and the count stays 0 below: writing the
    // field does not start its load.
    state->lock().foreground = true;
    ReplyPreview shown(*state, sources, options);
    EXPECT_EQ(loads, 0) << "not shown yet";
    shown.show();
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(shown.loadStarted());
}

TEST_F(BubbleTest, CardSummariesComeFromTheRegisteredReaders)
{
    ChatMessage task = text("task-card-0123456789abcdef0123456789abcdef", false);
    task.setBody(QStringLiteral(R"({"title":"  Buy milk "})"));
    // The body does hold a title, yet without a reader it is not looked into.
    EXPECT_EQ(chatCardSummary(*state, task, task.body()), "Task") << "no reader: the label alone";
    ConversationNeighbours neighbours;
    neighbours.taskCardReferenceTitle = [](const QString&) { return std::optional<QString>(QStringLiteral("Buy milk")); };
    neighbours.parseContactCard = [](const QString& body) -> std::optional<ContactCardReading> {
        if (!body.startsWith(QStringLiteral("CARD"))) return std::nullopt;
        // The note has outer spaces, a run of spaces and a line break; the summary is expected to
        // reduce them to single spaces, giving "met at work".
        return ContactCardReading{QStringLiteral("ana"), QStringLiteral(" met   at\nwork ")};
    };
    registerConversationNeighbours(*state, neighbours);
    EXPECT_EQ(chatCardSummary(*state, task, task.body()), QString::fromUtf8("Task · Buy milk"));
    ChatMessage card = text("m9", false);
    card.setBody(QStringLiteral("CARD"));
    EXPECT_EQ(chatCardSummary(*state, card, card.body()), QString::fromUtf8("Contact card · met at work"));
    // A body that is no card gives an empty result, so a caller can tell it from a card with only
    // a label.
    EXPECT_FALSE(chatCardSummary(*state, text("m10", false), QStringLiteral("hello")));
}

// The text keeps its lines between measuring and painting: it measures and paints as a plain label.
TEST_F(BubbleTest, ABubblesTextLooksAndMeasuresAsAPlainLabel)
{
    for (const QString& body : {QStringLiteral("sure, see you at the station at nine with the snacks and the tent poles"),
                                QStringLiteral("שלום, נתראה בתחנה"), QStringLiteral("ok"),
                                QStringLiteral("the map: https://example.com/a/very/long/path/that/does/not/break?x=1 ok"),
                                QStringLiteral("two lines\nand\ta tab  with spaces")}) {
        // The bubble is sized first so that its label has been laid out before it is measured on
        // its own.
        MessageBubble bubble(*state, MessageBubbleInputs{ChatMessage(QStringLiteral("m1"), QStringLiteral("peer"), false, body,
                                                                    Timestamp::fromMillis(1'800'000'000'000),
                                                                    QStringLiteral("sent"), false)});
        bubble.setAvailableWidth(300);
        bubble.resize(300, bubble.heightForWidth(300));
        auto* text = bubble.findChild<QLabel*>(QStringLiteral("message-text-m1"));
        ASSERT_NE(text, nullptr);
        // A child too, as the bubble's text is: a window would be grabbed over its own background.
        QWidget host;
        QLabel plain(body, &host);
        plain.setTextFormat(Qt::PlainText);
        plain.setWordWrap(true);
        // Font, palette and foreground role are copied from the bubble's label, so any difference
        // left comes from how the text is laid out or painted.
        plain.setFont(text->font());
        plain.setPalette(text->palette());
        plain.setForegroundRole(text->foregroundRole());
        // Both painted once first: a widget's first paint may still settle what it paints with.
        (void)text->grab();
        (void)plain.grab();
        EXPECT_EQ(text->minimumSizeHint(), plain.minimumSizeHint()) << body.toStdString();
        for (const int width : {60, 150, 246}) {
            EXPECT_EQ(text->heightForWidth(width), plain.heightForWidth(width)) << body.toStdString() << " at " << width;
            // Both labels get the plain label's height, so the images have equal sizes and can be
            // compared pixel by pixel.
            const QSize size(width, plain.heightForWidth(width));
            text->resize(size);
            plain.resize(size);
            EXPECT_TRUE(text->grab().toImage() == plain.grab().toImage()) << body.toStdString() << " at " << width;
        }
    }
}

} // namespace
} // namespace kavo::test
