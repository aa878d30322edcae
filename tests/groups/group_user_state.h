// The group state of one of the TestUsers, joined to the user's outbox and inbox through its group link.
#pragma once

#include "groups/group_ports.h"
#include "groups/group_texts.h"
#include "groups/groups.h"
#include "session/app_state.h"
#include "session/session_lifecycle.h"
#include "tests/support/test_users.h"

#include <memory>
#include <utility>

namespace kavo::test {

struct UserGroups {
    std::shared_ptr<GroupState> state;
    std::shared_ptr<GroupPorts> ports;
};

inline UserGroups joinUserGroups(TestUser& user)
{
    GroupServices services;
    services.session = user.lifecycle.get();
    services.secrets = user.secrets.get();
    services.crypto = user.crypto.get();
    services.store = user.store.get();
    services.gate = user.messaging.gate;
    services.media = user.mediaSend.get();
    services.texts = readGroupTexts();
    auto state = std::make_shared<GroupState>(*user.state, std::move(services));
    auto ports = std::make_shared<GroupPorts>(state);
    user.groups->join(ports, ports, {});
    return {std::move(state), std::move(ports)};
}

} // namespace kavo::test
