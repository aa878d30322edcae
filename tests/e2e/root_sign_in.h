// The sign-in every road of production roots takes: the root's stored primary session of a user, started
// and past the local password's offer.
#pragma once

#include "entry/entry_gate.h"
#include "entry/kavo_private_chat_app.h"
#include "model/user_account.h"
#include "session/app_state.h"
#include "session/session_lifecycle.h"
#include "tests/e2e/road_steps.h"
#include "tests/support/run_sync.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

namespace kavo::test {

inline void signInStoredPrimary(KavoPrivateChatApp& root, const QByteArray& token, const UserAccount& user)
{
    AppState& state = root.state();
    state.session().token = QString::fromUtf8(token);
    state.session().user = user;
    runSync(root.sessionLifecycle().bindLocalAccount(user));
    state.session().localSessionStarted = true;
    state.notifyFeatureChange(StateSlice::session);
    ASSERT_TRUE(settleUntil([&] { return root.gate() && root.gate()->screen() == EntryScreen::passwordIntroduction; }));
    auto* skip = root.findChild<QAbstractButton*>(QStringLiteral("skip-local-password"));
    ASSERT_NE(skip, nullptr);
    skip->click();
}

} // namespace kavo::test
