// Seals a text for the 32 recipients of a refreshed group up to the body it posts (the network layer's
// writing of that body and the server's answer are not part of it), beside the floor: 32 encryptions of
// the same inner envelope, one per recipient key, timed alternately in the same run. The send's own path
// may cost at most 1.3 times the floor.
#include <benchmark/benchmark.h>

#include "base/clock.h"
#include "base/json.h"
#include "crypto/crypto_service.h"
#include "groups/chat_group.h"
#include "groups/group_text_seal.h"
#include "groups/groups.h"
#include "median_limit.h"
#include "messaging/send_operations.h"
#include "model/user_account.h"
#include "platform/memory_secret_store.h"
#include "session/app_state.h"
#include "tests/support/run_sync.h"

#include <memory>
#include <vector>

namespace {

using namespace kavo;

constexpr int kRecipients = 32;

// The sender with the group of it and 32 members as the refresh left it: the list and every key pinned.
struct Workspace {
    MemorySecretStore ownSecrets;
    crypto::CryptoService ownCrypto{ownSecrets};
    std::vector<std::unique_ptr<MemorySecretStore>> memberSecrets;
    QStringList memberIds;
    QStringList memberKeys;
    std::unique_ptr<AppState> state;
    std::unique_ptr<GroupState> groups;
    ChatGroup group;
    UserAccount own;
    std::shared_ptr<TextSendOperation> operation;
    // The inner envelope of each copy, as the send encrypts it.
    QStringList copies;

    Workspace()
    {
        own.id = QStringLiteral("amy");
        own.username = QStringLiteral("amy");
        own.displayName = QStringLiteral("Amy");
        state = std::make_unique<AppState>(AppStateServices{}, systemClock());
        state->session().token = QStringLiteral("tok-amy");
        state->session().user = own;
        GroupServices services;
        services.crypto = &ownCrypto;
        services.secrets = &ownSecrets;
        groups = std::make_unique<GroupState>(*state, std::move(services));

        Json members = Json::array();
        members.push_back(member(own.id, runSync(ownCrypto.ensurePublicKey())));
        for (int i = 0; i < kRecipients; ++i) {
            memberSecrets.push_back(std::make_unique<MemorySecretStore>());
            crypto::CryptoService memberCrypto(*memberSecrets.back());
            memberIds << QStringLiteral("member-%1").arg(i, 2, 10, QLatin1Char('0'));
            memberKeys << runSync(memberCrypto.ensurePublicKey());
            members.push_back(member(memberIds.back(), memberKeys.back()));
        }
        Json json = Json::object();
        json["id"] = "g-1700000000000-4821";
        json["title"] = "Station crew";
        json["owner_id"] = "amy";
        json["status"] = "active";
        json["revision"] = 7;
        json["members"] = std::move(members);
        group = ChatGroup::fromJson(json);
        operation = std::make_shared<TextSendOperation>(
            QStringLiteral("See you all at the station at eight; the tickets are in the shared folder."), false);
        // Every member's key pinned, as the refresh leaves them (a send no longer pins a member whose
        // pins were never loaded), then the inner envelope of a first send.
        runSync(groups->trustGroupKeys(group));
        const Json inner = runSync(groups->sealGroupText(group, operation, own, [] {})).inner;
        for (const QString& id : memberIds) {
            Json copy = inner;
            copy["recipient_id"] = id.toStdString();
            copies << dumpJsonText(copy);
        }
    }

    static Json member(const QString& id, const QString& key)
    {
        Json json = Json::object();
        json["id"] = id.toStdString();
        json["status"] = "active";
        json["public_key"] = key.toStdString();
        json["reachable"] = true;
        json["display_name"] = id.toUpper().toStdString();
        json["username"] = id.toStdString();
        json["avatar_preset"] = 1;
        json["session_generation"] = 1;
        return json;
    }
};

Workspace& workspace()
{
    static Workspace instance;
    return instance;
}

QCoro::Task<int> encryptCopies(Workspace* w)
{
    int length = 0;
    for (int i = 0; i < kRecipients; ++i) {
        auto encrypting = w->ownCrypto.encryptFor(w->copies[i], w->memberKeys[i]);
        const QString ciphertext = co_await std::move(encrypting);
        length += int(ciphertext.size());
    }
    co_return length;
}

// The floor: the 32 encryptions alone.
int floorOnce()
{
    return runSync(encryptCopies(&workspace()));
}

// The send's own path: the recipients, the inner envelope, a sealed copy per member and the body to post.
std::size_t sealOnce()
{
    Workspace& w = workspace();
    const SealedGroupText sealed = runSync(w.groups->sealGroupText(w.group, w.operation, w.own, [] {}));
    return sealed.request.size();
}

void GroupTextSealFloor(benchmark::State& state)
{
    (void)workspace();
    kavo::bench::timeAgainstLimit(state, 100, [] { return floorOnce(); });
}

void GroupTextSeal32(benchmark::State& state)
{
    (void)workspace();
    kavo::bench::timeRatioAgainstLimit(state, 1.3, [] { return floorOnce(); }, [] { return sealOnce(); });
    state.counters["floor_ms"] = state.counters["normal_ms"];
    state.counters["seal_ms"] = state.counters["worst_ms"];
    state.counters["recipients"] = kRecipients;
}

} // namespace

BENCHMARK(GroupTextSealFloor)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(GroupTextSeal32)->Iterations(100)->Unit(benchmark::kMillisecond);
