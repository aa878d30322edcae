// The conversation page: the first window and its earlier-history row, reloads that run once afterwards or
// again, the window that did not change, the read pass over the rows that were on screen, attention through
// the lifecycle and the pane, sign-out, the outbox's rows and events with the notices they raise, the
// composer's refusals and a shared text, and what the bubbles and the header offer.
#include "appearance/conversation_appearance.h"
#include "conversation/chat_composer.h"
#include "conversation/chat_text_limit.h"
#include "conversation/chat_transcript_view.h"
#include "conversation/message_bubble.h"
#include "conversation/verad_conversation.h"
#include "conversation/verad_conversation_header.h"
#include "conversation/verad_message_meta.h"
#include "conversation/verad_message_row.h"
#include "session/secure_store_keys.h"
#include "base/api_exception.h"
#include "home/home_conversation_pane.h"
#include "tests/conversation/chat_screen_fixture.h"
#include "tests/conversation/conversation_messages.h"
#include "tests/support/fake_linked_routes.h"
#include "verad/verad_buttons.h"
#include "verad/verad_chat_font.h"

#include <QApplication>
#include <QTest>

namespace kavo::test {
namespace {

// Opens a direct conversation over a fake history, an outbox and a test clock, feeds it changes
// and reads the outcome from rows, keys, widgets and counters. The rows run from oldest to newest
// while the transcript's keys run from newest to oldest, so the last row matches the first key.
// Changes arrive as state notifications, entries of a history change feed or outbox events, and
// settle() lets the page finish before most comparisons. Loads, reads and passes keep rising
// through a test, so cases compare them with a value taken beforehand. A held gate keeps work
// waiting until the test opens it.
MessageBubble* bubbleOf(ConversationPage& screen, const QString& key)
{
    QWidget* row = screen.transcript()->rowWidget(key);
    return row ? row->findChild<MessageBubble*>() : nullptr;
}

// The tests emit this event directly, with no queued entry behind it. The id is the same each
// time, so cases differ only by peer, error and kind; a failure without a kind counts as a
// refusal.
OutboxEvent failure(const QString& peer, std::exception_ptr error, OutboxFailure kind = OutboxFailure::refused)
{
    return OutboxEvent{QStringLiteral("pending-c1"), peer, OutboxFailed{std::move(error), kind}};
}

TEST_F(ChatScreenTest, TheFirstWindowOfEightyMessagesOffersEarlierHistoryAndOfSeventyNineDoesNot)
{
    // The two sides of a full window. With 79 messages there are 79 keys and the last is the
    // oldest message; with 80 there are 81 and the last is the earlier-history row. A full window
    // alone is enough for that row, as nothing older is stored here.
    for (const int count : {79, 80}) {
        SCOPED_TRACE(count);
        // Both fakes start afresh each round; otherwise the second round would hold the first
        // round's messages too and the reconcile count would reach 2.
        history = FakeHistory();
        reads = ReadCalls();
        storeMessages(count);
        ConversationPage& chat = open();
        ASSERT_TRUE(chat.face<DirectConversation>().loaded());
        EXPECT_EQ(int(chat.rows().size()), count);
        EXPECT_EQ(chat.history().hasEarlier(), count == 80);
        const QStringList& keys = chat.transcript()->keys();
        EXPECT_EQ(keys.size(), count + (count == 80 ? 1 : 0));
        EXPECT_EQ(keys.back() == QStringLiteral("chat-history-earlier"), count == 80);
        EXPECT_EQ(keys.front(), chat.rows().back()->id);
        EXPECT_EQ(reads.reconciled, 1);
    }
}

TEST_F(ChatScreenTest, TheConversationsOwnFontShowsInItsBubblesAndComposerAndChangesLive)
{
    storeMessages(2); // m000 own, m001 the contact's
    ConversationPage& chat = open();
    // Null when the row has no widget at the moment as well as when it holds no such label, so
    // callers assert before they read the font.
    const auto textOf = [&](const char* id) -> QLabel* {
        QWidget* row = chat.transcript()->rowWidget(QLatin1String(id));
        return row ? row->findChild<QLabel*>(QStringLiteral("message-text-") + QLatin1String(id)) : nullptr;
    };
    ASSERT_NE(textOf("m000"), nullptr);
    EXPECT_EQ(textOf("m000")->font().pixelSize(), 16);

    // Starts from the style now in force, so only the font and the scale change. Each side of the
    // conversation has a key of its own, and storing alone does not refresh the open page; the
    // notification after it does.
    const auto choose = [&](bool outgoing, const char* font, double scale) {
        ConversationStyle style = conversationStyle(*state, QStringLiteral("peer"), outgoing);
        style.font = QString::fromLatin1(font);
        style.scale = scale;
        ConversationStyles::of(*state).store(conversationStyleKey(QStringLiteral("peer"), outgoing), style);
    };
    choose(true, "serif", 1.25);
    choose(false, "serif", 1.25);
    state->notifyFeatureChange(StateSlice::appearance);
    settle();
    const QString serif = chatFontFamilyName(QStringLiteral("serif")).value_or(QString());
    for (const char* id : {"m000", "m001"}) {
        ASSERT_NE(textOf(id), nullptr) << id;
        // The base size of 16 pixels times 1.25 gives 20.
        EXPECT_EQ(textOf(id)->font().pixelSize(), 20) << id;
        EXPECT_EQ(textOf(id)->font().family(), serif) << id;
        // Compares the fonts Qt actually resolved, not the names asked for: two widgets can
        // request the same family and still fall back to different ones.
        EXPECT_EQ(QFontInfo(textOf(id)->font()).family(), QFontInfo(chat.composer()->field()->font()).family()) << textOf(id)->font().toString().toStdString() << " / " << textOf(id)->font().families().join(u',').toStdString();
    }
    ASSERT_NE(chat.composer(), nullptr);
    EXPECT_EQ(chat.composer()->field()->font().pixelSize(), 20);
    EXPECT_EQ(chat.composer()->field()->font().family(), serif);

    // The contact's side alone: the own bubbles and the composer keep theirs.
    choose(false, "mono", 1.0);
    state->notifyFeatureChange(StateSlice::appearance);
    settle();
    // The scale of 1.0 brings the contact's text back to 16 pixels, while the own side keeps its
    // 20.
    EXPECT_EQ(textOf("m001")->font().pixelSize(), 16);
    EXPECT_EQ(textOf("m001")->font().family(), chatFontFamilyName(QStringLiteral("mono")).value_or(QString()));
    EXPECT_EQ(textOf("m000")->font().pixelSize(), 20);
    EXPECT_EQ(chat.composer()->field()->font().pixelSize(), 20);
}

TEST_F(ChatScreenTest, AnOpenConversationTakesANewInterfaceLanguageInItsRowsAndComposer)
{
    // The language is a preference, which init opens; an app password keeps it from starting the account's
    // services, whose stand-ins this page has already.
    const UserAccount me = *state->session().user;
    // Written before init runs, since init is what opens the preferences.
    Preferences(folder.filePath(QStringLiteral("p.json"))).setBool(QStringLiteral("install_defaults_v71"), true);
    state->services().secureStorage->write(secure_keys::appLockPasswordHash, QStringLiteral("hash"));
    runSync(state->init());
    // Put in place after init and before open(), so the page starts unlocked, signed in and with
    // its contact whatever init left in the state.
    state->lock().unlocked = true;
    state->session().token = QStringLiteral("token");
    state->session().user = me;
    state->contacts().contacts = {peer};
    storeMessages(1); // m000, own and sent: the newest own message carries "Sent"
    ConversationPage& chat = open();
    // Looks the label up anew on each call, because the language change may replace the row's
    // widget. An empty string means that no label was found.
    const auto status = [&]() -> QString {
        QWidget* row = chat.transcript()->rowWidget(QStringLiteral("m000"));
        auto* label = row ? row->findChild<QLabel*>(QStringLiteral("message-status-m000")) : nullptr;
        return label ? label->text() : QString();
    };
    ASSERT_EQ(status(), QStringLiteral("Sent"));
    ASSERT_NE(chat.composer(), nullptr);
    EXPECT_EQ(chat.composer()->field()->placeholderText(), QStringLiteral("Message"));
    // Unsent text has to survive the change of language, whether the field is relabelled or built
    // again.
    chat.composer()->field()->setPlainText(QStringLiteral("half written"));

    state->saveConfig(state->config().copyWith(AppLanguage::ja));
    settle();
    EXPECT_EQ(status(), QStringLiteral("送信済み"));
    // Asked for again rather than kept from before, since the composer may be another object by
    // now.
    ASSERT_NE(chat.composer(), nullptr);
    EXPECT_EQ(chat.composer()->field()->placeholderText(), state->t().call(QStringLiteral("message")));
    // Guards the check above, which would also pass if the translation fell back to the English
    // word.
    EXPECT_NE(chat.composer()->field()->placeholderText(), QStringLiteral("Message"));
    EXPECT_EQ(chat.composer()->field()->toPlainText(), QStringLiteral("half written"));
}

TEST_F(ChatScreenTest, AnUnchangedWindowAfterAStateChangeReadsNoRowRebuildsNoRowAndSkipsTheReadPass)
{
    storeMessages(12);
    ConversationPage& chat = open();
    // loads counts the windows asked for and reads the messages fetched for them. The state change
    // below raises the first and must leave the second alone.
    const int readsBefore = history.reads;
    const int builtBefore = chat.rowsBuilt();
    const std::uint64_t passes = chat.face<DirectConversation>().readPass().passes();
    const store::MessageWindow shown = chat.face<DirectConversation>().window().displayed();
    notifyState(StateSlice::contacts);
    settle();
    EXPECT_GT(history.loads, 1);
    EXPECT_EQ(history.reads, readsBefore);
    EXPECT_EQ(chat.rowsBuilt(), builtBefore);
    EXPECT_EQ(chat.face<DirectConversation>().readPass().passes(), passes);
    // The window on show still equals the one from before the notification, so there was no reason
    // to build rows or to run the read pass.
    EXPECT_EQ(chat.face<DirectConversation>().window().displayed(), shown);

    // A new message is read, built and read over.
    history.add(message(QStringLiteral("z-new"), false, 100));
    notifyState();
    settle();
    // One more read for thirteen messages: the twelve already known are not fetched again.
    EXPECT_EQ(history.reads, readsBefore + 1);
    EXPECT_EQ(chat.rows().back()->id, QStringLiteral("z-new"));
    EXPECT_GT(chat.rowsBuilt(), builtBefore);
    EXPECT_EQ(chat.face<DirectConversation>().readPass().passes(), passes + 1);
}

TEST_F(ChatScreenTest, AMessageToAnotherConversationCausesNoReloadAndOneOfItsOwnGoesStraightIntoTheWindow)
{
    store::HistoryChanges changes;
    // Set before open(), so the page finds the change feed when it is created.
    services_->historyChanges = &changes;
    storeMessages(12);
    ConversationPage& chat = open();
    const int loads = history.loads;
    const std::uint64_t passes = chat.face<DirectConversation>().readPass().passes();

    // Another conversation's message, and the state change that comes with it, read nothing.
    ChatMessage elsewhere = message(QStringLiteral("o1"), false, 90);
    elsewhere.peerId = QStringLiteral("other");
    changes.tell({QStringLiteral("other"), store::HistoryChangeKind::added, {QStringLiteral("o1")},
                  std::make_shared<const ChatMessage>(elsewhere)});
    notifyState();
    settle();
    EXPECT_EQ(history.loads, loads);
    EXPECT_EQ(chat.face<DirectConversation>().readPass().passes(), passes);

    // One of its own joins the shown window and is read over, still without a reload.
    history.add(message(QStringLiteral("z-new"), false, 100));
    // Stored first and then announced with the stored record itself, so the page can take the row
    // from the announcement without reading.
    changes.tell({QStringLiteral("peer"), store::HistoryChangeKind::added, {QStringLiteral("z-new")}, history.stored.back()});
    settle();
    EXPECT_EQ(history.loads, loads);
    ASSERT_FALSE(chat.rows().empty());
    // Compares the record and not just its id: the row on show is the one that was handed over.
    EXPECT_EQ(chat.rows().back(), history.stored.back());
    EXPECT_EQ(chat.transcript()->keys().front(), QStringLiteral("z-new"));
    EXPECT_EQ(chat.face<DirectConversation>().readPass().passes(), passes + 1);

    // A deletion by ids alone of rows it does not show reads nothing.
    changes.tell({std::nullopt, store::HistoryChangeKind::deleted, {QStringLiteral("o1")}, {}});
    settle();
    EXPECT_EQ(history.loads, loads);

    // An edit, or a deletion of a row it shows, reads the window again.
    changes.tell({QStringLiteral("peer"), store::HistoryChangeKind::edited, {QStringLiteral("m003")}, {}});
    settle();
    EXPECT_EQ(history.loads, loads + 1);
    // Removed from the store before the announcement; in the other order the reload could still
    // read m004 and show it again.
    history.remove({QStringLiteral("m004")});
    changes.tell({std::nullopt, store::HistoryChangeKind::deleted, {QStringLiteral("m004")}, {}});
    settle();
    // One load for the edit and one for this deletion, on top of the count that the earlier steps
    // left unchanged.
    EXPECT_EQ(history.loads, loads + 2);
    EXPECT_FALSE(storedIds(chat.rows()).contains(QStringLiteral("m004")));
}

TEST_F(ChatScreenTest, AMessageReceivedInALongHistoryBuildsItsRowAndTheRowsItChangesAlone)
{
    store::HistoryChanges changes;
    services_->historyChanges = &changes;
    storeMessages(60);
    ConversationPage& chat = open();
    ChatTranscriptView& list = *chat.transcript();
    // The widget under a key may be the message row itself or a wrapper around one, so both are
    // tried.
    const auto rowOf = [&](const QString& id) -> VeradMessageRow* {
        QWidget* widget = list.rowWidget(id);
        if (!widget) return nullptr;
        if (auto* row = qobject_cast<VeradMessageRow*>(widget)) return row;
        return widget->findChild<VeradMessageRow*>();
    };
    const auto status = [&](const QString& id) {
        VeradMessageRow* row = rowOf(id);
        return row && row->meta() ? row->meta()->status() : VeradMetaStatus::none;
    };
    // Only rows inside the built range have a widget; keys outside it are left out.
    const auto builtWidgets = [&] {
        std::map<QString, QWidget*> widgets;
        for (const QString& key : list.keys())
            if (QWidget* widget = list.rowWidget(key)) widgets[key] = widget;
        return widgets;
    };
    // Every row built before and after the arrival keeps its widget but those named.
    const auto keptBut = [&](const std::map<QString, QWidget*>& before, const QStringList& rebuilt) {
        int kept = 0;
        for (const auto& [key, widget] : builtWidgets()) {
            const auto found = before.find(key);
            if (found == before.end()) continue;
            if (rebuilt.contains(key)) EXPECT_NE(widget, found->second) << qPrintable(key);
            else EXPECT_EQ(widget, found->second) << qPrintable(key);
            ++kept;
        }
        return kept;
    };
    // The history gets the message first, because the announcement carries the record taken from
    // it.
    const auto receive = [&](const ChatMessage& received) {
        history.add(received);
        changes.tell({QStringLiteral("peer"), store::HistoryChangeKind::added, {received.id}, history.stored.back()});
        settle();
    };
    // m057 is the latest message sent from here.
    ASSERT_EQ(status(QStringLiteral("m057")), VeradMetaStatus::sent);
    std::map<QString, QWidget*> before = builtWidgets();
    // Enough rows must be built at the start for the later checks on more than five of them to be
    // possible.
    ASSERT_GT(before.size(), 6u);
    int built = chat.rowsBuilt();
    std::uint64_t passes = chat.face<DirectConversation>().readPass().passes();

    // The peer's message: its row, and the one it follows (its run changed); at most one more comes into
    // the built range at its far end.
    receive(message(QStringLiteral("z1"), false, 100));
    EXPECT_EQ(list.keys().mid(0, 3), QStringList({QStringLiteral("z1"), QStringLiteral("m059"), QStringLiteral("m058")}));
    EXPECT_GT(keptBut(before, {QStringLiteral("m059")}), 5);
    // Three at most: z1, m059 below it, and one row at the far end of the range.
    EXPECT_LE(chat.rowsBuilt(), built + 3);
    EXPECT_EQ(status(QStringLiteral("m057")), VeradMetaStatus::sent);
    ASSERT_NE(rowOf(QStringLiteral("z1")), nullptr);
    // z1 falls on the same day as the message before it, so it brings no separator.
    EXPECT_EQ(rowOf(QStringLiteral("z1"))->divider(), nullptr);
    EXPECT_EQ(chat.face<DirectConversation>().readPass().passes(), passes + 1);
    // A new baseline for the next arrival, since m059 now has another widget and z1 has joined.
    before = builtWidgets();
    built = chat.rowsBuilt();
    passes = chat.face<DirectConversation>().readPass().passes();

    // One sent from another device of this account: "Sent" moves to it from m057, which is built again.
    receive(message(QStringLiteral("z2"), true, 101));
    EXPECT_EQ(list.keys().mid(0, 2), QStringList({QStringLiteral("z2"), QStringLiteral("z1")}));
    EXPECT_GT(keptBut(before, {QStringLiteral("z1"), QStringLiteral("m057")}), 5);
    // Four at most: z2, its neighbour z1, m057 that loses its marker, and one at the far end.
    EXPECT_LE(chat.rowsBuilt(), built + 4);
    EXPECT_EQ(status(QStringLiteral("z2")), VeradMetaStatus::sent);
    EXPECT_EQ(status(QStringLiteral("m057")), VeradMetaStatus::none);
    EXPECT_EQ(chat.face<DirectConversation>().readPass().passes(), passes + 1);
    before = builtWidgets();

    // The next day's message opens the day with its separator.
    receive(message(QStringLiteral("z3"), false, 101 + 24 * 3600));
    EXPECT_EQ(list.keys().front(), QStringLiteral("z3"));
    EXPECT_GT(keptBut(before, {QStringLiteral("z2")}), 5);
    ASSERT_NE(rowOf(QStringLiteral("z3")), nullptr);
    EXPECT_NE(rowOf(QStringLiteral("z3"))->divider(), nullptr);
    // The separator belongs to the first message of the new day, not to the last one of the day
    // before.
    EXPECT_EQ(rowOf(QStringLiteral("z2"))->divider(), nullptr);
    EXPECT_EQ(chat.rows().back(), history.stored.back());
}

TEST_F(ChatScreenTest, ReloadsAskedWhileOneRunsAreCarriedOutOnceAfterwards)
{
    storeMessages(5);
    ConversationPage& chat = open();
    const int loads = history.loads;
    history.gate.held = true;
    chat.requestLoad();
    // The requests below must meet a running load; if it had already ended, each of them could
    // start one of its own.
    ASSERT_TRUE(chat.face<DirectConversation>().isLoading());
    for (int i = 0; i < 3; ++i) chat.requestLoad();
    history.gate.open();
    settle();
    // The held load is one and the three requests made during it are folded into a second, so four
    // requests cost two loads.
    EXPECT_EQ(history.loads, loads + 2);
    EXPECT_FALSE(chat.face<DirectConversation>().isLoading());
}

TEST_F(ChatScreenTest, AReloadWhoseLocalChangeCounterMovedDoesNotApplyItsResultAndRunsAgain)
{
    history.add(message(QStringLiteral("a"), false, 1));
    history.add(message(QStringLiteral("b"), false, 2, QStringLiteral("sent"), true));
    // The deadline is 60 seconds ahead, so the 61 seconds added later pass it by one.
    reads.deadlines[QStringLiteral("b")] = clock.now().plusMicros(60'000'000);
    ConversationPage& chat = open();
    ASSERT_EQ(storedIds(chat.rows()), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    history.add(message(QStringLiteral("c"), false, 3));
    history.gate.held = true;
    chat.requestLoad();
    // Taken once the held load has been asked for, so a higher count at the end means that another
    // run followed it.
    const int loads = history.loads;
    // The read-once message expires while the load waits: hiding it is a local change.
    clock.advance(std::chrono::seconds(61));
    // Moving the clock alone does not hide the row here; the notification makes the page look at
    // its deadlines again.
    notifyState(StateSlice::contacts);
    // b is gone while the load still waits, and c is missing because no result has been applied
    // yet.
    EXPECT_EQ(storedIds(chat.rows()), (QStringList{QStringLiteral("a")}));
    history.gate.open();
    settle();
    EXPECT_GT(history.loads, loads);
    // The second run brings c, and b does not return with it: a result read before the expiry must
    // not undo the hiding.
    EXPECT_EQ(storedIds(chat.rows()), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
}

TEST_F(ChatScreenTest, CountdownsStartOnlyForRowsThatWereOnScreenAndTheRestIsAcknowledged)
{
    storeMessages(80, true);
    ConversationPage& chat = open({480, 560});
    ASSERT_FALSE(reads.started.empty());
    const QStringList started = reads.started.back();
    ASSERT_FALSE(started.isEmpty());
    // A pane 560 pixels high shows only part of the 80 rows. The bound is loose on purpose of
    // layout, while m079 and m000 pin down which end was on screen.
    EXPECT_LT(started.size(), 40);
    EXPECT_TRUE(started.contains(QStringLiteral("m079")));
    EXPECT_FALSE(started.contains(QStringLiteral("m000")));
    ASSERT_FALSE(reads.acknowledged.empty());
    EXPECT_TRUE(reads.acknowledged.back().contains(QStringLiteral("m000")));
    // The two lists together make up all 80 messages, so an unread row off screen is acknowledged
    // instead of being left out.
    EXPECT_EQ(reads.acknowledged.back().size() + started.size(), 80);

    // Scrolling older rows in runs the pass again for them.
    const std::size_t passes = reads.started.size();
    // The offset grows towards older messages, so this moves the view by one full screen.
    chat.transcript()->jumpTo(chat.transcript()->offset() + chat.transcript()->viewportExtent());
    settle();
    ASSERT_GT(reads.started.size(), passes);
    // The newer list is longer because it holds the rows seen earlier along with those just
    // scrolled in.
    EXPECT_GT(reads.started.back().size(), started.size());
    EXPECT_FALSE(reads.started.back().contains(QStringLiteral("m000")));
}

TEST_F(ChatScreenTest, InactiveKeepsAttentionWhileHiddenLeavesThePageOnlyAcknowledgingUntilItCanAgain)
{
    storeMessages(3);
    // The page is put together by hand because it needs a pane scope on a widget above it, which
    // must be there before the page is created.
    window = std::make_unique<QWidget>();
    window->resize(480, 720);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    navigator = new VeradNavigator(window.get());
    layout->addWidget(navigator);
    auto* host = new QWidget;
    auto* hostLayout = new QVBoxLayout(host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    auto* scope = new ConversationPaneScope(host, {});
    // The first flag tells whether the pane is on show; it is the only one that changes in this
    // test.
    scope->setState(ConversationPaneState{true, true, false, 0});
    showExposed(*window);
    const ScreenContext context{*state, clock, *navigator, {}};
    auto* chat = DirectConversation::page(context, services_, peer);
    hostLayout->addWidget(chat);
    (void)navigator->pushPage(host, QStringLiteral("home"));
    navigator->finishTransition();
    settle();
    // Opened in front and on show, the page starts countdowns at once; the later checks measure
    // against this state.
    ASSERT_FALSE(reads.started.empty());

    state->updateLifecycleState(AppLifecycleState::inactive);
    // Losing the focus to another window is not leaving: the rows can still be seen, so attention
    // stays.
    EXPECT_TRUE(chat->face<DirectConversation>().readPass().attended());
    state->updateLifecycleState(AppLifecycleState::hidden);
    EXPECT_FALSE(chat->face<DirectConversation>().readPass().attended());
    // Back in front with the pane hidden (another destination), then the chats again.
    scope->setState(ConversationPaneState{false, true, false, 0});
    state->updateLifecycleState(AppLifecycleState::resumed);
    settle();
    EXPECT_FALSE(chat->face<DirectConversation>().readPass().attended());
    const std::size_t started = reads.started.size();
    const std::size_t acknowledged = reads.acknowledged.size();
    // Arrives while nobody attends the page, so it shows which half of the read pass runs on the
    // return.
    history.add(message(QStringLiteral("z"), false, 50));
    scope->setState(ConversationPaneState{true, true, false, 0});
    settle();
    // No countdown may start for z yet, since nothing shows that it was looked at; it is only
    // acknowledged.
    EXPECT_EQ(reads.started.size(), started);
    ASSERT_GT(reads.acknowledged.size(), acknowledged);
    EXPECT_TRUE(reads.acknowledged.back().contains(QStringLiteral("z")));
    EXPECT_FALSE(chat->face<DirectConversation>().readPass().attended());
    // The next notification finds the page able to acknowledge: attention is back.
    notifyState(StateSlice::contacts);
    EXPECT_TRUE(chat->face<DirectConversation>().readPass().attended());
}

TEST_F(ChatScreenTest, SigningOutEmptiesThePageAndPopsToTheFirstRoute)
{
    storeMessages(3);
    ConversationPage& chat = open({480, 720}, true);
    ASSERT_EQ(navigator->depth(), 2);
    ASSERT_TRUE(chat.isVisible());
    // Token and user are both cleared before the one notification, so listeners do not see a half
    // signed-out session.
    state->session().token.reset();
    state->session().user.reset();
    notifyState(StateSlice::session);
    navigator->finishTransition();
    settle();
    // Depth 1 is the first route alone. The page reference is not used after the pop, as its page
    // may be gone.
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(ChatScreenTest, AnotherConversationsEventChangesNothingAndASentMessageKeepsItsRowAfterTheReload)
{
    storeMessages(2);
    ConversationPage& chat = open();
    const QStringList keys = chat.transcript()->keys();
    ChatMessage elsewhere = message(QStringLiteral("s9"), true, 20);
    elsewhere.peerId = QStringLiteral("other");
    // The event names another peer, and the keys must stay exactly as they were, order included.
    emit outbox->outboxEvent(OutboxEvent{QStringLiteral("pending-x"), QStringLiteral("other"), OutboxSent{elsewhere, {}}});
    settle();
    EXPECT_EQ(chat.transcript()->keys(), keys);

    // The sent message takes the pending row's id as its interface id, also once the store has it.
    const ChatMessage sent = message(QStringLiteral("s1"), true, 30);
    history.add(sent);
    emit outbox->outboxEvent(OutboxEvent{QStringLiteral("pending-c1"), QStringLiteral("peer"), OutboxSent{sent, {}}});
    settle();
    // The key and the message id part here: the transcript knows the row as pending-c1, while the
    // message in it is s1.
    EXPECT_EQ(chat.transcript()->keys().front(), QStringLiteral("pending-c1"));
    EXPECT_EQ(chat.rows().back()->id, QStringLiteral("s1"));
    // Index 0 is the newest end, and the row is found by its interface key.
    EXPECT_EQ(chat.rowIndexOf(QStringLiteral("pending-c1")), 0);
    notifyState();
    settle();
    // The reload reads s1 from the store, which knows nothing of the pending id. If the page
    // forgot the link, the key would turn into s1 and the row would count as a different one.
    EXPECT_EQ(chat.transcript()->keys().front(), QStringLiteral("pending-c1"));
}

TEST_F(ChatScreenTest, AFailedSendTellsTheUserOnlyTheListedRefusals)
{
    struct Case {
        const char* detail;
        OutboxFailure kind;
        bool notice;
        bool haptic;
    };
    // Two refusals raise a notice and a haptic. A blocked message and a network failure give the
    // haptic alone, and a held message gives neither. The same text appears with network and held,
    // so it is the kind that decides there.
    const Case cases[] = {
        {"Encrypted video is too large", OutboxFailure::refused, true, true},
        {"peer_update_required", OutboxFailure::refused, true, true},
        {"Message is blocked", OutboxFailure::refused, false, true},
        {"Network unreachable", OutboxFailure::network, false, true},
        {"Network unreachable", OutboxFailure::held, false, false},
    };
    storeMessages(1);
    ConversationPage& chat = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        // Clears what the last case left, so a notice found below was raised by this case.
        chat.face<DirectConversation>().notices().dismissChatNotice();
        haptics.clear();
        emit outbox->outboxEvent(failure(QStringLiteral("peer"), std::make_exception_ptr(ApiException(c.detail)), c.kind));
        // Read straight after the emit without settling, so the page must handle the event before
        // the emit returns.
        EXPECT_EQ(chat.face<DirectConversation>().notices().notice().has_value(), c.notice);
        EXPECT_EQ(haptics == std::vector<HapticKind>{HapticKind::error}, c.haptic);
    }
    // Repeated network failures: a haptic each, never a notice.
    chat.face<DirectConversation>().notices().dismissChatNotice();
    haptics.clear();
    for (int i = 0; i < 3; ++i)
        emit outbox->outboxEvent(failure(QStringLiteral("peer"), std::make_exception_ptr(ApiException("offline")),
                                         OutboxFailure::network));
    EXPECT_EQ(haptics.size(), 3u);
    EXPECT_FALSE(chat.face<DirectConversation>().notices().notice().has_value());
    // Another conversation's failure is not this page's.
    emit outbox->outboxEvent(failure(QStringLiteral("other"), std::make_exception_ptr(ApiException("peer_update_required"))));
    EXPECT_FALSE(chat.face<DirectConversation>().notices().notice().has_value());
}

TEST_F(ChatScreenTest, TwoKeyChangeFailuresOpenOneReview)
{
    storeMessages(1);
    ConversationPage& chat = open();
    const SafetyKeyChangedException change(peer, QStringLiteral("old"), QStringLiteral("new"));
    // Both failures arrive while the first review is still waiting at its gate, so the second must
    // find it open and not start another.
    emit outbox->outboxEvent(failure(QStringLiteral("peer"), std::make_exception_ptr(change), OutboxFailure::safetyKey));
    emit outbox->outboxEvent(failure(QStringLiteral("peer"), std::make_exception_ptr(change), OutboxFailure::safetyKey));
    settle();
    EXPECT_EQ(reviews, 1);
    reviewGate.open();
    settle();
    // Once it ended, another failure opens a review again.
    reviewGate.held = true;
    emit outbox->outboxEvent(failure(QStringLiteral("peer"), std::make_exception_ptr(change), OutboxFailure::safetyKey));
    settle();
    EXPECT_EQ(reviews, 2);
    reviewGate.open();
    settle();
    (void)chat;
}

TEST_F(ChatScreenTest, ARefusedSendKeepsTheTextAndTheReplyTargetAndTheLimitWarnsOnce)
{
    storeMessages(2);
    ConversationPage& chat = open();
    // Set before either refusal, to show that a send that does not go out leaves the target in
    // place.
    chat.setReplyTarget(QStringLiteral("m001"));
    ChatComposerField* field = chat.composer()->field();
    // Spaces alone count as no message, so the page answers with its notice and queues nothing.
    field->setProgramText(QStringLiteral("   "));
    haptics.clear();
    chat.send();
    EXPECT_EQ(chat.face<DirectConversation>().notices().notice(), QStringLiteral("Enter a message first."));
    EXPECT_EQ(haptics, std::vector<HapticKind>{HapticKind::warning});
    EXPECT_EQ(chat.replyTarget(), QStringLiteral("m001"));

    const QString tooLong(24076, QLatin1Char('a'));
    field->setProgramText(tooLong);
    haptics.clear();
    // Two sends in a row with the same text: the notice stays, but there is one warning haptic and
    // not two.
    chat.send();
    chat.send();
    EXPECT_EQ(chat.face<DirectConversation>().notices().notice(), chatTextLimitNotice(AppLanguage::en));
    EXPECT_EQ(haptics, std::vector<HapticKind>{HapticKind::warning});
    EXPECT_EQ(field->text(), tooLong);
    EXPECT_EQ(chat.replyTarget(), QStringLiteral("m001"));
    // Neither the blank text nor the long one reached the outbox.
    EXPECT_TRUE(outbox->entriesFor(QStringLiteral("peer")).empty());
}

TEST_F(ChatScreenTest, ASharedTextJoinsTheWordOnANewLine)
{
    storeMessages(1);
    ConversationPage& chat = open();
    chat.composer()->field()->setProgramText(QStringLiteral("word   "));
    sharedText = QStringLiteral("shared text");
    chat.face<DirectConversation>().applyPendingExternalShareToInput();
    // The three spaces after "word" are dropped and a line break takes their place, so the shared
    // text starts a line of its own.
    EXPECT_EQ(chat.composer()->field()->text(), QStringLiteral("word\nshared text"));
    // Taking the text also clears it, so a later call has nothing to insert a second time.
    EXPECT_FALSE(sharedText.has_value());
}

TEST_F(ChatScreenTest, TheLatestSentMarkerAndWhatSendingRowsOffer)
{
    history.add(message(QStringLiteral("a"), true, 1));
    history.add(message(QStringLiteral("b"), true, 2));
    history.add(message(QStringLiteral("c"), true, 3, QStringLiteral("sending")));
    ConversationPage& chat = open();
    // The label has to exist, be visible within its row and belong to a message whose status is
    // sent. isVisibleTo() asks about the label relative to the row, so it does not depend on
    // whether the window itself is on screen.
    const auto sentLabel = [&](const QString& key) {
        auto* row = chat.transcript()->rowWidget(key);
        auto* message = row ? row->findChild<VeradMessageRow*>() : nullptr;
        return message && message->findChild<QWidget*>(QStringLiteral("message-status-") + key) != nullptr
               && message->findChild<QWidget*>(QStringLiteral("message-status-") + key)->isVisibleTo(message)
               && message->message().status == QLatin1String("sent");
    };
    // The newest own message still sends: no row carries the marker, not even an older sent one.
    EXPECT_FALSE(sentLabel(QStringLiteral("b")));
    EXPECT_FALSE(sentLabel(QStringLiteral("a")));
    MessageBubble* sending = bubbleOf(chat, QStringLiteral("c"));
    ASSERT_NE(sending, nullptr);
    // An empty callback is how a bubble says that it does not offer an action; a message still
    // being sent can be neither selected nor deleted.
    EXPECT_FALSE(sending->inputs().onSelect);
    EXPECT_FALSE(sending->inputs().onDelete);
    MessageBubble* sent = bubbleOf(chat, QStringLiteral("b"));
    ASSERT_NE(sent, nullptr);
    EXPECT_TRUE(sent->inputs().onSelect);
    EXPECT_TRUE(sent->inputs().onDelete);
    EXPECT_TRUE(sent->inputs().onPin);
}

TEST_F(ChatScreenTest, ALinkedComputerOffersNoCallsNoShowcaseAndNoPins)
{
    // Both rounds run the same steps and differ only in the token, so a difference in what is
    // offered comes from its claims.
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked);
        // A linked computer's token carries its claims.
        state->session().token = linked ? linkedTestToken(QStringLiteral("me"), QStringLiteral("0b7e7a4c-3c1d-4a2b-9f10-1234567890ab"),
                                                           4'102'444'800)
                                        : QStringLiteral("token");
        // Provided in both rounds: when the title action is missing, it is the linked session that
        // removed it and not the lack of a service.
        services_->openShowcase = [](QWidget*, const QString&) {};
        history = FakeHistory();
        history.add(message(QStringLiteral("r"), false, 1));
        ConversationPage& chat = open({900, 720});
        QStringList keys;
        for (VeradRoundButton* button : chat.header()->actionButtons()) keys << button->objectName();
        EXPECT_EQ(keys.contains(QStringLiteral("chat-header-voice-call")), !linked);
        EXPECT_EQ(keys.contains(QStringLiteral("chat-header-video-call")), !linked);
        // The details button is there in both rounds, which shows that the header was built and
        // only the call buttons were held back.
        EXPECT_TRUE(keys.contains(QStringLiteral("chat-details")));
        EXPECT_EQ(bool(chat.header()->options().titleAction), !linked);
        MessageBubble* bubble = bubbleOf(chat, QStringLiteral("r"));
        ASSERT_NE(bubble, nullptr);
        EXPECT_EQ(bool(bubble->inputs().onPin), !linked);
    }
}

TEST_F(ChatScreenTest, AnEmptyConversationShowsItsEmptyStateAndF5StillReloads)
{
    int synced = 0;
    // Counts the call and stores nothing, so the conversation is still empty after the first F5.
    services_->syncMessages = [&synced]() -> QCoro::Task<void> {
        ++synced;
        co_return;
    };
    ConversationPage& chat = open();
    QWidget* empty = chat.findChild<QWidget*>(QStringLiteral("chat-empty-state"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    const int loads = history.loads;
    // The key goes to the page itself, so the shortcut has to work without a row or the composer
    // holding the focus.
    QTest::keyClick(&chat, Qt::Key_F5);
    settle();
    EXPECT_EQ(synced, 1);
    EXPECT_GT(history.loads, loads);
    history.add(message(QStringLiteral("r"), false, 1));
    QTest::keyClick(&chat, Qt::Key_F5);
    settle();
    // The widget found at the start is still there and only hidden, so the same pointer serves for
    // both checks.
    EXPECT_FALSE(empty->isVisible());
    EXPECT_EQ(chat.rows().size(), 1u);
}

TEST_F(ChatScreenTest, TheJumpButtonIsOfferedAwayFromTheNewestMessage)
{
    storeMessages(60);
    ConversationPage& chat = open({480, 560});
    EXPECT_FALSE(chat.jumpButton()->isShown());
    // Offset 0 is the newest end, so 600 moves the view well away from it and 0 brings it back.
    chat.transcript()->jumpTo(600);
    settle();
    EXPECT_TRUE(chat.views().follow.away());
    EXPECT_TRUE(chat.jumpButton()->isShown());
    chat.transcript()->jumpTo(0);
    settle();
    EXPECT_FALSE(chat.jumpButton()->isShown());
}

TEST_F(ChatScreenTest, OpeningTheConversationPutsTheKeysInTheComposerAndTabReachesEveryHeaderButton)
{
    storeMessages(3);
    ConversationPage& chat = open();
    // Qt reports a focus widget only for the active window, so the check below depends on this.
    window->activateWindow();
    settle();
    ASSERT_NE(chat.composer(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), chat.composer()->field()) << "typed text lands in the composer";

    // Tab goes round the whole page: the header's buttons, the transcript, the composer's controls.
    VeradConversationHeader* header = chat.header();
    ASSERT_NE(header, nullptr);
    QList<QWidget*> expected;
    // A header may have no back button, so it joins the expected stops only when it is there.
    if (header->backButton()) expected << header->backButton();
    for (VeradRoundButton* action : header->actionButtons()) expected << action;
    expected << chat.transcript() << chat.composer()->attachButton();
    QList<QWidget*> visited;
    // Twelve presses have to cover the whole round. A page with more stops than that needs a
    // higher number, or the last of them would look unreachable.
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget();
    }
    // The first loop shows that no expected stop is skipped, the second that the focus does not
    // leave the page on the way round.
    for (QWidget* stop : expected) EXPECT_TRUE(visited.contains(stop)) << stop->objectName().toStdString();
    for (QWidget* stop : visited) EXPECT_TRUE(chat.isAncestorOf(stop)) << (stop ? stop->objectName().toStdString() : "none");
}

} // namespace
} // namespace kavo::test
