// A conversation page over fakes: a signed-in state, a counting history that hands back the known window
// while nothing changed (and can hold a load until the test lets it go), a read state that records what
// it was asked, an outbox whose events the test emits, on a navigator in a shown window.
#pragma once

#include "conversation/conversation_page.h"
#include "conversation/direct_conversation.h"
#include "conversation/chat_screen_services.h"
#include "conversation/conversation_read_pass.h"
#include "conversation/conversation_history_moves.h"
#include "conversation/direct_notice_strip.h"
#include "base/api_exception.h"
#include "messaging/chat_outbox.h"
#include "messaging/send_gate.h"
#include "messaging/send_operations.h"
#include "model/chat_message.h"
#include "platform/haptics.h"
#include "platform/memory_secret_store.h"
#include "platform/preferences.h"
#include "session/app_state.h"
#include "session/safety_key_changed.h"
#include "session/screen_context.h"
#include "store/history_select.h"
#include "tests/verad/verad_widget_fixture.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"

#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <coroutine>
#include <map>
#include <memory>
#include <vector>

namespace kavo::test {

// Holds loads (or a dialog) until the test lets them go.
struct LoadGate {
    bool held = false;
    std::vector<std::coroutine_handle<>> waiting;

    void open()
    {
        held = false;
        for (const std::coroutine_handle<> handle : std::exchange(waiting, {})) handle.resume();
    }
    [[nodiscard]] auto wait()
    {
        struct Wait {
            LoadGate* gate;
            bool await_ready() const noexcept { return !gate->held; }
            void await_suspend(std::coroutine_handle<> handle) { gate->waiting.push_back(handle); }
            void await_resume() const noexcept {}
        };
        return Wait{this};
    }
};

// The store's side of the history: the stored messages, a version that rises with each change, and the
// windows it handed out, so that an unchanged window comes back as the very list.
struct FakeHistory {
    std::vector<store::MessageRecord> stored;
    std::uint64_t version = 1;
    int loads = 0;
    int reads = 0;
    LoadGate gate;
    // Holds only the pages before the window.
    LoadGate earlierGate;
    std::vector<store::ChatHistoryQuery> queries;
    // Held weakly: a freed window's address may come back as a new list, which must not count as handed.
    std::map<QString, std::pair<std::weak_ptr<const store::MessageList>, std::uint64_t>> handed;

    void add(ChatMessage message)
    {
        stored.push_back(std::make_shared<const ChatMessage>(std::move(message)));
        ++version;
    }

    void remove(const QStringList& ids)
    {
        std::erase_if(stored, [&](const store::MessageRecord& message) { return ids.contains(message->id); });
        ++version;
    }

    QCoro::Task<store::MessageWindow> load(store::ChatHistoryQuery query, store::MessageWindow known)
    {
        ++loads;
        queries.push_back(query);
        if (query.before && query.fromEnd && !query.beforeInclusive) co_await earlierGate.wait();
        co_await gate.wait();
        const QString key = query.key();
        if (known && current(key, known)) co_return known;
        ++reads;
        auto window = std::make_shared<const store::MessageList>(store::select(query, stored));
        handed[key] = {window, version};
        co_return window;
    }

    // The very window handed out under the key at this version.
    [[nodiscard]] bool current(const QString& key, const store::MessageWindow& window) const
    {
        const auto found = handed.find(key);
        return window && found != handed.end() && found->second.first.lock() == window && found->second.second == version;
    }

    // Remembers the merged window under its key when both parts were handed out at this version.
    void adopt(const store::MessageWindow& shown, const QSet<QString>& shownKeys, const store::MessageWindow& merged,
               const store::MessageWindow& earlier, const QString& earlierKey, const QString& mergedKey)
    {
        if (!current(earlierKey, earlier)) return;
        if (std::none_of(shownKeys.begin(), shownKeys.end(), [&](const QString& key) { return current(key, shown); }))
            return;
        store::MessageList joined = *earlier;
        joined.insert(joined.end(), shown->begin(), shown->end());
        if (joined != *merged) return;
        handed[mergedKey] = {merged, version};
        ++adopted;
    }
    int adopted = 0;
};

// What the read state was asked for.
struct ReadCalls {
    std::vector<QStringList> started;
    std::vector<QStringList> acknowledged;
    int reconciled = 0;
    std::map<QString, Timestamp> deadlines;
};

class ChatScreenTest : public VeradWidgetTest {
protected:
    ChatScreenTest()
    {
        AppStateServices services;
        services.secureStorage = std::make_shared<MemorySecretStore>();
        const QString file = folder.filePath(QStringLiteral("p.json"));
        services.openPreferences = [file] { return std::make_unique<Preferences>(file); };
        state = std::make_unique<AppState>(std::move(services), clock);
        state->lock().known = true;
        state->session().token = QStringLiteral("token");
        UserAccount me;
        me.id = QStringLiteral("me");
        state->session().user = me;
        peer.id = QStringLiteral("peer");
        peer.username = QStringLiteral("noor");
        state->contacts().contacts = {peer};
        state->devices().haptics = std::make_shared<Haptics>([this](HapticKind kind) { haptics.push_back(kind); });

        OutboxServices outboxServices;
        const QString root = folder.path();
        outboxServices.supportFolder = [root] { return root; };
        outbox = std::make_unique<ChatOutbox>(*state, std::move(outboxServices));

        services_ = std::make_shared<ChatScreenServices>();
        services_->loadMessages = [h = &history](Contact, store::ChatHistoryQuery query, store::MessageWindow known) {
            return h->load(std::move(query), std::move(known));
        };
        services_->historyVersion = [h = &history] { return h->version; };
        services_->adoptHistoryWindow = [h = &history](const QString&, const store::MessageWindow& shown,
                                                       const QSet<QString>& shownKeys, const store::MessageWindow& merged,
                                                       const store::MessageWindow& earlier, const QString& earlierKey,
                                                       const QString& mergedKey) {
            h->adopt(shown, shownKeys, merged, earlier, earlierKey, mergedKey);
        };
        services_->startReadDeleteCountdowns = [r = &reads](store::MessageList messages, std::function<bool()>) {
            return record(r->started, std::move(messages));
        };
        services_->acknowledgeDisplayedMessages = [r = &reads](store::MessageList messages, std::function<bool()>) {
            return record(r->acknowledged, std::move(messages));
        };
        services_->reconcileReadMessageNotifications = [r = &reads](store::MessageList) -> QCoro::Task<void> {
            ++r->reconciled;
            co_return;
        };
        services_->readDeleteDeadlineFor = [r = &reads](const QString& id) -> std::optional<Timestamp> {
            const auto found = r->deadlines.find(id);
            return found == r->deadlines.end() ? std::nullopt : std::optional<Timestamp>(found->second);
        };
        services_->deleteLocalMessages = [h = &history](QStringList ids) -> QCoro::Task<void> {
            h->remove(ids);
            co_return;
        };
        services_->outbox = outbox.get();
        services_->pendingKeyChange = [this](const Contact&) { return pendingChange; };
        services_->confirmSafetyKeyChange = [this](QWidget*, SafetyKeyChangedException) -> QCoro::Task<bool> {
            ++reviews;
            co_await reviewGate.wait();
            co_return reviewAnswer;
        };
        services_->consumePendingExternalShareText = [this]() -> std::optional<QString> {
            return std::exchange(sharedText, std::nullopt);
        };
    }

