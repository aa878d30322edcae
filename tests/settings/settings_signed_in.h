// The signed-in user the settings tests show: Mei Lin, @mei.lin, on a phone account's token.
#pragma once

#include "session/app_state.h"
#include "model/user_account.h"

namespace kavo::test {

inline AppState& signInMei(AppState& state)
{
    state.session().token = QStringLiteral("primary-token");
    UserAccount me;
    me.id = QStringLiteral("me");
    me.username = QStringLiteral("mei.lin");
    me.displayName = QStringLiteral("Mei Lin");
    state.session().user = me;
    return state;
}

} // namespace kavo::test
