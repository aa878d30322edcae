// A started state whose init read the conversation styles, with stored preferences and a way to make the
// preferences store refuse every later write.
#pragma once

#include "appearance/conversation_appearance.h"
#include "platform/preferences.h"
#include "session/conversation_styles_port.h"
#include "tests/session/app_state_fakes.h"
#include "tests/support/run_sync.h"

#include <QDir>
#include <QFile>

namespace kavo::test {

class AppearanceStateTest : public AppStateTest {
protected:
    // Init with the styles' reading linked in, as the app's features link it.
    AppState& started()
    {
        markInstalled();
        AppState& state = makeState();
        setConversationStylesPort(state, &ConversationStyles::of(state));
        runSync(state.init());
        return state;
    }
    [[nodiscard]] Preferences stored() const { return Preferences(preferencesFile()); }
    // A folder where the file was: the store's next write fails.
    void refuseWrites() const
    {
        QFile::remove(preferencesFile());
        QDir().mkpath(preferencesFile() + QStringLiteral("/kept"));
    }
};

} // namespace kavo::test