    ~ChatScreenTest() override
    {
        // A review still waiting for its answer ends while the page stands: no suspended review outlives the test.
        reviewGate.open();
        window.reset();
    }

    static QCoro::Task<void> record(std::vector<QStringList>& calls, store::MessageList messages)
    {
        QStringList ids;
        for (const store::MessageRecord& message : messages) ids << message->id;
        calls.push_back(ids);
        co_return;
    }

    // The message n seconds after the clock's start.
    ChatMessage message(const QString& id, bool fromMe, int second, const QString& status = QStringLiteral("sent"),
                        bool readOnce = false) const
    {
        return ChatMessage(id, QStringLiteral("peer"), fromMe, QStringLiteral("text ") + id,
                           start.plusMicros(std::int64_t(second) * 1'000'000), status, readOnce);
    }

    void storeMessages(int count, bool readOnce = false)
    {
        for (int i = 0; i < count; ++i)
            history.add(message(QStringLiteral("m%1").arg(i, 3, 10, QLatin1Char('0')), i % 3 == 0, i,
                                QStringLiteral("sent"), readOnce));
    }

    // The page on the navigator's first route (or pushed above a first page) in a shown window.
    ConversationPage& open(QSize size = {480, 720}, bool pushed = false)
    {
        window = std::make_unique<QWidget>();
        window->resize(size);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new VeradNavigator(window.get());
        layout->addWidget(navigator);
        showExposed(*window);
        const ScreenContext context{*state, clock, *navigator, {}};
        screen = DirectConversation::page(context, services_, peer);
        if (pushed) {
            (void)navigator->pushPage(new QWidget, QStringLiteral("first"));
            navigator->finishTransition();
        }
        (void)navigator->pushPage(screen, QStringLiteral("kavos-conversation:peer"));
        navigator->finishTransition();
        settle();
        return *screen;
    }

    // Lets the loads, frames and events run out.
    void settle()
    {
        for (int round = 0; round < 20; ++round) {
            QCoreApplication::processEvents();
            VeradFrames::pump();
        }
    }

    void notifyState(StateSlices slices = StateSlice::messages) { state->notifyFeatureChange(slices); }

    // Makes the outbox one whose text sends wait for the relay and then fail as offline, so that a queued
    // text stays a pending row. Before the page is opened.
    void holdTextSends()
    {
        OutboxServices outboxServices;
        const QString root = folder.path();
        outboxServices.supportFolder = [root] { return root; };
        outboxServices.gate = std::make_shared<SendGate>(*state);
        outboxServices.sendText = [this](Contact, std::shared_ptr<TextSendOperation>) -> QCoro::Task<ChatMessage> {
            co_await relay.wait();
            throw ApiException("offline");
        };
        outbox = std::make_unique<ChatOutbox>(*state, std::move(outboxServices));
        services_->outbox = outbox.get();
    }

    QTemporaryDir folder;
    // An hour before the clock's start, so read-once messages are within their day.
    Timestamp start = Timestamp::fromMicros(1'767'225'600'000'000 - 3'600'000'000);
    std::unique_ptr<AppState> state;
    Contact peer;
    std::unique_ptr<ChatOutbox> outbox;
    FakeHistory history;
    ReadCalls reads;
    std::optional<SafetyKeyChangedException> pendingChange;
    int reviews = 0;
    bool reviewAnswer = true;
    LoadGate reviewGate{true, {}};
    std::optional<QString> sharedText;
    // Holds the text sends of holdTextSends().
    LoadGate relay{true, {}};
    std::vector<HapticKind> haptics;
    std::shared_ptr<ChatScreenServices> services_;
    std::unique_ptr<QWidget> window;
    VeradNavigator* navigator = nullptr;
    ConversationPage* screen = nullptr;
};

} // namespace kavo::test
