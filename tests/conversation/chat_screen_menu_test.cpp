// The conversation menu: what the page does with each choice of the details page (the first window
// after an earlier load, the search and the reveal of its pick, the safety code or the key review, a
// block that closes the pane or goes back a page, a history deletion that leaves no queued rows, a report
// that needs a reason), and its failures as snack bars.
#include "base/api_exception.h"
#include "base/async.h"
#include "conversation/chat_history_search_page.h"
#include "conversation/conversation_page_frame.h"
#include "conversation/direct_chat_menu.h"
#include "home/home_conversation_pane.h"
#include "messaging/send_gate.h"
#include "messaging/send_operations.h"
#include "tests/conversation/chat_screen_fixture.h"
#include "texts/local_text.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_text_field.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace kavo::test {
namespace {

class ChatMenu : public ChatScreenTest {
protected:
    ChatMenu()
    {
        holdTextSends();
        services_->chatDetails = [this](QWidget*, Contact) -> QCoro::Task<std::optional<QString>> {
            ++detailsShown;
            co_return choice;
        };
        services_->showSafetyCode = [this](QWidget*, Contact) -> QCoro::Task<void> {
            ++safetyCodes;
            co_return;
        };
        // As a coroutine it hands the exception to whoever awaits it. The throw comes before the
        // append, so a refused contact does not enter blocked.
        services_->blockContact = [this](Contact contact) -> QCoro::Task<void> {
            if (actionFails) throw ApiException("Contact cannot be blocked", 403);
            blocked << contact.id;
            co_return;
        };
        services_->reportContact = [this](Contact contact, QString reason) -> QCoro::Task<void> {
            reports << contact.id + QLatin1Char(':') + reason;
            co_return;
        };
        // Drops the queued entries before the stored rows, so neither source can put a row back on
        // the page. The ids are collected first because remove() changes the list being walked,
        // and clears rises last, counting only deletions that ran to the end.
        services_->clearChatHistory = [this](Contact contact) -> QCoro::Task<void> {
            co_await outbox->discardConversation(contact.id);
            QStringList ids;
            for (const store::MessageRecord& message : history.stored) ids << message->id;
            history.remove(ids);
            ++clears;
        };
        services_->searchHistory = [this](QString, store::ChatHistoryQuery query,
                                          store::MessageWindow known) { return history.load(std::move(query), std::move(known)); };
        services_->historyStamp = [this](const QString&) { return store::HistoryStamp{0, history.version}; };
    }

    // Returns with a dialog the choice opened still on screen: the menu's coroutine then stays
    // suspended until answer() clicks, and nothing behind the question has happened yet.
    void choose(const QString& what)
    {
        choice = what;
        fireAndForget(screen->face<DirectConversation>().menu().showChatDetails(), "the menu");
        settle();
    }

    // Null when the window has no overlay host as well as when the host shows no modal, so a test
    // can ask before a dialog was ever opened.
    VeradOverlay* dialog() const
    {
        VeradOverlayHost* host = VeradOverlayHost::find(window.get());
        return host ? host->topModal() : nullptr;
    }

    // A failed assertion here leaves only this helper, not the test, so callers check dialog()
    // themselves first. The clock moves 400 ms between two settles so that timed work started by
    // the click can end before the caller looks.
    void answer(bool confirm)
    {
        VeradOverlay* open = dialog();
        ASSERT_NE(open, nullptr);
        QTest::mouseClick(open->findChild<QPushButton*>(confirm ? QStringLiteral("verad-dialog-confirm")
                                                                : QStringLiteral("verad-dialog-cancel")),
                          Qt::LeftButton);
        settle();
        advance(400);
        settle();
    }

    // Joins the labels with a space, so an equality check also fails when the bar carries a second
    // text. Empty stands for no bar at all or one without labels.
    QString snackText() const
    {
        auto* snack = window->findChild<QWidget*>(QStringLiteral("verad-snack-bar"));
        if (!snack) return {};
        QStringList texts;
        for (const QLabel* label : snack->findChildren<QLabel*>()) texts << label->text();
        return texts.join(QLatin1Char(' '));
    }

