// The reply-target lookup of the group page's reload: a window of 2,000 stored group messages replying to
// 1,000 messages outside it, the targets asked in batches under both of the ids a group message is stored
// by, beside the floor: the same ids through the store's id-list queries alone, timed alternately in the
// same run. The lookup may cost at most 1.5 times the floor. The window's reply ids are derived once, as
// the page keeps them with its records across reloads.
#include <benchmark/benchmark.h>

#include "base/clock.h"
#include "base/json.h"
#include "conversation/message_reply.h"
#include "crypto/crypto_service.h"
#include "groups/screens/group_reply_targets.h"
#include "groups/screens/group_thread.h"
#include "median_limit.h"
#include "model/chat_message.h"
#include "platform/folders.h"
#include "platform/memory_secret_store.h"
#include "scratch_folder.h"
#include "store/local_store.h"
#include "store/message_repository.h"
#include "tests/support/run_sync.h"


#include <map>
#include <memory>
#include <stdexcept>

namespace {

using namespace kavo;

constexpr int kTargets = 1000;
constexpr int kWindow = 2000;
const QString kConversation = QStringLiteral("group:g-1700000000000-4821");
const QString kUser = QStringLiteral("amy");

// The group's stored history: the targets first, the window after them, every window message replying
// to one target; a third of each are the user's own (stored under the bare group message id).
struct ReplyWorkspace {
    bench::ScratchFolder root;
    MemorySecretStore secrets;
    std::unique_ptr<crypto::CryptoService> crypto;
    std::unique_ptr<store::LocalStore> store;
    store::MessageWindow window;
    std::map<const ChatMessage*, std::optional<QString>> replies;
    QStringList wanted;

    ReplyWorkspace()
    {
        crypto = std::make_unique<crypto::CryptoService>(secrets);
        store::LocalStore::Services services;
        services.folders = StandardFolders(root.path());
        services.cipher = crypto.get();
        services.crypto = crypto.get();
        store = std::make_unique<store::LocalStore>(std::move(services), systemClock());
        runSync(store->selectAccount(kUser, false));
        for (int i = 0; i < kTargets; ++i) save(QStringLiteral("t%1").arg(i, 4, 10, QLatin1Char('0')), i, std::nullopt);
        for (int i = 0; i < kWindow; ++i)
            save(QStringLiteral("w%1").arg(i, 4, 10, QLatin1Char('0')), kTargets + i,
                 QStringLiteral("t%1").arg(i % kTargets, 4, 10, QLatin1Char('0')));
        store::ChatHistoryQuery newest;
        newest.fromEnd = true;
        newest.limit = kWindow;
        window = runSync(store->messages().loadMessages(kConversation, newest));
        for (const store::MessageRecord& message : *window)
            replies[message.get()] = groupMessageForms(*message).display.replyToId();
        wanted = groupReplyTargetIds(*window, replyOf(), std::nullopt);
    }

    void save(const QString& messageId, int second, std::optional<QString> replyTo)
    {
        const bool own = second % 3 == 0;
        const QString sender = own ? kUser : QStringLiteral("member-%1").arg(second % 7);
        Json data = Json::object();
        data["body"] = QStringLiteral("Message %1: shall we meet at the station at half past seven?").arg(second).toStdString();
        data["sender_id"] = sender.toStdString();
        data["sender_name"] = sender.toUpper().toStdString();
        data["message_id"] = messageId.toStdString();
        if (replyTo) data["reply_to"] = replyTo->toStdString();
        ChatMessage message(own ? messageId : messageId + u':' + kUser, kConversation, own, dumpJson(data),
                            Timestamp::fromMillis(1'700'000'000'000 + std::int64_t(second) * 1000),
                            own ? QStringLiteral("sent") : QStringLiteral("received"), false);
        message.senderId = sender;
        runSync(store->messages().saveMessage(message));
    }

    std::function<std::optional<QString>(const store::MessageRecord&)> replyOf() const
    {
        return [this](const store::MessageRecord& message) { return replies.at(message.get()); };
    }
};

ReplyWorkspace& replyWorkspace()
{
    static ReplyWorkspace instance;
    return instance;
}

// The floor: the wanted ids in both forms, batch by batch through the store's id-list query.
std::size_t replyFloorOnce()
{
    ReplyWorkspace& w = replyWorkspace();
    const store::MessageWindow none = std::make_shared<const store::MessageList>();
    QStringList ids;
    for (const QString& id : w.wanted) ids << id << id + u':' + kUser;
    std::size_t found = 0;
    for (qsizetype start = 0; start < ids.size(); start += store::ChatHistoryQuery::maxIds) {
        store::ChatHistoryQuery byIds;
        byIds.ids = ids.mid(start, store::ChatHistoryQuery::maxIds);
        found += runSync(w.store->messages().loadMessages(kConversation, std::move(byIds), none))->size();
    }
    return found;
}

// The page's own lookup, from the window to the found targets.
std::size_t lookupOnce()
{
    ReplyWorkspace& w = replyWorkspace();
    GroupReplyTargetLookup lookup;
    lookup.conversationId = kConversation;
    lookup.userId = kUser;
    lookup.wanted = groupReplyTargetIds(*w.window, w.replyOf(), std::nullopt);
    lookup.known = std::make_shared<const store::MessageList>();
    lookup.query = [&w](store::ChatHistoryQuery query, store::MessageWindow known) {
        return w.store->messages().loadMessages(kConversation, std::move(query), std::move(known));
    };
    lookup.current = [] { return true; };
    const std::optional<GroupReplyTargets> targets = runSync(loadGroupReplyTargets(std::move(lookup)));
    if (!targets || targets->size() != std::size_t(kTargets)) throw std::runtime_error("reply targets missing");
    return targets->size();
}

void HistoryIdBatchFloor(benchmark::State& state)
{
    (void)replyWorkspace();
    kavo::bench::timeAgainstLimit(state, 500, [] { return replyFloorOnce(); });
}

void GroupWindowReplyTargets(benchmark::State& state)
{
    (void)replyWorkspace();
    kavo::bench::timeRatioAgainstLimit(state, 1.5, [] { return replyFloorOnce(); }, [] { return lookupOnce(); });
    state.counters["floor_ms"] = state.counters["normal_ms"];
    state.counters["lookup_ms"] = state.counters["worst_ms"];
    state.counters["window"] = kWindow;
    state.counters["targets"] = kTargets;
}

} // namespace

BENCHMARK(HistoryIdBatchFloor)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(GroupWindowReplyTargets)->Iterations(30)->Unit(benchmark::kMillisecond);
