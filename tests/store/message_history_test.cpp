// Saving and loading history: round trips, shared loads, known windows, reuse, per-row faults and the cache.
#include "model/chat_message.h"
#include "store/history_stream.h"
#include "store/message_cache.h"
#include "tests/store/history_fixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kavo;
using namespace kavo::store;
using kavo::store::test::HistoryTest;

namespace {

// Saves messages for a few peers and loads them back as windows, checking both the content and
// whether the same window or record object is handed out again. Windows and records are shared
// pointers, so comparing two of them asks for identity, not equal text. Clearing the memory cache
// forces a load to read rows and open bodies; the cipher's counters and a statement hook then show
// whether that work took place. Gates hold the cipher so that loads overlap with each other or
// with an account switch. The cache's weight limit is tested apart, without a store.
ChatMessage textMessage(const QString& id, const QString& peer, std::int64_t second, const QString& body = QStringLiteral("hi"))
{
    // The base is 2023-11-14T22:13:20Z, so second 1 gives 22:13:21. Rows inserted by raw SQL in
    // this file use times around it, and messages with a higher second sort later.
    return ChatMessage(id, peer, false, body, Timestamp::fromMillis(1'700'000'000'000 + second * 1000),
                       QStringLiteral("sent"), false);
}

// Takes the last messages of a conversation but returns them oldest first: with m0 to m4 stored, a
// limit of 3 gives m2, m3, m4.
ChatHistoryQuery newest(int limit)
{
    ChatHistoryQuery query;
    query.fromEnd = true;
    query.limit = limit;
    return query;
}

class MessageHistoryTest : public HistoryTest {
protected:
    void save(const ChatMessage& message) { runSync(store_->messages().saveMessage(message)); }
    // A caller may pass the window it already shows as known. While the history is unchanged the
    // very same pointer comes back, which is what several tests compare; the default passes none.
    MessageWindow load(const QString& peer, const ChatHistoryQuery& query, MessageWindow known = {})
    {
        return runSync(store_->messages().loadMessages(peer, query, known));
    }
};

TEST_F(MessageHistoryTest, SaveThenLoadRoundTripsEveryKind)
{
    ChatMessage text = textMessage(QStringLiteral("m1"), QStringLiteral("bob"), 1);
    ChatMessage reply(QStringLiteral("m2"), QStringLiteral("bob"), true, QStringLiteral("yes"),
                      Timestamp::fromMillis(1'700'000'002'000), QStringLiteral("sent"), true, QStringLiteral("m1"));
    // An image without a caption: its empty body must come back empty even though the row also has
    // to carry the attachment's details.
    ChatMessage image = textMessage(QStringLiteral("m3"), QStringLiteral("bob"), 3, QString());
    image.kind = MessageKind::image;
    MediaAttachment manifest;
    manifest.kind = MessageKind::image;
    manifest.mediaId = QStringLiteral("media-1");
    manifest.mimeType = QStringLiteral("image/png");
    manifest.key = QStringLiteral("a2V5");
    manifest.noncePrefix = QStringLiteral("bm9uY2U=");
    manifest.encryptedSha256 = QString(64, QLatin1Char('a'));
    manifest.encryptedLocalPath = QStringLiteral("/tmp/file.bin");
    image.media = manifest;
    ChatMessage call = textMessage(QStringLiteral("m4"), QStringLiteral("bob"), 4, QStringLiteral("call:ended"));
    call.kind = MessageKind::call;
    // The edit time and version are set on a message that is saved for the first time, so they
    // must be stored by a plain save and not only by an edit.
    call.editedAt = Timestamp::fromMillis(1'700'000'005'000);
    call.editVersion = 2;
    for (const auto& m : {text, reply, image, call}) save(m);

    store_->clearMemoryCache(); // read every row back from the database
    const auto window = load(QStringLiteral("bob"), ChatHistoryQuery());
    // A default query sets neither a limit nor a direction here and returns the whole
    // conversation, oldest first. ASSERT stops the test before the indexes below run past the end.
    ASSERT_EQ(window->size(), 4u);
    EXPECT_EQ((*window)[0]->body(), QStringLiteral("hi"));
    EXPECT_EQ((*window)[1]->body(), QStringLiteral("yes"));
    EXPECT_EQ((*window)[1]->replyToId(), QStringLiteral("m1"));
    EXPECT_TRUE((*window)[1]->fromMe);
    EXPECT_TRUE((*window)[1]->burnAfterRead);
    ASSERT_TRUE((*window)[2]->media);
    EXPECT_EQ((*window)[2]->media->mediaId, QStringLiteral("media-1"));
    EXPECT_EQ((*window)[2]->media->encryptedLocalPath, QStringLiteral("/tmp/file.bin"));
    EXPECT_EQ((*window)[2]->body(), QString());
    EXPECT_EQ((*window)[3]->kind, MessageKind::call);
    EXPECT_EQ((*window)[3]->editVersion, 2);
    EXPECT_EQ((*window)[3]->editedAt, call.editedAt);
    // A message saved without a sender must come back with none, not with an empty sender.
    EXPECT_FALSE((*window)[0]->senderId);
}

TEST_F(MessageHistoryTest, CachedAndReadRecordsAnswerTheSame)
{
    ChatMessage group = textMessage(QStringLiteral("g1"), QStringLiteral("group:1"), 1);
    // The sender is set because a group's peer id doesn't tell who wrote the message; it must
    // survive both ways of answering.
    group.senderId = QStringLiteral("carol");
    save(group);
    const auto cached = load(QStringLiteral("group:1"), ChatHistoryQuery());
    EXPECT_EQ(cipher_.opened, 0); // served from the cache
    store_->clearMemoryCache();
    const auto read = load(QStringLiteral("group:1"), ChatHistoryQuery());
    ASSERT_EQ(cached->size(), 1u);
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ((*cached)[0]->senderId, (*read)[0]->senderId);
    EXPECT_EQ((*cached)[0]->body(), (*read)[0]->body());
    // The record cached by the save must carry the same storage time as one read from its row, or
    // a message would change its place once the cache is cleared.
    EXPECT_EQ((*cached)[0]->storageTimestamp, (*read)[0]->storageTimestamp);
}

TEST_F(MessageHistoryTest, KnownWindowIsTheVeryListUntilTheHistoryChanges)
{
    for (int i = 0; i < 5; ++i) save(textMessage(QStringLiteral("m%1").arg(i), QStringLiteral("bob"), i));
    store_->clearMemoryCache();
    const auto first = load(QStringLiteral("bob"), newest(3));
    ASSERT_EQ(first->size(), 3u);
    EXPECT_EQ((*first)[0]->id, QStringLiteral("m2")); // newest three, oldest first
    // Remembers the count after the first load. An equal count after the second shows that no body
    // was opened again.
    const int batches = cipher_.batches;
    bool queried = false;
    runSync(store_->database())->setStatementHook([&](const QString&) { queried = true; });
    // Compares pointers: the known window itself comes back, and the hook confirms that no
    // statement ran to find that out.
    EXPECT_EQ(load(QStringLiteral("bob"), newest(3), first), first);
    EXPECT_FALSE(queried);
    EXPECT_EQ(cipher_.batches, batches);

    save(textMessage(QStringLiteral("m9"), QStringLiteral("bob"), 9));
    const auto second = load(QStringLiteral("bob"), newest(3), first);
    EXPECT_TRUE(queried);
    ASSERT_EQ(second->size(), 3u);
    EXPECT_NE(second, first);
    // The new window is m3, m4, m9 and the old one was m2, m3, m4, so index 0 now is index 1
    // before. It is the same record object, not an equal copy.
    EXPECT_EQ((*second)[0], (*first)[1]); // unchanged rows keep their records
    EXPECT_EQ((*second)[2]->id, QStringLiteral("m9"));
}

TEST_F(MessageHistoryTest, AConversationsStampMovesWithItsOwnHistoryOnly)
{
    save(textMessage(QStringLiteral("b1"), QStringLiteral("bob"), 1));
    // The stamp belongs to one conversation, while the version below counts for the whole store.
    // Taking both before the other saves lets the test see them move apart.
    const HistoryStamp bob = store_->historyStamp(QStringLiteral("bob"));
    const std::uint64_t version = store_->historyVersion().current();
    // Messages keep arriving elsewhere: the store-wide version moves, Bob's stamp does not.
    for (int i = 0; i < 3; ++i) save(textMessage(QStringLiteral("c%1").arg(i), QStringLiteral("carol"), 10 + i));
    EXPECT_GT(store_->historyVersion().current(), version);
    EXPECT_EQ(store_->historyStamp(QStringLiteral("bob")), bob);
    // A message of his, and a read mark on his history, move it.
    save(textMessage(QStringLiteral("b2"), QStringLiteral("bob"), 20));
    const HistoryStamp saved = store_->historyStamp(QStringLiteral("bob"));
    EXPECT_NE(saved, bob);
    // Marking as read adds no message, yet it must move the stamp, or a known window would go on
    // showing the old read state.
    runSync(store_->readState().markMessagesRead({load(QStringLiteral("bob"), newest(1))->front()}));
    EXPECT_NE(store_->historyStamp(QStringLiteral("bob")), saved);
}

TEST_F(MessageHistoryTest, TheChangeStreamTellsWhichConversationChangedAndHow)
{
    std::vector<HistoryChange> told;
    QObject::connect(&store_->historyChanges(), &HistoryChanges::changed,
                     [&](const HistoryChange& change) { told.push_back(change); });
    // Falls back to an empty change when nothing was told, so a failing test reports a mismatch
    // and doesn't read past an empty vector.
    const auto last = [&] { return told.empty() ? HistoryChange{} : told.back(); };
    ChatMessage first = textMessage(QStringLiteral("b1"), QStringLiteral("bob"), 1);
    save(first);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(last().conversationId, QStringLiteral("bob"));
    EXPECT_EQ(last().kind, HistoryChangeKind::added);
    EXPECT_EQ(last().ids, QStringList{QStringLiteral("b1")});
    // The added record is the one a load hands out.
    ASSERT_TRUE(last().record);
    EXPECT_EQ(last().record, load(QStringLiteral("bob"), newest(1))->front());

    // Saving the same id again is told as an update and brings no record with it; a listener has
    // to load the message to see its new state.
    first.status = QStringLiteral("delivered");
    save(first);
    EXPECT_EQ(last().kind, HistoryChangeKind::updated);
    EXPECT_FALSE(last().record);
    // The same save call is told as a recall once the status says so, which lets a listener drop
    // the message without comparing states.
    first.status = QStringLiteral("recalled");
    save(first);
    EXPECT_EQ(last().kind, HistoryChangeKind::recalled);

    save(textMessage(QStringLiteral("c1"), QStringLiteral("carol"), 2));
    EXPECT_EQ(last().conversationId, QStringLiteral("carol"));
    EXPECT_TRUE(last().concerns(QStringLiteral("carol")));
    EXPECT_FALSE(last().concerns(QStringLiteral("bob")));
    runSync(store_->readState().markMessagesRead({load(QStringLiteral("carol"), newest(1))->front()}));
    EXPECT_EQ(last().conversationId, QStringLiteral("carol"));
    EXPECT_EQ(last().kind, HistoryChangeKind::read);

    // The call gets ids and no conversation, so the change can't name one. Listeners must test it
    // with concerns(), which answers true for bob although c1 was carol's.
    runSync(store_->deletions().deleteMessages({QStringLiteral("c1")}));
    EXPECT_EQ(last().kind, HistoryChangeKind::deleted);
    EXPECT_EQ(last().ids, QStringList{QStringLiteral("c1")});
    // A deletion by id alone may concern any conversation.
    EXPECT_TRUE(last().concerns(QStringLiteral("bob")));
}

TEST_F(MessageHistoryTest, EqualLoadsAtOnceRunOnce)
{
    for (int i = 0; i < 3; ++i) save(textMessage(QStringLiteral("m%1").arg(i), QStringLiteral("bob"), i));
    store_->clearMemoryCache();
    ::kavo::test::Gate opening;
    // Set before either load starts, so the first can't finish before the second is asked for.
    // Otherwise the second could be a fresh load and the count of one would mean nothing.
    cipher_.hold = &opening;
    auto a = store_->messages().loadMessages(QStringLiteral("bob"), newest(10));
    auto b = store_->messages().loadMessages(QStringLiteral("bob"), newest(10));
    // Must come before the waits below, as neither load can finish while the cipher is held.
    opening.open();
    const auto first = runSync(std::move(a));
    const auto second = runSync(std::move(b));
    EXPECT_EQ(cipher_.batches, 1);
    EXPECT_EQ(first, second);
}

TEST_F(MessageHistoryTest, LoadDuringSaveAnswersOneConsistentWindow)
{
    for (int i = 0; i < 3; ++i) save(textMessage(QStringLiteral("m%1").arg(i), QStringLiteral("bob"), i));
    store_->clearMemoryCache();
    // Neither call is waited for here, so the read and the write really overlap. Which one comes
    // first is left open, and the check accepts both results.
    auto loading = store_->messages().loadMessages(QStringLiteral("bob"), newest(10));
    auto saving = store_->messages().saveMessage(textMessage(QStringLiteral("m5"), QStringLiteral("bob"), 5));
    runSync(std::move(saving));
    const auto window = runSync(std::move(loading));
    const auto again = load(QStringLiteral("bob"), newest(10));
    // Either before the save or after it, never a mix; a window from before is not current any more.
    EXPECT_TRUE(window->size() == 3u || window->size() == 4u);
    EXPECT_EQ(again->size(), 4u);
}

TEST_F(MessageHistoryTest, ABackwardsScanReadsItsNextWindowAheadOnlyForAnUnchangedConversation)
{
    for (int i = 0; i < 5; ++i) save(textMessage(QStringLiteral("m%1").arg(i), QStringLiteral("bob"), i));
    store_->clearMemoryCache();
    const auto ids = [](const MessageWindow& window) {
        QStringList out;
        for (const auto& message : *window) out << message->id;
        return out;
    };
    ChatHistoryQuery scan = newest(3);
    scan.readAhead = true;
    const auto first = load(QStringLiteral("bob"), scan);
    EXPECT_EQ(ids(first), QStringList({"m2", "m3", "m4"}));
    int statements = 0;
    // Installed after the first load, so the statements that read ahead aren't counted and only
    // those of the next load are.
    runSync(store_->database())->setStatementHook([&statements](const QString&) { ++statements; });
    ChatHistoryQuery before = scan;
    // The cursor is the oldest shown message, m2, and the window before it ends at m1. The message
    // at the cursor itself isn't repeated.
    before.before = ChatHistoryCursor::message(*first->front());
    EXPECT_EQ(ids(load(QStringLiteral("bob"), before)), QStringList({"m0", "m1"}));
    EXPECT_EQ(statements, 0); // read while the first window was opened

    // A message stored meanwhile: the rows read ahead are left and the window is read again.
    EXPECT_EQ(ids(load(QStringLiteral("bob"), scan)), QStringList({"m2", "m3", "m4"}));
    // Stored with the same second as m0, so the id decides the order: m0, m0x, m1. Had the rows
    // read ahead been used, m0x would be missing.
    save(textMessage(QStringLiteral("m0x"), QStringLiteral("bob"), 0));
    EXPECT_EQ(ids(load(QStringLiteral("bob"), before)), QStringList({"m0", "m0x", "m1"}));
}

TEST_F(MessageHistoryTest, AccountSwitchDuringLoadAnswersEmpty)
{
    save(textMessage(QStringLiteral("m1"), QStringLiteral("bob"), 1));
    store_->clearMemoryCache();
    ::kavo::test::Gate opening;
    cipher_.hold = &opening;
    auto loading = store_->messages().loadMessages(QStringLiteral("bob"), newest(10));
    auto byId = store_->messages().loadMessageById(QStringLiteral("m1"));
    auto switching = store_->selectAccount(QStringLiteral("dave"), false);
    // The switch is run to its end while both loads are still held, so they finish under another
    // owner. They must then answer with an empty window and null, not with the former account's
    // messages.
    runSync(std::move(switching));
    opening.open();
    EXPECT_TRUE(runSync(std::move(loading))->empty());
    EXPECT_EQ(runSync(std::move(byId)), nullptr);
}

TEST_F(MessageHistoryTest, OneUnreadableRowIsSkippedAndReported)
{
    save(textMessage(QStringLiteral("m1"), QStringLiteral("bob"), 1));
    save(textMessage(QStringLiteral("m3"), QStringLiteral("bob"), 3));
    // Three different faults: m2 has a body that can't be opened, m4 has no readable time, and m5
    // is an image whose opened body is just a lone brace.
    exec(QStringLiteral("INSERT INTO messages (id, peer_id, from_me, body_local, created_at, status, message_type) VALUES "
                        "('m2', 'bob', 0, 'broken', '2023-11-14T22:13:21.000000Z', 'sent', 'text'), "
                        "('m4', 'bob', 0, 'sealed:x', 'not a time', 'sent', 'text'), "
                        "('m5', 'bob', 0, 'sealed:{', '2023-11-14T22:13:25.000000Z', 'sent', 'image')"));
    store_->clearMemoryCache();
    const auto window = load(QStringLiteral("bob"), ChatHistoryQuery());
    ASSERT_EQ(window->size(), 2u);
    EXPECT_EQ((*window)[0]->id, QStringLiteral("m1"));
    EXPECT_EQ((*window)[1]->id, QStringLiteral("m3"));
    // One entry for each bad row, and m1 and m3 still load, so a single damaged message can't hide
    // the conversation around it.
    EXPECT_EQ(log_.size(), 3);
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM messages")).size(), 5u); // the rows stay stored
}

TEST_F(MessageHistoryTest, LimitsAndIdLists)
{
    EXPECT_TRUE(load(QStringLiteral("bob"), newest(0))->empty());
    ChatHistoryQuery none;
    // An empty list is not the same as no list: it asks for no messages and gets none, where an
    // unset one would leave the query unrestricted.
    none.ids = QStringList();
    EXPECT_TRUE(load(QStringLiteral("bob"), none)->empty());
    EXPECT_THROW(load(QStringLiteral("bob"), newest(-1)), ArgumentError);
    ChatHistoryQuery many;
    many.ids = QStringList();
    // Builds 301 ids, which is over what one query accepts. The load throws and doesn't quietly
    // cut the list short.
    for (int i = 0; i < 301; ++i) many.ids->append(QString::number(i));
    EXPECT_THROW(load(QStringLiteral("bob"), many), ArgumentError);
}

TEST_F(MessageHistoryTest, RecalledMessagesAreNeverLoadedAndEditsSkipThem)
{
    save(textMessage(QStringLiteral("m1"), QStringLiteral("bob"), 1));
    ChatMessage recalled = textMessage(QStringLiteral("m2"), QStringLiteral("bob"), 2);
    recalled.status = QStringLiteral("recalled");
    save(recalled);
    EXPECT_EQ(store_->cachedMessage(QStringLiteral("m2")), nullptr);
    const auto window = load(QStringLiteral("bob"), ChatHistoryQuery());
    ASSERT_EQ(window->size(), 1u);
    EXPECT_EQ(runSync(store_->messages().loadMessageById(QStringLiteral("m2"))), nullptr);

    const Timestamp at = Timestamp::fromMillis(1'700'000'100'000);
    // The edit answers false and the stored body stays "sealed:hi", so a late edit can't bring
    // back text for a message that was recalled.
    EXPECT_FALSE(runSync(store_->messages().applyTextEdit(QStringLiteral("new"), at, false, QStringLiteral("m2"), QStringLiteral("bob"), 1)));
    EXPECT_EQ(rows(QStringLiteral("SELECT body_local FROM messages WHERE id = 'm2'")).front().text(u"body_local"),
              QStringLiteral("sealed:hi"));
    EXPECT_TRUE(runSync(store_->messages().applyTextEdit(QStringLiteral("new"), at, false, QStringLiteral("m1"), QStringLiteral("bob"), 1)));
    // Version 1 has just been applied, so a second edit with version 1 is refused and the body
    // stays "new". An edit that arrives twice or late therefore changes nothing.
    EXPECT_FALSE(runSync(store_->messages().applyTextEdit(QStringLiteral("old"), at, false, QStringLiteral("m1"), QStringLiteral("bob"), 1)));
    const auto edited = runSync(store_->messages().loadMessageById(QStringLiteral("m1")));
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->body(), QStringLiteral("new"));
    EXPECT_EQ(edited->editVersion, 1);
}