    // Empty stands for a details page closed without a choice.
    std::optional<QString> choice;
    int detailsShown = 0;
    int safetyCodes = 0;
    int clears = 0;
    bool actionFails = false;
    QStringList blocked;
    QStringList reports;
};

TEST_F(ChatMenu, NoChoiceOrAnUnknownOneDoesNothing)
{
    storeMessages(3);
    open(QSize(480, 720), true);
    for (const std::optional<QString>& none : {std::optional<QString>(), std::optional<QString>(QStringLiteral("other"))}) {
        choice = none;
        haptics.clear();
        fireAndForget(screen->face<DirectConversation>().menu().showChatDetails(), "the menu");
        settle();
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_TRUE(haptics.empty());
    }
    // Two showings prove that the menu really ran in both rounds; without this the zeros below
    // could come from a menu that did nothing at all.
    EXPECT_EQ(detailsShown, 2);
    EXPECT_EQ(navigator->depth(), 2);
    // No term can be negative, so a sum of zero means each one is zero.
    EXPECT_EQ(safetyCodes + clears + int(blocked.size()) + int(reports.size()), 0);
}

TEST_F(ChatMenu, ABackgroundChosenFromTheDetailsPageShowsWhenThePageCloses)
{
    storeMessages(3);
    open(QSize(480, 720), true);
    ConversationPageFrame& frame = screen->views().frame;
    EXPECT_EQ(frame.picture(), QString());
    // The details page's editor stores the picture without telling the state's listeners, then the page
    // closes with no choice.
    services_->chatDetails = [this](QWidget*, Contact contact) -> QCoro::Task<std::optional<QString>> {
        state->chatBackgrounds().paths.insert(contact.id, QStringLiteral("/pictures/peer.jpg"));
        co_return std::nullopt;
    };
    fireAndForget(screen->face<DirectConversation>().menu().showChatDetails(), "the menu");
    settle();
    // No listener was told of the new path, so the frame shows it only if the picture is looked up
    // again once the details page has returned.
    EXPECT_EQ(frame.picture(), QStringLiteral("/pictures/peer.jpg"));
}

TEST_F(ChatMenu, SafetyWithAPendingKeyChangeOpensTheReviewNotTheCode)
{
    storeMessages(2);
    open();
    choose(QStringLiteral("safety"));
    EXPECT_EQ(safetyCodes, 1);
    EXPECT_EQ(reviews, 0);
    // Only the pending change differs from the first round: reviews goes from 0 to 1 while
    // safetyCodes stays at 1.
    pendingChange = SafetyKeyChangedException(peer, QStringLiteral("old"), QStringLiteral("new"));
    choose(QStringLiteral("safety"));
    EXPECT_EQ(reviews, 1);
    EXPECT_EQ(safetyCodes, 1);
    // The review it opened answers while the test lives.
    reviewGate.open();
    settle();
}

TEST_F(ChatMenu, BlockingClosesTheEmbeddedPaneAndGoesBackOnePageOtherwise)
{
    storeMessages(2);
    // On a page of its own, above the list: back one page.
    open(QSize(480, 720), true);
    haptics.clear();
    choose(QStringLiteral("block"));
    navigator->finishTransition();
    settle();
    EXPECT_EQ(blocked, QStringList{QStringLiteral("peer")});
    EXPECT_EQ(haptics, std::vector<HapticKind>{HapticKind::success});
    EXPECT_EQ(navigator->depth(), 1);

    // Embedded in the home's pane: the pane closes, the navigator stays.
    int paneCloses = 0;
    open();
    // Made after open(), because it hangs on the window that call leaves in place.
    auto* pane = new ConversationPaneScope(window.get(), [&paneCloses] { ++paneCloses; });
    pane->setState({true, true, false, 0});
    choose(QStringLiteral("block"));
    EXPECT_EQ(paneCloses, 1);
    EXPECT_EQ(navigator->depth(), 1);

    // A refusal: the error haptic and its text, and the page stays.
    actionFails = true;
    haptics.clear();
    choose(QStringLiteral("block"));
    // The count is not reset after the successful block, so 1 here means that the refusal closed
    // nothing.
    EXPECT_EQ(paneCloses, 1);
    EXPECT_EQ(haptics, std::vector<HapticKind>{HapticKind::error});
    EXPECT_EQ(snackText(), state->t().error(ApiException("Contact cannot be blocked", 403)));
}

TEST_F(ChatMenu, DeletingTheHistoryAsksAndLeavesNoQueuedRows)
{
    storeMessages(4);
    ConversationPage& chat = open();
    const auto entry = outbox->enqueueText(QStringLiteral("peer"), std::make_shared<TextSendOperation>(QStringLiteral("queued"), false), peer);
    ASSERT_NE(entry, nullptr);
    settle();
    const auto pendingRows = [&chat] {
        return std::count_if(chat.rows().begin(), chat.rows().end(),
                             [](const store::MessageRecord& m) { return m->id.startsWith(u"pending-"); });
    };
    // Without a pending row at the start, the zero expected after the deletion would prove
    // nothing.
    ASSERT_EQ(pendingRows(), 1);

    choose(QStringLiteral("clear"));
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->objectName(), QStringLiteral("chat-clear-history-dialog"));
    answer(false);
    EXPECT_EQ(clears, 0);
    // Four stored messages and the queued one: cancelling removed neither kind.
    EXPECT_EQ(chat.rows().size(), 5u);

