// The entry gate's rules.
#include "entry/entry_screen.h"

#include "session/account_onboarding.h"
#include "session/app_state.h"

namespace kavo {

EntryScreen entryScreenFor(const AppState& state)
{
    const StartupSlice& startup = state.startup();
    const SessionSlice& session = state.session();
    const LockSlice& lock = state.lock();
    if (!startup.finished) return EntryScreen::loading;
    if (startup.failed || !lock.known) return EntryScreen::startupError;
    const bool signedIn = session.signedIn();
    if (lock.appLockEnabled && !lock.unlocked && !lock.mediaHandoffRunning && !signedIn) return EntryScreen::lockCover;
    if (session.restoringSession && !signedIn) return EntryScreen::loading;
    const bool usable = !session.sessionRestoreFailed || signedIn;
    if (usable && !session.token && !session.user) return EntryScreen::signIn;
    if (usable && session.user && AccountOnboarding::needsLocalPasswordIntroduction(state))
        return EntryScreen::passwordIntroduction;
    if (usable && session.user) return EntryScreen::home;
    return EntryScreen::offline;
}

QString entryScreenKey(EntryScreen screen)
{
    switch (screen) {
    case EntryScreen::loading: return QStringLiteral("loading-screen");
    case EntryScreen::startupError: return QStringLiteral("startup-error-screen");
    case EntryScreen::lockCover: return QStringLiteral("lock-cover");
    case EntryScreen::signIn: return QStringLiteral("desktop-login-screen");
    case EntryScreen::passwordIntroduction: return QStringLiteral("local-password-introduction");
    case EntryScreen::home: return QStringLiteral("home-screen");
    case EntryScreen::offline: return QStringLiteral("offline-screen");
    }
    return {};
}

} // namespace kavo