TEST_F(MessageHistoryTest, IdentityMismatchAndMissingLoadById)
{
    save(textMessage(QStringLiteral("m1"), QStringLiteral("bob"), 1));
    // An id stays with the peer it was first saved for. Saving m1 for eve throws and doesn't move
    // bob's message into her conversation.
    EXPECT_THROW(save(textMessage(QStringLiteral("m1"), QStringLiteral("eve"), 1)), StateError);
    EXPECT_EQ(runSync(store_->messages().loadMessageById(QString())), nullptr);
    EXPECT_TRUE(runSync(store_->messages().containsMessage(QStringLiteral("m1"))));
}

TEST(MessageCacheTest, EvictsTheOldestByWeight)
{
    MessageCache cache;
    const QString big(1'000'000, QLatin1Char('x')); // about 2 MB each
    for (int i = 0; i < 5; ++i) {
        auto m = std::make_shared<const ChatMessage>(QStringLiteral("m%1").arg(i), QStringLiteral("p"), false, big,
                                                     Timestamp(), QStringLiteral("sent"), false);
        cache.put(m);
    }
    // By the weighing rule tested below a record takes 512 + 2 * 1,000,000 bytes. Four come to
    // 8,002,048 and fit; the fifth goes over the limit and m0, the oldest, is dropped.
    EXPECT_EQ(cache.size(), 4);
    EXPECT_EQ(cache.find(QStringLiteral("m0")), nullptr);
    EXPECT_NE(cache.find(QStringLiteral("m4")), nullptr);
    EXPECT_LE(cache.bytes(), MessageCache::maxBytes);
    // A touched record becomes the newest; the next one pushes out the one after it.
    cache.put(cache.find(QStringLiteral("m1")));
    // The order is now m2, m3, m4, m1, so m5 pushes out m2. Without the renewed put it would have
    // been m1.
    cache.put(std::make_shared<const ChatMessage>(QStringLiteral("m5"), QStringLiteral("p"), false, big, Timestamp(),
                                                  QStringLiteral("sent"), false));
    EXPECT_NE(cache.find(QStringLiteral("m1")), nullptr);
    EXPECT_EQ(cache.find(QStringLiteral("m2")), nullptr);
    // About 8.4 MB by itself, more than the whole cache may hold, so it isn't kept even as the
    // newest entry.
    const QString huge(4'200'000, QLatin1Char('y'));
    cache.put(std::make_shared<const ChatMessage>(QStringLiteral("h"), QStringLiteral("p"), false, huge, Timestamp(),
                                                  QStringLiteral("sent"), false));
    EXPECT_EQ(cache.find(QStringLiteral("h")), nullptr);
}