    haptics.clear();
    choose(QStringLiteral("clear"));
    answer(true);
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(pendingRows(), 0);
    EXPECT_TRUE(chat.rows().empty());
    EXPECT_TRUE(outbox->entriesFor(QStringLiteral("peer")).empty());
    EXPECT_EQ(haptics, std::vector<HapticKind>{HapticKind::success});
}

TEST_F(ChatMenu, AReportNeedsAReasonBeyondSpaces)
{
    storeMessages(1);
    open();
    struct Case {
        const char* typed;
        bool confirm;
        QStringList sent;
    };
    // Confirming "   " sends nothing, as no text is left once the spaces go. "spam" is dropped by
    // the cancel button. "  spam links  " loses its outer spaces but keeps the inner one, giving
    // "peer:spam links".
    const Case cases[] = {
        {"   ", true, {}},
        {"spam", false, {}},
        {"  spam links  ", true, {QStringLiteral("peer:spam links")}},
    };
    for (const Case& c : cases) {
        reports.clear();
        haptics.clear();
        choose(QStringLiteral("report"));
        ASSERT_NE(dialog(), nullptr);
        auto* field = dialog()->findChild<VeradTextField*>(QStringLiteral("chat-report-reason"));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->placeholderText(), QStringLiteral("Report reason"));
        QTest::keyClicks(field, QString::fromUtf8(c.typed));
        answer(c.confirm);
        EXPECT_EQ(reports, c.sent) << c.typed;
        // A haptic is expected exactly when a report went out, so a blank or cancelled reason
        // stays silent.
        EXPECT_EQ(haptics.empty(), c.sent.isEmpty()) << c.typed;
        EXPECT_TRUE(snackText().isEmpty());
    }
}

TEST_F(ChatMenu, FirstWaitsForAnEarlierLoadUpToTwoSeconds)
{
    storeMessages(200);
    ConversationPage& chat = open();
    // Of the 200 messages m000 to m199 the newest 80 are shown, so the oldest is m120. An empty
    // string stands for a window not loaded or without rows.
    const auto oldestShown = [&chat] { return chat.face<DirectConversation>().window().stored() && !chat.face<DirectConversation>().window().stored()->empty() ? chat.face<DirectConversation>().window().stored()->front()->id : QString(); };
    ASSERT_EQ(oldestShown(), QStringLiteral("m120"));

    // The earlier load ends within the wait: the first window follows it.
    history.gate.held = true;
    chat.requestLoad();
    settle();
    ASSERT_TRUE(chat.face<DirectConversation>().isLoading());
    choose(QStringLiteral("first"));
    // 1500 ms is still inside the wait, so the first window must not have replaced m120 yet.
    advance(1500);
    settle();
    EXPECT_EQ(oldestShown(), QStringLiteral("m120"));
    history.gate.open();
    settle();
    EXPECT_EQ(oldestShown(), QStringLiteral("m000"));
    EXPECT_FALSE(chat.history().hasEarlier());

    // One that outlasts two seconds: nothing loads.
    fireAndForget(chat.historyMoves().loadLatestHistory(), "back to the newest end");
    settle();
    ASSERT_EQ(oldestShown(), QStringLiteral("m120"));
    history.gate.held = true;
    chat.requestLoad();
    settle();
    choose(QStringLiteral("first"));
    // One millisecond past the limit: the choice has been given up, so opening the gate afterwards
    // finishes only the earlier load and m120 stays the oldest row.
    advance(2001);
    settle();
    history.gate.open();
    settle();
    EXPECT_EQ(oldestShown(), QStringLiteral("m120"));
}

TEST_F(ChatMenu, ASearchPickIsRevealedInTheConversation)
{
    storeMessages(200);
    ConversationPage& chat = open();
    choose(QStringLiteral("search"));
    navigator->finishTransition();
    // The clock stands still here; the rounds only give the search page enough turns to open and
    // read the history.
    for (int round = 0; round < 100; ++round) settle();
    auto* search = qobject_cast<ChatHistorySearchPage*>(navigator->currentPage());
    ASSERT_NE(search, nullptr);
    ASSERT_FALSE(search->results().empty());
    EXPECT_EQ(search->results().front()->id, QStringLiteral("m199"));
    // m010 lies outside the newest 80, so the reveal has to bring in older rows before it can mark
    // the pick.
    fireAndForget(search->select(QStringLiteral("m010")), "the pick");
    settle();
    navigator->finishTransition();
    // Twenty steps of 50 ms make one second, time for the reveal to finish; the highlight must
    // still stand at the end of it.
    for (int round = 0; round < 20; ++round) {
        settle();
        advance(50);
    }
    EXPECT_EQ(navigator->currentPage(), &chat);
    EXPECT_EQ(chat.historyMoves().highlighted(), QStringLiteral("m010"));
}

} // namespace
} // namespace kavo::test
