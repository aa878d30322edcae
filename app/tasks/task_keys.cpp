// Which key a task's content must be written with to count as its creator's.
#include "tasks/task_keys.h"

#include "groups/chat_group.h"
#include "groups/groups.h"
#include "session/app_state.h"
#include "store/contact_repository.h"
#include "store/local_store.h"
#include "tasks/tasks.h"

namespace kavo {

QCoro::Task<std::optional<QString>> knownCreatorKey(const AppState& state, const TaskServices& services,
                                                    TaskScope scope, QString creatorId)
{
    const auto& user = state.session().user;
    if (!user) co_return std::nullopt;
    if (creatorId == user->id) co_return std::optional<QString>(user->publicKey);
    if (scope.kind == TaskScope::Kind::direct) {
        // Only the two users of the conversation create its tasks.
        if (creatorId != scope.id || !services.store) co_return std::nullopt;
        auto loading = services.store->contacts().loadContactPublicKey(creatorId);
        co_return co_await std::move(loading);
    }
    const std::shared_ptr<GroupState> groups = services.groups.lock();
    if (!groups) co_return std::nullopt;
    const auto& pins = groups->slice().keyPins;
    const auto pin = pins.find(groupPinKey(scope.id, creatorId));
    if (pin == pins.end() || pin->second.isEmpty()) co_return std::nullopt;
    co_return std::optional<QString>(pin->second);
}

} // namespace kavo
