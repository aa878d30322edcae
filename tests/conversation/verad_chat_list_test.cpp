// The conversation list: what each row says (previews of every kind, group senders, the pending line
// and its glyph, unread counts and time labels), the skeleton and the two empty states, the entrance
// played once and never for restored contacts, rows refilled on outbox changes in their places, the
// keyboard walk, F5's refresh, and the scroll position kept for the next list.
#include "calls/call_record.h"
#include "conversation/verad_chat_list.h"
#include "conversation/verad_chat_time.h"
#include "conversation/verad_conversation_preview.h"
#include "home/home_conversation_pane.h"
#include "base/json.h"
#include "model/reply_marker.h"
#include "store/conversation_preview.h"
#include "tests/conversation/chat_list_fixture.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_item_transitions.h"
#include "verad/verad_unread_badge.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace kavo::test {
namespace {

// Only the message is filled in; the other fields of the preview keep their defaults.
store::ConversationPreview previewOf(ChatMessage message)
{
    store::ConversationPreview preview;
    preview.message = std::make_shared<const ChatMessage>(std::move(message));
    return preview;
}

// An incoming message with an empty body, so a preview has to come from the attachment. The kind
// is set on both the message and the attachment. Without a duration argument the attachment
// carries none, which differs from a duration of 0.
ChatMessage media(MessageKind kind, const QString& mime, const QString& name, std::optional<std::int64_t> durationMs = {})
{
    ChatMessage message(QStringLiteral("m1"), QStringLiteral("peer"), false, QString(), Timestamp::fromMicros(1'000'000),
                        QStringLiteral("received"), false);
    message.kind = kind;
    MediaAttachment attachment;
    attachment.kind = kind;
    attachment.mimeType = mime;
    attachment.originalName = name;
    attachment.durationMs = durationMs;
    message.media = attachment;
    return message;
}

// The status is "received" even when fromMe is set, so a case built on this varies just the
// direction, the body and the read-once flag.
ChatMessage text(const QString& body, bool fromMe = false, bool readOnce = false)
{
    return ChatMessage(QStringLiteral("m1"), QStringLiteral("peer"), fromMe, body, Timestamp::fromMicros(1'000'000),
                       QStringLiteral("received"), readOnce);
}

// A call travels as a message whose body is the encoded record. Without a record the body is an
// unfinished JSON object, which stands for a call that cannot be decoded.
ChatMessage call(const std::optional<CallRecord>& record)
{
    ChatMessage message = text(record ? record->encode() : QStringLiteral("{broken"));
    message.kind = MessageKind::call;
    message.status = QStringLiteral("call");
    return message;
}

// The three arguments are what the call cases vary; the rest is fixed.
CallRecord record(bool video, bool outgoing, CallOutcome outcome)
{
    CallRecord value;
    value.id = QStringLiteral("call-1");
    value.peerId = QStringLiteral("peer");
    value.video = video;
    value.outgoing = outgoing;
    value.outcome = outcome;
    value.endedAt = Timestamp::fromMicros(1'000'000);
    return value;
}

// The second member's display name is two spaces, which forces the fallback to the username.
// Neither "u9" nor "me" is listed, and the group cases rely on that.
HomeGroup team()
{
    HomeGroup group{QStringLiteral("g1"), QStringLiteral("Team"), QStringLiteral("active")};
    group.members = parseJson(QByteArray(R"([{"id":"u1","display_name":"Ana Lima","username":"ana"},
                                 {"id":"u2","display_name":"  ","username":"ben"}])"));
    return group;
}

// For a group the body is itself JSON with the sender and the text. The peer id is the group's id
// from team() behind the prefix "group:".
ChatMessage groupText(const QString& data, bool fromMe = false)
{
    ChatMessage message = text(data, fromMe);
    message.peerId = QStringLiteral("group:g1");
    return message;
}

// Each case gets a hint, even with a count of 0. Without a message, a count of 0 yields no preview
// at all and a count of 3 yields a line about the count.
TEST_F(ChatListTest, APreviewSaysWhatTheLastMessageIsByItsKind)
{
    // Voice lengths are rounded to whole seconds: 65,400 ms is 65 s and reads 1:05, 59,500 ms
    // rounds up to 60 s and reads 1:00, and 0 ms leaves the length out. A missed call reads
    // "Unanswered" when it came in; a missed outgoing one is named by its type.
    const struct {
        const char* what;
        std::optional<ChatMessage> message;
        int unread;
        // The flag in front of the text is true for the read-once case and false for the others.
        // An empty optional means that there is no line to show, which is not the same as an empty
        // text.
        std::optional<VeradConversationPreview> expected;
    } cases[] = {
        {"nothing", std::nullopt, 0, std::nullopt},
        {"hints only", std::nullopt, 3, VeradConversationPreview{false, "3 new encrypted messages"}},
        {"read-once never shows its body", text("the secret", false, true), 0, VeradConversationPreview{true, "Read-once message"}},
        {"text on one line", text("  hello\n\n  world\t "), 0, VeradConversationPreview{false, "hello world"}},
        {"reply marker taken off", text(encodeReplyText("sure thing", QStringLiteral("m0"))), 0,
         VeradConversationPreview{false, "sure thing"}},
        {"photo", media(MessageKind::image, "image/jpeg", "a.jpg"), 0, VeradConversationPreview{false, "Photo"}},
        {"video", media(MessageKind::video, "video/mp4", "a.mp4"), 0, VeradConversationPreview{false, "Video"}},
        {"voice 65.4 s", media(MessageKind::file, "audio/mp4", "note.m4a", 65'400), 0,
         VeradConversationPreview{false, "Voice message 1:05"}},
        {"voice half a second rounds up", media(MessageKind::file, "audio/mp4", "note.m4a", 59'500), 0,
         VeradConversationPreview{false, "Voice message 1:00"}},
        {"voice 0 ms", media(MessageKind::file, "audio/mp4", "note.m4a", 0), 0, VeradConversationPreview{false, "Voice message"}},
        {"file with its name", media(MessageKind::file, "application/pdf", "  report.pdf "), 0,
         VeradConversationPreview{false, "File · report.pdf"}},
        {"file without a name", media(MessageKind::file, "application/pdf", "   "), 0, VeradConversationPreview{false, "File"}},
        {"undecodable call", call(std::nullopt), 0, VeradConversationPreview{false, "Voice call"}},
        {"missed incoming call", call(record(true, false, CallOutcome::missed)), 0, VeradConversationPreview{false, "Unanswered"}},
        {"missed outgoing video call", call(record(true, true, CallOutcome::missed)), 0, VeradConversationPreview{false, "Video call"}},
        {"completed voice call", call(record(false, false, CallOutcome::completed)), 0, VeradConversationPreview{false, "Voice call"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A case without a message passes a null preview below, as a conversation known just from
        // its hint would.
        const std::optional<store::ConversationPreview> preview = c.message ? std::optional(previewOf(*c.message)) : std::nullopt;
        const store::ContactMessageHint hint{QStringLiteral("peer"), c.unread, Timestamp::fromMicros(2'000'000)};
        EXPECT_EQ(veradConversationPreview(state(), preview ? &*preview : nullptr, &hint, nullptr), c.expected);
    }
}

// The name in front of the text depends on the member list, the setting for account names and the
// direction. An unknown sender and an own message get no prefix, while hidden names are replaced
// by a fixed text and not dropped.
TEST_F(ChatListTest, AGroupPreviewNamesTheSenderUnlessTheDataCannotBeRead)
{
    const HomeGroup group = team();
    const struct {
        const char* what;
        AppLanguage language;
        bool namesVisible;
        ChatMessage message;
        // Null where the exact words are not spelled out; the loop then checks the ending and that
        // something stands before it.
        const char* expected;
    } cases[] = {
        {"member's display name", AppLanguage::en, true, groupText(R"({"sender_id":"u1","body":"on my way"})"), "Ana Lima: on my way"},
        {"blank display name gives the username", AppLanguage::en, true, groupText(R"({"sender_id":"u2","body":"hi"})"), "ben: hi"},
        {"names hidden", AppLanguage::en, false, groupText(R"({"sender_id":"u1","body":"hi"})"), "Account hidden: hi"},
        {"names hidden in Chinese", AppLanguage::zh, false, groupText(R"({"sender_id":"u1","body":"hi"})"), nullptr},
        {"a reply inside the data", AppLanguage::en, true, groupText(R"({"sender_id":"u1","body":"yes","reply_to":"m0"})"), "Ana Lima: yes"},
        {"someone who is no member", AppLanguage::en, true, groupText(R"({"sender_id":"u9","body":"hi"})"), "hi"},
        {"own message has no name", AppLanguage::en, true, groupText(R"({"sender_id":"me","body":"hi"})", true), "hi"},
        {"unreadable data keeps the body", AppLanguage::en, true, groupText("plain words"), "plain words"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both settings live in the state shared by the cases, so each case sets both and does not
        // depend on the one before it.
        setLanguage(c.language);
        state().appearance().accountNamesVisible = c.namesVisible;
        const store::ConversationPreview preview = previewOf(c.message);
        const std::optional<VeradConversationPreview> shown = veradConversationPreview(state(), &preview, nullptr, &group);
        ASSERT_TRUE(shown);
        if (c.expected) {
            EXPECT_EQ(shown->text, QString::fromUtf8(c.expected));
        } else {
            // The hidden-account text in Chinese, then the full-width colon.
            EXPECT_TRUE(shown->text.endsWith(QStringLiteral("：hi"))) << shown->text.toStdString();
            // The check on the ending would also pass for a bare colon with no name before it;
            // this one rules that out.
            EXPECT_NE(shown->text, QStringLiteral("：hi"));
        }
    }
}

// The last message is one minute old, and the blocks place outbox entries before and after it.
// Whether an entry exists and whether its line is shown are separate answers: values.pending and
// values.pendingShown.
TEST_F(ChatListTest, ThePendingLineStandsForTheOutboxAndWinsOverOlderMessages)
{
    const Timestamp received = clock.now().plusMicros(-60'000'000);
    const store::ConversationPreview last = previewOf(
        ChatMessage(QStringLiteral("r1"), QStringLiteral("peer"), false, QStringLiteral("see you"), received, QStringLiteral("received"), false));
    // The expected labels are formed with the same language, clock and hour format as the row
    // uses, so the test holds on a machine set to 12 or 24 hours.
    const AppLanguage language = state().config().language();
    const bool clock24 = platformUses24HourClock();

    {
        SCOPED_TRACE("a failed send older than the last message: its glyph over the message's preview");
        // Queued one second before the last message. The failure is still reported for the glyph,
        // but the newer message keeps both the preview and the time label.
        queue(QStringLiteral("peer"), QStringLiteral("lost words"), received.plusMicros(-1'000'000), true);
        const VeradConversationRowValues values = veradConversationRowValues(state(), QStringLiteral("peer"), nullptr, nullptr, &last);
        ASSERT_TRUE(values.pending);
        EXPECT_TRUE(values.pending->failed);
        EXPECT_FALSE(values.pendingShown);
        EXPECT_EQ(values.preview->text, QStringLiteral("see you"));
        EXPECT_EQ(values.timeLabel, veradChatTime(received, language, clock.now(), clock24));
        // Each block that queues something empties the outbox again, since a leftover entry would
        // show up in the next block.
        runSync(outbox->discardConversation(QStringLiteral("peer")));
    }
    {
        SCOPED_TRACE("a newer queued send: the clock, Sending… and its text at its own time");
        // 30 s after the message and so 30 s before now: newer than the message, which lets the
        // pending line take over the preview and the time.
        const Timestamp queuedAt = received.plusMicros(30'000'000);
        queue(QStringLiteral("peer"), QStringLiteral("  on\nmy   way "), queuedAt);
        const VeradConversationRowValues values = veradConversationRowValues(state(), QStringLiteral("peer"), nullptr, nullptr, &last);
        ASSERT_TRUE(values.pending);
        EXPECT_TRUE(values.pendingShown);
        // The line breaks and runs of spaces in the queued text are folded into single spaces, as
        // in a message preview.
        EXPECT_EQ(*values.pending, (VeradConversationPending{queuedAt, false, QStringLiteral("Sending…"), QStringLiteral("on my way")}));
        EXPECT_EQ(values.timeLabel, veradChatTime(queuedAt, language, clock.now(), clock24));

        SCOPED_TRACE("a failed entry wins over a newer one still sending");
        queue(QStringLiteral("peer"), QStringLiteral("second"), queuedAt.plusMicros(5'000'000));
        // The older entry is first in the queue and is the one marked failed; the entry queued 5 s
        // later is still sending. A choice by time alone would show "second".
        outbox->entriesFor(QStringLiteral("peer")).front()->failed = true;
        const VeradConversationRowValues both = veradConversationRowValues(state(), QStringLiteral("peer"), nullptr, nullptr, &last);
        ASSERT_TRUE(both.pending);
        EXPECT_EQ(both.pending->status, QStringLiteral("Not sent"));
        EXPECT_EQ(both.pending->text, QStringLiteral("on my way"));
        runSync(outbox->discardConversation(QStringLiteral("peer")));
    }
    {
        SCOPED_TRACE("without any message the hint's time and count stand; 150 reads 99+");
        // There is neither a message nor an outbox entry here, so unread, latest and the preview
        // can come from nothing but the hint. The cap at 99+ belongs to the badge; the value and
        // the preview keep the full 150.
        const store::ContactMessageHint hint{QStringLiteral("peer"), 150, received};
        const VeradConversationRowValues values = veradConversationRowValues(state(), QStringLiteral("peer"), nullptr, &hint, nullptr);
        EXPECT_EQ(values.unread, 150);
        EXPECT_EQ(VeradUnreadBadge::textFor(values.unread), QStringLiteral("99+"));
        EXPECT_EQ(values.latest, std::optional<Timestamp>(received));
        EXPECT_EQ(values.preview->text, QStringLiteral("150 new encrypted messages"));
    }
}

TEST_F(ChatListTest, RowsCarryTheirGlyphsBadgesAndKeys)
{
    addContact(QStringLiteral("peer"), QStringLiteral("Noor Haddad"));
    // With a refresh time set, the list builds rows; without one and without contacts it would
    // show the skeleton.
    state().contacts().refreshedAt = clock.now();
    // The entry is kept because the outbox shares it: changing it below changes what the row reads
    // at its next refill.
    const auto entry = queue(QStringLiteral("peer"), QStringLiteral("hello"), clock.now());
    auto* list = show([this](const ScreenContext& c) { return new VeradConversationList(c, search); });
    // The relay refused it.
    entry->failed = true;
    // Setting the field tells nobody, so the signal is sent by hand. No settle() follows, so the
    // row has to be refilled by the time the signal returns.
    emit outbox->changed();
    VeradConversationRow* row = list->findChild<VeradConversationRow*>(QStringLiteral("conversation-row-peer"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->title(), QStringLiteral("Noor Haddad"));
    auto* failed = row->findChild<VeradGlyphIcon*>(QStringLiteral("conversation-failed-peer"));
    ASSERT_NE(failed, nullptr);
    // isVisibleTo() asks whether the glyph would show if the row did, so the answer does not
    // depend on the window being on screen.
    EXPECT_TRUE(failed->isVisibleTo(row));
    // Both glyphs exist in the row and are switched by visibility, so this one is looked up
    // without a null check and has to be hidden.
    EXPECT_FALSE(row->findChild<VeradGlyphIcon*>(QStringLiteral("conversation-sending-peer"))->isVisibleTo(row));
    EXPECT_EQ(row->findChild<QWidget*>(QStringLiteral("conversation-preview-peer"))->accessibleName(), QStringLiteral("Not sent · hello"));
    EXPECT_FALSE(row->findChild<QWidget*>(QStringLiteral("conversation-time-peer"))->accessibleName().isEmpty());
    EXPECT_FALSE(row->findChild<VeradUnreadBadge*>(QStringLiteral("avatar-unread-peer"))->isVisibleTo(row));
}

// The blocks share one list and build on each other: no refresh yet, then a refresh with no
// contacts, then one contact and a search. Their order matters.
TEST_F(ChatListTest, TheSkeletonTheEmptyListAndTheSearchThatMatchesNothing)
{
    auto* list = show([this](const ScreenContext& c) { return new VeradConversationList(c, search); });
    {
        SCOPED_TRACE("no contacts during the first refresh");
        // No refresh time has been set, so an empty contact list cannot yet be told from one still
        // loading. The skeleton stands for that, and the message about no contacts would be too
        // early.
        EXPECT_NE(list->findChild<QWidget*>(QStringLiteral("conversation-list-skeleton")), nullptr);
        EXPECT_EQ(list->findChild<QWidget*>(QStringLiteral("conversation-list-empty")), nullptr);
        EXPECT_EQ(list->accessibleName(), QStringLiteral("Loading chats"));
    }
    {
        SCOPED_TRACE("the refresh came back empty");
        state().contacts().refreshedAt = clock.now();
        // Changing the state does not reach the list by itself; the notice for the contacts slice
        // does, and settle() lets the rebuild finish before the widgets are looked up.
        state().notifyFeatureChange(StateSlice::contacts);
        settle();
        EXPECT_EQ(list->findChild<QWidget*>(QStringLiteral("conversation-list-skeleton")), nullptr);
        auto* empty = list->findChild<VeradChatsEmpty*>(QStringLiteral("conversation-list-empty"));
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->accessibleName(), QStringLiteral("No contacts yet"));
        auto* add = empty->findChild<QAbstractButton*>(QStringLiteral("conversation-list-add-contact"));
        ASSERT_NE(add, nullptr);
        int sheets = 0;
        // The opener is replaced by a coroutine that counts and finishes at once, so the click can
        // be checked without opening a sheet.
        HomeViews::of(state()).deepOpens.addContactSheet = [&](const ScreenContext&, QWidget*, QString) -> QCoro::Task<void> {
            ++sheets;
            co_return;
        };
        QTest::mouseClick(add, Qt::LeftButton);
        EXPECT_EQ(sheets, 1);
    }
    {
        SCOPED_TRACE("a search that matches nothing");
        addContact(QStringLiteral("peer"), QStringLiteral("Noor Haddad"));
        state().notifyFeatureChange(StateSlice::contacts);
        search.setText(QStringLiteral("zzz"));
        settle();
        // A contact does exist now, so the empty rows come from the search text and the list must
        // show the search's own empty state, not the one for missing contacts.
        EXPECT_TRUE(list->rows().isEmpty());
        auto* empty = list->findChild<VeradChatsEmpty*>(QStringLiteral("conversation-search-empty"));
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->accessibleName(), QStringLiteral("No matching contacts"));
        // Adding a contact is offered when there are none; a search without a match offers no
        // button.
        EXPECT_EQ(empty->findChild<QAbstractButton*>(), nullptr);
        search.setText(QStringLiteral(" "));
        settle();
        EXPECT_EQ(list->rows().size(), 1) << "a lone space lists everything";
        // Looked up by type without a name, so this covers both empty states at once.
        EXPECT_EQ(list->findChild<VeradChatsEmpty*>(), nullptr);
    }
}

// The two passes mirror each other. From the server, the entrance plays on the first build and not
// again when a contact is added. From a restored copy, the first build stays still and the
// entrance plays when the server's list arrives.
TEST_F(ChatListTest, TheEntrancePlaysOnceAndNeverForTheRestoredContacts)
{
    for (const bool restored : {false, true}) {
        SCOPED_TRACE(restored ? "restored copy" : "from the server");
        // Both passes use the same state, so the contacts of the first would otherwise still be
        // there in the second.
        state().contacts().contacts.clear();
        addContact(QStringLiteral("a"), QStringLiteral("Ana"));
        addContact(QStringLiteral("b"), QStringLiteral("Ben"));
        // This is the one difference between the passes: true marks the contacts as a restored
        // copy. It is set before the list is built because the list decides about the entrance
        // when it first fills.
        state().contacts().contactsKnown = restored;
        state().contacts().refreshedAt = clock.now();
        auto* list = show([this](const ScreenContext& c) { return new VeradConversationList(c, search); });
        // Counts the rows whose parent is an enter transition that is running. The cast gives null
        // for a row placed directly in another widget, and such a row counts as not entering.
        const auto running = [list] {
            int count = 0;
            for (VeradConversationRow* row : list->rows())
                if (auto* box = dynamic_cast<VeradEnterTransition*>(row->parentWidget())) count += box->isRunning() ? 1 : 0;
            return count;
        };
        EXPECT_EQ(running() > 0, !restored);
        EXPECT_EQ(list->entrancePlayed(), !restored);
        // Lets an entrance from the first build end, so that whatever runs after the next notice
        // was started by that notice.
        clock.advance(std::chrono::milliseconds(1000));
        settle();
        // The server's list: after a played entrance nothing enters again; after the restored copy the
        // entrance plays now, once.
        state().contacts().contactsKnown = false;
        addContact(QStringLiteral("c"), QStringLiteral("Chloé"));
        state().notifyFeatureChange(StateSlice::contacts);
        settle();
        EXPECT_EQ(list->rows().size(), 3);
        // The reverse of the check after the first build: rows enter now in the restored pass, and
        // in the server pass even the newly added third row does not.
        EXPECT_EQ(running() > 0, restored);
        EXPECT_TRUE(list->entrancePlayed());
        clock.advance(std::chrono::milliseconds(1000));
        settle();
        // A further notice with unchanged contacts. By now the entrance has played in both passes,
        // so nothing may run again.
        state().notifyFeatureChange(StateSlice::contacts);
        settle();
        EXPECT_EQ(running(), 0);
    }
}

// Refilling in place matters to someone using the list: rows that moved or were replaced on each
// outbox change would take the focus and the pointer's target with them.
TEST_F(ChatListTest, OutboxChangesRefillRowsInTheirPlacesAndTheKeyboardWalksAndOpensThem)
{
    for (const char* id : {"a", "b", "c"}) addContact(QString::fromLatin1(id), QString::fromLatin1(id).toUpper());
    state().contacts().refreshedAt = clock.now();
    auto* list = show([this](const ScreenContext& c) { return new VeradConversationList(c, search); });
    const auto order = [list] {
        QStringList keys;
        for (VeradConversationRow* row : list->rows()) keys << row->peer();
        return keys;
    };
    const QStringList before = order();
    ASSERT_EQ(before.size(), 3);
    // The last row is chosen because a fresh message there would bring it to the top if the list
    // were sorted again. The pointer is kept to show that the widget itself survived and not
    // merely its key.
    VeradConversationRow* last = list->rows().back();
    queue(last->peer(), QStringLiteral("news"), clock.now());
    emit outbox->changed();
    settle();
    EXPECT_EQ(order(), before) << "no sorting on an outbox change";
    EXPECT_EQ(list->rows().back(), last) << "the very row, refilled";
    ASSERT_TRUE(last->values().pendingShown);
    // The glyph's object name ends in the peer's id, so the lookup works whichever contact came
    // last.
    EXPECT_TRUE(last->findChild<VeradGlyphIcon*>(QStringLiteral("conversation-sending-") + last->peer())->isVisibleTo(last));

    // The entrance ends before the keyboard walks the rows.
    clock.advance(std::chrono::milliseconds(1000));
    settle();
    // The keys are sent to a row and not to the list, so the walk starts from a row that really
    // holds the focus.
    list->rows().front()->setFocus();
    ASSERT_TRUE(list->rows().front()->hasFocus());
    QTest::keyClick(list->rows().front(), Qt::Key_Down);
    EXPECT_TRUE(list->rows()[1]->hasFocus());
    QTest::keyClick(list->rows()[1], Qt::Key_Down);
    // The focus is already on the last of the three rows. Down there must neither wrap to the
    // first row nor leave the list.
    QTest::keyClick(list->rows()[2], Qt::Key_Down);
    EXPECT_TRUE(list->rows()[2]->hasFocus()) << "the last row keeps the focus";
    QTest::keyClick(list->rows()[2], Qt::Key_Up);
    ASSERT_TRUE(list->rows()[1]->hasFocus());
    QTest::keyClick(list->rows()[1], Qt::Key_Return);
    settle();
    // Return opens the row holding the focus, which is the middle one after a step up from the
    // end. The order taken at the start still applies, as nothing has been sorted since.
    EXPECT_EQ(navigator->currentName(), conversationRouteName(before[1]));
}

// The refresh is replaced by one that stays suspended until the test lets it go, which makes the
// time in between observable. The second half leaves the list scrolled and builds another from the
// same context.
TEST_F(ChatListTest, F5RefreshesOnceAtATimeAndTheScrollPositionIsKeptForTheNextList)
{
    // The number is padded to two digits, giving c00 to c29. Thirty rows are there to make the
    // list taller than its view, which the scroll part needs.
    for (int i = 0; i < 30; ++i) addContact(QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Contact %1").arg(i));
    state().contacts().refreshedAt = clock.now();
    int refreshes = 0;
    std::vector<std::coroutine_handle<>> held;
    // An awaiter that keeps a coroutine waiting: await_ready() refuses to go on at once, and
    // await_suspend() stores the handle so that the test can resume it later.
    struct Hold {
        std::vector<std::coroutine_handle<>>* held;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { held->push_back(handle); }
        void await_resume() const noexcept {}
    };
    HomePorts::of(state()).refreshAll = [&]() -> QCoro::Task<void> {
        // Counted before the wait, so a refresh shows in the number as soon as it starts and not
        // when it ends.
        ++refreshes;
        co_await Hold{&held};
    };
    auto* list = show([this](const ScreenContext& c) { return new VeradConversationList(c, search); });
    list->rows().front()->setFocus();
    QTest::keyClick(list->rows().front(), Qt::Key_F5);
    // The first refresh is still held here, so this second press must not start another one.
    QTest::keyClick(list->rows().front(), Qt::Key_F5);
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(list->refreshing());
    // The handles are moved out of the vector before they are resumed. A coroutine that waits
    // again during the loop then adds to the emptied vector and not to the one being walked.
    for (const std::coroutine_handle<> handle : std::exchange(held, {})) handle.resume();
    settle();
    EXPECT_FALSE(list->refreshing());
    // Once the first refresh has ended, the key works again and the count goes to 2; a refreshing
    // state that stayed set would keep it at 1.
    QTest::keyClick(list->rows().front(), Qt::Key_F5);
    EXPECT_EQ(refreshes, 2);
    // The second refresh is let go as well, so no coroutine is left waiting on the local vector
    // when the test ends.
    for (const std::coroutine_handle<> handle : std::exchange(held, {})) handle.resume();
    settle();

    QScrollBar* bar = list->scrollArea()->verticalScrollBar();
    // A scroll bar holds its value within its range, so a shorter list would turn 200 into its
    // maximum and the comparison at the end would mean nothing.
    ASSERT_GT(bar->maximum(), 200);
    bar->setValue(200);
    // A second list that shares just the context and the search with the first, so the position
    // has to have been kept outside the first list.
    auto* again = new VeradConversationList(*context, search);
    (void)navigator->pushPage(again, QStringLiteral("again"));
    settle();
    // The rows may still be entering, so time is moved on before the position and the row height
    // are read.
    clock.advance(std::chrono::milliseconds(1000));
    settle();
    EXPECT_EQ(again->scrollArea()->verticalScrollBar()->value(), 200);
    EXPECT_GE(again->rows().front()->height(), 72) << "rows keep their height once the entrance is over";
}

} // namespace
} // namespace kavo::test
