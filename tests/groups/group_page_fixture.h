// A group conversation page over the real store in a temporary folder, the real group state and outbox
// against the fake group routes, on a navigator in a shown window, on the virtual clock: group "g1" of
// a, b and c with a signed in, the store's history counted, the read state recorded.
#pragma once

#include "conversation/chat_composer.h"
#include "conversation/chat_screen_services.h"
#include "conversation/chat_transcript_view.h"
#include "conversation/conversation_history_moves.h"
#include "conversation/conversation_page_frame.h"
#include "conversation/forward_messages_page.h"
#include "conversation/read_once_expiry.h"
#include "conversation/verad_conversation.h"
#include "conversation/verad_conversation_header.h"
#include "conversation/conversation_page.h"
#include "groups/screens/group_conversation.h"
#include "home/home_conversation_pane.h"
#include "platform/haptics.h"
#include "session/screen_context.h"
#include "tests/groups/groups_fixture.h"
#include "tests/support/gate.h"
#include "verad/verad_animation_driver.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"

#include <QPointer>
#include <QVBoxLayout>

#include <map>
#include <memory>

namespace kavo::test {

class GroupPageTest : public GroupsTest {
protected:
    void SetUp() override
    {
        GroupsTest::SetUp();
        state_->devices().haptics = std::make_shared<Haptics>([this](HapticKind kind) { haptics.push_back(kind); });
        state_->lock().known = true;
        state_->lock().foreground = true;
        chat = std::make_shared<ChatScreenServices>();
        chat->searchHistory = [this](QString conversation, store::ChatHistoryQuery query,
                                     store::MessageWindow known) -> QCoro::Task<store::MessageWindow> {
            ++queries;
            lastQueries.push_back(query);
            if (holdQueries) co_await holdQueries->wait();
            const store::MessageWindow given = known;
            QCoro::Task<store::MessageWindow> loading =
                localStore->messages().loadMessages(std::move(conversation), std::move(query), std::move(known));
            store::MessageWindow window = co_await std::move(loading);
            if (!given || window != given) ++reads;
            co_return window;
        };
        chat->historyVersion = [this] { return localStore->historyVersion().current(); };
        chat->purgeExpiredReadDeleteMessages = [this]() -> QCoro::Task<void> {
            ++purges;
            co_return;
        };
        chat->startReadDeleteCountdowns = [this](store::MessageList messages, std::function<bool()>) -> QCoro::Task<void> {
            QStringList ids;
            for (const store::MessageRecord& message : messages) ids << message->id;
            countdowns.push_back(ids);
            co_return;
        };
        chat->reconcileReadMessageNotifications = [this](store::MessageList) -> QCoro::Task<void> {
            ++reconciled;
            co_return;
        };
        chat->readDeleteDeadlineFor = [this](const QString& id) -> std::optional<Timestamp> {
            const auto found = deadlines.find(id);
            return found == deadlines.end() ? std::nullopt : std::optional<Timestamp>(found->second);
        };
        chat->deleteLocalMessages = [this](QStringList ids) -> QCoro::Task<void> {
            deleted << ids;
            QCoro::Task<void> deleting = localStore->deletions().deleteMessages(std::move(ids));
            co_await std::move(deleting);
        };
        chat->outbox = outbox.get();
        chat->forward = std::make_shared<ForwardServices>();
        start = clock.now().plusMicros(-3'600'000'000);
    }

    void TearDown() override
    {
        window.reset();
        GroupsTest::TearDown();
    }

    // The group listed for a, as the server holds it.
    void listGroup(server::GroupRoutes::Group group)
    {
        routes.addGroup(std::move(group));
        runSync(groups->refreshGroups(true));
    }

    // A stored group message of the sender, n seconds after the start; own messages carry their group
    // message id as stored id, others the id and ":a".
    ChatMessage groupMessage(const QString& messageId, const QString& sender, int second, const QString& body = {},
                             std::optional<QString> replyTo = std::nullopt, bool readOnce = false) const
    {
        Json data = Json::object();
        data["body"] = (body.isEmpty() ? QStringLiteral("text ") + messageId : body).toStdString();
        data["sender_id"] = sender.toStdString();
        data["sender_name"] = QString(QStringLiteral("name-") + sender).toStdString();
        data["message_id"] = messageId.toStdString();
        if (replyTo) data["reply_to"] = replyTo->toStdString();
        const bool own = sender == QLatin1String("a");
        ChatMessage message(own ? messageId : messageId + QStringLiteral(":a"), QStringLiteral("group:g1"), own,
                            dumpJson(data), start.plusMicros(std::int64_t(second) * 1'000'000),
                            own ? QStringLiteral("sent") : QStringLiteral("received"), readOnce);
        message.senderId = sender;
        return message;
    }

    void store(const ChatMessage& message) { runSync(localStore->messages().saveMessage(message)); }

    // count messages, every third one a's own, the others from b.
    void storeMessages(int count, int from = 0)
    {
        for (int i = from; i < from + count; ++i)
            store(groupMessage(QStringLiteral("m%1").arg(i, 4, 10, QLatin1Char('0')), i % 3 == 0 ? QStringLiteral("a") : QStringLiteral("b"), i));
    }

    // The page on a navigator in a shown window: pushed over a first page, or as the pane of a home scope.
    ConversationPage& open(QSize size = {480, 720}, bool callAction = false, bool pushed = false,
                        std::optional<ChatGroup> opened = std::nullopt)
    {
        window = std::make_unique<QWidget>();
        window->resize(size);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new VeradNavigator(window.get());
        layout->addWidget(navigator);
        window->show();
        QCoreApplication::processEvents();
        const ScreenContext context{*state_, clock, *navigator, {}};
        ChatGroup group = groups->slice().find(QStringLiteral("g1")) ? *groups->slice().find(QStringLiteral("g1")) : ChatGroup{};
        if (group.id.isEmpty()) group.id = QStringLiteral("g1");
        if (opened) group = *opened;
        page = GroupConversation::page(context, GroupPageServices{chat, groups}, group, callAction);
        if (pushed) {
            (void)navigator->pushPage(new QWidget, QStringLiteral("first"));
            navigator->finishTransition();
        }
        (void)navigator->pushPage(page, QStringLiteral("kavos-conversation:group:g1"));
        navigator->finishTransition();
        settle();
        (void)pumpUntil([this] {
            VeradFrames::pump();
            return !page || !page->face<GroupConversation>().ownsConversation() || (page->face<GroupConversation>().loaded() && !page->face<GroupConversation>().loadInFlight());
        });
        settle();
        return *page;
    }

    // A shown window of the size with a navigator standing on a first page, for the pages pushed over it.
    void showNavigator(QSize size)
    {
        window = std::make_unique<QWidget>();
        window->resize(size);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new VeradNavigator(window.get());
        layout->addWidget(navigator);
        window->show();
        (void)navigator->pushPage(new QWidget, QStringLiteral("first"));
        navigator->finishTransition();
        settle();
    }

    // Lets the loads, frames and events run out.
    void settle(int rounds = 30)
    {
        const auto run = [](int n) {
            for (int round = 0; round < n; ++round) {
                QCoreApplication::processEvents();
                VeradFrames::pump();
            }
        };
        run(rounds);
        // The store answers from its worker thread: the page's loads end when its replies have landed.
        (void)pumpUntil([this] {
            VeradFrames::pump();
            return !page || !page->face<GroupConversation>().loadInFlight();
        });
        run(5);
    }

    void advance(int millis)
    {
        clock.advance(std::chrono::milliseconds(millis));
        settle();
    }

    void notify(StateSlices slices = StateSlice::messages) { state_->notifyFeatureChange(slices); }

    [[nodiscard]] QStringList windowIds() const
    {
        QStringList ids;
        for (const store::MessageRecord& message : *page->face<GroupConversation>().window().window()) ids << message->id;
        return ids;
    }

    VeradClockAnimationDriver driver{clock, std::chrono::milliseconds(1)};
    std::shared_ptr<ChatScreenServices> chat;
    Timestamp start;
    int queries = 0;
    int reads = 0;
    int purges = 0;
    int reconciled = 0;
    std::vector<store::ChatHistoryQuery> lastQueries;
    // When set, every history query waits here first.
    Gate* holdQueries = nullptr;
    std::vector<QStringList> countdowns;
    std::map<QString, Timestamp> deadlines;
    QStringList deleted;
    std::vector<HapticKind> haptics;
    std::unique_ptr<QWidget> window;
    VeradNavigator* navigator = nullptr;
    QPointer<ConversationPage> page;
};

} // namespace kavo::test