TEST(MessageCacheTest, WeighsByTheRule)
{
    ChatMessage m(QStringLiteral("m"), QStringLiteral("p"), false, QStringLiteral("abc"), Timestamp(), QStringLiteral("sent"), false);
    m.storageEnvelope = QStringLiteral("12345");
    // Counts 3 characters of body and 5 of envelope at two bytes each, plus a flat 512. The id,
    // peer and status add nothing of their own.
    EXPECT_EQ(MessageCache::messageBytes(m), 512 + 2 * 8);
}

} // namespace

// An earlier page joined to the shown window becomes a known window of its own, so the next load of the
// joined query answers it without a read; only when both halves are current windows of that conversation.
TEST_F(MessageHistoryTest, AJoinedWindowIsAdoptedOnlyFromCurrentHalves)
{
    // Each value breaks one condition for adopting the joined window, and none is the control case
    // that must succeed.
    enum class Spoil { none, otherConversation, historyChanged, wrongEarlierKey, mixedRecords };
    for (const Spoil spoil :
         {Spoil::none, Spoil::otherConversation, Spoil::historyChanged, Spoil::wrongEarlierKey, Spoil::mixedRecords}) {
        SCOPED_TRACE(static_cast<int>(spoil));
        // Every round gets its own peer and its own message ids, so history saved in one round
        // can't affect the next and no id is saved for two peers.
        const QString peer = QStringLiteral("bob%1").arg(static_cast<int>(spoil));
        for (int i = 0; i < 5; ++i) save(textMessage(QStringLiteral("%1-m%2").arg(peer).arg(i), peer, i));
        const ChatHistoryQuery shownQuery = newest(3);
        const auto shown = load(peer, shownQuery);
        ASSERT_EQ(shown->size(), 3u);
        ChatHistoryQuery earlierQuery = newest(2);
        // The shown window is m2, m3, m4, so this asks for the two before m2: m0 and m1. Joined in
        // that order they equal what a load of the newest five returns.
        earlierQuery.before = ChatHistoryCursor::message(*shown->front());
        const auto earlier = load(peer, earlierQuery);
        ASSERT_EQ(earlier->size(), 2u);

        MessageList joined(earlier->begin(), earlier->end());
        joined.insert(joined.end(), shown->begin(), shown->end());
        if (spoil == Spoil::mixedRecords) std::swap(joined[0], joined[1]);
        const auto merged = std::make_shared<const MessageList>(std::move(joined));
        // Saved after both halves were loaded, so neither is current any more. The joined list
        // would lack m9, and adopting it would hide that message.
        if (spoil == Spoil::historyChanged) save(textMessage(peer + QStringLiteral("-m9"), peer, 9));
        const QString conversation = spoil == Spoil::otherConversation ? QStringLiteral("carol") : peer;
        // The plain key for the newest two lacks the cursor, so it names a different window from
        // the one that earlier holds.
        const QString earlierKey = spoil == Spoil::wrongEarlierKey ? newest(2).key() : earlierQuery.key();
        store_->messages().adoptHistoryWindow(conversation, shown, {shownQuery.key()}, merged, earlier, earlierKey, newest(5).key());

        bool queried = false;
        runSync(store_->database())->setStatementHook([&](const QString&) { queried = true; });
        const auto again = load(peer, newest(5), merged);
        // The hook refers to queried, which ends with this round, so it must be taken out before
        // the next round runs its saves.
        runSync(store_->database())->setStatementHook({});
        // Only the control case gets the merged pointer back without a statement; in the spoiled
        // cases the store has to read and builds its own window.
        EXPECT_EQ(again == merged, spoil == Spoil::none);
        EXPECT_EQ(queried, spoil != Spoil::none);
    }
}
